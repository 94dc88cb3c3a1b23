/*
 * Tests the main window in several areas. It checks how the constructor finds the database from a
 * per-directory path file, an alias file and an installation settings file. It also covers the
 * branch menu and branch switching, the status bar, child windows made through replaceable
 * factories, the login seam, the calculator button, the menu items' names and hints, and the
 * print-choice dialog. One fixture database serves the whole suite, seeded with a company, base
 * year 2040, one user and 25 active branches. Each test runs in its own temporary current
 * directory with its own alias and settings files, with no window factories and with the session
 * globals cleared.
 */
#include "app/TMenuPrin.h"

#include "app/Programa.h"
#include "framework/print/TTelaImp.h"

#include "FixtureDb.h"
#include "RecordingPresenter.h"
#include "framework/Configuracao.h"
#include "framework/TConexao.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "platform/db/AliasFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/rtl/Exception.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{

constexpr int kFiliais = 25; // more than the twenty a fixed menu would hold
const QString kEmpresa = QStringLiteral("Laticínios Serra Azul Ltda");
// Branch i takes kEstados[i % 5]: 01 is MG, 03 is RS, 05 is SP and 25 is SP again.
const char *const kEstados[] = {"SP", "MG", "PR", "RS", "BA"};

QString dadosDeTeste()
{
    QString sql = QStringLiteral("INSERT INTO EMPRESA (EMPRESA) VALUES ('%1');\n"
                                 "INSERT INTO PARACAD (ANOBASE) VALUES (2040);\n"
                                 "INSERT INTO CADUSUA (USUARIO, NOME) VALUES ('MESTRE', 'Mestre');\n")
                      .arg(kEmpresa);
    for (int i = 1; i <= kFiliais; ++i)
        sql += QStringLiteral("INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA, ESTADO, FILIALATIVA) "
                              "VALUES ('%1', 'Filial %1', '%2', 'S');\n")
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .arg(QLatin1String(kEstados[i % 5]));
    return sql;
}

// Truncates any existing file. A failed open ends only this helper, leaving the test running with
// the file unwritten.
void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// These globals outlive a window and a test, so each test starts from empty values and an AnoBase
// of 0.
void limpaGlobais()
{
    EmpresaSistema.clear();
    CodSistema.clear();
    UsuarioLogado.clear();
    DataMovimento.clear();
    CodEmpresaLogada.clear();
    EstadoEmpresa.clear();
    AnoBase = 0;
}

// Each test runs in a fresh current directory (where "Caminho.Dir" and "caminho.ini" are looked
// for), with its own alias file and installation settings.
class MenuPrinTest : public ::testing::Test
{
protected:
    // Built once and shared by every test of the suite.
    static void SetUpTestSuite()
    {
        FixtureDb::Options opcoes;
        opcoes.extraSql = dadosDeTeste();
        s_db = new FixtureDb(opcoes);
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_cwdAnterior = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        // The alias file and the settings file both live in the temporary folder. The alias file
        // is written by defineAlias right after its folder is made.
        db::AliasFile::setPath(m_dir.filePath(QStringLiteral("aliases/Aliases.ini")));
        QDir(m_dir.path()).mkdir(QStringLiteral("aliases"));
        // By default the alias points at the fixture database.
        defineAlias(s_db->path());
        Configuracao::defineArquivo(m_dir.filePath(QStringLiteral("aliases/Zirovuzur.ini")));
        TConexao::usaConexao(&s_db->connection());
        // Factories from an earlier test may capture that test's locals by reference, so all three
        // are cleared before any window is made.
        TMenuPrin::setFabricaJanela(TMenuPrin::JanelaFilha::CadastraRotulo, nullptr);
        TMenuPrin::setFabricaJanela(TMenuPrin::JanelaFilha::ImprimeRotulo, nullptr);
        TMenuPrin::setLoginWindowFactory(nullptr);
        limpaGlobais();
    }

    void TearDown() override
    {
        // The window goes first, while its directory, settings and connection are still in place.
        m_janela.reset();
        QDir::setCurrent(m_cwdAnterior);
        db::AliasFile::setPath(QString());
        Configuracao::defineArquivo(QString());
        TConexao::resetInstancia();
    }

    // The alias file holds one section whose SERVER NAME is the given database path and whose user
    // is SYSDBA.
    void defineAlias(const QString &servidor)
    {
        escreve(db::AliasFile::path(),
                QStringLiteral("[QUORIAN]\r\nSERVER NAME=%1\r\nUSER NAME=SYSDBA\r\n").arg(servidor).toUtf8());
    }

