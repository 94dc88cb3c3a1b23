/*
 * Keeps the database's identity row in ID_BANCODADOS and starts the two reports the login sends.
 * TIdBancoDados reads the row for a client code (Le) and writes it (PGeraIdBancoDados) over one
 * connection. IdentidadeBanco writes the row when it is missing, rereads it and hands its fields
 * to TTransmiteIdBanco. RelatorioVersao hands the version data to TTransmiteVersaoCliente once its
 * guards pass.
 */
#include "services/PassosLogin.h"

#include "framework/Configuracao.h"
#include "framework/funcoes.h"
#include "platform/db/SqlQuery.h"
#include "services/TTransmiteVersoes.h"

#include <QCryptographicHash>

namespace
{

const QString kSelectId =
    QStringLiteral("SELECT * FROM ID_BANCODADOS WHERE ID_BANCODADOS.CODCLIENTE = :CODCLIENTE");

} // namespace

bool TIdBancoDados::FIdBancoDadosAusente(const QString &CodigoCliente)
{
    // Any row counts as present, even one with blank fields.
    return !Le(CodigoCliente).has_value();
}

std::optional<TIdBancoDados::Linha> TIdBancoDados::Le(const QString &CodigoCliente)
{
    db::SqlQuery q(&FConexao);
    q.setSql(kSelectId);
    q.paramByName(QStringLiteral("CODCLIENTE")).setAsString(CodigoCliente);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // Only the first row is read. IDBANCO is trimmed of surrounding blanks, and CODCLIENTE is kept
    // as stored.
    return Linha{q.fieldByName(QStringLiteral("DATA")).asDateTime(),
                 q.fieldByName(QStringLiteral("IDBANCO")).asString().trimmed(),
                 q.fieldByName(QStringLiteral("CODCLIENTE")).asString()};
}

QString TIdBancoDados::Identidade(const QString &Cgc, const QString &CodigoCliente, const QDateTime &Agora)
{
    // The time is cut to the minute, so two calls in the same minute with the same Cgc and code
    // give the same identity. Example: Cgc "11" and code "22" hash the text "1122" followed by the
    // 12 timestamp digits.
    const QString texto = Cgc + CodigoCliente + Agora.toString(QStringLiteral("ddMMyyyyHHmm"));
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex())
        .toUpper();
}

void TIdBancoDados::PGeraIdBancoDados(const QString &Cgc, const QString &CodigoCliente,
                                      const QDateTime &Agora)
{
    if (CodigoCliente.isEmpty())
        return;
    db::SqlQuery q(&FConexao);
    q.setSql(QStringLiteral(
        "INSERT INTO ID_BANCODADOS (DATA, IDBANCO, CODCLIENTE) VALUES (:DATA, :IDBANCO, :CODCLIENTE)"));
    // Only the date goes to DATA; the hour and minute reach only the hash.
    q.paramByName(QStringLiteral("DATA")).setAsDate(Agora.date());
    q.paramByName(QStringLiteral("IDBANCO")).setAsString(Identidade(Cgc, CodigoCliente, Agora));
    q.paramByName(QStringLiteral("CODCLIENTE")).setAsString(CodigoCliente);
    // No existence check is made here. Callers test FIdBancoDadosAusente first, as IdentidadeBanco
    // does.
    q.execSql();
}

namespace PassosLogin
{

bool EmpresaDoFabricante(const QString &EmpresaSistema)
{
    // The setting is trimmed and upper-cased, but the company name is not, and the comparison is
    // exact. A setting of " acme " matches "ACME" but not "ACME LTDA" and not "acme".
    const QString fabricante = Configuracao::instancia().empresaFabricante().trimmed().toUpper().left(15);
    return !fabricante.isEmpty() && EmpresaSistema.left(15) == fabricante;
}

void IdentidadeBanco(db::ConnectionBase &CnQuorian, const QString &EmpresaSistema,
                     const QString &CodigoCliente, const QString &CgcFilial, const QDateTime &Agora)
{
    if (EmpresaDoFabricante(EmpresaSistema) || !ExisteTabela(&CnQuorian, QStringLiteral("ID_BANCODADOS")))
        return;
    TIdBancoDados id(CnQuorian);
    if (id.FIdBancoDadosAusente(CodigoCliente))
        id.PGeraIdBancoDados(CgcFilial, CodigoCliente, Agora);
    // The row is reread so the report carries what the table holds. Nothing is sent when the row
    // is still missing, as with an empty CodigoCliente.
    if (const auto linha = id.Le(CodigoCliente))
        TTransmiteIdBanco::Inicia(CnQuorian, linha->Data.toString(QStringLiteral("dd/MM/yyyy")),
                                  linha->IdBanco, linha->CodCliente);
}

void RelatorioVersao(db::ConnectionBase &CnQuorian, const QString &Usuario, const QString &CodigoCliente,
                     const QString &CodSistema, const QString &Versao)
{
    // "ADMIN" is compared case-sensitively, so "admin" still reports.
    if (Usuario.isEmpty() || Usuario == QLatin1String("ADMIN") || CodigoCliente.isEmpty() ||
        CodSistema.isEmpty() || Versao.isEmpty())
        return;
    TTransmiteVersaoCliente::Inicia(CnQuorian, CodigoCliente, CodSistema, Versao);
}

} // namespace PassosLogin
