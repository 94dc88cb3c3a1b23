/*
 * Drives the login window through the BaseLogin helpers and checks what a login does to the main
 * window's menu, tool buttons, caption, idle watcher and session. Each test calls inicia, which
 * can first run SQL, then mostra and loga. Some tests repeat the mostra and loga pair so a second
 * user logs in through the same window. The mensagens recorder and the encerramentos counter show
 * what was said and whether the program would end. The table-driven suites feed their rows through
 * gtest value-parameterized tests and name each instance after the row's nome.
 */
#include "BaseLogin.h"

#include "app/TMenuPrin.h"
#include "framework/Configuracao.h"
#include "framework/TSessao.h"
#include "framework/TTempoOcioso.h"
#include "framework/funcoes.h"
#include "login/TTelaSenha.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace
{

// The four items whose enabled states estadoMenu reports. Every expected menu string in this file
// lists them as name=0 or name=1 in this same order.
const QStringList kItens = {QStringLiteral("Arquivo1"), QStringLiteral("compProd"),
                            QStringLiteral("Etiqueta"), QStringLiteral("Sair1")};

// Adds two lookups on the main window to BaseLogin: a tool button by its object name, and the
// captions of a widget's actions in the order the widget holds them.
class TelaSenhaSessaoTest : public BaseLogin
{
protected:
    // Searches the main window's descendants by object name. The result is null when no button has
    // that name.
    QToolButton *botao(const char *nome)
    {
        return menu().findChild<QToolButton *>(QString::fromLatin1(nome));
    }
    // Each action's text is kept in the widget's own order. A sort, a restored order or an entry
    // added twice therefore shows up in a plain list comparison.
    QStringList legendas(QWidget *m)
    {
        QStringList l;
        for (QAction *a : m->actions())
            l << a->text();
        return l;
    }
};

// --- rights on the menu -----------------------------------------------------------------------------

struct CasoDireitos {
    // Used by PrintTo and by the name generator, so a failing instance reads as
    // Casos/TelaSenhaDireitosTest.EnablesTheItemsTheUserMayUse/Mestre.
    const char *nome;
    // Run before the window is made, so the rights the login reads already reflect it. An empty
    // string leaves the demo data as it is.
    const char *sql;
    // Logged in with the password 1234, which every user in these tests takes.
    const char *usuario;
    const char *menu;         // enabled state of Arquivo1, compProd, Etiqueta, Sair1
    const char *tabela;       // TabelaAcessos
    const char *sessao;       // the session's levels
    bool cadastrar, imprimir; // tool buttons
};

// Makes gtest print a case by its name alone in failure messages, instead of dumping the struct's
// bytes.
void PrintTo(const CasoDireitos &c, std::ostream *os)
{
    *os << c.nome;
}

// SemLinhas and AcessoAoModuloTipo2 expect no right anywhere: all four items closed, both tool
// buttons off and empty tables. OPERADOR on the demo data expects ETIQUETA at 2 and EXIT at 1,
// with Arquivo1, Etiqueta, Sair1 and the print button open but compProd and the add button closed.
// In every row the table and the session levels are equal.
const CasoDireitos kCasosDireitos[] = {
    {"SemLinhas", "DELETE FROM ACESSOS;", "OPERADOR", "Arquivo1=0 compProd=0 Etiqueta=0 Sair1=0", "", "",
     false, false},
    {"Niveis0a2", "", "OPERADOR", "Arquivo1=1 compProd=0 Etiqueta=1 Sair1=1", "ETIQUETA=2 EXIT=1",
     "ETIQUETA=2 EXIT=1", false, true},
    {"CodigoDeAcessoTotal", "UPDATE CADUSUA SET ALFA = '38976' WHERE USUARIO = 'OPERADOR';", "OPERADOR",
     "Arquivo1=1 compProd=1 Etiqueta=1 Sair1=1", "PRODUTO=3 ETIQUETA=3 EXIT=3", "PRODUTO=3 ETIQUETA=3 EXIT=3",
     true, true},
    {"AcessoAoModulo", "", "GERENTE", "Arquivo1=1 compProd=1 Etiqueta=1 Sair1=1",
     "PRODUTO=3 ETIQUETA=3 EXIT=3", "PRODUTO=3 ETIQUETA=3 EXIT=3", true, true},
    {"AcessoAoModuloTipo2", "UPDATE ACESSOMODULO SET TIPOACESSO = 2;", "GERENTE",
     "Arquivo1=0 compProd=0 Etiqueta=0 Sair1=0", "", "", false, false},
    {"Mestre", "", "MESTRE", "Arquivo1=1 compProd=1 Etiqueta=1 Sair1=1", "PRODUTO=3 ETIQUETA=3 EXIT=3",
     "PRODUTO=3 ETIQUETA=3 EXIT=3", true, true},
};

// Parameterized over CasoDireitos. gtest builds a new fixture for each row, so every row starts
// from its own inicia.
class TelaSenhaDireitosTest : public TelaSenhaSessaoTest, public ::testing::WithParamInterface<CasoDireitos>
{
};

TEST_P(TelaSenhaDireitosTest, EnablesTheItemsTheUserMayUse)
{
    const CasoDireitos &c = GetParam();
    // The row's SQL is taken as UTF-8 and applied before the window exists.
    inicia(QString::fromUtf8(c.sql));
    mostra();
    loga(QString::fromLatin1(c.usuario), QStringLiteral("1234"));
    // The menu is read only after this assertion, so a refused login stops here instead of
    // reporting menu states with nobody logged in.
    ASSERT_TRUE(tela().LoginEfetuado());
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();

    // The whole state of kItens is compared as one string, so a single wrong item shows the full
    // picture in the failure.
    EXPECT_EQ(estadoMenu(kItens), QString::fromLatin1(c.menu));
    // tabelaAcessos holds what the login recorded, and niveisSessao holds the session's levels,
    // both as NAME=level pairs.
    EXPECT_EQ(tabelaAcessos(), QString::fromLatin1(c.tabela));
    EXPECT_EQ(niveisSessao(), QString::fromLatin1(c.sessao));
    EXPECT_EQ(botao("SpeedButton4")->isEnabled(), c.cadastrar);
    EXPECT_EQ(botao("SpeedButton3")->isEnabled(), c.imprimir);
    EXPECT_TRUE(botao("SpeedButton2")->isEnabled()); // "Sair" stays open
}

// The generator turns each row's nome into the instance name.
INSTANTIATE_TEST_SUITE_P(Casos, TelaSenhaDireitosTest, ::testing::ValuesIn(kCasosDireitos),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// Two logins through one window. The second user's rights must not inherit anything from MESTRE's
// full levels.
TEST_F(TelaSenhaSessaoTest, ASecondUserStartsFromEmptyLevels)
{
    inicia();
    mostra();
    loga(QStringLiteral("MESTRE"), QStringLiteral("1234"));
    ASSERT_TRUE(tela().LoginEfetuado());
    ASSERT_EQ(estadoMenu(kItens), QStringLiteral("Arquivo1=1 compProd=1 Etiqueta=1 Sair1=1"));

    // Shown again for the next user, as the change of user or company does.
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    // These are OPERADOR's own levels. If MESTRE's had stayed, compProd would read 1 here.
    EXPECT_EQ(estadoMenu(kItens), QStringLiteral("Arquivo1=1 compProd=0 Etiqueta=1 Sair1=1"));
    EXPECT_EQ(tabelaAcessos(), QStringLiteral("ETIQUETA=2 EXIT=1"));
    EXPECT_EQ(niveisSessao(), QStringLiteral("ETIQUETA=2 EXIT=1"));
    EXPECT_FALSE(botao("SpeedButton4")->isEnabled());
    // The session singleton now carries the second user.
    EXPECT_EQ(TSessao::getInstancia()->getUsuarioLogado()->Usuario, QStringLiteral("OPERADOR"));
    // The personal menu entry was rebuilt, not added twice.
    EXPECT_EQ(legendas(menu().MainMenu1()),
              QStringList({QStringLiteral("M&eu Menu"), QStringLiteral("&Arquivo")}));
}

// A status tip naming two forms separated by ';' records each form. ETIQUETA, already given by the
// Etiqueta item, is not recorded twice. With Sair1's tip set to Sair, the EXIT entry of the Mestre
// row is gone.
TEST_F(TelaSenhaSessaoTest, AHintWithTwoFormsRecordsBothAndAFormOnlyOnceAtTheEnd)
{
    inicia();
    // The tips change after inicia, so the items exist, and before mostra, so the login reads the
    // new tips.
    item("compProd")->setStatusTip(QStringLiteral("Produto;Etiqueta"));
    item("Sair1")->setStatusTip(QStringLiteral("Sair"));
    mostra();
    loga(QStringLiteral("MESTRE"), QStringLiteral("1234"));
    ASSERT_TRUE(tela().LoginEfetuado());
    // "ETIQUETA" of the item Etiqueta is already there; the hint "Sair" records nothing.
    EXPECT_EQ(tabelaAcessos(), QStringLiteral("PRODUTO=3 ETIQUETA=3"));
    EXPECT_EQ(estadoMenu(kItens), QStringLiteral("Arquivo1=1 compProd=1 Etiqueta=1 Sair1=1"));
}

TEST_F(TelaSenhaSessaoTest, AnItemWithTheHintSairIsAlwaysEnabled)
{
    // With every ACESSOS row deleted, the SemLinhas row closes all four items. The Sair tip keeps
    // Sair1 open anyway and records nothing.
    inicia(QStringLiteral("DELETE FROM ACESSOS;"));
    item("Sair1")->setStatusTip(QStringLiteral("Sair"));
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    EXPECT_EQ(estadoMenu(kItens), QStringLiteral("Arquivo1=0 compProd=0 Etiqueta=0 Sair1=1"));
    EXPECT_EQ(tabelaAcessos(), QString());
}

struct CasoItemMalFeito {
    // Names the instance. The test does not use it otherwise.
    const char *nome;
    // Object name given to the action that the test adds to Arquivo1.
    const char *objeto;
    // Status tip of that action. An empty tip is the SemHint row.
    const char *hint;
    // Exact text expected, including its CR line break and its leading blank on the second line.
    const char *mensagem;
};

void PrintTo(const CasoItemMalFeito &c, std::ostream *os)
{
    *os << c.nome;
}

class TelaSenhaItemMalFeitoTest : public TelaSenhaSessaoTest,
                                  public ::testing::WithParamInterface<CasoItemMalFeito>
{
};

// An added item with a bad name or an empty tip is checked only when a user with a right to it
// logs in. OPERADOR passes in silence. MESTRE's login ends the program with one error message,
// before the Sessao step and before the session is refilled.
TEST_P(TelaSenhaItemMalFeitoTest, EndsTheProgramAtTheFirstLoginThatMayUseIt)
{
    const CasoItemMalFeito &c = GetParam();
    inicia();
    // Appended after inicia, so the item joins those the login walks through.
    QAction *novo = menu().Arquivo1()->addAction(QStringLiteral("Novo Item"));
    novo->setObjectName(QString::fromLatin1(c.objeto));
    novo->setStatusTip(QString::fromLatin1(c.hint));
    int depois = 0;
    // Counts runs of the Sessao step. It is reset after OPERADOR's login, so only what runs for
    // MESTRE is checked.
    registraPasso(MomentoLogin::Sessao, QStringLiteral("caixa"), [&] { ++depois; });
    mostra();

    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234")); // no right to it: nothing is said
    ASSERT_TRUE(tela().LoginEfetuado());
    EXPECT_EQ(mensagens.count(), 0);
    depois = 0;

    mostra();
    loga(QStringLiteral("MESTRE"), QStringLiteral("1234"));
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().texto, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(mensagens.last().titulo, QStringLiteral("Informação"));
    EXPECT_EQ(mensagens.last().icone, msg::Icone::Erro);
    EXPECT_EQ(encerramentos, 1);
    // The Sessao step never ran for MESTRE.
    EXPECT_EQ(depois, 0);
    EXPECT_NE(UsuarioLogado, QString()); // the session object was not filled for MESTRE
    // The session still holds the user of the earlier login.
    EXPECT_EQ(TSessao::getInstancia()->getUsuarioLogado()->Usuario, QStringLiteral("OPERADOR"));
}

// In NomeLongo the object name ItemLongo9 has ten characters, over the 8 the message gives, and
// the message shows it upper-cased. SemHint adds an item with an empty status tip.
INSTANTIATE_TEST_SUITE_P(
    Casos, TelaSenhaItemMalFeitoTest,
    ::testing::Values(CasoItemMalFeito{"NomeLongo", "ItemLongo9", "Novo",
                                       "O item de menu ITEMLONGO9: Novo Item possui mais de 8 caracteres.\r"
                                       "Altere esse item para iniciar o sistema."},
                      CasoItemMalFeito{"SemHint", "NovoItem", "",
                                       "O item de menu NOVOITEM: Novo Item Está sem o hint definido.\r"
                                       " Preencha o campo hint com o nome do form."}),
    [](const auto &caso) { return std::string(caso.param.nome); });

TEST_F(TelaSenhaSessaoTest, AnErrorWhileApplyingRightsLeavesTheMenuClosed)
{
    // The module-access query fails for every user who is not a master.
    inicia(QStringLiteral("ALTER TABLE ACESSOMODULO DROP TIPOACESSO;"));
    // MESTRE's login does not use the query that fails, so the dropped column shows only at the
    // second login.
    mostra();
    loga(QStringLiteral("MESTRE"), QStringLiteral("1234"));
    ASSERT_EQ(estadoMenu(kItens), QStringLiteral("Arquivo1=1 compProd=1 Etiqueta=1 Sair1=1"));
    ASSERT_EQ(mensagens.count(), 0);

    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    // The failure becomes a single message: a fixed start, the database's own error in the middle,
    // and the advice to update the database at the end.
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(mensagens.last().texto.startsWith(
        QStringLiteral("Foram identificados problemas ao iniciar o sistema.\rProblema: ")))
        << mensagens.last().texto.toStdString();
    EXPECT_TRUE(mensagens.last().texto.endsWith(
        QStringLiteral("\rAtualizar a base de dados pode solucionar o problema.")));
    // A failed application of rights closes every item and both tool buttons, rather than keeping
    // the earlier user's rights.
    EXPECT_EQ(estadoMenu(kItens), QStringLiteral("Arquivo1=0 compProd=0 Etiqueta=0 Sair1=0"));
    EXPECT_FALSE(botao("SpeedButton4")->isEnabled());
    EXPECT_FALSE(botao("SpeedButton3")->isEnabled());
    // The login goes on; the window stays up, its fields open again.
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
    EXPECT_TRUE(tela().isVisible());
    EXPECT_TRUE(tela().Usuario()->isEnabled());
}

// --- caption, idle time, menu order, personal menu -----------------------------------------------

TEST_F(TelaSenhaSessaoTest, TheClientCodeStandsOnceBeforeTheCaption)
{
    // Set before inicia, so the settings file carries CodCliente=42, which the test then rewrites.
    codigoCliente = QStringLiteral("42");
    inicia();
    // The caption before any login, which the client code is expected to be prefixed to.
    const QString base = menu().windowTitle();
    mostra();
    loga(QStringLiteral("MESTRE"), QStringLiteral("1234"));
    EXPECT_EQ(menu().windowTitle(), QStringLiteral("42-") + base);

    // Another client code in the settings: it replaces the first, whatever their lengths.
    QFile ini(Configuracao::instancia().arquivo());
    // The settings file is rewritten in place: read it, replace the key's text, truncate, write it
    // back, then call recarrega so Configuracao reads the new code.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray texto = ini.readAll().replace("CodCliente=42", "CodCliente=12345678");
    ini.close();
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(texto);
    ini.close();
    Configuracao::instancia().recarrega();
    // Two logins with the new code. The caption must read 12345678- once, never 12345678-42- and
    // never the prefix twice.
    for (int i = 0; i < 2; ++i) {
        mostra();
        loga(QStringLiteral("MESTRE"), QStringLiteral("1234"));
    }
    EXPECT_EQ(menu().windowTitle(), QStringLiteral("12345678-") + base);
    EXPECT_EQ(CodCliente, QStringLiteral("12345678"));
}

TEST_F(TelaSenhaSessaoTest, IdleTimeBringsTheWindowBackForThePasswordOfTheSameUser)
{
    inicia();
    mostra();
    loga(QStringLiteral("MESTRE"), QStringLiteral("1234"));
    EXPECT_FALSE(tela().TempoOcioso1()->Active()); // idle time 0

    // OPERADOR's idle time is 5 × 60000 = 300000 ms, five minutes. MESTRE's is 0, which leaves the
    // watcher off.
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    ASSERT_TRUE(tela().LoginEfetuado());
    EXPECT_TRUE(tela().TempoOcioso1()->Active());
    EXPECT_EQ(tela().TempoOcioso1()->TempoOcioso(), 5u * 60000u);

    // The watcher fires: the window comes up modally, only the password open.
    bool verificou = false;
    // Queued before the idle handler runs, so the lambda runs inside the modal window's event loop
    // and can inspect and drive it. A direct call after the handler would come only once the
    // window had closed.
    QTimer::singleShot(0, &tela(), [&] {
        QTest::qWait(200); // the start timer
        verificou = true;
        EXPECT_TRUE(tela().isVisible());
        EXPECT_TRUE(tela().ModoRelogin());
        EXPECT_FALSE(tela().TempoOcioso1()->Active());
        EXPECT_FALSE(tela().Usuario()->isEnabled());
        EXPECT_EQ(tela().Usuario()->text(), QStringLiteral("OPERADOR"));
        EXPECT_FALSE(tela().CodEmpresa()->isEnabled());
        EXPECT_TRUE(tela().Senha()->isEnabled());
        EXPECT_TRUE(tela().Senha()->text().isEmpty());

        // A wrong password counts and keeps the user.
        loga(QString(), QStringLiteral("0000"), QString());
        EXPECT_EQ(tela().Tentativas(), 1);
        EXPECT_EQ(tela().Usuario()->text(), QStringLiteral("OPERADOR"));
        EXPECT_TRUE(tela().ModoRelogin());
        EXPECT_TRUE(tela().isVisible());
        loga(QString(), QStringLiteral("1234"), QString());
    });
    // Calls the watcher's OnOcioso callback with the watcher as sender, as the timer would.
    tela().TempoOcioso1()->OnOcioso()(tela().TempoOcioso1());

    EXPECT_TRUE(verificou);
    EXPECT_FALSE(tela().isVisible());
    EXPECT_FALSE(tela().ModoRelogin());
    EXPECT_TRUE(tela().TempoOcioso1()->Active());
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
    // The one wrong password gave the only message, and the right one closed the window without
    // ending the program.
    EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("Senha inválida!")});
    EXPECT_EQ(encerramentos, 0);

    // While the window is up, the watcher does nothing.
    tela().show();
    tela().TempoOcioso1()->setActive(true);
    tela().TempoOcioso1Ocioso();
    EXPECT_FALSE(tela().ModoRelogin());
    EXPECT_TRUE(tela().TempoOcioso1()->Active());
}

