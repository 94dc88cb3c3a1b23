#include "BaseLogin.h"
#include "FakeFingerprint.h"

#include "app/TMenuPrin.h"
#include "framework/TCadusua.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "login/LeitorBiometrico.h"
#include "login/TTelaSenha.h"
#include "platform/rtl/Exception.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>

namespace
{

const QString kNegada = QStringLiteral("Permissão não concedida.");

// The reader model and the templates: MESTRE and OPERADOR have all three, GERENTE only two (no
// fingerprint login for him).
QString comLeitor(const QString &modelo)
{
    return QStringLiteral("UPDATE PARACAD SET MODELOLEITORDIGITAL = '%1';\n"
                          "UPDATE CADUSUA SET DIGITAL1 = 'M1', DIGITAL2 = 'M2', DIGITAL3 = 'M3' WHERE "
                          "USUARIO = 'MESTRE';\n"
                          "UPDATE CADUSUA SET DIGITAL1 = 'O1', DIGITAL2 = 'O2', DIGITAL3 = 'O3' WHERE "
                          "USUARIO = 'OPERADOR';\n"
                          "UPDATE CADUSUA SET DIGITAL1 = 'G1', DIGITAL2 = 'G2' WHERE USUARIO = 'GERENTE';\n")
        .arg(modelo);
}

class TelaSenhaLeitorTest : public BaseLogin
{
protected:
    void TearDown() override
    {
        BaseLogin::TearDown(); // the login window goes, and the reader of the process with it
        fingerprint::setErrorDisplay(nullptr);
        LeitorBiometrico.reset();
    }

    // Locks the session after a login and runs `naJanela` inside the re-login window's modal loop,
    // after the work its showing queued (the reader's start). The loop ends by itself after a while.
    void relogin(const std::function<void()> &naJanela)
    {
        QTimer passo; // a timer of the loop, not a queued call: it comes after the showing's
        passo.setSingleShot(true);
        QObject::connect(&passo, &QTimer::timeout, &tela(), naJanela);
        passo.start(0);
        // Also a loop left running under a window that closed during its showing.
        QTimer::singleShot(15000, &tela(), [this] { tela().done(QDialog::Rejected); });
        tela().TempoOcioso1Ocioso();
    }

    FakeZk &zk() { return *dispositivos->zk; }

