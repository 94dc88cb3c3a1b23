/*
 * Gives login tests a database of their own and a running login over it. BaseBancoLogin copies a
 * demo database, built once per program, into a temporary folder and opens a connection to the
 * copy. It then writes an alias file, a server program script and a settings file there, and
 * points the process-wide configuration and TConexao at them; its TearDown puts each of these
 * back. BaseLogin adds the main window and the login window, and clears the login window's static
 * hooks and step registry before and after each test. inicia must run before mostra, loga or the
 * menu helpers, which dereference the window pointers it sets.
 */
#include "BaseLogin.h"

#include "FixtureDb.h"
#include "app/Programa.h"
#include "app/TMenuPrin.h"
#include "framework/Configuracao.h"
#include "framework/TConexao.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "login/TFSenhaAlcada.h"
#include "login/TTelaSenha.h"
#include "login/VerificaVersaoBanco.h"
#include "platform/db/AliasFile.h"
#include "platform/db/DataSet.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/SqlQuery.h"
#include "services/TfHTMLView.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

namespace
{

// Overwrites any existing file at `caminho`. ASSERT_TRUE is a fatal assertion and returns from
// this helper only, so callers that must stop check HasFatalFailure themselves. With `executavel`
// the file gets owner read, write and execute permissions so it can be run as a script.
void escreve(const QString &caminho, const QByteArray &conteudo, bool executavel = false)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    f.close();
    if (executavel)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The demo database, built once and detached: tests copy its file.
const FixtureDb &bancoModelo()
{
    // The lambda runs only on the first call, through static local initialization, and the model
    // lives to the end of the program. Its connection is closed before it is handed out, and tests
    // only ever copy its file and reuse its connection parameters.
    static const std::unique_ptr<FixtureDb> modelo = [] {
        FixtureDb::Options opcoes;
        opcoes.scripts << QStringLiteral("demo_data.sql");
        auto banco = std::make_unique<FixtureDb>(opcoes);
        banco->connection().close();
        return banco;
    }();
    return *modelo;
}

} // namespace

// Moves into the test's temporary folder so that files looked up relative to the working directory
// come from there. The previous directory is kept for TearDown, and the session globals are
// emptied so a previous test's login cannot carry over.
void BaseBancoLogin::SetUp()
{
    ASSERT_TRUE(pasta.isValid());
    m_cwdAnterior = QDir::currentPath();
    QDir::setCurrent(pasta.path()); // no "Caminho.Dir" nor "caminho.ini" here
    for (QString *g :
         {&EmpresaSistema, &UsuarioLogado, &DataMovimento, &CodEmpresaLogada, &EstadoEmpresa, &CodCliente})
        g->clear();
    VersaoSistema = QStringLiteral("v.25.09ri0(RL)");
}

// Undoes SetUp and preparaBanco: the alias path and settings file are reset to empty. The TConexao
// instance is reset before the connection it was given is destroyed, so it is not left pointing at
// a destroyed connection.
void BaseBancoLogin::TearDown()
{
    QDir::setCurrent(m_cwdAnterior);
    db::AliasFile::setPath(QString());
    Configuracao::defineArquivo(QString());
    TConexao::resetInstancia();
    m_conexao.reset();
}

// Each call copies the model to banco.fdb in the test folder. QFile::copy does not overwrite, so a
// second call in one test stops at the assert. The new connection keeps the model's parameters
// with only Database changed, so `sqlExtra` runs on this test's copy alone.
void BaseBancoLogin::preparaBanco(const QString &sqlExtra, const QString &configuracao)
{
    const FixtureDb &modelo = bancoModelo();
    const QString arquivo = pasta.filePath(QStringLiteral("banco.fdb"));
    ASSERT_TRUE(QFile::copy(modelo.path(), arquivo));
    m_conexao = modelo.newConnection();
    m_conexao->setParam(QStringLiteral("Database"), arquivo);
    m_conexao->open();
    if (!sqlExtra.isEmpty())
        db::ScriptRunner(m_conexao.get()).run(sqlExtra);

    // Lays out the installation: programa/ holds the alias file, the server program script and the
    // settings file.
    QDir(pasta.path()).mkdir(QStringLiteral("programa"));
    db::AliasFile::setPath(pasta.filePath(QStringLiteral("programa/Aliases.ini")));
    apontaAlias(arquivo);

    // A local server program of the same version as the engine.
    const QString programa = pasta.filePath(QStringLiteral("programa/firebird"));
    // The engine's own version goes into the line the script prints, so the server program reports
    // the same version as the database. For example, a version 5.0.1 gives "LI-V5.0.1.33637".
    const QString versao = VerificaVersaoBanco::VersaoServidor(*m_conexao);
    escreve(programa,
            QStringLiteral("#!/bin/sh\necho 'Firebird TCP/IP server version LI-V%1.33637 Firebird'\n")
                .arg(versao)
                .toUtf8(),
            true);
    // Lines end in CRLF. `configuracao` is appended last, so it falls inside [Firebird] unless it
    // opens a section of its own. Only a null programaServidor selects the script written above;
    // an empty one is written as it is.
    const QString ini = pasta.filePath(QStringLiteral("programa/Zirovuzur.ini"));
    escreve(ini,
            QStringLiteral("[Instalacao]\r\nCodCliente=%1\r\n[Firebird]\r\nProgramaServidor=%2\r\n%3\r\n")
                .arg(codigoCliente, programaServidor.isNull() ? programa : programaServidor, configuracao)
                .toUtf8());
    // The settings singleton is pointed at this file and reloaded before TConexao is given the
    // test connection.
    Configuracao::defineArquivo(ini);
    Configuracao::instancia().recarrega();
    TConexao::usaConexao(m_conexao.get());
}

