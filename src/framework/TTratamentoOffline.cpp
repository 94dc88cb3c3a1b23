/*
 * Answers offline-handling questions for one connection from PARAWEB, IGFMAQUINA and the database
 * catalogue, and sets the process-wide ModoOffline flag. Each method builds its own query on
 * FConexao. FAtivo is fixed when the object is made and gates only PermiteOffline. PermiteOffline
 * and ParametroWebAtivo turn exceptions into false. The other queries let database errors reach
 * the caller.
 */
#include "framework/TTratamentoOffline.h"

#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

bool ModoOffline = false;

namespace
{
const QString kParaWeb = QStringLiteral("PARAWEB");
}

// UsaModuloITD is copied when the object is made, so a later CarregaModulosSistema does not change
// FAtivo.
TTratamentoOffline::TTratamentoOffline(db::Connection *Conexao, bool Ativo)
    : FConexao(Conexao), FAtivo(Ativo ? true : UsaModuloITD)
{
}

bool TTratamentoOffline::PermiteOffline()
{
    if (!FAtivo)
        return false;
    try {
        // The column check comes first, so a PARAWEB without UTILIZAINTEGWEBSERVICE is not treated
        // as using the web service.
        if (ExisteCampo(FConexao, kParaWeb, QStringLiteral("UTILIZAINTEGWEBSERVICE")) &&
            ParametroWebAtivo(FConexao, QStringLiteral("UTILIZAINTEGWEBSERVICE")))
            return false;
        db::SqlQuery q(FConexao);
        q.setSql(QStringLiteral("Select ClienteServidor From ParaWeb"));
        // Only whether open succeeds matters and the row is never read; a failure lands in the
        // catch and gives false.
        q.open();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TTratamentoOffline::EhServidor()
{
    db::SqlQuery q(FConexao);
    q.setSql(QStringLiteral("Select ClienteServidor From ParaWeb"));
    q.open();
    // An empty PARAWEB gives false rather than raising, and the comparison is case-sensitive.
    return !q.isEmpty() &&
           q.fieldByName(QStringLiteral("ClienteServidor")).asString() == QLatin1String("SERVIDOR");
}

bool TTratamentoOffline::ParametroWebAtivo(db::Connection *Conexao, const QString &Campo)
{
    try {
        // ConsultaValor raises rtl::Exception for a Campo that is not a plain identifier; the
        // catch turns that into false like any database error.
        return ConsultaValor(kParaWeb, Campo, Conexao) == QLatin1String("S");
    } catch (const std::exception &) {
        return false;
    }
}

bool TTratamentoOffline::MaquinaCadastrada(const QString &CodEmpresa)
{
    db::SqlQuery q(FConexao);
    q.setSql(
        QStringLiteral("Select IgfMaquina.Maquina From IgfMaquina Where IgfMaquina.Maquina = :PCodEmpresa"));
    q.paramByName(QStringLiteral("PCodEmpresa")).setAsString(CodEmpresa);
    q.open();
    return !q.isEmpty();
}

bool TTratamentoOffline::CadastroFiliaisCentralizado()
{
    // This is checked first, so an installation without the column answers false instead of
    // failing on the select.
    if (!ExisteCampo(FConexao, kParaWeb, QStringLiteral("CADASTROFILIAISCENTRALIZADOR")))
        return false;
    db::SqlQuery q(FConexao);
    q.setSql(QStringLiteral("Select ParaWeb.CadastroFiliaisCentralizador From ParaWeb"));
    q.open();
    return !q.isEmpty() && q.fieldByName(QStringLiteral("CadastroFiliaisCentralizador")).asInteger() == 1;
}

void TTratamentoOffline::setModoOffline(bool Valor)
{
    // This writes the global and not a member, so every reader of ModoOffline sees the change.
    ModoOffline = Valor;
}
