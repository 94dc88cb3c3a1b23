/*
 * Caches and loads the parameter entities and writes PARADIV parameters. Each getter goes through
 * a Carrega method, which builds a short-lived DAO on FConexao and uses entidade::carregaOuFalha
 * to wrap failures under a fixed message. Single-row tables are kept once found. Per-name tables
 * are loaded on every call, and their members hold only the last result. setParaDiv turns any
 * QVariant into text first, then converts that text by type letter before writing.
 */
#include "framework/TParametrosBO.h"

#include "framework/TConexao.h"
#include "framework/TParaDivDao.h"
#include "framework/TParaDivEmpDao.h"
#include "framework/TParacadDao.h"
#include "framework/TParafatDao.h"
#include "framework/TParapesqDao.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace
{

std::unique_ptr<TParametrosBO> g_instancia;

// The value as text, the way the program writes values: dates "dd/mm/yyyy" (with the time when
// there is one), numbers with a decimal comma.
QString comoTexto(const QVariant &valor)
{
    // Null and invalid variants give empty text, which is then what the type conversions in
    // setParaDiv receive.
    switch (valor.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return {};
    case QMetaType::QDate:
        return rtl::dateToStr(valor.toDate());
    case QMetaType::QDateTime:
        return rtl::dateTimeToStr(valor.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return rtl::floatToStr(valor.toDouble());
    default:
        return valor.toString();
    }
}

// "dd/mm/yyyy" with an optional time "hh:mm" or "hh:mm:ss".
QDateTime paraDataHora(const QString &texto)
{
    // Trimming first keeps a leading space from being taken as the date/time separator. Only the
    // first inner space splits the text, and with no space the time stays midnight.
    const QString t = texto.trimmed();
    const qsizetype espaco = t.indexOf(QLatin1Char(' '));
    QDate data;
    QTime hora(0, 0);
    bool ok = rtl::tryStrToDate(espaco < 0 ? t : t.left(espaco), &data);
    if (ok && espaco >= 0) {
        const QString h = t.mid(espaco + 1).trimmed();
        // Seconds are tried first; for example "9:05" fails that pattern, and H:mm then reads it
        // as 09:05:00.
        hora = QTime::fromString(h, QStringLiteral("H:mm:ss"));
        if (!hora.isValid())
            hora = QTime::fromString(h, QStringLiteral("H:mm"));
        ok = hora.isValid();
    }
    // A bad date part and a bad time part both end here, and the message quotes the text as
    // received, untrimmed.
    if (!ok)
        throw rtl::Exception(QStringLiteral("'%1' não é uma data e hora válida").arg(texto));
    return QDateTime(data, hora);
}

} // namespace

TParametrosBO::TParametrosBO(db::Connection *Conexao) : FConexao(Conexao) {}

TParametrosBO::~TParametrosBO() = default;

db::Connection *TParametrosBO::conexaoOuPadrao(db::Connection *Conexao)
{
    return Conexao ? Conexao : TConexao::getInstancia()->getConexao();
}

TParametrosBO *TParametrosBO::getInstancia(db::Connection *Conexao)
{
    db::Connection *conexao = conexaoOuPadrao(Conexao);
    if (!g_instancia)
        g_instancia.reset(new TParametrosBO(conexao));
    // The connection is replaced on every call, even on an existing instance. One caller passing
    // its own connection therefore redirects later loads for every holder of the shared instance,
    // and entities already cached are not reloaded.
    g_instancia->FConexao = conexao;
    return g_instancia.get();
}

std::unique_ptr<TParametrosBO> TParametrosBO::NovaInstancia(db::Connection *Conexao)
{
    return std::unique_ptr<TParametrosBO>(new TParametrosBO(conexaoOuPadrao(Conexao)));
}

void TParametrosBO::DestroyInstancia()
{
    g_instancia.reset();
}

std::shared_ptr<const TParacad> TParametrosBO::getParacad()
{
    // Only a non-null result is kept, so while the table has no row each call queries again and
    // returns a fresh default entity.
    if (!FParacad)
        FParacad = CarregaParacad();
    return FParacad ? FParacad : std::make_shared<const TParacad>();
}

std::shared_ptr<const TParafat> TParametrosBO::getParafat()
{
    if (!FParafat)
        FParafat = CarregaParafat();
    return FParafat ? FParafat : std::make_shared<const TParafat>();
}

std::shared_ptr<const TParapesq> TParametrosBO::getParapesq()
{
    if (!FParapesq)
        FParapesq = CarregaParapesq();
    return FParapesq ? FParapesq : std::make_shared<const TParapesq>();
}

std::shared_ptr<const TParaDiv> TParametrosBO::getParaDiv(const QString &Nome)
{
    // Resetting first means a failed load leaves FParaDiv empty instead of holding the previous
    // name's entity. The member is only written here and never read back as a cache.
    FParaDiv.reset();
    FParaDiv = CarregaParaDiv(Nome);
    return FParaDiv;
}

std::shared_ptr<const TParaDivEmp> TParametrosBO::getParaDivEmp(const QString &CodEmpresa,
                                                                const QString &Nome)
{
    FParaDivEmp.reset();
    FParaDivEmp = CarregaParaDivEmp(CodEmpresa, Nome);
    return FParaDivEmp;
}

std::shared_ptr<const TParacad> TParametrosBO::CarregaParacad()
{
    return entidade::carregaOuFalha(QStringLiteral("Falha ao buscar paracad."), [&] {
        // The lambda captures by reference and runs inside carregaOuFalha. The DAO's unique_ptr
        // becomes a shared_ptr to const, and a null result passes through unchanged.
        return std::shared_ptr<const TParacad>(TParacadDao(FConexao).Carrega());
    });
}

std::shared_ptr<const TParafat> TParametrosBO::CarregaParafat()
{
    return entidade::carregaOuFalha(QStringLiteral("Falha ao buscar parafat."), [&] {
        return std::shared_ptr<const TParafat>(TParafatDao(FConexao).Carrega());
    });
}

std::shared_ptr<const TParapesq> TParametrosBO::CarregaParapesq()
{
    return entidade::carregaOuFalha(QStringLiteral("Falha ao buscar paraPesq."), [&] {
        return std::shared_ptr<const TParapesq>(TParapesqDao(FConexao).Carrega());
    });
}

std::shared_ptr<const TParaDiv> TParametrosBO::CarregaParaDiv(const QString &Nome)
{
    return entidade::carregaOuFalha(QStringLiteral("Falha ao buscar ParaDiv."), [&] {
        return std::shared_ptr<const TParaDiv>(TParaDivDao(FConexao).Carrega(Nome));
    });
}

std::shared_ptr<const TParaDivEmp> TParametrosBO::CarregaParaDivEmp(const QString &CodEmpresa,
                                                                    const QString &Nome)
{
    return entidade::carregaOuFalha(QStringLiteral("Falha ao buscar ParaDivEmp."), [&] {
        return std::shared_ptr<const TParaDivEmp>(TParaDivEmpDao(FConexao).Carrega(CodEmpresa, Nome));
    });
}

void TParametrosBO::setParaDiv(const QString &Nome, const QString &Tipo, const QVariant &Valor,
                               db::Connection *Conexao)
{
    // The write uses this connection, not FConexao, and nothing cached is updated; a later
    // getParaDiv reads the row anew.
    db::Connection *conexao = conexaoOuPadrao(Conexao);
    TParaDiv parametro;
    parametro.setId_Descricao(Nome);
    // Upper-casing the type lets "s" and "S" take the same branch, because the comparisons below
    // read the stored value back.
    parametro.setTipo(Tipo.toUpper());

    // Every value goes through text first; a QDateTime, for instance, is formatted by comoTexto
    // and then parsed back by paraDataHora.
    const QString texto = comoTexto(Valor);
    const QString tipo = parametro.Tipo();
    if (tipo == QLatin1String("S"))
        parametro.setCampoString(texto.toUpper());
    else if (tipo == QLatin1String("C"))
        parametro.setCampoChar(texto.toUpper());
    else if (tipo == QLatin1String("D"))
        parametro.setCampoDate(paraDataHora(texto));
    else if (tipo == QLatin1String("F"))
        parametro.setCampoFloat(rtl::strToFloat(texto));
    else if (tipo == QLatin1String("I"))
        parametro.setCampoInteger(rtl::strToInt(texto));
    else if (tipo == QLatin1String("B"))
        parametro.setCampoBlob(texto.toUpper());

    // All conversion happens above, so a value that fails to convert throws before anything
    // reaches the database. Grava's result is not used.
    TParaDivDao(conexao).Grava(parametro);
}