    // The constructor does the start-up work, so files and globals must be set before this is
    // called. Any earlier window is destroyed only after the new one exists.
    TMenuPrin &cria()
    {
        m_janela = std::make_unique<TMenuPrin>();
        return *m_janela;
    }

    // An empty child window that counts as an open window for the branch switch and for the window
    // list.
    static QMdiSubWindow *abreFilha(TMenuPrin &w)
    {
        QMdiSubWindow *sub = w.mdiArea()->addSubWindow(new QWidget);
        sub->show();
        return sub;
    }

    static FixtureDb *s_db;
    QTemporaryDir m_dir;
    QString m_cwdAnterior;
    RecordingPresenter m_mensagens;
    std::unique_ptr<TMenuPrin> m_janela;
};

FixtureDb *MenuPrinTest::s_db = nullptr;

// --- start-up settings -----------------------------------------------------------------------

enum class CaminhoDir { Nenhum, Fixture, Inexistente };
// How caminho.ini is present: absent, without the [DATABASEESTOQUE] section, or with it.
enum class CaminhoIni { Nenhum, SemSecao, ComSecao };
// Where the alias's SERVER NAME points: the fixture, the folder copy reached through a link, or a
// file that does not exist.
enum class Alias { Fixture, PastaQuorian, Inexistente };
// What DbQuorian's SERVER NAME is expected to become; Vazio means an empty value.
enum class Servidor { Vazio, Fixture, PastaQuorian };

struct CasoInicio {
    const char *nome;
    const char *arquivoDir; // name of "Caminho.Dir" on disk (any case)
    CaminhoDir caminhoDir;
    const char *arquivoIni; // name of "caminho.ini" on disk (any case)
    CaminhoIni caminhoIni;
    Alias alias;
    Servidor servidorEsperado;  // DbQuorian's own "SERVER NAME"
    const char *tituloMensagem; // the one message expected, or nullptr for none
    // The text the one expected message starts with.
    const char *inicioMensagem;
    // Whether CnQuorian and CnQuorianLocal end up connected, with the database path and SYSDBA as
    // user.
    bool sqlConectado;
};

// With a good Caminho.Dir, its first line wins over a missing alias. Naming a missing database
// brings one warning, and the alias is used instead. A caminho.ini without [DATABASEESTOQUE]
// brings one message and leaves the SQL connections closed. File names are matched in any case.
const CasoInicio kCasosInicio[] = {
    {"SemArquivos", nullptr, CaminhoDir::Nenhum, nullptr, CaminhoIni::Nenhum, Alias::Fixture, Servidor::Vazio,
     nullptr, nullptr, true},
    {"CaminhoDirBom", "CAMINHO.DIR", CaminhoDir::Fixture, nullptr, CaminhoIni::Nenhum, Alias::Inexistente,
     Servidor::Fixture, nullptr, nullptr, true},
    {"CaminhoDirBancoInexistente", "Caminho.Dir", CaminhoDir::Inexistente, nullptr, CaminhoIni::Nenhum,
     Alias::PastaQuorian, Servidor::PastaQuorian, "Atenção",
     "Você passou o caminho errado para o BDE , e será restaurdado a configuração anterior", true},
    {"CaminhoIniSemSecao", nullptr, CaminhoDir::Nenhum, "caminho.ini", CaminhoIni::SemSecao, Alias::Fixture,
     Servidor::Vazio, "Informação", "Impossível conectar ao banco de dados pelo seguinte motivo: \r", false},
    {"CaminhoIniComSecao", nullptr, CaminhoDir::Nenhum, "Caminho.INI", CaminhoIni::ComSecao, Alias::Fixture,
     Servidor::Vazio, nullptr, nullptr, true},
};

void PrintTo(const CasoInicio &c, std::ostream *os)
{
    *os << c.nome;
}

class MenuPrinInicioTest : public MenuPrinTest, public ::testing::WithParamInterface<CasoInicio>
{
};

