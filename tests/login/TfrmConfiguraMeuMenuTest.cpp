/*
 * Tests the personal menu ("Meu Menu"): a dialog lists the menu items, the ticked ones are stored
 * in MEUMENU, and they are shown as copies in the first entry of the main menu bar. MeuMenuTest
 * extends BaseLogin: it logs OPERADOR in and adds readers for the dialog's lines, the entry's
 * captions, OPERADOR's MEUMENU rows and his CADUSUA.ORDENAMENU flag. Most tests open the dialog
 * with dialogo(), tick lines with marca(), press a button, then call PGravaMeuMenu. They then
 * check the table, the open transaction and the rebuilt entry. Other tests cover the question on
 * Sair, rollback on a failing trigger, key case and the modal opening from "Configuração".
 */
#include "login/TfrmConfiguraMeuMenu.h"

#include "BaseLogin.h"
#include "app/ServicosUsuario.h"
#include "app/TMenuPrin.h"
#include "framework/TTratamentoOffline.h"
#include "login/OpcoesMeuMenu.h"
#include "login/TTelaSenha.h"
#include "platform/db/SqlQuery.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace
{

// Each helper reads the state afresh, either from the widgets or with a new query on conexao(), so
// a check sees what the code under test left behind.
class MeuMenuTest : public BaseLogin
{
protected:
    // The demo database, the user services registered, OPERADOR logged in.
    void logaOperador(const QString &sql = QString())
    {
        // Any extra SQL, such as rows or a trigger, runs before the login, so the entry built at
        // login already sees it.
        inicia(sql);
        RegistraServicosUsuario(menu());
        mostra();
        loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
        ASSERT_TRUE(tela().LoginEfetuado());
        // The pending message texts are joined with "|", so a failure prints every one of them.
        ASSERT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    }
    std::unique_ptr<TfrmConfiguraMeuMenu> dialogo()
    {
        // The dialog is bound to OPERADOR, the system "CRV" and the main menu bar. The helpers
        // read OpcaoMenu and ItensMenu only after Prepara has run.
        auto d = std::make_unique<TfrmConfiguraMeuMenu>(menu().CnQuorian(), QStringLiteral("OPERADOR"),
                                                        menu().MainMenu1(), QStringLiteral("CRV"));
        d->Prepara();
        return d;
    }
    static void marca(TfrmConfiguraMeuMenu &d, int linha, bool marcada = true)
    {
        // The tick is set on the list item directly, as a user's click would set it, without
        // pressing any button.
        d.OpcaoMenu()->item(linha)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    }
    static QStringList linhas(const TfrmConfiguraMeuMenu &d)
    {
        QStringList r;
        // Each line is the list text with " [x]" added when ticked, so a single list comparison
        // checks both texts and ticks.
        for (int i = 0; i < d.OpcaoMenu()->count(); ++i)
            r << d.OpcaoMenu()->item(i)->text() + (d.OpcaoMenu()->item(i)->checkState() == Qt::Checked
                                                       ? QStringLiteral(" [x]")
                                                       : QString());
        return r;
    }
    // The personal entry is taken to be the first action of the menu bar; entrada checks that its
    // submenu is not null before reading it.
    QMenu *meuMenu() { return menu().MainMenu1()->actions().value(0)->menu(); }
    // The entry's items as "caption" with " (off)" for a disabled one, "-" for the separator.
    QStringList entrada()
    {
        QStringList r;
        if (QMenu *m = meuMenu())
            for (QAction *a : m->actions())
                r << (a->isSeparator() ? QStringLiteral("-")
                                       : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return r;
    }
    QString linhasMeuMenu()
    {
        // The rows are ordered by option code and read as "CODE=caption", joined by spaces, for
        // example "COMPPROD=Comp. Produto ETIQUETA=Imprimir Etiqueta". No rows give an empty
        // string.
        db::SqlQuery q(&conexao());
        q.setSql(
            QStringLiteral("SELECT OPCAOMENU, EXTENSO FROM MEUMENU WHERE USUARIO = 'OPERADOR' ORDER BY 1"));
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << q.field(0).asString() + QLatin1Char('=') + q.field(1).asString();
        return r.join(QLatin1Char(' '));
    }
    QString ordenaMenu()
    {
        db::SqlQuery q(&conexao());
        q.setSql(QStringLiteral("SELECT ORDENAMENU FROM CADUSUA WHERE USUARIO = 'OPERADOR'"));
        q.open();
        // This is the single flag row of OPERADOR; the tests expect "S" or "N".
        return q.field(0).asString();
    }
};

TEST_F(MeuMenuTest, TickedOptionsShowAtTheNextLoginFollowingTheirItemsRights)
{
    logaOperador();
    EXPECT_EQ(menu().MainMenu1()->actions().value(0)->text(), QStringLiteral("M&eu Menu"));
    EXPECT_EQ(entrada(), QStringList({QStringLiteral("Configuração"), QStringLiteral("-")}));
    // A plain line: a caption on the separator would be drawn beside it.
    EXPECT_EQ(meuMenu()->actions().value(1)->text(), QString());

    auto d = dialogo();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Opção de Menu"));
    ASSERT_EQ(linhas(*d),
              QStringList({QStringLiteral("Arquivo->Comp. Produto"),
                           QStringLiteral("Arquivo->Imprimir Etiqueta"), QStringLiteral("Arquivo->Sair")}));
    ASSERT_EQ(d->ItensMenu().size(), 3);
    EXPECT_EQ(d->ItensMenu()[1]->objectName(), QStringLiteral("Etiqueta"));
    marca(*d, 0);
    marca(*d, 1);
    // Each test calls PGravaMeuMenu after the button, so the choice made with the button is then
    // written.
    d->btOkClick();
    d->PGravaMeuMenu();
    EXPECT_EQ(mensagens.count(), 0);
    // The save must leave no transaction open on the connection.
    EXPECT_FALSE(menu().CnQuorian().inTransaction());
    EXPECT_EQ(linhasMeuMenu(), QStringLiteral("COMPPROD=Comp. Produto ETIQUETA=Imprimir Etiqueta"));
    // Rebuilt at once; "Comp. Produto" is closed to OPERADOR, so its copy is too.
    EXPECT_EQ(entrada(),
              QStringList({QStringLiteral("Configuração"), QStringLiteral("-"),
                           QStringLiteral("Comp. Produto (off)"), QStringLiteral("Imprimir Etiqueta")}));

    // The next login builds it again; each copy does what its item does, while the item is enabled.
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    ASSERT_TRUE(tela().LoginEfetuado());
    ASSERT_EQ(entrada(),
              QStringList({QStringLiteral("Configuração"), QStringLiteral("-"),
                           QStringLiteral("Comp. Produto (off)"), QStringLiteral("Imprimir Etiqueta")}));
    // The spies watch the original items. Triggering the copies shows which of them pass the click
    // on.
    QSignalSpy produto(item("compProd"), &QAction::triggered),
        etiqueta(item("Etiqueta"), &QAction::triggered);
    // Index 2 is "Comp. Produto (off)" and index 3 is "Imprimir Etiqueta", by the list checked
    // above. Only the enabled copy reaches its item.
    meuMenu()->actions()[2]->trigger();
    meuMenu()->actions()[3]->trigger();
    EXPECT_EQ(produto.count(), 0);
    EXPECT_EQ(etiqueta.count(), 1);
    // The copy's status tip holds the item's object name "Etiqueta".
    EXPECT_EQ(meuMenu()->actions()[3]->statusTip(), QStringLiteral("Etiqueta"));

    // MESTRE has no options of his own.
    mostra();
    loga(QStringLiteral("MESTRE"), QStringLiteral("1234"));
    EXPECT_EQ(entrada(), QStringList({QStringLiteral("Configuração"), QStringLiteral("-")}));
}

TEST_F(MeuMenuTest, EveryLoginRecordsTheSameLevelsWithAPersonalMenuPresent)
{
    // The entry is built after the levels: its "Configuração", its separator and its copies record nothing.
    QString sql;
    // Six rows are added, three per user, and each caption equals its code, so the entry shows the
    // codes.
    for (const char *usuario : {"MESTRE", "OPERADOR"})
        for (const char *opcao : {"COMPPROD", "ETIQUETA", "SAIR1"})
            sql += QStringLiteral("INSERT INTO MEUMENU (USUARIO, SISTEMAC, OPCAOMENU, EXTENSO) VALUES "
                                  "('%1', 'CRV', '%2', '%2');\n")
                       .arg(QLatin1String(usuario), QLatin1String(opcao));
    inicia(sql);
    RegistraServicosUsuario(menu());
    const struct {
        const char *usuario;
        const char *niveis;
        QStringList entrada;
    } casos[] = {
        {"MESTRE",
         "PRODUTO=3 ETIQUETA=3 EXIT=3",
         {QStringLiteral("Configuração"), QStringLiteral("-"), QStringLiteral("COMPPROD"),
          QStringLiteral("ETIQUETA"), QStringLiteral("SAIR1")}},
        {"OPERADOR",
         "ETIQUETA=2 EXIT=1",
         {QStringLiteral("Configuração"), QStringLiteral("-"), QStringLiteral("COMPPROD (off)"),
          QStringLiteral("ETIQUETA"), QStringLiteral("SAIR1")}},
    };
    // Each user logs in twice, so the second round checks that an entry left by a previous login
    // changes neither the access table nor the session levels.
    for (int login = 1; login <= 2; ++login) {
        for (const auto &c : casos) {
            SCOPED_TRACE(
                QStringLiteral("%1, login %2").arg(QLatin1String(c.usuario)).arg(login).toStdString());
            mostra();
            loga(QLatin1String(c.usuario), QStringLiteral("1234"));
            ASSERT_TRUE(tela().LoginEfetuado());
            EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(tabelaAcessos(), QString::fromLatin1(c.niveis));
            EXPECT_EQ(niveisSessao(), QString::fromLatin1(c.niveis));
            EXPECT_EQ(entrada(), c.entrada);
        }
    }
}

TEST_F(MeuMenuTest, LeavingWithSairAsksWhetherToSaveAndNoTransactionStaysOpen)
{
    logaOperador();
    const QString kPergunta = QStringLiteral("Deseja salvar as alterações?");

    // Sair, answered No: nothing is written and the entry stays as it is.
    QMenu *antes = meuMenu();
    auto d = dialogo();
    marca(*d, 1);
    d->ckOrdenarMenus()->setChecked(true);
    // The answer is queued for the next question. Here "No" must discard both the tick and the
    // order box.
    mensagens.responde(msg::Nao);
    d->btSairClick();
    d->PGravaMeuMenu();
    EXPECT_EQ(mensagens.textos(), QStringList{kPergunta});
    EXPECT_EQ(mensagens.last().titulo, QStringLiteral("Confirmação"));
    EXPECT_FALSE(menu().CnQuorian().inTransaction());
    EXPECT_EQ(linhasMeuMenu(), QString());
    EXPECT_EQ(ordenaMenu(), QStringLiteral("N"));
    // The pointer is still the same, so the entry was not rebuilt.
    EXPECT_EQ(meuMenu(), antes);

    // Sair, answered Yes: stored and shown.
    mensagens.clear();
    d = dialogo();
    marca(*d, 1);
    mensagens.responde(msg::Sim);
    d->btSairClick();
    d->PGravaMeuMenu();
    EXPECT_EQ(mensagens.textos(), QStringList{kPergunta});
    EXPECT_FALSE(menu().CnQuorian().inTransaction());
    EXPECT_EQ(linhasMeuMenu(), QStringLiteral("ETIQUETA=Imprimir Etiqueta"));
    EXPECT_EQ(entrada().last(), QStringLiteral("Imprimir Etiqueta"));

    // Sair without a changed tick: no question; the order flag is kept.
    mensagens.clear();
    d = dialogo();
    EXPECT_EQ(linhas(*d)[1], QStringLiteral("Arquivo->Imprimir Etiqueta [x]"));
    d->ckOrdenarMenus()->setChecked(true);
    d->btSairClick();
    d->PGravaMeuMenu();
    EXPECT_EQ(mensagens.count(), 0);
    EXPECT_FALSE(menu().CnQuorian().inTransaction());
    // The order flag is written even though no question was asked, since no tick changed.
    EXPECT_EQ(ordenaMenu(), QStringLiteral("S"));

    // "&Cancelar" undoes the unsaved ticks, "Desmarcar Todas" unticks every line.
    d = dialogo();
    marca(*d, 0);
    d->BtCancelar()->click();
    EXPECT_EQ(linhas(*d), QStringList({QStringLiteral("Arquivo->Comp. Produto"),
                                       QStringLiteral("Arquivo->Imprimir Etiqueta [x]"),
                                       QStringLiteral("Arquivo->Sair")}));
    d->btMarca()->click();
    EXPECT_FALSE(linhas(*d).join(QString()).contains(QStringLiteral("[x]")));
    // dialogo() never shows the dialog, so it is still hidden after both clicks.
    EXPECT_TRUE(d->isHidden()); // neither button closes
}

TEST_F(MeuMenuTest, AFailedSaveRollsBackAndKeepsTheEntry)
{
    // The trigger raises E_MEUMENU for any insert of SAIR1, so a save that includes SAIR1 fails
    // partway through.
    logaOperador(QStringLiteral("CREATE EXCEPTION E_MEUMENU 'Menu pessoal bloqueado';\n"
                                "SET TERM ^ ;\n"
                                "CREATE TRIGGER MEUMENU_BI FOR MEUMENU BEFORE INSERT AS\n"
                                "BEGIN\n"
                                "  IF (NEW.OPCAOMENU = 'SAIR1') THEN EXCEPTION E_MEUMENU;\n"
                                "END^\n"
                                "SET TERM ; ^\n"));
    QMenu *antes = meuMenu();
    auto d = dialogo();
    marca(*d, 1);
    marca(*d, 2); // refused by the trigger, after ETIQUETA was written
    d->ckOrdenarMenus()->setChecked(true);
    d->btOkClick();
    // After the throw there is no open transaction, no row (the ETIQUETA row written before SAIR1
    // is gone too), the flag is still "N" and the old entry is kept.
    EXPECT_ANY_THROW(d->PGravaMeuMenu());
    EXPECT_FALSE(menu().CnQuorian().inTransaction());
    EXPECT_EQ(linhasMeuMenu(), QString());
    EXPECT_EQ(ordenaMenu(), QStringLiteral("N"));
    EXPECT_EQ(meuMenu(), antes);
}

TEST_F(MeuMenuTest, StaleRowsAreKeptButNotShownAndOtherUsersRowsAreNotTouched)
{
    // There are three rows the dialog must not treat as OPERADOR's CRV options: an unknown code
    // VELHO, a GERENTE row, and an OPERADOR row for system FAT.
    logaOperador(QStringLiteral("INSERT INTO MEUMENU (USUARIO, SISTEMAC, OPCAOMENU, EXTENSO) VALUES "
                                "('OPERADOR', 'CRV', 'VELHO', 'Antiga');\n"
                                "INSERT INTO MEUMENU (USUARIO, SISTEMAC, OPCAOMENU, EXTENSO) VALUES "
                                "('GERENTE', 'CRV', 'ETIQUETA', 'Etq');\n"
                                "INSERT INTO MEUMENU (USUARIO, SISTEMAC, OPCAOMENU, EXTENSO) VALUES "
                                "('OPERADOR', 'FAT', 'ETIQUETA', 'E');\n"));
    EXPECT_EQ(entrada(), QStringList({QStringLiteral("Configuração"), QStringLiteral("-")}));
    auto d = dialogo();
    // The FAT row with ETIQUETA does not tick the CRV line.
    EXPECT_FALSE(linhas(*d).join(QString()).contains(QStringLiteral("[x]")));
    marca(*d, 1);
    d->btOkClick();
    d->PGravaMeuMenu();
    // Ordered by code, this reads the FAT row "E", then the new CRV row, then the stale VELHO row,
    // which is kept.
    EXPECT_EQ(linhasMeuMenu(), QStringLiteral("ETIQUETA=E ETIQUETA=Imprimir Etiqueta VELHO=Antiga"));
    db::SqlQuery q(&conexao());
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM MEUMENU WHERE USUARIO = 'GERENTE'"));
    q.open();
    // The GERENTE row is still there, exactly one.
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_EQ(entrada(), QStringList({QStringLiteral("Configuração"), QStringLiteral("-"),
                                      QStringLiteral("Imprimir Etiqueta")}));
}

// The rows are written under the key they are read by: a user given in lower case finds the row he
// saved, saving again adds no second row, and unticking deletes it.
TEST_F(MeuMenuTest, TheRowsAreReadAndWrittenByTheSameKey)
{
    logaOperador();
    // User and system are given in lower case; the stored row shows the code in upper case.
    OpcoesMeuMenu opcoes(&menu().CnQuorian(), QStringLiteral("operador"), QStringLiteral("crv"));
    QList<OpcoesMeuMenu::Marca> marcas{
        {QStringLiteral("etiqueta"), QStringLiteral("Imprimir Etiqueta"), true}};
    EXPECT_TRUE(opcoes.Grava(marcas, false));
    EXPECT_EQ(linhasMeuMenu(), QStringLiteral("ETIQUETA=Imprimir Etiqueta"));
    EXPECT_EQ(opcoes.PAbreMeuMenu().size(), 1);
    // Alteraria reports no change when the marks match the stored rows, and Grava then writes
    // nothing and returns false.
    EXPECT_FALSE(opcoes.Alteraria(marcas));
    EXPECT_FALSE(opcoes.Grava(marcas, false));
    marcas[0].marcada = false;
    // Unticking the only mark removes its row.
    EXPECT_TRUE(opcoes.Grava(marcas, false));
    EXPECT_EQ(linhasMeuMenu(), QString());
    EXPECT_FALSE(menu().CnQuorian().inTransaction());
}

TEST_F(MeuMenuTest, ConfiguracaoOpensTheDialogAndTheOrderBoxTellsWhenItApplies)
{
    logaOperador();
    QString titulo;
    // The zero timer fires inside the modal dialog's event loop, because the trigger below blocks
    // until the dialog closes.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TfrmConfiguraMeuMenu *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        titulo = d->windowTitle();
        d->ckOrdenarMenus()->setFocus();
        // Ticking the order box produces the message checked below, which says sorting applies
        // only from the next login.
        d->ckOrdenarMenus()->click();
        d->OpcaoMenu()->item(1)->setCheckState(Qt::Checked);
        d->btOk()->click();
    });
    meuMenu()->actions().first()->trigger(); // "Configuração"
    EXPECT_EQ(titulo, QStringLiteral("Opção de Menu"));
    EXPECT_EQ(mensagens.textos(),
              QStringList{QStringLiteral(
                  "Somente a partir do próximo acesso ao sistema os menus serão organizados.")});
    EXPECT_EQ(ordenaMenu(), QStringLiteral("S"));
    EXPECT_EQ(linhasMeuMenu(), QStringLiteral("ETIQUETA=Imprimir Etiqueta"));
    EXPECT_FALSE(menu().CnQuorian().inTransaction());
    // Pending deferred deletions are processed before the entry is read again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(entrada().last(), QStringLiteral("Imprimir Etiqueta"));

    // The rebuilt entry's "Configuração" opens the dialog again.
    bool abriu = false;
    // The second dialog is closed with Sair and no change, so no question is asked.
    QTimer::singleShot(0, [&abriu] {
        auto *d = qobject_cast<TfrmConfiguraMeuMenu *>(QApplication::activeModalWidget());
        abriu = d != nullptr;
        if (d)
            d->btSair()->click();
    });
    meuMenu()->actions().first()->trigger();
    EXPECT_TRUE(abriu);
}

TEST_F(MeuMenuTest, EveryLoginSwitchesOfflineModeOff)
{
    // Offline mode is forced on before the login, which must switch it off.
    ModoOffline = true;
    logaOperador();
    EXPECT_FALSE(ModoOffline);
}

} // namespace
