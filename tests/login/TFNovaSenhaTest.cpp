/*
 * Tests the change-password dialog against a test database, reading the stored CADUSUA password
 * back directly to see what was actually written. The fixture builds the dialog over two line
 * edits of its own: the dialog reads the user from `usuario` and, on success, puts the new
 * password into `senha`. The first test reaches the dialog through the login window, acting on it
 * inside its modal loop from a zero-delay timer. The others drive it directly to cover the
 * validation messages and where focus lands, the Enter-only checks, its placement next to its
 * parent, and the rollback when a database trigger refuses the update.
 */
#include "login/TFNovaSenha.h"

#include "BaseLogin.h"
#include "app/ServicosUsuario.h"
#include "app/TMenuPrin.h"
#include "framework/TCriptografia.h"
#include "login/TTelaSenha.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace
{

class NovaSenhaTest : public BaseLogin
{
protected:
    // Returns the SENHA column exactly as stored, so tests compare it with
    // TCriptografia::CodificaCodigos(text, 8) rather than with anything the dialog shows.
    QString senhaGravada(const char *login = "OPERADOR")
    {
        db::SqlQuery q(&conexao());
        q.setSql(QStringLiteral("SELECT SENHA FROM CADUSUA WHERE USUARIO = :U"));
        q.paramByName(QStringLiteral("U")).setAsString(QString::fromLatin1(login));
        q.open();
        return q.fieldByName(QStringLiteral("SENHA")).asString();
    }

    // The dialog over boxes of our own, shown (not modal) for the user in `usuario`.
    std::unique_ptr<TFNovaSenha> dialogo()
    {
        // No parent window is given here, so the placement test builds its dialogs itself with an
        // explicit parent.
        auto d = std::make_unique<TFNovaSenha>(&menu().CnQuorian(), nullptr, &usuario, &senha);
        d->show();
        return d;
    }

    // `usuario` starts as OPERADOR and the parameterized test changes it per case; `senha` stays
    // empty unless a write succeeds.
    QLineEdit usuario{QStringLiteral("OPERADOR")}, senha;
};

TEST_F(NovaSenhaTest, TheNewPasswordWorksAtTheLoginAndTheOldOneFails)
{
    inicia();
    RegistraServicosUsuario(menu());
    mostra();
    tela().Usuario()->setText(QStringLiteral("OPERADOR"));
    tela().Senha()->setText(QStringLiteral("1234"));
    bool viuDialogo = false;
    // A zero-delay timer fires inside the modal loop that Image1Click opens, so the lambda acts on
    // the open dialog; an ASSERT failing in it only returns from the lambda.
    QTimer::singleShot(0, [&viuDialogo] {
        ASSERT_NE(FNovaSenha, nullptr);
        viuDialogo = FNovaSenha->isModal() && FNovaSenha->windowTitle() == QStringLiteral("Altera Senha");
        QTest::keyClicks(FNovaSenha->SenhaNova(), QStringLiteral("nova12"));
        QTest::keyClicks(FNovaSenha->ConfirmaSenha(), QStringLiteral("nova12"));
        FNovaSenha->BtOk()->click();
    });
    // Blocks until the dialog ends, which happens when the lambda clicks OK.
    tela().Image1Click();
    EXPECT_TRUE(viuDialogo);
    // FNovaSenha is back to null once the dialog has finished.
    EXPECT_EQ(FNovaSenha, nullptr);
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    // Typed in lower case, stored in upper case; the login window's activation emptied its boxes.
    EXPECT_EQ(senhaGravada(), TCriptografia::CodificaCodigos(QStringLiteral("NOVA12"), 8));
    EXPECT_TRUE(tela().Senha()->text().isEmpty());
    // Whether the write succeeds or fails, no transaction may remain open on the connection.
    EXPECT_FALSE(menu().CnQuorian().inTransaction());

    // The old password must now be refused with the normal login message, and the upper-case new
    // one accepted.
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    EXPECT_FALSE(tela().LoginEfetuado());
    EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("Senha inválida!")});
    loga(QStringLiteral("OPERADOR"), QStringLiteral("NOVA12"));
    EXPECT_TRUE(tela().LoginEfetuado());
}