// Rewrites the whole alias file with a single [QUORIAN] section whose SERVER NAME is `banco`, so
// each call replaces the earlier target. It needs the alias path that preparaBanco sets.
void BaseBancoLogin::apontaAlias(const QString &banco)
{
    escreve(db::AliasFile::path(),
            QStringLiteral("[QUORIAN]\r\nSERVER NAME=%1\r\nUSER NAME=SYSDBA\r\n").arg(banco).toUtf8());
}

// Reads today's date from the server through the one-row RDB$DATABASE table, not from the
// machine's clock. It is formatted as a two-digit day and month and a four-digit year, separated
// by slashes.
QString BaseBancoLogin::dataServidor()
{
    db::SqlQuery q(m_conexao.get());
    q.setSql(QStringLiteral("SELECT CAST('TODAY' AS DATE) D FROM RDB$DATABASE"));
    q.open();
    return q.fieldByName(QStringLiteral("D")).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

// Turns a plain action into a login step that ignores the context and always lets the login go on.
void registraPasso(MomentoLogin momento, const QString &nome, std::function<void()> passo)
{
    TTelaSenha::Passos().registra(momento, nome, [passo = std::move(passo)](const ContextoLogin &) {
        passo();
        return ResultadoPasso::segue();
    });
}

// A true answer maps to encerrar and false to segue; the context is ignored.
void registraVerificacao(MomentoLogin momento, const QString &nome, std::function<bool()> verifica)
{
    TTelaSenha::Passos().registra(momento, nome, [verifica = std::move(verifica)](const ContextoLogin &) {
        return verifica() ? ResultadoPasso::encerrar() : ResultadoPasso::segue();
    });
}

// The login window's hooks and step registry are static and outlive a test, so both are reset to
// defaults here. EncerraAplicacao is replaced so that ending the program only increments
// encerramentos and the test process keeps running. The other static callbacks and the menu's
// login window factory are cleared so each test sets only what it needs.
void BaseLogin::SetUp()
{
    BaseBancoLogin::SetUp();
    TTelaSenha::Ganchos() = TGanchosLogin{};
    TTelaSenha::Passos().limpa();
    TTelaSenha::Ganchos().EncerraAplicacao = [this] { ++encerramentos; };
    TFSenhaAlcada::ContaFalha() = nullptr;
    TfHTMLView::PedeLiberacao() = nullptr;
    TMenuPrin::setLoginWindowFactory(nullptr);
}

// m_menu is destroyed first, taking the login window with it. The statics are then cleared again
// so the next test starts from defaults, and the database side is torn down last, after the
// windows built on it are gone.
void BaseLogin::TearDown()
{
    m_menu.reset(); // the login window goes with it
    TTelaSenha::Ganchos() = TGanchosLogin{};
    TTelaSenha::Passos().limpa();
    TFSenhaAlcada::ContaFalha() = nullptr;
    TfHTMLView::PedeLiberacao() = nullptr;
    TMenuPrin::setLoginWindowFactory(nullptr);
    BaseBancoLogin::TearDown();
}

// A fatal assert inside preparaBanco's helpers does not leave this method, hence the
// HasFatalFailure check. With criaTela false, RegistraTelaSenha runs before the main window is
// made, and the main window starts its work only after the login window is painted. Otherwise the
// main window starts at once and the login window is built here over it. No stage may raise a
// message; on failure the recorded texts are printed joined by '|'.
void BaseLogin::inicia(const QString &sqlExtra, const QString &configuracao, bool criaTela)
{
    preparaBanco(sqlExtra, configuracao);
    if (HasFatalFailure())
        return;
    if (!criaTela)
        RegistraTelaSenha();
    m_menu = std::make_unique<TMenuPrin>(nullptr, criaTela ? TMenuPrin::Inicio::AoCriar
                                                           : TMenuPrin::Inicio::AposPintarLogin);
    ASSERT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    if (!criaTela)
        return;
    // On the criaTela false path m_tela stays null, so mostra, loga and tela() must not be used
    // there.
    m_tela = CriaTelaSenha(*m_menu);
    ASSERT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
}

// Shows the window the way the program does: processEvents lets the activation handling run, then
// the start timer's handler is called directly instead of waiting for the timer.
void BaseLogin::mostra()
{
    m_tela->show();
    QCoreApplication::processEvents(); // the activation work
    m_tela->Timer1Timer();
}

// After IniciaPeloLogin, the zero-delay timer fires from the event processing that follows and
// expects the global TelaSenha to be set by then. A 15-second timer rejects the window if it is
// still visible, so a test that never closes it cannot hang the outer wait, which allows 20
// seconds for the menu to report that the login has been shown.
void BaseLogin::pelaTelaDoPrograma(const std::function<void(TTelaSenha &)> &naTela)
{
    m_menu->IniciaPeloLogin();
    QTimer::singleShot(0, m_menu.get(), [naTela] {
        TTelaSenha *t = TelaSenha;
        ASSERT_NE(t, nullptr);
        QTimer::singleShot(15000, t, [t] {
            if (t->isVisible())
                t->done(QDialog::Rejected);
        });
        // The window gets up to 5 seconds to show its user field before `naTela` gets it. A failed
        // ASSERT inside this lambda ends only the lambda, not the test method.
        ASSERT_TRUE(QTest::qWaitFor([t] { return t->Usuario()->isVisible(); }, 5000));
        naTela(*t);
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_menu->LoginExibido(); }, 20000));
}

