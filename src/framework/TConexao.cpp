/*
 * Keeps one process-wide connection object and decides where its settings come from. getConexao
 * returns the connection given through usaConexao if there is one. Otherwise it builds its own
 * once through CriaConexao, which reads the settings with LeParametros, and it reopens whichever
 * connection it returns when that connection is closed. The folder and environment overrides are
 * read only inside CriaConexao, so they must be set before the first getConexao. The transaction
 * methods share one descriptor, FTransacao, which is set to id 1 at each start and end.
 */
#include "framework/TConexao.h"

#include "framework/Configuracao.h"
#include "framework/TCriptografia.h"
#include "platform/db/AliasFile.h"
#include "platform/db/Connection.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <optional>

namespace
{

TConexao *s_instancia = nullptr;
QString s_pastaPrograma;                       // empty: the executable's folder
std::optional<QProcessEnvironment> s_ambiente; // unset: the process environment
// Not owned; resetInstancia only forgets it.
db::Connection *s_conexaoExterna = nullptr;

const QString kSysdba = QStringLiteral("SYSDBA");

bool blank(const QString &s)
{
    return s.trimmed().isEmpty();
}

QString senhaAdministrador()
{
    return Configuracao::instancia().senhaAdministrador();
}

QString descriptografa(const QString &texto)
{
    return TCriptografia().Descriptografa(texto);
}

// The path from the first parameter line of the native layer's alias "QUORIAN".
QString caminhoDoAlias()
{
    const db::ParamList params = db::AliasFile::params(QStringLiteral("QUORIAN"));
    // No parameters is an error, reported with the native layer's own message when it has one.
    if (params.isEmpty()) {
        // No file (a folder there counts as none) or no alias: said as the native face says it.
        const QString problema = db::AliasFile::problem(QStringLiteral("QUORIAN"));
        throw rtl::Exception(problema.isEmpty() ? QStringLiteral("O alias \"QUORIAN\" não tem parâmetros.")
                                                : problema);
    }
    // Only the first parameter line is used: the text after its first '=' (the whole line when
    // there is none), cut to 255 characters; for example "A=B=C" gives "B=C".
    const QString linha = params.line(0);
    return linha.mid(linha.indexOf(QLatin1Char('=')) + 1).left(255);
}

// The password of "QuorianCheckout.ini": three decimal digits per character, last character first.
QString decodificaSenhaCheckout(const QString &texto)
{
    // A length that is not a multiple of three drops the trailing one or two characters; for
    // example, 10 characters decode as 3.
    return TCriptografia::DecodificaCodigos(texto, int(texto.length() / 3));
}

} // namespace

TConexao::TConexao() = default;
TConexao::~TConexao() = default;

TConexao *TConexao::getInstancia()
{
    // Created on the first call; only resetInstancia frees it.
    if (!s_instancia)
        s_instancia = new TConexao;
    return s_instancia;
}

void TConexao::resetInstancia()
{
    // Deleting the instance frees its own FConexao; the external connection is only forgotten.
    delete s_instancia;
    s_instancia = nullptr;
    s_pastaPrograma.clear();
    s_ambiente.reset();
    s_conexaoExterna = nullptr;
}

void TConexao::setPastaPrograma(const QString &pasta)
{
    s_pastaPrograma = pasta;
}

void TConexao::setAmbiente(const QProcessEnvironment &ambiente)
{
    s_ambiente = ambiente;
}

void TConexao::usaConexao(db::Connection *conexao)
{
    s_conexaoExterna = conexao;
}

db::Connection *TConexao::getConexao()
{
    // An external connection always takes precedence; the owned one is then neither created nor
    // used.
    db::Connection *cn = s_conexaoExterna;
    if (!cn) {
        if (!FConexao)
            FConexao = CriaConexao();
        cn = FConexao.get();
    }
    // Applies to both kinds, so a dropped connection is reopened on the next request; the open may
    // throw.
    if (!cn->isConnected())
        cn->open();
    return cn;
}