TEST_P(MenuPrinInicioTest, ResolvesTheDatabaseSettingsAndStartsUp)
{
    const CasoInicio &c = GetParam();
    // Ends in '/', so file names are appended directly.
    const QString pastaQuorian = m_dir.filePath(QStringLiteral("pasta/"));
    QDir(m_dir.path()).mkdir(QStringLiteral("pasta"));
    // The alias folder's "Quorian.gdb" is the fixture database under another name.
    ASSERT_TRUE(QFile::link(s_db->path(), pastaQuorian + QStringLiteral("Quorian.gdb")));

    switch (c.alias) {
    case Alias::Fixture:
        defineAlias(s_db->path());
        break;
    case Alias::PastaQuorian:
        defineAlias(pastaQuorian + QStringLiteral("Quorian.gdb"));
        break;
    case Alias::Inexistente:
        defineAlias(m_dir.filePath(QStringLiteral("nada/Quorian.gdb")));
        break;
    }
    if (c.caminhoDir != CaminhoDir::Nenhum) {
        // Caminho.Dir's first line names either the fixture or a database that does not exist. A
        // second line follows, which must not become part of the path.
        const QString caminho = c.caminhoDir == CaminhoDir::Fixture
                                    ? s_db->path()
                                    : m_dir.filePath(QStringLiteral("nao-existe.fdb"));
        escreve(QString::fromLatin1(c.arquivoDir),
                (caminho + QStringLiteral("\r\nsegunda linha\r\n")).toUtf8());
    }
    if (c.caminhoIni == CaminhoIni::SemSecao)
        escreve(QString::fromLatin1(c.arquivoIni), "[OUTRA]\r\nCAMINHO=x\r\n");
    else if (c.caminhoIni == CaminhoIni::ComSecao)
        escreve(QString::fromLatin1(c.arquivoIni),
                QStringLiteral("[DATABASEESTOQUE]\r\nCAMINHO=%1\r\nUSUARIO=SYSDBA\r\nSENHA=segredo\r\n")
                    .arg(s_db->path())
                    .toUtf8());

    // All files are in place before the constructor runs its start-up.
    TMenuPrin &w = cria();

    if (c.tituloMensagem) {
        ASSERT_EQ(m_mensagens.count(), 1) << m_mensagens.textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(m_mensagens.last().titulo, QString::fromUtf8(c.tituloMensagem));
        EXPECT_TRUE(m_mensagens.last().texto.startsWith(QString::fromUtf8(c.inicioMensagem)))
            << m_mensagens.last().texto.toStdString();
    } else {
        EXPECT_EQ(m_mensagens.count(), 0) << m_mensagens.textos().join(QLatin1Char('|')).toStdString();
    }

    const QString servidor = w.DbQuorian().params().value(QStringLiteral("SERVER NAME"));
    switch (c.servidorEsperado) {
    case Servidor::Vazio:
        EXPECT_TRUE(servidor.isEmpty()) << servidor.toStdString();
        break;
    case Servidor::Fixture:
        EXPECT_EQ(servidor, s_db->path());
        break;
    case Servidor::PastaQuorian:
        EXPECT_EQ(servidor, pastaQuorian + QStringLiteral("Quorian.gdb"));
        break;
    }
    // DbQuorian connects in every case, even when the SQL connections fail.
    EXPECT_TRUE(w.DbQuorian().isConnected());
    EXPECT_EQ(w.CnQuorian().isConnected(), c.sqlConectado);
    EXPECT_EQ(w.CnQuorianLocal().isConnected(), c.sqlConectado);
    if (c.sqlConectado) {
        // The SQL connections use the folder copy when the alias supplied the server, and the
        // fixture otherwise.
        const QString banco = c.servidorEsperado == Servidor::PastaQuorian
                                  ? pastaQuorian + QStringLiteral("Quorian.gdb")
                                  : s_db->path();
        for (db::Connection *cn : {&w.CnQuorian(), &w.CnQuorianLocal()}) {
            EXPECT_EQ(cn->param(QStringLiteral("DataBase")), banco);
            EXPECT_EQ(cn->param(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
        }
    }

    // Start-up went on to the end.
    EXPECT_TRUE(w.RlPadrao().isActive());
    EXPECT_NE(TabelaAcessos, nullptr);
    EXPECT_EQ(EmpresaSistema, kEmpresa);
    EXPECT_EQ(AnoBase, 2040);
    EXPECT_EQ(CodSistema, QStringLiteral("CRV"));
    EXPECT_FALSE(w.LoginExibido());
    // One popup item per active branch, captioned as code, a space, a dash, two spaces and the
    // name.
    const QList<QAction *> itens = w.PopEmpresa()->actions();
    ASSERT_EQ(itens.size(), kFiliais);
    EXPECT_EQ(itens.first()->text(), QStringLiteral("01 -  Filial 01"));
    EXPECT_EQ(itens.last()->text(), QStringLiteral("25 -  Filial 25"));
}

INSTANTIATE_TEST_SUITE_P(Casos, MenuPrinInicioTest, ::testing::ValuesIn(kCasosInicio),
                         [](const auto &caso) { return std::string(caso.param.nome); });

TEST_F(MenuPrinTest, AFailingTableIsShownAndLeavesTheDefaultsSet)
{
    FixtureDb::Options opcoes;
    // No schema scripts: the database holds only table OUTRA, so reading the start-up tables
    // fails.
    opcoes.scripts.clear();
    opcoes.extraSql = QStringLiteral("CREATE TABLE OUTRA (A INTEGER);");
    FixtureDb vazio(opcoes);
    defineAlias(vazio.path());

    TMenuPrin &w = cria();

    // The failure is shown as one error. CodSistema still gets its value, AnoBase keeps the 0 that
    // limpaGlobais left, and the branch menu stays empty.
    ASSERT_EQ(m_mensagens.count(), 1);
    EXPECT_EQ(m_mensagens.last().icone, msg::Icone::Erro);
    EXPECT_EQ(CodSistema, QStringLiteral("CRV"));
    EXPECT_EQ(AnoBase, 0);
    EXPECT_TRUE(w.PopEmpresa()->actions().isEmpty());
    m_janela.reset(); // before the database it uses
}

// --- branch switch -----------------------------------------------------------------------------

struct CasoTroca {
    const char *nome;
    const char *logada; // CodEmpresaLogada before
    const char *item;   // caption of the chosen item; nullptr: the popup's fifth item
    bool janelaAberta;
    const char *esperada; // CodEmpresaLogada after
    const char *painel0;  // nullptr: unchanged
    const char *estado;   // EstadoEmpresa after (before: "XX")
    bool alerta;
};

// Choosing the logged branch changes nothing. An open child window blocks the switch with an
// alert. An '&' in the caption is ignored, so "0&3" picks 03. The last case triggers the popup's
// fifth item, branch 05.
const CasoTroca kCasosTroca[] = {
    {"MesmaFilial", "03", "03 -  Filial 03", false, "03", nullptr, "XX", false},
    {"JanelaAberta", "01", "03 -  Filial 03", true, "01", nullptr, "XX", true},
    {"LegendaComEComercial", "01", "0&3 -  Filial 03", false, "03", "/Filial 03", "RS", false},
    {"ItemDoMenu", "00", nullptr, false, "05", "/Filial 05", "SP", false},
};

void PrintTo(const CasoTroca &c, std::ostream *os)
{
    *os << c.nome;
}

class MenuPrinTrocaTest : public MenuPrinTest, public ::testing::WithParamInterface<CasoTroca>
{
};

TEST_P(MenuPrinTrocaTest, SwitchesTheBranchOnlyWhenItMay)
{
    const CasoTroca &c = GetParam();
    TMenuPrin &w = cria();
    ASSERT_EQ(m_mensagens.count(), 0);
    CodEmpresaLogada = QString::fromLatin1(c.logada);
    // "XX" and "antes" are sentinels: a case that leaves them shows that the switch wrote nothing.
    EstadoEmpresa = QStringLiteral("XX");
    w.setTextoPainel(0, QStringLiteral("antes"));
    if (c.janelaAberta)
        abreFilha(w);

    if (c.item) {
        // A standalone action with the wanted caption; PTrocaEmpresa switches from its caption
        // alone.
        QAction item(QString::fromLatin1(c.item));
        w.PTrocaEmpresa(&item);
    } else {
        // Index 4 is the fifth item, branch 05.
        w.PopEmpresa()->actions().at(4)->trigger();
    }

    EXPECT_EQ(CodEmpresaLogada, QString::fromLatin1(c.esperada));
    EXPECT_EQ(EstadoEmpresa, QString::fromLatin1(c.estado));
    EXPECT_EQ(w.textoPainel(0),
              c.painel0 ? kEmpresa + QString::fromLatin1(c.painel0) : QStringLiteral("antes"));
    if (c.alerta) {
        ASSERT_EQ(m_mensagens.count(), 1);
        EXPECT_EQ(m_mensagens.last().texto,
                  QStringLiteral(
                      "Para trocar de empresa você tem que fechar todas as janelas abertas no sistema!"));
        EXPECT_EQ(m_mensagens.last().titulo, QStringLiteral("Alerta"));
        EXPECT_EQ(m_mensagens.last().icone, msg::Icone::Alerta);
        EXPECT_EQ(m_mensagens.last().botoes, msg::Botoes(msg::OK));
    } else {
        EXPECT_EQ(m_mensagens.count(), 0);
    }
    if (!c.item) {
        // The branch dataset is left on the chosen branch.
        EXPECT_EQ(w.Filiais().fieldByName(QStringLiteral("CodEmpresa")).asString(), QStringLiteral("05"));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, MenuPrinTrocaTest, ::testing::ValuesIn(kCasosTroca),
                         [](const auto &caso) { return std::string(caso.param.nome); });

TEST_F(MenuPrinTest, BranchSwitchMovesTheSessionBranchOnceAUserIsLogged)
{
    TMenuPrin &w = cria();
    TSessao *sessao = TSessao::getInstancia();
    sessao->setUsuarioLogado(QStringLiteral("NINGUEM")); // no such user: the session holds none
    sessao->setFilialLogada(QStringLiteral("01"));
    CodEmpresaLogada = QStringLiteral("01");

    QAction item07(QStringLiteral("07 -  Filial 07"));
    // The global branch moves even without a user.
    w.PTrocaEmpresa(&item07);
    EXPECT_EQ(CodEmpresaLogada, QStringLiteral("07"));
    EXPECT_EQ(sessao->getFilialLogada()->Codempresa, QStringLiteral("01")); // no user yet: left alone

    sessao->setUsuarioLogado(QStringLiteral("MESTRE"));
    ASSERT_NE(sessao->getUsuarioLogado(), nullptr);
    QAction item12(QStringLiteral("12 -  Filial 12"));
    w.PTrocaEmpresa(&item12);
    EXPECT_EQ(CodEmpresaLogada, QStringLiteral("12"));
    // With a user logged in, the session's branch moves too.
    EXPECT_EQ(sessao->getFilialLogada()->Codempresa, QStringLiteral("12"));
}

// --- status bar ----------------------------------------------------------------------------------

TEST_F(MenuPrinTest, StatusBarShowsWholeTextsAndTheSessionsBranch)
{
    TMenuPrin &w = cria();
    UsuarioLogado = QStringLiteral("OPERADOR");
    DataMovimento = QStringLiteral("16/12/2025");
    CodEmpresaLogada = QStringLiteral("01");
    EmpresaSistema = QStringLiteral("Laticínios Serra Azul Indústria e Comércio de Alimentos Ltda");
    w.show();
    w.FormActivate();

    // Minimum widths in pixels for panels 0 to 4.
    const int minimas[5] = {226, 80, 70, 169, 50};
    auto confereTextos = [&] {
        // Lets pending layout run before widths are read.
        QCoreApplication::processEvents();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            auto *painel = w.StatusBar1()->findChild<QLabel *>(QStringLiteral("Painel%1").arg(i));
            ASSERT_NE(painel, nullptr);
            EXPECT_GE(painel->width(), minimas[i]);
            // Each panel's inner width fits its whole text in the panel's own font.
            EXPECT_GE(painel->contentsRect().width(), painel->fontMetrics().horizontalAdvance(painel->text()))
                << painel->text().toStdString();
        }
    };
    confereTextos();
    EXPECT_EQ(w.textoPainel(2), QStringLiteral("16/12/2025"));

    // A branch switch: the company and the branch, whole, also after a child window closed.
    QAction item(QStringLiteral("03 -  Filial 03"));
    w.PTrocaEmpresa(&item);
    // After a switch, panel 0 shows the company, a '/', and the branch name.
    const QString comFilial = EmpresaSistema + QStringLiteral("/Filial 03");
    EXPECT_EQ(w.textoPainel(0), comFilial);
    confereTextos();
    abreFilha(w)->close();
    w.FormActivate();
    EXPECT_EQ(w.textoPainel(0), comFilial);

    // A later login on another branch shows the company alone again.
    CodEmpresaLogada = QStringLiteral("01");
    w.FormActivate();
    EXPECT_EQ(w.textoPainel(0), EmpresaSistema);
}

// --- child windows, login seam, calculator -----------------------------------------------------

TEST_F(MenuPrinTest, CadastrarTwiceGivesOneChildWindow)
{
    int criadas = 0;
    QPointer<QWidget> ultima;
    TMenuPrin::setFabricaJanela(TMenuPrin::JanelaFilha::CadastraRotulo, [&](TMenuPrin &) {
        ++criadas;
        auto *w = new QWidget;
        w->setWindowTitle(QStringLiteral("Cadastro de Rótulos"));
        // Closing deletes the widget, which lets the frame go and lets a new window be made.
        w->setAttribute(Qt::WA_DeleteOnClose);
        ultima = w;
        return w;
    });
    TMenuPrin &w = cria();
    auto *cadastrar = w.findChild<QToolButton *>(QStringLiteral("SpeedButton4"));
    ASSERT_NE(cadastrar, nullptr);

    cadastrar->click();
    cadastrar->click();
    // The menu item opens the same registered child, so it too reuses the one window.
    w.findChild<QAction *>(QStringLiteral("compProd"))->trigger();

    EXPECT_EQ(criadas, 1);
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w.mdiArea()->activeSubWindow(), w.janelaAberta(TMenuPrin::JanelaFilha::CadastraRotulo));
    // The override cursor stack is empty again after opening and reusing the window.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The window closes itself: its frame goes, and the next command makes a new one.
    ultima->close();
    // Run twice so that a deferred delete posted while the first batch is handled is carried out
    // too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(w.janelaAberta(TMenuPrin::JanelaFilha::CadastraRotulo), nullptr);
    cadastrar->click();
    EXPECT_EQ(criadas, 2);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);

    // No printing window is registered: "Imprimir" does nothing.
    w.findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->click();
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Stands in for the login window: each showing logs a user in and closes.
class LoginFalso : public QDialog
{
public:
    // How many times the dialog has been shown.
    int exibicoes = 0;

protected:
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        ++exibicoes;
        // Deferred to the next event-loop turn, so the dialog is first shown and then closed
        // through accept.
        QTimer::singleShot(0, this, [this] {
            UsuarioLogado = QStringLiteral("MESTRE");
            DataMovimento = QStringLiteral("15/09/2025");
            accept();
        });
    }
};

