/*
 * Checks the login window's own work through the BaseLogin helpers. This covers the checks at OK
 * on user, password, activity, branch and movement date, the count of failed attempts, the keys
 * that move, check or leave, the engine checks, the steps that later modules register for each
 * MomentoLogin, the password-change and bills buttons, and the fingerprint login. Most tests run
 * inicia, mostra and loga. They then read mensagens, encerramentos, the window's boxes, and the
 * globals that a login fills, such as UsuarioLogado, CodEmpresaLogada and DataMovimento. Each
 * table-driven suite keeps one row per case and names the instance by its nome.
 */
#include "BaseLogin.h"

#include "app/TMenuPrin.h"
#include "framework/TCriptografia.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "login/TTelaSenha.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace
{

const QString kInformacaoSistema = QStringLiteral("Informação! ");

class TelaSenhaTest : public BaseLogin
{
};

// --- the login core ----------------------------------------------------------------------------

struct CasoLogin {
    const char *nome;
    const char *sql; // run on the demo database first
    const char *usuario;
    const char *senha;
    // Typed into the branch code box. Both "1" and "01" reach branch 01.
    const char *filial;
    const char *mensagem; // the one message shown (nullptr: none)
    const char *titulo;
    // Failed attempts after the login. Among the rows, only the wrong password and the deactivated
    // user raise the count.
    int tentativas;
    // Expected value of LoginEfetuado. It is true also for the rows that log in after a notice or
    // end in an error.
    bool logado;
    bool usuarioVazio; // the user box is empty afterwards
    // The password box is empty afterwards.
    bool senhaVazia;
    bool erro = false; // the login raises an error after the session set-up
};

// Makes gtest print a row by its name alone.
void PrintTo(const CasoLogin &c, std::ostream *os)
{
    *os << c.nome;
}

// Refused input comes with the title Alerta. The deactivated user and the missing column come with
// "Informação! ", which has a trailing blank. The incomplete branch comes with Informação and no
// blank. SenhaComBrancos logs in with " 1234 ". Rows with eleven values leave erro false.
const CasoLogin kCasosLogin[] = {
    {"UsuarioEmBranco", "", "", "1234", "01", "O usuário não pode ficar em branco!", "Alerta", 0, false, true,
     true},
    {"UsuarioDesconhecido", "", "FULANO", "1234", "01", "Usuário inválido.", "Alerta", 0, false, true, true},
    {"SenhaErrada", "", "OPERADOR", "4321", "01", "Senha inválida!", "Alerta", 1, false, true, true},
    {"UsuarioDesativado", "UPDATE CADUSUA SET ATIVO = 'N' WHERE USUARIO = 'OPERADOR';", "OPERADOR", "1234",
     "01", "Usuário desativado!", "Informação! ", 1, false, true, true},
    // The login goes on, until the session's user entity finds the column missing.
    {"SemColunaAtivo", "ALTER TABLE CADUSUA DROP ATIVO;", "OPERADOR", "1234", "01",
     "Atualize a base de dados!\rO campo ativo do cadastro de usuários não foi criado!", "Informação! ", 0,
     true, false, false, true},
    {"FilialEmBranco", "", "OPERADOR", "1234", "", "Filial não pode ficar em branco.", "Alerta", 0, false,
     true, true},
    {"FilialInexistente", "", "OPERADOR", "1234", "7", "Código de filial inválido.", "Alerta", 0, false, true,
     true},
    {"FilialInativa", "UPDATE FILIAIS SET FILIALATIVA = 'N' WHERE CODEMPRESA = '01';", "OPERADOR", "1234",
     "01", "Código de filial inválido.", "Alerta", 0, false, true, true},
    {"Sucesso", "", "OPERADOR", "1234", "1", nullptr, nullptr, 0, true, false, false},
    // The login goes on after the notice.
    {"FilialIncompleta", "UPDATE FILIAIS SET ENDERECO = '' WHERE CODEMPRESA = '01';", "OPERADOR", "1234",
     "01", "Atualize o cadastro da filial.", "Informação", 0, true, false, false},
    {"SenhaComBrancos", "", "OPERADOR", " 1234 ", "01", nullptr, nullptr, 0, true, false, false},
};

class TelaSenhaLoginTest : public BaseLogin, public ::testing::WithParamInterface<CasoLogin>
{
};

// One loga per row. An rtl::Exception is caught so the row can state whether one came, and its
// message must begin with the session set-up failure.
TEST_P(TelaSenhaLoginTest, ChecksUserPasswordActivityAndBranch)
{
    const CasoLogin &c = GetParam();
    inicia(QString::fromUtf8(c.sql));
    mostra();
    ASSERT_EQ(mensagens.count(), 0);

    bool erro = false;
    try {
        // Every row types user, password and branch before OK.
        loga(QString::fromUtf8(c.usuario), QString::fromUtf8(c.senha), QString::fromUtf8(c.filial));
    } catch (const rtl::Exception &e) {
        erro = true;
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Falha ao definir usuário logado."))) << e.what();
    }
    EXPECT_EQ(erro, c.erro);

    // A null mensagem expects silence. Otherwise the row expects exactly one message with that
    // text and title.
    if (c.mensagem) {
        ASSERT_EQ(mensagens.count(), 1) << mensagens.textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(mensagens.last().texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(mensagens.last().titulo, QString::fromUtf8(c.titulo));
    } else {
        EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(tela().Tentativas(), c.tentativas);
    EXPECT_EQ(tela().LoginEfetuado(), c.logado);
    EXPECT_EQ(tela().Usuario()->text().isEmpty(), c.usuarioVazio) << tela().Usuario()->text().toStdString();
    EXPECT_EQ(tela().Senha()->text().isEmpty(), c.senhaVazia);
    EXPECT_EQ(encerramentos, 0);
    // OK is enabled again after every row, whether it logged in, was refused or threw.
    EXPECT_TRUE(tela().BtOk()->isEnabled());
    // A full login without error: the globals and the TSessao singleton hold OPERADOR, branch 01,
    // the server's date and the client code from the settings. The error row is skipped because
    // its session set-up stopped midway.
    if (c.logado && !c.erro) {
        EXPECT_FALSE(tela().isVisible());
        EXPECT_EQ(tela().result(), int(QDialog::Accepted));
        EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
        EXPECT_EQ(CodEmpresaLogada, QStringLiteral("01"));
        EXPECT_EQ(DataMovimento, dataServidor());
        EXPECT_EQ(EstadoEmpresa, QStringLiteral("SC"));
        EXPECT_EQ(CodCliente, QStringLiteral("12345678"));
        TSessao *sessao = TSessao::getInstancia();
        EXPECT_EQ(sessao->getUsuarioLogado()->Usuario, QStringLiteral("OPERADOR"));
        EXPECT_EQ(sessao->getFilialLogada()->Codempresa, QStringLiteral("01"));
        EXPECT_EQ(sessao->getDataSessao().date().toString(QStringLiteral("dd/MM/yyyy")), dataServidor());
        EXPECT_EQ(sessao->getEmpresa(), QStringLiteral("DORANTA ALIMENTOS LTDA"));
        EXPECT_EQ(sessao->getVersao(), QStringLiteral("v.25.09ri0(RL)"));
        EXPECT_EQ(sessao->getCodCliente(), QStringLiteral("12345678"));
        EXPECT_TRUE(sessao->Links.Ligado(QStringLiteral("FAT")));
        EXPECT_EQ(tela().QtdeLogins(), 1);
        EXPECT_TRUE(menu().BtSenhaIni()->isEnabled());
    } else if (!c.logado) {
        // A refused row leaves the window up with the user box open, and no login is counted.
        EXPECT_TRUE(tela().isVisible());
        EXPECT_TRUE(tela().Usuario()->isEnabled());
        EXPECT_EQ(tela().QtdeLogins(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, TelaSenhaLoginTest, ::testing::ValuesIn(kCasosLogin),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// A login does not reset the attempts. Two wrong passwords and a login leave 2. Three wrong
// passwords from GERENTE then make 2 + 3 = 5, which ends the program.
TEST_F(TelaSenhaTest, FiveFailedAttemptsOverTwoLoginsEndTheProgram)
{
    inicia();
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1"));
    loga(QStringLiteral("OPERADOR"), QStringLiteral("2"));
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    ASSERT_TRUE(tela().LoginEfetuado());
    EXPECT_EQ(tela().Tentativas(), 2); // a login does not reset the count

    mostra(); // "Troca usuário/empresa"
    loga(QStringLiteral("GERENTE"), QStringLiteral("3"));
    loga(QStringLiteral("GERENTE"), QStringLiteral("4"));
    // At four attempts the window still waits.
    EXPECT_EQ(encerramentos, 0);
    EXPECT_TRUE(tela().isVisible());
    loga(QStringLiteral("GERENTE"), QStringLiteral("5"));

    EXPECT_EQ(tela().Tentativas(), 5);
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(tela().Encerrando());
    EXPECT_FALSE(tela().isVisible());
    // The fifth attempt's own message is not shown.
    EXPECT_EQ(mensagens.textos(),
              QStringList({QStringLiteral("Senha inválida!"), QStringLiteral("Senha inválida!"),
                           QStringLiteral("Senha inválida!"), QStringLiteral("Senha inválida!"),
                           QStringLiteral("Você não tem permissão para usar o sistema!")}));
    // The logged user is still the one from the earlier successful login.
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
}

// --- branch and movement date ---------------------------------------------------------------------

struct CasoFilial {
    const char *nome;
    const char *sql;
    const char *usuario;
    const char *codigo; // code box after the user box was left with Enter
    bool codigoLivre;   // code box enabled
    bool listaLivre;    // branch list enabled
    // Code box, branch list and branch label are shown.
    bool controlesVisiveis;
    const char *logada; // CodEmpresaLogada after OK with "01" typed where the box is free
    // Expected after OK. Null expects a login with no message.
    const char *mensagem;
};

void PrintTo(const CasoFilial &c, std::ostream *os)
{
    *os << c.nome;
}

// A local branch that is on and has a code ('01') beats the user's own CODEMPRESA '00'. A local
// branch with an empty code, or one that is off, leaves the boxes free. A user bound to '00' gets
// both controls closed, and OK logs in to '00' though '01' was typed. With no active branch the
// controls are hidden and OK is refused.
const CasoFilial kCasosFilial[] = {
    {"Livre", "", "OPERADOR", "", true, true, true, "01", nullptr},
    {"UsuarioPresoAFilial", "UPDATE CADUSUA SET CODEMPRESA = '00' WHERE USUARIO = 'OPERADOR';", "OPERADOR",
     "00", false, false, true, "00", nullptr},
    {"FilialLocalVenceADoUsuario",
     "UPDATE CADUSUA SET CODEMPRESA = '00' WHERE USUARIO = 'OPERADOR';"
     "UPDATE PARACAD SET ACESSOFILIALLOCAL = 1, FILIALLOCAL = '01';",
     "OPERADOR", "01", false, false, true, "01", nullptr},
    {"FilialLocalSemCodigo", "UPDATE PARACAD SET ACESSOFILIALLOCAL = 1, FILIALLOCAL = '';", "OPERADOR", "",
     true, true, true, "01", nullptr},
    {"FilialLocalDesligada", "UPDATE PARACAD SET ACESSOFILIALLOCAL = 0, FILIALLOCAL = '00';", "OPERADOR", "",
     true, true, true, "01", nullptr},
    {"SemFilialAtiva", "UPDATE FILIAIS SET FILIALATIVA = 'N';", "OPERADOR", "00", true, true, false, "00",
     "Código de filial inválido."},
};

class TelaSenhaFilialTest : public BaseLogin, public ::testing::WithParamInterface<CasoFilial>
{
};

// Leaving the user box with Enter applies the branch rules before any password is typed.
TEST_P(TelaSenhaFilialTest, AppliesBranchRulesInTheirOrder)
{
    const CasoFilial &c = GetParam();
    inicia(QString::fromUtf8(c.sql));
    mostra();
    // Before any login, CodEmpresaLogada already holds '00'.
    EXPECT_EQ(CodEmpresaLogada, QStringLiteral("00"));

    tela().Usuario()->setFocus();
    tela().Usuario()->setText(QString::fromLatin1(c.usuario));
    QTest::keyClick(tela().Usuario(), Qt::Key_Return);

    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tela().CodEmpresa()->text(), QString::fromLatin1(c.codigo));
    EXPECT_EQ(tela().CodEmpresa()->isEnabled(), c.codigoLivre);
    EXPECT_EQ(tela().MostraEmpresa()->isEnabled(), c.listaLivre);
    // isHidden reads the widget's own hidden flag, so the check holds whether or not the window
    // itself is on screen.
    EXPECT_EQ(!tela().CodEmpresa()->isHidden(), c.controlesVisiveis);
    EXPECT_EQ(!tela().MostraEmpresa()->isHidden(), c.controlesVisiveis);
    EXPECT_EQ(!tela().LbFilial()->isHidden(), c.controlesVisiveis);
    // The list's selected code is compared only when the list is shown and the code box has a
    // value.
    if (c.controlesVisiveis && !QString::fromLatin1(c.codigo).isEmpty()) {
        EXPECT_EQ(tela().MostraEmpresa()->currentData().toString(), QString::fromLatin1(c.codigo));
    }

    // OK with 01 typed as the branch. The rows with a closed code box still log in to their own
    // code.
    loga(QString(), QStringLiteral("1234"), QStringLiteral("01"));
    EXPECT_EQ(CodEmpresaLogada, QString::fromLatin1(c.logada));
    if (c.mensagem) {
        ASSERT_EQ(mensagens.count(), 1);
        EXPECT_EQ(mensagens.last().texto, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(mensagens.last().titulo, QStringLiteral("Informação"));
        EXPECT_FALSE(tela().LoginEfetuado());
    } else {
        EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(tela().LoginEfetuado());
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, TelaSenhaFilialTest, ::testing::ValuesIn(kCasosFilial),
                         [](const auto &caso) { return std::string(caso.param.nome); });

struct CasoData {
    const char *nome;
    const char *sql;
    const char *usuario;
    // The date box is enabled once the user box is left.
    bool podeMudar;
    const char *digitada; // typed into the date box (where it may be changed)
    const char *esperada; // DataMovimento after OK; "servidor": the server's date
    // The refusal expected at OK. Null expects a login.
    const char *mensagem;
};

void PrintTo(const CasoData &c, std::ostream *os)
{
    *os << c.nome;
}

// DataIncompleta types "0203": day 02, month 03, completed with the current year, which the test
// rebuilds at run time. "31/02/2024" is no real day and is refused. GERENTE's box is closed, so
// the date written there gives way to the server's.
const CasoData kCasosData[] = {
    {"MestreMuda", "", "MESTRE", true, "01/02/2024", "01/02/2024", nullptr},
    {"UsuarioComDireito", "UPDATE CADUSUA SET PODEMEXERDATA = 'S' WHERE USUARIO = 'OPERADOR';", "OPERADOR",
     true, "15/03/2023", "15/03/2023", nullptr},
    {"UsuarioSemDireito", "", "GERENTE", false, "01/02/2024", "servidor", nullptr},
    {"DataIncompleta", "", "MESTRE", true, "0203", "completa", nullptr},
    {"DataInvalida", "", "MESTRE", true, "31/02/2024", nullptr, "Data de movimento inválida!"},
    {"DataEmBranco", "", "MESTRE", true, "", nullptr, "Data de movimento não pode ficar em branco!"},
};

class TelaSenhaDataTest : public BaseLogin, public ::testing::WithParamInterface<CasoData>
{
};

TEST_P(TelaSenhaDataTest, OnlyUsersWithTheRightChangeTheMovementDate)
{
    const CasoData &c = GetParam();
    inicia(QString::fromUtf8(c.sql));
    mostra();
    tela().Usuario()->setFocus();
    tela().Usuario()->setText(QString::fromLatin1(c.usuario));
    QTest::keyClick(tela().Usuario(), Qt::Key_Return);
    ASSERT_EQ(mensagens.count(), 0);
    EXPECT_EQ(tela().DataMov()->isEnabled(), c.podeMudar);
    // The box opens on the server's date in dd/MM/yyyy, as dataServidor gives it.
    EXPECT_EQ(tela().DataMov()->displayText(), dataServidor());

    // An empty box shows "_" where a digit goes.
    tela().DataMov()->clear();
    EXPECT_EQ(tela().DataMov()->displayText(), QStringLiteral("__/__/____"));
    // Even a date written into a closed box gives way to the server's date.
    tela().DataMov()->setText(QString::fromLatin1(c.digitada));
    // Branch 01 and the right password, so only the date decides the outcome.
    loga(QString(), QStringLiteral("1234"), QStringLiteral("01"));

    if (c.mensagem) {
        ASSERT_EQ(mensagens.count(), 1);
        EXPECT_EQ(mensagens.last().texto, QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(tela().LoginEfetuado());
        // A refused date does not count as a failed attempt.
        EXPECT_EQ(tela().Tentativas(), 0);
        return;
    }
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(tela().LoginEfetuado());
    const QString esperada = QString::fromLatin1(c.esperada);
    // "servidor" and "completa" are markers in the table for values known only at run time.
    if (esperada == QLatin1String("servidor"))
        EXPECT_EQ(DataMovimento, dataServidor());
    else if (esperada == QLatin1String("completa"))
        EXPECT_EQ(DataMovimento, QStringLiteral("02/03/") + QString::number(QDate::currentDate().year()));
    else
        EXPECT_EQ(DataMovimento, esperada);
}

INSTANTIATE_TEST_SUITE_P(Casos, TelaSenhaDataTest, ::testing::ValuesIn(kCasosData),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// The server's date is read when the window is made and kept: after midnight (the window's date query
// answering the next day) a user who may not change the date still logs in with the date of the start.
TEST_F(TelaSenhaTest, TheMovementDateIsTheServersDateOfTheWindowsCreation)
{
    inicia();
    const QString criacao = dataServidor();
    mostra();
    // The window's own server-date query. Reopened with one day added, it now answers a date other
    // than the one read at creation.
    db::SqlQuery &horaServ = tela().HoraServ();
    horaServ.close();
    horaServ.setSql(QStringLiteral("SELECT CAST('TODAY' AS DATE) + 1 DATASERVIDOR FROM EMPRESA"));
    horaServ.open();
    ASSERT_NE(horaServ.fieldByName(QStringLiteral("DATASERVIDOR"))
                  .asDateTime()
                  .date()
                  .toString(QStringLiteral("dd/MM/yyyy")),
              criacao);

    // On the demo data neither user may change the date. Each one sees the creation date and logs
    // in with it.
    for (const char *usuario : {"OPERADOR", "GERENTE"}) {
        SCOPED_TRACE(usuario);
        tela().Usuario()->setFocus();
        tela().Usuario()->setText(QString::fromLatin1(usuario));
        QTest::keyClick(tela().Usuario(), Qt::Key_Return);
        EXPECT_EQ(tela().DataMov()->displayText(), criacao);
        loga(QString(), QStringLiteral("1234"), QStringLiteral("01"));
        ASSERT_TRUE(tela().LoginEfetuado()) << mensagens.textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(DataMovimento, criacao);
        // Shown again for the next turn of the loop.
        mostra(); // "Troca usuário/empresa"
    }
}

// With PODEMEXERDATA dropped, even MESTRE's login throws rtl::Exception. OK is left enabled and no
// login counts.
TEST_F(TelaSenhaTest, WithoutTheDateRightColumnNobodyLogsIn)
{
    inicia(QStringLiteral("ALTER TABLE CADUSUA DROP PODEMEXERDATA;"));
    mostra();
    EXPECT_THROW(loga(QStringLiteral("MESTRE"), QStringLiteral("1234")), rtl::Exception);
    EXPECT_FALSE(tela().LoginEfetuado());
    EXPECT_TRUE(tela().BtOk()->isEnabled());
}

// --- keys --------------------------------------------------------------------------------------------

TEST_F(TelaSenhaTest, EnterMovesOnAndChecksTheFieldTabDoesNot)
{
    inicia();
    mostra();
    QLineEdit *usuario = tela().Usuario();
    usuario->setFocus();
    QTest::keyClicks(usuario, QStringLiteral("fulano"));
    // Typed letters are upper-cased as they enter the user box.
    EXPECT_EQ(usuario->text(), QStringLiteral("FULANO"));
    // Tab only moves the focus. It runs no check and shows no message.
    QTest::keyClick(usuario, Qt::Key_Tab);
    EXPECT_EQ(mensagens.count(), 0);
    EXPECT_EQ(tela().focusWidget(), tela().Senha());

    // Up goes back; Enter leaves the user box and checks it.
    QTest::keyClick(tela().Senha(), Qt::Key_Up);
    EXPECT_EQ(tela().focusWidget(), usuario);
    // Enter checks the user. An unknown name empties the box, keeps the focus there and counts no
    // attempt.
    QTest::keyClick(usuario, Qt::Key_Return);
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().texto, QStringLiteral("Usuário inválido."));
    EXPECT_TRUE(usuario->text().isEmpty());
    EXPECT_EQ(tela().focusWidget(), usuario);
    EXPECT_EQ(tela().Tentativas(), 0);

    // The code box takes digits and "." only.
    tela().CodEmpresa()->setFocus();
    // Letters are dropped, so "a1x" leaves "1". Enter pads it to "01", and the list moves to that
    // branch.
    QTest::keyClicks(tela().CodEmpresa(), QStringLiteral("a1x"));
    EXPECT_EQ(tela().CodEmpresa()->text(), QStringLiteral("1"));
    QTest::keyClick(tela().CodEmpresa(), Qt::Key_Return);
    EXPECT_EQ(tela().CodEmpresa()->text(), QStringLiteral("01"));
    EXPECT_EQ(tela().MostraEmpresa()->currentText(), QStringLiteral("DORANTA PORTO CELESTE"));

    // A choice in the list goes to the code box.
    tela().MostraEmpresa()->activated(0);
    EXPECT_EQ(tela().CodEmpresa()->text(), QStringLiteral("00"));
    EXPECT_EQ(encerramentos, 0);
}

struct CasoSaida {
    const char *nome;
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
};

class TelaSenhaSaidaTest : public BaseLogin, public ::testing::WithParamInterface<CasoSaida>
{
};

// Esc and Alt+F4 from the password box close the window as Rejected and end the program, with no
// message asked or shown.
TEST_P(TelaSenhaSaidaTest, LeavingTheWindowEndsTheProgramWithoutAQuestion)
{
    inicia();
    mostra();
    tela().Senha()->setFocus();
    QTest::keyClick(tela().Senha(), GetParam().tecla, GetParam().modificadores);
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(tela().isVisible());
    EXPECT_EQ(tela().result(), int(QDialog::Rejected));
    EXPECT_EQ(mensagens.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, TelaSenhaSaidaTest,
                         ::testing::Values(CasoSaida{"Esc", Qt::Key_Escape, Qt::NoModifier},
                                           CasoSaida{"AltF4", Qt::Key_F4, Qt::AltModifier}),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// Before its boxes are up no control has the focus and the key reaches the window itself: Esc ends the
// program there too.
// A user name is upper-cased inside the database's code page: "µ" and "ß" stay, and the name is looked up.
TEST_F(TelaSenhaTest, AUserNameWithMicroSignAndSharpSIsLookedUp)
{
    inicia();
    mostra();
    QLineEdit *usuario = tela().Usuario();
    usuario->setFocus();
    // ÿ becomes Ÿ, while µ and ß keep their form.
    QTest::keyClicks(usuario, QString::fromUtf8("straßeµÿ"));
    EXPECT_EQ(usuario->text(), QString::fromUtf8("STRAßEµŸ"));
    // The name is not in the demo data. The lookup still runs and answers "unknown user" instead
    // of failing on the characters.
    QTest::keyClick(usuario, Qt::Key_Return);
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().texto, QStringLiteral("Usuário inválido."));
}

TEST_F(TelaSenhaTest, EscWithNoBoxUpEndsTheProgram)
{
    inicia();
    tela().show(); // the start timer has not shown the boxes
    ASSERT_FALSE(tela().Usuario()->isVisible());
    // No widget has the focus, so the key is sent to the window itself.
    ASSERT_EQ(tela().focusWidget(), nullptr);
    QTest::keyClick(&tela(), Qt::Key_Escape);
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(tela().isVisible());
}

// Esc on the open branch list closes only the list. The code box is emptied and takes the focus,
// and the program goes on. The Sair button then ends the program.
TEST_F(TelaSenhaTest, SairEndsTheProgramAndEscOnTheOpenListOnlyClearsTheCode)
{
    inicia();
    mostra();
    tela().CodEmpresa()->setText(QStringLiteral("01"));
    tela().MostraEmpresa()->setFocus();
    tela().MostraEmpresa()->showPopup();
    ASSERT_TRUE(tela().MostraEmpresa()->view()->isVisible());
    QTest::keyClick(tela().MostraEmpresa()->view(), Qt::Key_Escape);
    EXPECT_EQ(encerramentos, 0);
    EXPECT_TRUE(tela().CodEmpresa()->text().isEmpty());
    EXPECT_EQ(tela().focusWidget(), tela().CodEmpresa());

    tela().BtCancelar()->click();
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(tela().isVisible());
}

// --- engine checks at OK ------------------------------------------------------------------------

struct CasoVersao {
    const char *nome;
    // Settings text passed as inicia's second argument.
    const char *configuracao;
    const char *programa; // nullptr: one of the engine's version
    const char *mensagem;
};

void PrintTo(const CasoVersao &c, std::ostream *os)
{
    *os << c.nome;
}

// VersaoRecusada puts refused versions in the settings. SemServidorLocal sets programaServidor to
// a path that does not exist.
const CasoVersao kCasosVersao[] = {
    {"VersaoRecusada", "VersoesRecusadas=3.", nullptr,
     "A versão instalada do Firebird é incompatível com o sistema.\rEntre em contato com o Suporte Técnico."},
    {"SemServidorLocal", "", "/nao/existe/firebird",
     "O Firebird instalado neste computador, é incompatível com o Firebird instalado no servidor!\r"
     "Solicitamos que entre em contato com o suporte para adequação do sistema."},
};

class TelaSenhaVersaoTest : public BaseLogin, public ::testing::WithParamInterface<CasoVersao>
{
};

// The password is wrong on purpose. The one message is the engine's and attempts stay at 0, so the
// engine checks ended the program before the password was compared.
TEST_P(TelaSenhaVersaoTest, EngineChecksRunBeforeTheUserIsLookedAt)
{
    const CasoVersao &c = GetParam();
    // Only the rows that name a program override programaServidor.
    if (c.programa)
        programaServidor = QString::fromLatin1(c.programa);
    inicia(QString(), QString::fromLatin1(c.configuracao));
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("errada"));
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().texto, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(tela().Tentativas(), 0);
    EXPECT_FALSE(tela().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Casos, TelaSenhaVersaoTest, ::testing::ValuesIn(kCasosVersao),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// --- the steps of later modules -------------------------------------------------------------------

TEST_F(TelaSenhaTest, RunsTheSeamsInTheirOrder)
{
    QStringList passos;
    // Each step appends its own name. nome points to a string literal, so capturing the pointer by
    // value stays valid after passo returns.
    auto passo = [&](MomentoLogin momento, const char *nome) {
        registraPasso(momento, QString::fromLatin1(nome),
                      [&passos, nome] { passos << QString::fromLatin1(nome); });
    };
    // Registered out of their moments' order: each moment runs its own steps where the login reaches it.
    passo(MomentoLogin::FimOk, "identidade");
    passo(MomentoLogin::PosLogin, "contexto");
    passo(MomentoLogin::AposFilial, "atualizacao");
    passo(MomentoLogin::Ativacao, "triggers");
    passo(MomentoLogin::Sessao, "caixa");
    // Registered directly so it can read the context. codEmpresaEscolhida is the chosen branch, 01
    // here, and segue lets the login go on.
    TTelaSenha::Passos().registra(MomentoLogin::AposSessao, QStringLiteral("fiscal"),
                                  [&](const ContextoLogin &c) {
                                      passos << QStringLiteral("fiscal ") + c.codEmpresaEscolhida;
                                      return ResultadoPasso::segue();
                                  });
    passo(MomentoLogin::AposModulos, "offline");
    passo(MomentoLogin::PosLogin, "nfe");
    passo(MomentoLogin::PosLogin, "beneficio");
    passo(MomentoLogin::FimOk, "versao");
    TTelaSenha::Ganchos().CriaMeuMenu = [&](db::Connection &, const QString &usuario, QMenuBar *,
                                            const QString &sistema) {
        passos << QStringLiteral("meumenu ") + usuario + QLatin1Char(' ') + sistema;
    };
    inicia();
    mostra();
    // Showing the window runs the activation moment once, before any OK.
    EXPECT_EQ(passos, QStringList{QStringLiteral("triggers")});

    passos.clear();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("errada"));
    // A failed attempt: the activation after its message, then the end of the OK press.
    EXPECT_EQ(passos, QStringList({QStringLiteral("triggers"), QStringLiteral("identidade"),
                                   QStringLiteral("versao")}));

    passos.clear();
    // A login runs AposFilial, Sessao, the personal menu, AposSessao, AposModulos, then the
    // PosLogin steps in the order they were registered, then FimOk. No activation runs in between.
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    EXPECT_EQ(passos, QStringList({QStringLiteral("atualizacao"), QStringLiteral("caixa"),
                                   QStringLiteral("meumenu OPERADOR CRV"), QStringLiteral("fiscal 01"),
                                   QStringLiteral("offline"), QStringLiteral("contexto"),
                                   QStringLiteral("nfe"), QStringLiteral("beneficio"),
                                   QStringLiteral("identidade"), QStringLiteral("versao")}));
    EXPECT_EQ(encerramentos, 0);
}

TEST_F(TelaSenhaTest, ARunningDatabaseUpdateEndsTheProgramBeforeTheSession)
{
    // A check at AposFilial that answers true ends the program at once. Neither the Sessao step
    // nor FimOk runs, and no login counts.
    registraVerificacao(MomentoLogin::AposFilial, QStringLiteral("atualizacao"), [] { return true; });
    int depois = 0;
    registraPasso(MomentoLogin::Sessao, QStringLiteral("caixa"), [&] { ++depois; });
    registraPasso(MomentoLogin::FimOk, QStringLiteral("identidade"), [&] { ++depois; });
    inicia();
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(depois, 0); // nothing more of the login runs
    EXPECT_FALSE(tela().LoginEfetuado());
    EXPECT_FALSE(tela().isVisible());
}

TEST_F(TelaSenhaTest, InactiveTriggersEndTheProgramAtTheFirstActivation)
{
    // An activation check that answers true ends the program as soon as the window is shown,
    // before any key.
    registraVerificacao(MomentoLogin::Ativacao, QStringLiteral("triggers"), [] { return true; });
    inicia();
    mostra();
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(tela().isVisible());
    EXPECT_TRUE(tela().Encerrando());
}

// A click on Image1 calls the TrocaSenha hook only when the typed password matches. The hook gets
// the main window's connection, the window as parent, the user box and the password box.
TEST_F(TelaSenhaTest, ChangePasswordOpensOnlyForTheRightPassword)
{
    int trocas = 0;
    TTelaSenha::Ganchos().TrocaSenha = [&](const ContextoLogin &c, QWidget *pai, QLineEdit *usuario,
                                           QLineEdit *senha) {
        ++trocas;
        EXPECT_EQ(c.conexao, &menu().CnQuorian());
        EXPECT_EQ(pai, &tela());
        EXPECT_EQ(usuario->text(), QStringLiteral("OPERADOR"));
        EXPECT_EQ(senha, tela().Senha());
        return false;
    };
    inicia();
    mostra();
    tela().Usuario()->setText(QStringLiteral("OPERADOR"));
    tela().Senha()->setText(QStringLiteral("1234"));
    QTest::mouseClick(tela().Image1(), Qt::LeftButton);
    EXPECT_EQ(trocas, 1);
    EXPECT_EQ(mensagens.count(), 0);

    tela().Senha()->setText(QStringLiteral("9999"));
    QTest::mouseClick(tela().Image1(), Qt::LeftButton);
    EXPECT_EQ(trocas, 1);
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().texto, QStringLiteral("Senha inválida!"));
    // A wrong password at the change button shows a message but counts no attempt.
    EXPECT_EQ(tela().Tentativas(), 0);
}

// A password stored or typed with blanks around it: the login, the password change and the bills button
// compare it the same way.
TEST_F(TelaSenhaTest, ThePasswordChangeAndTheBillsCompareThePasswordAsTheLoginDoes)
{
    int trocas = 0;
    TTelaSenha::Ganchos().TrocaSenha = [&](const ContextoLogin &, QWidget *, QLineEdit *, QLineEdit *) {
        ++trocas;
        return false;
    };
    // GERENTE's stored password becomes " 1234" with a leading blank, encoded the way the column
    // keeps it.
    inicia(QStringLiteral("UPDATE CADUSUA SET SENHA = '%1' WHERE USUARIO = 'GERENTE';")
               .arg(TCriptografia::CodificaCodigos(QStringLiteral(" 1234"), 8)));
    mostra();
    const struct {
        const char *nome, *senha;
        bool confere;
    } casos[] = {
        {"as stored, the blank first", " 1234", true},
        {"without the blank", "1234", true},
        {"a blank after", "1234 ", true},
        {"blanks on both sides", " 1234 ", true},
        {"another password", " 4321", false},
    };
    // Each case tries the change button, then the bills check. The boxes are refilled before each
    // one because a refusal empties them.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString senha = QString::fromLatin1(c.senha);
        auto prepara = [&] {
            mensagens.clear();
            tela().Usuario()->setText(QStringLiteral("GERENTE"));
            tela().Senha()->setText(senha);
            tela().CodEmpresa()->setText(QStringLiteral("01"));
        };
        const QStringList recusa = c.confere ? QStringList() : QStringList{QStringLiteral("Senha inválida!")};

        prepara();
        const int antes = trocas;
        tela().Image1Click();
        EXPECT_EQ(trocas - antes, c.confere ? 1 : 0);
        EXPECT_EQ(mensagens.textos(), recusa);

        prepara();
        EXPECT_EQ(tela().FPermiteBaixarBoletos(), c.confere);
        EXPECT_EQ(mensagens.textos(), recusa);
    }
    // Only the bills check counted. The single wrong password among the five cases gives 1, and
    // the change button's refusal gave none.
    ASSERT_EQ(tela().Tentativas(), 1); // the bills' wrong password
    // The login itself matches "1234 " against the stored " 1234".
    loga(QStringLiteral("GERENTE"), QStringLiteral("1234 "));
    EXPECT_TRUE(tela().LoginEfetuado()) << mensagens.textos().join(QLatin1Char('|')).toStdString();
}

// Each refusal of the bills button is followed by the activation work, as the login's own messages are:
// the trigger check runs again and the boxes are emptied.
struct CasoBoletos {
    const char *nome;
    const char *usuario, *senha;
    const char *mensagem;
};

void PrintTo(const CasoBoletos &c, std::ostream *os)
{
    *os << c.nome;
}

// The INSERT gives OPERADOR level 1 on FBOLQEL, and that right is refused. GERENTE is refused only
// for a missing or a wrong password.
const CasoBoletos kCasosBoletos[] = {
    {"SemSenha", "GERENTE", "",
     "Para baixar os boletos é necessário informar todos os dados de acesso ao sistema."},
    {"SenhaErrada", "GERENTE", "4321", "Senha inválida!"},
    {"SemDireito", "OPERADOR", "1234",
     "Apenas usuários gerente ou com acesso total a rotina Boleto QEL podem baixar os boletos."},
};

class TelaSenhaBoletosTest : public BaseLogin, public ::testing::WithParamInterface<CasoBoletos>
{
};

TEST_P(TelaSenhaBoletosTest, ARefusalRunsTheActivationWork)
{
    const CasoBoletos &c = GetParam();
    int verificacoes = 0;
    // Counts activations and answers false, so the program goes on.
    registraVerificacao(MomentoLogin::Ativacao, QStringLiteral("triggers"), [&] {
        ++verificacoes;
        return false;
    });
    inicia(QStringLiteral("INSERT INTO ACESSOS (USUARIO, SISTEMAC, OPCAOMENU, NIVELACESS, EXTENSO) "
                          "VALUES ('OPERADOR', 'CRV', 'FBOLQEL', '1', 'Boleto QEL');"));
    mostra();
    tela().Usuario()->setText(QString::fromUtf8(c.usuario));
    tela().Senha()->setText(QString::fromUtf8(c.senha));
    tela().CodEmpresa()->setText(QStringLiteral("01"));
    // Taken after mostra, which has already run one activation.
    const int antes = verificacoes;

    EXPECT_FALSE(tela().FPermiteBaixarBoletos());
    EXPECT_EQ(mensagens.textos(), QStringList{QString::fromUtf8(c.mensagem)});
    // Exactly one more activation follows each refusal.
    EXPECT_EQ(verificacoes, antes + 1);
    EXPECT_TRUE(tela().Usuario()->text().isEmpty());
    EXPECT_TRUE(tela().Senha()->text().isEmpty());
    EXPECT_EQ(encerramentos, 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, TelaSenhaBoletosTest, ::testing::ValuesIn(kCasosBoletos),
                         [](const auto &caso) { return std::string(caso.param.nome); });

TEST_F(TelaSenhaTest, FingerprintLoginRunsTheCoreWithoutTheEngineChecks)
{
    // The refused-version setting would end the program at OK. The fingerprint login goes through
    // in silence, so that path skips the engine checks.
    inicia(QString(), QStringLiteral("VersoesRecusadas=3."));
    mostra();
    tela().CodEmpresa()->setText(QStringLiteral("01"));
    tela().PDigitalCapturada(QStringLiteral("OPERADOR"));
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tela().LoginEfetuado());
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
    EXPECT_EQ(encerramentos, 0);
}

} // namespace