TConexao::Parametros TConexao::LeParametros(const QString &pastaPrograma, const QProcessEnvironment &ambiente)
{
    Parametros p;

    // The environment counts only when all three variables are non-blank after trimming; otherwise
    // all three are ignored.
    const QString envCaminho = ambiente.value(QStringLiteral("CAMINHOBANCOQUORIAN")).trimmed();
    const QString envUsuario = ambiente.value(QStringLiteral("USUARIOBANCOQUORIAN")).trimmed();
    const QString envSenha = ambiente.value(QStringLiteral("SENHABANCOQUORIAN")).trimmed();
    if (!envCaminho.isEmpty() && !envUsuario.isEmpty() && !envSenha.isEmpty())
        p = {envCaminho, envUsuario, envSenha};

    const QString caminhoIni = rtl::findFileNoCase(pastaPrograma, QStringLiteral("Caminho.ini"));
    const QString caminhoDir = rtl::findFileNoCase(pastaPrograma, QStringLiteral("Caminho.Dir"));
    // Caminho.ini replaces the environment values entirely, even when the section it reads is
    // empty.
    if (!caminhoIni.isEmpty()) {
        const rtl::IniFile ini(caminhoIni, rtl::IniFile::IfRefused::Throw);
        auto leSecao = [&](const QString &secao) {
            p.caminho = ini.readString(secao, QStringLiteral("Caminho"), QString());
            p.usuario = ini.readString(secao, QStringLiteral("Usuario"), QString());
            p.senha = ini.readString(secao, QStringLiteral("Senha"), QString());
        };
        leSecao(QStringLiteral("DATABASENF"));
        // DATABASEESTOQUE is read only when all three DATABASENF values are empty; a value of
        // spaces is not empty and blocks the fallback.
        if (p.caminho.isEmpty() && p.usuario.isEmpty() && p.senha.isEmpty())
            leSecao(QStringLiteral("DATABASEESTOQUE"));
        // A blank user or password is kept as read and is not decrypted.
        if (!blank(p.usuario))
            p.usuario = descriptografa(p.usuario);
        if (!blank(p.senha))
            p.senha = descriptografa(p.senha);
    } else if (!caminhoDir.isEmpty()) {
        // Caminho.Dir counts only when there is no Caminho.ini; it supplies just the path, with
        // SYSDBA and the administrator password.
        p = {rtl::readFirstLine(caminhoDir), kSysdba, senhaAdministrador()};
    } else if (p.caminho.isEmpty() && p.usuario.isEmpty() && p.senha.isEmpty()) {
        // The alias is the last resort: used only when neither file exists and the environment
        // supplied nothing; it throws when the alias has no parameters.
        p = {caminhoDoAlias(), kSysdba, senhaAdministrador()};
    }

    const QString quorianIni = rtl::findFileNoCase(pastaPrograma, QStringLiteral("Quorian.ini"));
    // Quorian.ini overrides the user and password whatever came before, falling back to SYSDBA and
    // the administrator password for blank entries.
    if (!quorianIni.isEmpty()) {
        const rtl::IniFile ini(quorianIni, rtl::IniFile::IfRefused::Throw);
        const QString usuario =
            ini.readString(QStringLiteral("Conexao"), QStringLiteral("Usuario"), QString());
        const QString senha = ini.readString(QStringLiteral("Conexao"), QStringLiteral("Senha"), QString());
        p.usuario = blank(usuario) ? kSysdba : descriptografa(usuario);
        p.senha = blank(senha) ? senhaAdministrador() : descriptografa(senha);
    }

    const QString checkoutIni = rtl::findFileNoCase(pastaPrograma, QStringLiteral("QuorianCheckout.ini"));
    // QuorianCheckout.ini is applied last and replaces all three values, even with an empty path;
    // its password uses the digit-code format, not the configured key.
    if (!checkoutIni.isEmpty()) {
        const rtl::IniFile ini(checkoutIni, rtl::IniFile::IfRefused::Throw);
        p.caminho = ini.readString(QStringLiteral("CONEXAO"), QStringLiteral("Caminho"), QString());
        p.usuario = ini.readString(QStringLiteral("CONEXAO"), QStringLiteral("Usuario"), QString());
        const QString senha = ini.readString(QStringLiteral("CONEXAO"), QStringLiteral("Senha"), QString());
        if (blank(p.usuario))
            p.usuario = kSysdba;
        p.senha = blank(senha) ? senhaAdministrador() : decodificaSenhaCheckout(senha);
    }
    return p;
}