// The rights check walks the menu's items: the window list is there only while the menu is open.
TEST_F(MenuPrinTest, WindowListIsInTheMenuOnlyWhileItIsOpen)
{
    TMenuPrin &w = cria();
    // Baseline: the menu's actions before any window list is added.
    const int itens = w.Arquivo1()->actions().size();
    abreFilha(w)->setWindowTitle(QStringLiteral("Primeira"));
    QMdiSubWindow *segunda = abreFilha(w);
    segunda->setWindowTitle(QStringLiteral("Segunda"));
    w.mdiArea()->setActiveSubWindow(segunda);

    // Emitting aboutToShow adds a separator and one numbered item per child window, with the
    // active one checked.
    emit w.Arquivo1()->aboutToShow();
    const QList<QAction *> acoes = w.Arquivo1()->actions();
    ASSERT_EQ(acoes.size(), itens + 3);
    EXPECT_TRUE(acoes.at(itens)->isSeparator());
    EXPECT_EQ(acoes.at(itens + 1)->text(), QStringLiteral("&1 Primeira"));
    EXPECT_FALSE(acoes.at(itens + 1)->isChecked());
    EXPECT_TRUE(acoes.at(itens + 2)->isChecked());
    // Triggering an item activates its window.
    acoes.at(itens + 1)->trigger();
    EXPECT_EQ(w.mdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("Primeira"));

    emit w.Arquivo1()->aboutToHide();
    // Items are counted after pending events, so that a queued removal has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Arquivo1()->actions().size(), itens);
}