// At relogin, another user's fingerprint is refused with one message. The window stays in relogin
// mode on the same user. The previous user's fingerprint then closes it.
TEST_F(TelaSenhaSessaoTest, AFingerprintAtReloginLetsOnlyThePreviousUserIn)
{
    inicia();
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    ASSERT_TRUE(tela().LoginEfetuado());

    QTimer::singleShot(0, &tela(), [&] {
        tela().PDigitalCapturada(QStringLiteral("MESTRE"));
        EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("Permissão não concedida.")});
        EXPECT_TRUE(tela().isVisible());
        EXPECT_TRUE(tela().ModoRelogin());
        EXPECT_EQ(tela().Usuario()->text(), QStringLiteral("OPERADOR"));
        tela().PDigitalCapturada(QStringLiteral("OPERADOR"));
    });
    // The idle slot shows the window modally, and the queued lambda runs inside that loop.
    tela().TempoOcioso1Ocioso();

    EXPECT_FALSE(tela().isVisible());
    EXPECT_FALSE(tela().ModoRelogin());
    EXPECT_EQ(mensagens.count(), 1);
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
    // OPERADOR's menu is as it was before the relogin.
    EXPECT_EQ(estadoMenu(kItens), QStringLiteral("Arquivo1=1 compProd=0 Etiqueta=1 Sair1=1"));
}