void TConexao::LeParametrosConexao()
{
    // Cleared first, so a LeParametros that throws leaves none of the previous values behind.
    FCaminho.clear();
    FUsuario.clear();
    FSenha.clear();
    const QString pasta = s_pastaPrograma.isEmpty() ? rtl::programDir() : s_pastaPrograma;
    const Parametros p = LeParametros(pasta, s_ambiente.value_or(QProcessEnvironment::systemEnvironment()));
    FCaminho = p.caminho;
    FUsuario = p.usuario;
    FSenha = p.senha;
}

std::unique_ptr<db::Connection> TConexao::CriaConexao()
{
    auto cn = std::make_unique<db::Connection>();
    // Settings errors are wrapped with the connection message; open errors below become a new
    // exception carrying only the original message.
    try {
        LeParametrosConexao();
    } catch (const std::exception &e) {
        throw rtl::Exception::wrap(QStringLiteral("Não foi possível conectar ao banco de dados. "), e);
    }
    cn->setConnectionName(QStringLiteral("FBConnection"));
    cn->setParam(QStringLiteral("Database"), FCaminho);
    cn->setParam(QStringLiteral("User_Name"), FUsuario);
    cn->setParam(QStringLiteral("Password"), FSenha);
    cn->setParam(QStringLiteral("ServerCharSet"), QStringLiteral("WIN1252"));
    cn->setParam(QStringLiteral("WaitOnLocks"), QStringLiteral("True"));
    try {
        cn->open();
    } catch (const std::exception &e) {
        throw rtl::Exception(
            QStringLiteral("Ocorreu um erro ao ao tentar comunicar com o banco de dados.\rMotivo: ") +
            rtl::Exception::messageOf(e));
    }
    return cn;
}

void TConexao::IniciaTransacao(int Id, db::Connection *Conexao)
{
    db::Connection *cn = Conexao ? Conexao : getConexao();
    try {
        // Every start stores id 1, so while a transaction is open only Id 1 returns early; Id 5,
        // for example, reaches startTransaction.
        if (cn->inTransaction() && qint64(Id) == qint64(FTransacao.transactionId))
            return;
        FTransacao = db::TransactionDesc{1, 0, db::Isolation::ReadCommitted};
        cn->startTransaction(FTransacao);
    } catch (const std::exception &e) {
        throw rtl::Exception::wrap(QStringLiteral("Não foi possível iniciar a transação. "), e);
    }
}

void TConexao::ConfirmaTransacao(int, db::Connection *Conexao)
{
    TerminaTransacao(Conexao, true);
}

void TConexao::CancelaTransacao(int, db::Connection *Conexao)
{
    TerminaTransacao(Conexao, false);
}

void TConexao::TerminaTransacao(db::Connection *Conexao, bool Confirma)
{
    // Unlike getConexao, this never creates or reopens a connection; with no connection at all it
    // does nothing.
    db::Connection *cn = Conexao ? Conexao : (s_conexaoExterna ? s_conexaoExterna : FConexao.get());
    if (!cn)
        return;
    try {
        if (!cn->inTransaction())
            return;
        // The descriptor is set to id 1 before the commit or rollback, the same id IniciaTransacao
        // stores.
        FTransacao = db::TransactionDesc{1, 0, db::Isolation::ReadCommitted};
        if (Confirma)
            cn->commit(FTransacao);
        else
            cn->rollback(FTransacao);
    } catch (const std::exception &e) {
        throw rtl::Exception::wrap(Confirma ? QStringLiteral("Não foi possível confirmar a transação. ")
                                            : QStringLiteral("Não foi possível cancelar a transação. "),
                                   e);
    }
}