// Started as the program starts, but with nothing waiting for a login window (the database work done at
// creation, or no login window to show): the window shows maximized, its work done once.
TEST_F(MenuPrinTest, StartingThroughTheLoginWithNothingWaitingShowsTheWindow)
{
    // Both start modes must show the window maximized, with start-up done, the SQL connection open
    // and no message.
    for (const TMenuPrin::Inicio inicio : {TMenuPrin::Inicio::AoCriar, TMenuPrin::Inicio::AposPintarLogin}) {
        m_janela = std::make_unique<TMenuPrin>(nullptr, inicio);
        TMenuPrin &w = *m_janela;
        w.IniciaPeloLogin();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.isMaximized());
        EXPECT_FALSE(w.InicioPendente());
        EXPECT_TRUE(w.CnQuorian().isConnected());
        EXPECT_EQ(m_mensagens.count(), 0) << m_mensagens.textos().join(QLatin1Char('|')).toStdString();
        m_janela.reset();
    }
}

TEST_F(MenuPrinTest, LoginIsShownOnceAndReusedBySwitchUser)
{
    int criados = 0;
    std::unique_ptr<LoginFalso> login;
    // The dialog is owned by this test; the factory hands the window a raw pointer.
    TMenuPrin::setLoginWindowFactory([&](TMenuPrin &) {
        ++criados;
        login = std::make_unique<LoginFalso>();
        return login.get();
    });
    TMenuPrin &w = cria();

    w.FormActivate(); // first activation: the login, modally
    ASSERT_EQ(criados, 1);
    EXPECT_EQ(login->exibicoes, 1);
    EXPECT_TRUE(w.LoginExibido());
    EXPECT_EQ(w.textoPainel(0), kEmpresa);
    EXPECT_EQ(w.textoPainel(1), QStringLiteral("MESTRE"));
    EXPECT_EQ(w.textoPainel(2), QStringLiteral("15/09/2025"));

    w.FormActivate(); // later activations only refresh the status bar
    EXPECT_EQ(login->exibicoes, 1);

    // The same dialog is shown again, and the factory is not called a second time.
    w.BtSenhaIniClick(); // the same login window again
    EXPECT_EQ(criados, 1);
    EXPECT_EQ(login->exibicoes, 2);
    EXPECT_FALSE(w.BtSenhaIni()->isEnabled()); // the login enables it again
    // The dialog is a test local, destroyed before the fixture's members, so the window is
    // destroyed first and never outlives it.
    m_janela.reset();
}

