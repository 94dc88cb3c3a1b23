/*
 * Holds the logged-in session: branch and user entities loaded through their business objects, the
 * module as an index into a fixed code table, and per-form access levels. The getters raise when
 * nothing is held, so the login must call the setters before any reader asks.
 */
#include "framework/TSessao.h"

#include "framework/TConexao.h"
#include "framework/TFilialBO.h"
#include "framework/TUsuarioBO.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <array>

namespace
{

// Module codes by number; 20 is "other".
constexpr std::array<const char *, 29> kSistemas = {
    "FAT", "BAN", "CXA", "REC", "PAG", "LIV", "LIT", "MLT", "MAT", "COM", "CTB", "VD2", "PST", "ORS", "ECF",
    "SPD", "STG", "PED", "SCC", "ETG", "",    "RGM", "MXT", "PLM", "NFC", "CTE", "ERP", "COC", "RNF",
};
constexpr quint8 kOutro = 20;
constexpr quint8 kCom = 9;

} // namespace

TSessao *TSessao::getInstancia()
{
    // The function-local static is created once, even if the first calls run concurrently, and is
    // never deleted.
    static TSessao *instancia = new TSessao;
    return instancia;
}

void TSessao::setFilialLogada(const QString &CodEmpresa)
{
    // Dropping the old branch first makes a failed load leave none held; without it the previous
    // branch would survive the throw.
    FFilialLogada.reset();
    FFilialLogada = entidade::carregaOuFalha(QStringLiteral("Falha ao definir a filial logada."), [&] {
        return TFilialBO::getInstancia()->getFilial(CodEmpresa);
    });
}

std::shared_ptr<const TFiliais> TSessao::getFilialLogada() const
{
    if (!FFilialLogada)
        throw rtl::Exception(QStringLiteral("Filial Logada não definida."));
    return FFilialLogada;
}

void TSessao::setUsuarioLogado(const QString &Usuario)
{
    // There is no reset here, so a failed load keeps whichever user was held before.
    FUsuarioLogado = entidade::carregaOuFalha(QStringLiteral("Falha ao definir usuário logado."), [&] {
        return TUsuarioBO::getInstancia()->getUsuario(Usuario);
    });
}

std::shared_ptr<const TCadusua> TSessao::getUsuarioLogado() const
{
    if (!FUsuarioLogado)
        throw rtl::Exception(QStringLiteral("Usuário logado não definido."));
    return FUsuarioLogado;
}

void TSessao::setSistema(const QString &Sistema)
{
    // "CMP" is mapped to index 9, "COM", before the table search, which would not find it.
    if (Sistema == QLatin1String("CMP")) {
        FSistema = kCom;
        return;
    }
    // Codes not in the table stay "other"; index 20 is skipped so an empty code cannot match it.
    // Example: "PED" ends at index 17.
    FSistema = kOutro;
    for (size_t i = 0; i < kSistemas.size(); ++i)
        if (i != kOutro && Sistema == QLatin1String(kSistemas[i]))
            FSistema = quint8(i);
}

QString TSessao::getSistema() const
{
    // Before any setSistema, FSistema is 0, which reads back as "FAT".
    return FSistema < kSistemas.size() ? QString::fromLatin1(kSistemas[FSistema]) : QString();
}

void TSessao::setNivelAcesso(const QString &Nivel, const QString &NomeForm)
{
    if (!FNiveisAcesso)
        FNiveisAcesso = std::make_unique<TColNivelAcesso>();
    std::shared_ptr<TNivelAcesso> item = FNiveisAcesso->BuscaNivel(NomeForm);
    const int n = rtl::strToIntDef(Nivel, 0);
    // For example "2" gives 2, while "5" falls outside 1 to 3 and gives 0.
    item->Nivel = n >= 1 && n <= 3 ? quint8(n) : 0;
    // Removing the item and adding it again puts it last in the list.
    FNiveisAcesso->Remove(item);
    FNiveisAcesso->Adiciona(item);
}

QDateTime TSessao::getDataHoraServidor() const
{
    try {
        db::SqlQuery consulta;
        consulta.setConnection(TConexao::getInstancia()->getConexao());
        consulta.setSql(QStringLiteral("SELECT CURRENT_TIMESTAMP DATASERVIDOR FROM RDB$DATABASE"));
        consulta.open();
        return consulta.fieldByName(QStringLiteral("DATASERVIDOR")).asDateTime();
    } catch (const std::exception &) {
        throw rtl::Exception(QStringLiteral("Falha ao buscar data/hora do servidor."));
    }
}