// GERENTE's ORDENAMENU is set to 'S'. Arquivo1 is then sorted by caption, with "-" before the
// letters. The next user, who lacks the setting, gets the built order back.
TEST_F(TelaSenhaSessaoTest, SortsTheMenuForUsersWhoWantItAndRestoresTheBuiltOrder)
{
    inicia(QStringLiteral("UPDATE CADUSUA SET ORDENAMENU = 'S' WHERE USUARIO = 'GERENTE';"));
    // Captured before any login. This is the build order that OPERADOR's login must restore.
    const QStringList construida = legendas(menu().Arquivo1());
    ASSERT_EQ(construida, QStringList({QStringLiteral("Comp. Produto"), QStringLiteral("Imprimir Etiqueta"),
                                       QStringLiteral("-"), QStringLiteral("Sai&r")}));
    mostra();
    loga(QStringLiteral("GERENTE"), QStringLiteral("1234"));
    EXPECT_EQ(legendas(menu().Arquivo1()),
              QStringList({QStringLiteral("-"), QStringLiteral("Comp. Produto"),
                           QStringLiteral("Imprimir Etiqueta"), QStringLiteral("Sai&r")}));
    EXPECT_EQ(legendas(menu().MainMenu1()),
              QStringList({QStringLiteral("M&eu Menu"), QStringLiteral("&Arquivo")}));
    // QtdeLogins counts the successful logins on this window: 1 here, 2 after the next one.
    EXPECT_EQ(tela().QtdeLogins(), 1);

    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    EXPECT_EQ(legendas(menu().Arquivo1()), construida);
    EXPECT_EQ(tela().QtdeLogins(), 2);
}