TEST_F(MenuPrinTest, WithoutALoginWindowActivationOnlyRefreshesTheStatusBar)
{
    TMenuPrin &w = cria();
    UsuarioLogado = QStringLiteral("OPERADOR");
    w.FormActivate();
    EXPECT_FALSE(w.LoginExibido());
    EXPECT_EQ(w.textoPainel(1), QStringLiteral("OPERADOR"));
    w.BtSenhaIniClick();
    // Without a login window, the button is not left disabled.
    EXPECT_TRUE(w.BtSenhaIni()->isEnabled());
}

TEST_F(MenuPrinTest, CalculatorThatCannotStartIsReported)
{
    // The settings file names a program that does not exist.
    escreve(Configuracao::instancia().arquivo(), "[Programas]\r\nCalculadora=/nao/existe/calculadora\r\n");
    TMenuPrin &w = cria();
    w.findChild<QToolButton *>(QStringLiteral("BitBtn1"))->click();
    ASSERT_EQ(m_mensagens.count(), 1);
    EXPECT_EQ(m_mensagens.last().texto,
              QStringLiteral("Verifique se a Calculadora foi Instalada pelo Windows!"));
    // Shown without an icon.
    EXPECT_EQ(m_mensagens.last().icone, msg::Icone::Nenhum);
}