    std::optional<FakeDevices> dispositivos{std::in_place};
};

// --- through the program ---------------------------------------------------------------------------

// The program's main window shows the login; a failed capture shows its error through the program's
// error display, unknown fingers and a user without his three templates are refused, and OPERADOR's
// finger logs him in without the engine checks and the reports of the OK button. His password never
// reaches the password box.
TEST_F(TelaSenhaLeitorTest, TheProgramLogsInTheUserTheReaderIdentifies)
{
    inicia(comLeitor(QStringLiteral("0")), QStringLiteral("VersoesRecusadas=3."), false);
    int relatorios = 0;
    registraPasso(MomentoLogin::FimOk, QStringLiteral("IdentidadeBanco"), [&] { ++relatorios; });
    registraPasso(MomentoLogin::FimOk, QStringLiteral("RelatorioVersao"), [&] { ++relatorios; });

    bool leu = false;
    pelaTelaDoPrograma([&](TTelaSenha &tela) {
        TTelaSenha *t = &tela;
        ASSERT_TRUE(LeitorBiometrico);
        EXPECT_EQ(LeitorBiometrico->Modo, TSenhaBiometrica::ModoLeitura);
        EXPECT_FALSE(t->BtReativarLeitor()->isHidden());
        EXPECT_TRUE(t->LerDigitalAoAbrir());

        zk().failure = QStringLiteral("Sensor sujo.");
        zk().failOn = QStringLiteral("template");
        zk().place(QStringLiteral("O1"));
        ASSERT_EQ(mensagens.count(), 1);
        EXPECT_EQ(mensagens.last().texto,
                  QStringLiteral("Erro ao efetuar leitura biomêtrica.(Sensor sujo.)."));
        EXPECT_EQ(mensagens.last().icone, msg::Icone::Erro);

        zk().place(QStringLiteral("X9"));
        zk().place(QStringLiteral("G1"));
        EXPECT_EQ(mensagens.textos().mid(1), QStringList({kNegada, kNegada}));
        EXPECT_EQ(t->Tentativas(), 0);
        EXPECT_TRUE(t->isVisible());

        t->CodEmpresa()->setText(QStringLiteral("01"));
        leu = true;
        zk().place(QStringLiteral("O2"));
    });

    ASSERT_TRUE(leu);
    ASSERT_NE(TelaSenha, nullptr);
    EXPECT_TRUE(TelaSenha->LoginEfetuado());
    EXPECT_FALSE(TelaSenha->isVisible());
    EXPECT_EQ(mensagens.count(), 3) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
    EXPECT_EQ(TSessao::getInstancia()->getUsuarioLogado()->Usuario, QStringLiteral("OPERADOR"));
    EXPECT_EQ(menu().textoPainel(1), QStringLiteral("OPERADOR"));
    EXPECT_EQ(TelaSenha->Usuario()->text(), QStringLiteral("OPERADOR"));
    EXPECT_TRUE(TelaSenha->Senha()->text().isEmpty());
    EXPECT_EQ(relatorios, 0);
    EXPECT_EQ(encerramentos, 0);

    // The window closed: nothing pending, nobody listening.
    EXPECT_EQ(LeitorBiometrico->Modo, TSenhaBiometrica::ModoNenhum);
    EXPECT_FALSE(LeitorBiometrico->OnDigitalLida);
    zk().place(QStringLiteral("M1"));
    EXPECT_EQ(mensagens.count(), 3);
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
}

// --- re-login ----------------------------------------------------------------------------------------

// The session is locked for OPERADOR: MESTRE's finger is a failed attempt; OPERADOR's lets him back in.
TEST_F(TelaSenhaLeitorTest, AtReloginAnotherUsersFingerIsAFailedAttempt)
{
    inicia(comLeitor(QStringLiteral("0")));
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    ASSERT_TRUE(tela().LoginEfetuado());

    relogin([&] {
        ASSERT_EQ(LeitorBiometrico->Modo, TSenhaBiometrica::ModoLeitura);
        zk().place(QStringLiteral("M2"));
        EXPECT_EQ(mensagens.textos(), QStringList{kNegada});
        EXPECT_EQ(tela().Tentativas(), 1);
        EXPECT_TRUE(tela().isVisible());
        EXPECT_TRUE(tela().ModoRelogin());
        EXPECT_EQ(tela().Usuario()->text(), QStringLiteral("OPERADOR"));
        zk().place(QStringLiteral("O3"));
    });

    EXPECT_FALSE(tela().isVisible());
    EXPECT_FALSE(tela().ModoRelogin());
    EXPECT_EQ(mensagens.count(), 1);
    EXPECT_EQ(tela().Tentativas(), 1);
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
    EXPECT_EQ(encerramentos, 0);
}

// The Nitgen reader reads as the window shows: an unknown finger at the first showing is refused;
// at the re-login the locked user's finger logs him back in before anything is typed.
TEST_F(TelaSenhaLeitorTest, ANitgenReaderReadsAtTheShowing)
{
    inicia(comLeitor(QStringLiteral(" 1 ")));
    LeitorBiometrico = CriaLeitorBiometrico(QStringLiteral("1"));
    ASSERT_TRUE(LeitorBiometrico);
    FakeNitgen &nitgen = *dispositivos->nitgen;
    nitgen.captures << QStringLiteral("X9");
    mostra();
    EXPECT_EQ(mensagens.textos(), QStringList{kNegada});
    EXPECT_FALSE(tela().BtReativarLeitor()->isHidden());
    EXPECT_EQ(LeitorBiometrico->Modo, TSenhaBiometrica::ModoNenhum);

    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    ASSERT_TRUE(tela().LoginEfetuado());

    nitgen.captures << QStringLiteral("O3");
    relogin([] {});

    EXPECT_FALSE(tela().isVisible());
    EXPECT_FALSE(tela().ModoRelogin());
    EXPECT_TRUE(nitgen.captures.isEmpty());
    EXPECT_EQ(mensagens.count(), 1) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
}

// No user with three templates: the reader is started and F2 offered, but nothing is read.
TEST_F(TelaSenhaLeitorTest, WithoutEnrolledUsersNothingIsRead)
{
    inicia(QStringLiteral("UPDATE PARACAD SET MODELOLEITORDIGITAL = '1';"));
    LeitorBiometrico = CriaLeitorBiometrico(QStringLiteral("1"));
    mostra();
    EXPECT_FALSE(tela().LerDigitalAoAbrir());
    EXPECT_FALSE(dispositivos->nitgen->calls.contains(QStringLiteral("open")));
    EXPECT_FALSE(tela().BtReativarLeitor()->isHidden());
    EXPECT_EQ(mensagens.count(), 0);
}

// --- no reader ---------------------------------------------------------------------------------------

struct CasoSemLeitor {
    const char *nome;
    const char *sql;
    bool dispositivos; // fake devices; without them the system's, whose SDKs do not exist here
};

void PrintTo(const CasoSemLeitor &c, std::ostream *os)
{
    *os << c.nome;
}

const CasoSemLeitor kCasosSemLeitor[] = {
    {"ModeloEmBranco", "UPDATE PARACAD SET MODELOLEITORDIGITAL = '  ';", true},
    {"ModeloDesconhecido", "UPDATE PARACAD SET MODELOLEITORDIGITAL = '2';", true},
    {"SemColuna", "ALTER TABLE PARACAD DROP MODELOLEITORDIGITAL;", true},
    {"NitgenSemSdk", "UPDATE PARACAD SET MODELOLEITORDIGITAL = '1';", false},
    {"ZkSemSdk", "UPDATE PARACAD SET MODELOLEITORDIGITAL = '0';", false},
};

class TelaSenhaSemLeitorTest : public TelaSenhaLeitorTest, public ::testing::WithParamInterface<CasoSemLeitor>
{
};

// Without a reader the login goes on by password, silently, with F2 hidden and the key doing nothing.
TEST_P(TelaSenhaSemLeitorTest, TheLoginGoesOnByPassword)
{
    const CasoSemLeitor &c = GetParam();
    if (!c.dispositivos)
        dispositivos.reset();
    inicia(comLeitor(QStringLiteral("1")) + QString::fromUtf8(c.sql));
    mostra();
    EXPECT_FALSE(LeitorBiometrico);
    EXPECT_TRUE(tela().BtReativarLeitor()->isHidden());
    QTest::keyClick(tela().Usuario(), Qt::Key_F2);
    EXPECT_TRUE(tela().LbAguardaLeitor()->isHidden());

    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tela().LoginEfetuado());
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
}