TEST_F(TelaSenhaSessaoTest, BuildsThePersonalMenuEntryAtEveryLogin)
{
    QStringList chamadas;
    // Replaces both personal-menu hooks with recorders. A menu bar other than the main window's
    // gets " ?" added to the record.
    TTelaSenha::Ganchos().CriaMeuMenu = [&](db::Connection &, const QString &u, QMenuBar *m,
                                            const QString &s) {
        chamadas << QStringLiteral("cria ") + u + QLatin1Char(' ') + s +
                        (m == menu().MainMenu1() ? "" : " ?");
    };
    TTelaSenha::Ganchos().ConfiguraMeuMenu = [&](db::Connection &, const QString &u, QMenuBar *,
                                                 const QString &s) {
        chamadas << QStringLiteral("configura ") + u + QLatin1Char(' ') + s;
    };
    inicia();
    mostra();
    loga(QStringLiteral("GERENTE"), QStringLiteral("1234"));
    // value(0) gives null on an empty bar, so the assertion guards the dereferences that follow.
    QAction *meuMenu = menu().MainMenu1()->actions().value(0);
    ASSERT_NE(meuMenu, nullptr);
    EXPECT_EQ(meuMenu->text(), QStringLiteral("M&eu Menu"));
    EXPECT_EQ(meuMenu->statusTip(), QStringLiteral("MeuMeu"));
    ASSERT_NE(meuMenu->menu(), nullptr);
    QAction *configuracao = meuMenu->menu()->actions().value(0);
    ASSERT_NE(configuracao, nullptr);
    EXPECT_EQ(configuracao->text(), QStringLiteral("Configuração"));
    EXPECT_EQ(configuracao->statusTip(), QStringLiteral("Configuracao"));
    // Triggering Configuração calls ConfiguraMeuMenu with the same user and system that the
    // creation received.
    configuracao->trigger();
    EXPECT_EQ(chamadas,
              QStringList({QStringLiteral("cria GERENTE CRV"), QStringLiteral("configura GERENTE CRV")}));
}

} // namespace