TEST_F(NovaSenhaTest, ConfirmarChecksBothBoxesAndTheUserBeforeWriting)
{
    inicia();
    const struct {
        const char *nome;
        const char *usuario;
        QString nova, confirma;
        QString mensagem; // null: stored and closed
        const char *foco;
    } casos[] = {
        {"new empty", "OPERADOR", QString(), QStringLiteral("X"),
         QStringLiteral("Nova Senha não pode ficar em Branco !!!"), "SenhaNova"},
        {"confirmation empty", "OPERADOR", QStringLiteral("ABC"), QString(),
         QStringLiteral("Senha de Confirmação não pode ficar em Branco !!!"), "ConfirmaSenha"},
        {"different", "OPERADOR", QStringLiteral("ABC"), QStringLiteral("ABD"),
         QStringLiteral("Senha de Confirmação diferente da Nova Senha !!!"), "ConfirmaSenha"},
        {"compared exactly", "OPERADOR", QStringLiteral("ABC"), QStringLiteral("ABC "),
         QStringLiteral("Senha de Confirmação diferente da Nova Senha !!!"), "ConfirmaSenha"},
        {"outside Windows-1252", "OPERADOR", QStringLiteral("AĀB"), QStringLiteral("AĀB"),
         QStringLiteral(
             "A senha contém um caractere que não pode ser gravado (fora do padrão Windows-1252)."),
         "SenhaNova"},
        {"user gone", "FANTASMA", QStringLiteral("ABC"), QStringLiteral("ABC"),
         QStringLiteral("Usuário não cadastrado!"), "SenhaNova"},
        {"stored", "OPERADOR", QStringLiteral("É€8"), QStringLiteral("É€8"), QString(), nullptr},
    };
    // The "stored" case comes last, so every failing case before it compares against the password
    // that existed before the loop.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        // Taken per case so a refused case can prove the stored value did not change.
        const QString antes = senhaGravada();
        usuario.setText(QString::fromLatin1(c.usuario));
        // Cleared so a refused case can show the login window's password box was not filled.
        senha.clear();
        auto d = dialogo();
        d->SenhaNova()->setText(c.nova);
        d->ConfirmaSenha()->setText(c.confirma);
        d->BtOk()->click();
        EXPECT_FALSE(menu().CnQuorian().inTransaction());
        if (c.mensagem.isNull()) {
            EXPECT_TRUE(mensagens.textos().isEmpty());
            EXPECT_FALSE(d->isVisible());
            // "É€8" is written and encoded, while the "Ā" case is refused before any write.
            EXPECT_EQ(senhaGravada(), TCriptografia::CodificaCodigos(c.nova, 8));
            EXPECT_EQ(senha.text(), c.nova); // the login window's password box
            continue;
        }
        EXPECT_EQ(mensagens.textos(), QStringList{c.mensagem});
        EXPECT_EQ(mensagens.last().titulo, QStringLiteral("Alerta"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(senhaGravada(), antes);
        EXPECT_TRUE(senha.text().isEmpty());
        // The dialog's activation after its warning empties both boxes.
        EXPECT_TRUE(d->SenhaNova()->text().isEmpty());
        EXPECT_TRUE(d->ConfirmaSenha()->text().isEmpty());
        // Focus goes back to the box named in the case: the new-password box for empty, unwritable
        // or unknown-user errors, and the confirmation box otherwise.
        EXPECT_EQ(d->focusWidget()->objectName(), QString::fromLatin1(c.foco));
    }
}

TEST_F(NovaSenhaTest, BoxesAreCheckedWhenLeftWithEnterOnly)
{
    inicia();
    auto d = dialogo();
    // The new-password box accepts at most 8 characters and echoes them as a password.
    EXPECT_EQ(d->SenhaNova()->maxLength(), 8);
    EXPECT_EQ(d->SenhaNova()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(d->SenhaNova(), QStringLiteral("abc"));
    // Lower-case typing is turned into upper case as it is entered.
    EXPECT_EQ(d->SenhaNova()->text(), QStringLiteral("ABC"));
    // Enter moves focus on to the confirmation box; with "ABC" typed, no message is raised.
    QTest::keyClick(d->SenhaNova(), Qt::Key_Return);
    EXPECT_EQ(d->focusWidget(), d->ConfirmaSenha());
    QTest::keyClicks(d->ConfirmaSenha(), QStringLiteral("abd"));

    // Left with the mouse (or Tab): nothing is compared.
    d->BtOk()->setFocus();
    // Focus left without Enter, so the differing "ABD" produces no message yet.
    EXPECT_EQ(mensagens.count(), 0);

    d->ConfirmaSenha()->setFocus();
    // Only Enter on the confirmation box compares the two boxes, and focus stays there after the
    // warning.
    QTest::keyClick(d->ConfirmaSenha(), Qt::Key_Return);
    EXPECT_EQ(mensagens.textos(),
              QStringList{QStringLiteral("Senha de Confirmação diferente da Nova Senha !!!")});
    EXPECT_EQ(d->focusWidget(), d->ConfirmaSenha());

    // An empty new password left with Enter.
    mensagens.clear();
    d->SenhaNova()->setFocus();
    QTest::keyClick(d->SenhaNova(), Qt::Key_Return);
    EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("Nova Senha não pode ficar em Branco !!!")});
    EXPECT_EQ(d->focusWidget(), d->SenhaNova());

    // Esc closes without writing.
    QTest::keyClick(d->SenhaNova(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    // Esc closes the dialog as Rejected, and no write happens.
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

// The dialog's corner stands 50 right of and 70 below the login window's corner, frames included: over a
// window with a frame as over the frameless login window.
TEST_F(NovaSenhaTest, StandsBelowAndRightOfTheLoginWindowsCornerFrameIncluded)
{
    inicia();
    QDialog comMoldura;
    comMoldura.setGeometry(200, 150, 400, 300);
    comMoldura.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&comMoldura));
    // Without a real frame the framed case would not differ from the frameless one, so the test
    // stops here.
    ASSERT_NE(comMoldura.frameGeometry().topLeft(), comMoldura.geometry().topLeft()); // it has a frame
    mostra();
    // The same rule, tried over a framed dialog and over the frameless login window; frameGeometry
    // is compared so frame thickness cannot shift the result.
    for (QWidget *login : {static_cast<QWidget *>(&comMoldura), static_cast<QWidget *>(&tela())}) {
        SCOPED_TRACE(login->metaObject()->className());
        TFNovaSenha d(&menu().CnQuorian(), login, &usuario, &senha);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(d.frameGeometry().topLeft(), login->frameGeometry().topLeft() + QPoint(50, 70));
    }
}

TEST_F(NovaSenhaTest, AFailedWriteIsRolledBackAndTheDialogStays)
{
    // The trigger raises an exception whenever SENHA changes, so the dialog's update fails inside
    // its transaction.
    inicia(QStringLiteral("CREATE EXCEPTION E_SENHA_BLOQUEADA 'Senha bloqueada pela auditoria';\n"
                          "SET TERM ^ ;\n"
                          "CREATE TRIGGER CADUSUA_SENHA FOR CADUSUA BEFORE UPDATE AS\n"
                          "BEGIN\n"
                          "  IF (NEW.SENHA <> OLD.SENHA) THEN EXCEPTION E_SENHA_BLOQUEADA;\n"
                          "END^\n"
                          "SET TERM ; ^\n"));
    const QString antes = senhaGravada();
    auto d = dialogo();
    d->SenhaNova()->setText(QStringLiteral("NOVA"));
    d->ConfirmaSenha()->setText(QStringLiteral("NOVA"));
    d->BtOk()->click();
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(
        mensagens.last().texto.startsWith(QStringLiteral("Ocorreu um erro ao gravar a nova senha :\r")));
    EXPECT_TRUE(mensagens.last().texto.contains(QStringLiteral("Senha bloqueada pela auditoria")));
    // The error text must not repeat the new password.
    EXPECT_FALSE(mensagens.last().texto.contains(QStringLiteral("NOVA")));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(menu().CnQuorian().inTransaction());
    // The stored value is unchanged and the login box stays empty, so the failed write left
    // nothing behind.
    EXPECT_EQ(senhaGravada(), antes);
    EXPECT_TRUE(senha.text().isEmpty());
}

} // namespace