// A null argument leaves its field untouched, while an empty one clears it. The branch code is
// typed only when its field is enabled and not hidden, so the default "01" does nothing on a login
// without a branch choice. BtOkClick is then called directly, as a click would call it.
void BaseLogin::loga(const QString &usuario, const QString &senha, const QString &filial)
{
    if (!usuario.isNull())
        m_tela->Usuario()->setText(usuario);
    if (!senha.isNull())
        m_tela->Senha()->setText(senha);
    if (!filial.isNull() && m_tela->CodEmpresa()->isEnabled() && !m_tela->CodEmpresa()->isHidden())
        m_tela->CodEmpresa()->setText(filial);
    m_tela->BtOkClick();
}

// findChild searches recursively, so any action below the main menu is found by its object name;
// it returns null when there is none.
QAction *BaseLogin::item(const char *nome)
{
    return m_menu->MainMenu1()->findChild<QAction *>(QString::fromLatin1(nome));
}

// A name with no matching action counts as disabled. For example, {"A", "B"} with A enabled and B
// missing gives "A=1 B=0".
QString BaseLogin::estadoMenu(const QStringList &nomes)
{
    QStringList partes;
    for (const QString &nome : nomes) {
        QAction *a = m_menu->MainMenu1()->findChild<QAction *>(nome);
        partes << nome + (a && a->isEnabled() ? QStringLiteral("=1") : QStringLiteral("=0"));
    }
    return partes.join(QLatin1Char(' '));
}

// The global table's cursor is walked from first to eof and is left at the end. With no table the
// result is "(none)", which keeps it apart from an empty table's "".
QString BaseLogin::tabelaAcessos()
{
    QStringList partes;
    if (!TabelaAcessos)
        return QStringLiteral("(none)");
    for (TabelaAcessos->first(); !TabelaAcessos->eof(); TabelaAcessos->next())
        partes << TabelaAcessos->fieldByName(QStringLiteral("FORM")).asString() + QLatin1Char('=') +
                      TabelaAcessos->fieldByName(QStringLiteral("NIVEL")).asString();
    return partes.join(QLatin1Char(' '));
}

// Gives an empty string both when the session has no levels object and when that object has no
// items.
QString BaseLogin::niveisSessao()
{
    QStringList partes;
    if (const TColNivelAcesso *niveis = TSessao::getInstancia()->getNiveisAcesso())
        for (int i = 0; i < niveis->Count(); ++i)
            partes << niveis->Item(i).NomeForm + QLatin1Char('=') + QString::number(niveis->Item(i).Nivel);
    return partes.join(QLatin1Char(' '));
}