// Without the setting the button starts the desktop's calculator found on PATH, and says so when there is
// none.
TEST_F(MenuPrinTest, WithoutTheSettingTheDesktopsCalculatorStarts)
{
    // Saved so it can be restored after the test changes it.
    const QByteArray path = qgetenv("PATH");
    const QString pasta = m_dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    // With an empty PATH no calculator can be found, so the first click reports it.
    qputenv("PATH", "");
    TMenuPrin &w = cria();
    auto *botao = w.findChild<QToolButton *>(QStringLiteral("BitBtn1"));
    botao->click();
    ASSERT_EQ(m_mensagens.count(), 1);
    EXPECT_EQ(m_mensagens.last().texto,
              QStringLiteral("Verifique se a Calculadora foi Instalada pelo Windows!"));

    // A calculator that leaves a mark beside itself when it runs (shell built-ins only: PATH is its folder).
    QFile calculadora(QDir(pasta).filePath(QStringLiteral("galculator")));
    ASSERT_TRUE(calculadora.open(QIODevice::WriteOnly));
    calculadora.write("#!/bin/sh\n: > \"${0%/*}/iniciada\"\n");
    calculadora.close();
    // Owner execute permission is added so the script can be started.
    calculadora.setPermissions(calculadora.permissions() | QFileDevice::ExeOwner);
    qputenv("PATH", pasta.toLocal8Bit());
    botao->click();
    // PATH is changed only for this click.
    qputenv("PATH", path);
    // Starting succeeded, so there is no second message.
    EXPECT_EQ(m_mensagens.count(), 1);
    const QString marca = QDir(pasta).filePath(QStringLiteral("iniciada"));
    for (int i = 0; i < 200 && !QFile::exists(marca); ++i) // a bound, not a measure of speed
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(marca)) << "the calculator did not run";
}