INSTANTIATE_TEST_SUITE_P(Casos, TelaSenhaSemLeitorTest, ::testing::ValuesIn(kCasosSemLeitor),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// --- F2 ------------------------------------------------------------------------------------------------

struct CasoReativa {
    const char *nome;
    int inicioMotor;        // the engine start's answer at the reactivation
    const char *falhaParar; // the engine stop fails with this text
    bool semLeitor;         // the reader went before the press
    bool tecla;             // F2 key, else the button
    const char *mensagem;
    msg::Tipo tipo;
    const char *erro; // shown by the error display
    bool lendo;       // a read is pending afterwards
};

void PrintTo(const CasoReativa &c, std::ostream *os)
{
    *os << c.nome;
}

const CasoReativa kCasosReativa[] = {
    {"Feita", 0, nullptr, false, true, "Reativação feita com sucesso.", msg::Tipo::Informacao, nullptr, true},
    {"NaoRealizada", 1, nullptr, false, false,
     "Reativação não realizada.\rVerifique se o leitor está instalado corretamente.", msg::Tipo::Informacao,
     nullptr, false},
    {"SemLeitor", 0, nullptr, true, false,
     "Não foi encontrado leitor biométrico para ativar.\rVerifique se o leitor está instalado corretamente e "
     "reinicie o sistema.",
     msg::Tipo::Alerta, nullptr, false},
    {"ErroAoParar", 0, "Cabo solto.", false, true, nullptr, msg::Tipo::Alerta,
     "Erro de comunicação com leitor biométrico.\rVerifique se o mesmo possui seu respectivo driver "
     "instalado "
     "e se está conectado.\rNão será possível desativar o dispositivo.\rErro: Cabo solto.",
     false},
};

class TelaSenhaReativaTest : public TelaSenhaLeitorTest, public ::testing::WithParamInterface<CasoReativa>
{
};

// While the answer shows, "Aguarde..." is up and the button disabled; afterwards the focus is on the
// user box, "Aguarde..." is hidden and the button enabled again.
TEST_P(TelaSenhaReativaTest, ReactivatesTheReader)
{
    const CasoReativa &c = GetParam();
    inicia(comLeitor(QStringLiteral("0")));
    QStringList erros;
    TTelaSenha::Ganchos().MostraExcecao = [&](const std::exception &e) {
        erros << rtl::Exception::messageOf(e);
    };
    mostra();
    ASSERT_FALSE(tela().BtReativarLeitor()->isHidden());
    tela().Senha()->setFocus();
    zk().calls.clear();
    zk().startResult = c.inicioMotor;
    if (c.falhaParar) {
        zk().failure = QString::fromUtf8(c.falhaParar);
        zk().failOn = QStringLiteral("stop");
    }
    LeitorBiometrico->LimpaOperacao();
    if (c.semLeitor)
        LeitorBiometrico.reset();

    QStringList duranteMensagem;
    mensagens.aoApresentar = [&](const msg::Mensagem &) {
        duranteMensagem << QStringLiteral("aguarde=%1 botao=%2")
                               .arg(tela().LbAguardaLeitor()->isVisible())
                               .arg(tela().BtReativarLeitor()->isEnabled());
    };
    if (c.tecla)
        QTest::keyClick(tela().Senha(), Qt::Key_F2);
    else
        tela().BtReativarLeitor()->click();

    if (c.mensagem) {
        ASSERT_EQ(mensagens.count(), 1);
        EXPECT_EQ(mensagens.last().texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(mensagens.last().titulo, msg::tituloDe(c.tipo));
        EXPECT_EQ(duranteMensagem, QStringList{QStringLiteral("aguarde=1 botao=0")});
    } else {
        EXPECT_EQ(mensagens.count(), 0);
    }
    EXPECT_EQ(erros, c.erro ? QStringList{QString::fromUtf8(c.erro)} : QStringList());
    if (!c.semLeitor) {
        const QStringList chamadas = c.falhaParar
                                         ? QStringList{QStringLiteral("stop")}
                                         : QStringList{QStringLiteral("stop"), QStringLiteral("start")};
        EXPECT_EQ(zk().calls, chamadas);
        EXPECT_EQ(LeitorBiometrico->Modo,
                  c.lendo ? TSenhaBiometrica::ModoLeitura : TSenhaBiometrica::ModoNenhum);
    }
    EXPECT_TRUE(tela().LbAguardaLeitor()->isHidden());
    EXPECT_TRUE(tela().BtReativarLeitor()->isEnabled());
    EXPECT_FALSE(tela().BtReativarLeitor()->isHidden());
    EXPECT_EQ(tela().focusWidget(), tela().Usuario());
    EXPECT_EQ(tela().Tentativas(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, TelaSenhaReativaTest, ::testing::ValuesIn(kCasosReativa),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// --- the window's life ---------------------------------------------------------------------------------

// Each showing takes the reader over: the capture-start event cleared, its own read handler set.
// Destroying the window deactivates the reader and frees it.
TEST_F(TelaSenhaLeitorTest, TheWindowTakesTheReaderAndFreesItWhenItGoes)
{
    inicia(comLeitor(QStringLiteral("0")));
    LeitorBiometrico = CriaLeitorBiometrico(QStringLiteral("0"));
    LeitorBiometrico->OnInicioCaptura = [](QObject *) { ADD_FAILURE() << "not the login's"; };
    QStringList chamadas;
    zk().whenGone = [&](const QStringList &calls) { chamadas = calls; };
    mostra();
    EXPECT_FALSE(LeitorBiometrico->OnInicioCaptura);
    EXPECT_TRUE(LeitorBiometrico->OnDigitalLida);
    zk().place(QStringLiteral("X9"));
    EXPECT_EQ(mensagens.textos(), QStringList{kNegada});

    delete &tela();
    EXPECT_FALSE(LeitorBiometrico);
    ASSERT_FALSE(chamadas.isEmpty());
    EXPECT_EQ(chamadas.first(), QStringLiteral("start"));
    EXPECT_EQ(chamadas.last(), QStringLiteral("stop"));
    EXPECT_EQ(chamadas.count(QStringLiteral("stop")), 1);
}

} // namespace
