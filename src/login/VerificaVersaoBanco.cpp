/*
 * Checks, before the login goes on, that three versions fit together: the server's engine version
 * and the database's ODS, both read over the open connection, and the version printed by the
 * Firebird server program configured on this computer. Confere gathers the three, with both
 * queries run before the local program, and hands them with the configured refused prefixes to
 * Avalia. Avalia applies its checks in a fixed order and stops at the first that refuses. Verifica
 * shows every gathered message as a dialog and turns the result into a go/stop answer for the
 * login.
 */
#include "login/VerificaVersaoBanco.h"

#include "framework/Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/os/ChildProcess.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace VerificaVersaoBanco
{

namespace
{

const QString kLocalIncompativel = QStringLiteral(
    "O Firebird instalado neste computador, é incompatível com o Firebird instalado no servidor!\r"
    "Solicitamos que entre em contato com o suporte para adequação do sistema.");
const QString kLocalIncompativelBanco =
    QStringLiteral("O Firebird instalado neste computador, é incompatível com a versão do banco de dados!\r"
                   "Solicitamos que entre em contato com o suporte para adequação do sistema.");
const QString kServidorIncompativelBanco =
    QStringLiteral("O Firebird instalado no servidor, é incompatível com a versão do banco de dados!\r"
                   "Solicitamos que entre em contato com o suporte para adequação do sistema.");
const QString kVersaoRecusada = QStringLiteral(
    "A versão instalada do Firebird é incompatível com o sistema.\rEntre em contato com o Suporte Técnico.");

// Opens the query, reads one field of the first row and trims it; a failure to prepare, open or
// find the field reaches the caller unchanged.
QString leValor(db::Connection &conexao, const QString &sql, const QString &campo)
{
    db::SqlQuery query(&conexao);
    query.setSql(sql);
    query.open();
    return query.fieldByName(campo).asString().trimmed();
}

} // namespace

Resultado Avalia(const Versoes &v, const QStringList &prefixosRecusados)
{
    Resultado r;
    // Only the first three characters are compared, so "3.0.11" and "3.0.10.33601" both become
    // "3.0". A local version of "" (no program found) then differs from any non-empty server
    // prefix, and the first check refuses.
    const QString local = v.local.left(3);
    const QString servidor = v.servidor.left(3);
    // Each refusing check appends its message, marks the result as ending the program and returns
    // it at once, so the messages shown are those gathered up to that point, warnings included.
    auto recusa = [&r](msg::Tipo tipo, const QString &texto) {
        r.mensagens << Mensagem{tipo, texto};
        r.encerra = true;
        return r;
    };

    if (local != servidor)
        return recusa(msg::Tipo::Alerta, kLocalIncompativel);
    // These two checks refuse; they are tested only after the prefixes were found equal.
    if (v.ods == QLatin1String("11.2") && local == QLatin1String("2.1"))
        return recusa(msg::Tipo::Alerta, kLocalIncompativelBanco);
    if (v.ods == QLatin1String("11.2") && servidor == QLatin1String("2.1"))
        return recusa(msg::Tipo::Alerta, kServidorIncompativelBanco);
    // The ODS 11.1 cases only warn: the message is added, encerra stays false and the prefix check
    // below still runs.
    if (v.ods == QLatin1String("11.1") && local == QLatin1String("2.5"))
        r.mensagens << Mensagem{msg::Tipo::Alerta, kLocalIncompativelBanco};
    else if (v.ods == QLatin1String("11.1") && servidor == QLatin1String("2.5"))
        r.mensagens << Mensagem{msg::Tipo::Alerta, kServidorIncompativelBanco};
    // Prefixes are matched against the full server version, not the three-character form: a prefix
    // "3.0.1" also refuses "3.0.11". Empty prefixes are skipped because every string starts with
    // one.
    for (const QString &prefixo : prefixosRecusados)
        if (!prefixo.isEmpty() && v.servidor.startsWith(prefixo))
            return recusa(msg::Tipo::Erro, kVersaoRecusada);
    return r;
}

QString VersaoServidor(db::Connection &conexao)
{
    return leValor(
        conexao,
        QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') as VERSION from rdb$database"),
        QStringLiteral("VERSION"));
}

QString VersaoODS(db::Connection &conexao)
{
    // Dialect 1: the double-quoted dot is a string literal.
    return leValor(conexao,
                   QStringLiteral("select\n"
                                  "  MON$ODS_MAJOR || \".\" || MON$ODS_MINOR as VERSAO\n"
                                  "from\n"
                                  "  MON$DATABASE"),
                   QStringLiteral("VERSAO"));
}

QString ExtraiVersao(const QString &saida)
{
    // Compiled once for the process. The version must have exactly four dotted numbers and follow
    // two capitals, a hyphen and one capital; only the numbers are captured, and the first such
    // match in the output wins.
    static const QRegularExpression re(QStringLiteral("\\b[A-Z]{2}-[A-Z](\\d+\\.\\d+\\.\\d+\\.\\d+)\\b"));
    const QRegularExpressionMatch m = re.match(saida);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString VersaoPrograma(const QString &programa)
{
    const QFileInfo info(programa);
    // An empty setting, a folder or a file that cannot be executed gives "" without starting
    // anything, which Avalia then treats as a local version that fits no server.
    if (programa.isEmpty() || !info.isFile() || !info.isExecutable())
        return {};
    // A version line is short: more output than this is no server program's.
    const os::RunResult r = os::run(info.absoluteFilePath(), {QStringLiteral("-z")}, 15000, 64 * 1024);
    // A run that did not finish yields "", whatever it printed.
    if (!r.finished)
        return {};
    return ExtraiVersao(QString::fromLocal8Bit(r.output));
}

QString FVersaoFirebirdLocal()
{
    return VersaoPrograma(Configuracao::instancia().programaServidorFirebird());
}

Resultado Confere(db::Connection &CnQuorian)
{
    // The two queries come first, so a database error ends Confere before the local program is
    // started.
    Versoes v;
    v.servidor = VersaoServidor(CnQuorian);
    v.ods = VersaoODS(CnQuorian);
    v.local = FVersaoFirebirdLocal();
    return Avalia(v, Configuracao::instancia().versoesFirebirdRecusadas());
}

bool Verifica(db::Connection &CnQuorian)
{
    const Resultado r = Confere(CnQuorian);
    // Messages are shown in the order Avalia added them, a warning before the refusal that may
    // follow it.
    for (const Mensagem &m : r.mensagens)
        msg::dialogo(m.texto, m.tipo);
    return !r.encerra;
}

} // namespace VerificaVersaoBanco