// The login matches rights against the menu items' names and hints: they are part of the contract.
TEST_F(MenuPrinTest, MenuItemsAndButtonsCarryTheirNamesAndHints)
{
    TMenuPrin &w = cria();
    struct Item {
        const char *nome, *texto, *hint;
    };
    // The menu bar item followed by its submenu's actions, in order; each hint is the action's
    // status tip.
    const Item acoes[] = {{"Arquivo1", "&Arquivo", ""},
                          {"compProd", "Comp. Produto", "Produto"},
                          {"Etiqueta", "Imprimir Etiqueta", "Etiqueta"},
                          {"N1", "-", ""},
                          {"Sair1", "Sai&r", "Exit"}};
    const QList<QAction *> menu = w.MainMenu1()->actions();
    ASSERT_EQ(menu.size(), 1);
    QList<QAction *> todas = {menu.first()};
    todas += menu.first()->menu()->actions();
    ASSERT_EQ(todas.size(), int(std::size(acoes)));
    for (int i = 0; i < todas.size(); ++i) {
        SCOPED_TRACE(acoes[i].nome);
        EXPECT_EQ(todas[i]->objectName(), QString::fromLatin1(acoes[i].nome));
        EXPECT_EQ(todas[i]->text(), QString::fromUtf8(acoes[i].texto));
        EXPECT_EQ(todas[i]->statusTip(), QString::fromUtf8(acoes[i].hint));
    }
    // The buttons' hints are their tool tips; the five image buttons have empty text.
    const Item botoes[] = {{"SpeedButton4", "Cadastrar", "Cadastro de rótulos de produtos"},
                           {"SpeedButton3", "Imprimir", "Impressão de rótulos de produtos"},
                           {"SpeedButton2", "Sair", "Sair"},
                           {"BitBtn4", "", "Agenda"},
                           {"BitBtn2", "", "Calendário"},
                           {"BitBtn1", "", "Calculadora"},
                           {"BtSenhaIni", "", "Troca usuário/empresa"},
                           {"BitBtn5", "", "Help"}};
    for (const Item &b : botoes) {
        SCOPED_TRACE(b.nome);
        auto *botao = w.findChild<QToolButton *>(QString::fromLatin1(b.nome));
        ASSERT_NE(botao, nullptr);
        EXPECT_EQ(botao->text(), QString::fromUtf8(b.texto));
        EXPECT_EQ(botao->toolTip(), QString::fromUtf8(b.hint));
    }
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zirovuzur Corvelin 25.09ri0(RL)"));
}

TEST_F(MenuPrinTest, ThePrintChoiceDialogIsMadeHiddenOverTheMainWindowsSettingsQueries)
{
    TMenuPrin &w = cria();
    // Making the dialog also sets the global TelaImp to it, and the dialog starts hidden.
    const std::unique_ptr<TTelaImp> t(CriaTelaImp(w));
    EXPECT_EQ(TelaImp, t.get());
    EXPECT_FALSE(t->isVisible());
    // Its environment points at the window's report and SQL connection.
    EXPECT_EQ(t->Ambiente().RelatorP, &w.RelatorP());
    EXPECT_EQ(t->Ambiente().CnQuorian, &w.CnQuorian());

    // Shown without a report key, it looks up the active child window's name.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QMdiSubWindow *filha = abreFilha(w);
    filha->widget()->setObjectName(QStringLiteral("formCadastraRotulo"));
    w.mdiArea()->setActiveSubWindow(filha);
    t->show();
    QCoreApplication::processEvents();
    // The key is the first 8 characters of the active child's object name: "formCadastraRotulo"
    // gives "formCada".
    EXPECT_EQ(t->OpcaoMenu(), QStringLiteral("formCada"));
    // No report is configured under that key, so one message says so.
    EXPECT_EQ(m_mensagens.textos(),
              QStringList{QStringLiteral(
                  "Relatório não configurado.\rClique no botão CONFIGURAR para configurá-lo.")});
    t->BtCancelar->click();
    EXPECT_EQ(OpcaoImpressao, QStringLiteral("C"));
}

} // namespace
