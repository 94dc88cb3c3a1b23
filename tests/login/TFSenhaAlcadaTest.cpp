/*
 * Tests the approval dialog, which releases an action only for ADMIN with ADMIN's own password.
 * The fixture builds it over the main menu's connection with the menu as parent, and `tenta` fills
 * both boxes and clicks OK synchronously. The tests cover which boxes are emptied after each
 * refusal, Esc's two steps, and how a wrong administrator password counts toward the login
 * window's five failures and is logged. They also cover the notice window asking for approval
 * through this dialog and writing MOVLOG, and the dialog working even when the PARACAD table is
 * missing.
 */
#include "login/TFSenhaAlcada.h"

#include "BaseLogin.h"
#include "FixtureDb.h"
#include "LogCapturado.h"
#include "app/ServicosUsuario.h"
#include "app/TMenuPrin.h"
#include "framework/TConexao.h"
#include "framework/TSessao.h"
#include "login/TTelaSenha.h"
#include "platform/db/SqlQuery.h"
#include "services/TfHTMLView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{

class SenhaAlcadaTest : public BaseLogin
{
protected:
    void TearDown() override
    {
        // One test sets OPERADOR as the session's logged user on the singleton; resetting it here
        // keeps that from reaching later tests.
        TSessao::getInstancia()->setUsuarioLogado(QStringLiteral("(ninguém)"));
        BaseLogin::TearDown();
    }

    std::unique_ptr<TFSenhaAlcada> dialogo()
    {
        auto d = std::make_unique<TFSenhaAlcada>(&menu().CnQuorian(), &menu());
        d->show();
        return d;
    }
    // Everything happens inside click(), so callers check the results right after this returns.
    static void tenta(TFSenhaAlcada &d, const QString &usuario, const QString &senha)
    {
        d.EdUsuario()->setText(usuario);
        d.EdSenha()->setText(senha);
        d.BtOk()->click();
    }
};

TEST_F(SenhaAlcadaTest, OnlyAdminWithHisOwnPasswordReleases)
{
    inicia();
    // The "Depois" columns show which boxes a refusal empties: the user box for an unknown user,
    // the password box for a wrong admin password, and both for a non-admin.
    const struct {
        const char *nome;
        const char *usuario, *senha;
        const char *mensagem; // nullptr: released
        const char *usuarioDepois, *senhaDepois;
    } casos[] = {
        {"unknown user", "FULANO", "1234", "Usuário não cadastrado!", "", "1234"},
        {"admin, wrong password", "ADMIN", "9999", "Senha inválida!", "ADMIN", ""},
        {"manager, right password", "GERENTE", "1234", "Usuario não é administrador!", "", ""},
        // Checked before the password: the answer tells nothing about another user's password.
        {"manager, wrong password", "GERENTE", "9999", "Usuario não é administrador!", "", ""},
        {"admin with blanks around the password", "ADMIN", " 1234", nullptr, "ADMIN", " 1234"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        auto d = dialogo();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Senha para configurar locais"));
        EXPECT_FALSE(d->Liberado());
        tenta(*d, QString::fromLatin1(c.usuario), QString::fromLatin1(c.senha));
        // A null message means released: no message, Liberado true, the approver recorded as
        // ADMIN, and the dialog hidden.
        if (!c.mensagem) {
            EXPECT_EQ(mensagens.count(), 0);
            EXPECT_TRUE(d->Liberado());
            EXPECT_EQ(d->UsuarioLiberacao(), QStringLiteral("ADMIN"));
            EXPECT_FALSE(d->isVisible());
            continue;
        }
        EXPECT_EQ(mensagens.textos(), QStringList{QString::fromUtf8(c.mensagem)});
        // Refusals come with the "Informação" title, while the change-password dialog uses
        // "Alerta".
        EXPECT_EQ(mensagens.last().titulo, QStringLiteral("Informação"));
        EXPECT_FALSE(d->Liberado());
        EXPECT_TRUE(d->UsuarioLiberacao().isEmpty());
        EXPECT_TRUE(d->isVisible()); // another try, as many as wanted
        EXPECT_EQ(d->EdUsuario()->text(), QString::fromLatin1(c.usuarioDepois));
        EXPECT_EQ(d->EdSenha()->text(), QString::fromLatin1(c.senhaDepois));
    }
    // Nothing counted while no counter is installed.
    EXPECT_EQ(tela().Tentativas(), 0);
}

TEST_F(SenhaAlcadaTest, EscEmptiesTheBoxesThenCloses)
{
    inicia();
    auto d = dialogo();
    d->EdUsuario()->setFocus();
    QTest::keyClicks(d->EdUsuario(), QStringLiteral("admin"));
    EXPECT_EQ(d->EdUsuario()->text(), QStringLiteral("ADMIN"));
    QTest::keyClick(d->EdUsuario(), Qt::Key_Return);
    EXPECT_EQ(d->focusWidget(), d->EdSenha());
    // The first Esc only empties the boxes, leaving the dialog open.
    QTest::keyClick(d->EdSenha(), Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->EdUsuario()->text().isEmpty());
    QTest::keyClick(d->EdSenha(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->Liberado());
    EXPECT_EQ(mensagens.count(), 0);
}

// Only a wrong password of the administrator counts toward the login's five failures (a name typed wrong
// compares no password), and the log names the approver typed, not the user of the login box.
TEST_F(SenhaAlcadaTest, OnlyAWrongAdministratorPasswordCountsTowardTheLoginsFiveFailures)
{
    inicia();
    RegistraServicosUsuario(menu());
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("4321")); // one failed login
    ASSERT_EQ(tela().Tentativas(), 1);
    tela().Usuario()->setText(QStringLiteral("OPERADOR"));

    const struct {
        const char *nome;
        const char *usuario, *senha;
        bool conta;
    } casos[] = {
        {"unknown user", "FULANO", "1234", false},
        {"manager, right password", "GERENTE", "1234", false},
        {"manager, wrong password", "GERENTE", "9999", false},
        {"admin, wrong password", "ADMIN", "9999", true},
        {"admin, wrong password again", "ADMIN", "0000", true},
    };
    // A single dialog is reused, since refusals keep it open.
    auto d = dialogo();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        const int antes = tela().Tentativas();
        QString log;
        {
            // LogCapturado collects log output only while alive, so the text is read inside this
            // scope.
            const LogCapturado captura;
            tenta(*d, QString::fromLatin1(c.usuario), QString::fromLatin1(c.senha));
            log = LogCapturado::texto();
        }
        // Only "conta" cases add one: starting from 1, the two admin cases bring it to 3.
        EXPECT_EQ(tela().Tentativas(), antes + (c.conta ? 1 : 0));
        EXPECT_EQ(mensagens.count(), 1);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(log.contains(QStringLiteral("zv.login: login recusado para o usuário \"ADMIN\"")), c.conta)
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("OPERADOR"))) << log.toStdString();
    }
    ASSERT_EQ(tela().Tentativas(), 3);
    tenta(*d, QStringLiteral("ADMIN"), QStringLiteral("7777"));
    ASSERT_EQ(tela().Tentativas(), 4);
    // encerramentos counts program shutdowns; none has happened before the fifth failure.
    EXPECT_EQ(encerramentos, 0);
    mensagens.clear();

    // The fifth failure of the run ends the program instead of its own message.
    tenta(*d, QStringLiteral("ADMIN"), QStringLiteral("6666"));
    EXPECT_EQ(tela().Tentativas(), 5);
    EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("Você não tem permissão para usar o sistema!")});
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->Liberado());
}

TEST_F(SenhaAlcadaTest, TheNoticeAsksTheAdministratorThroughThisDialog)
{
    inicia();
    RegistraServicosUsuario(menu());
    TSessao::getInstancia()->setUsuarioLogado(QStringLiteral("OPERADOR"));
    TfHTMLView aviso(true, true);
    aviso.Navega(QStringLiteral("CODIGOBENEFICIO"));
    aviso.show();
    aviso.chkCiencia()->setChecked(true);

    // Refused, then released.
    QTimer::singleShot(0, [] {
        // Runs inside the modal loop opened by btnOk's click, while the approval dialog is up.
        ASSERT_NE(FSenhaAlcada, nullptr);
        QTest::keyClick(FSenhaAlcada->EdUsuario(), Qt::Key_Escape);
    });
    aviso.btnOk()->click();
    // Refusing by Esc keeps the notice open, and the global FSenhaAlcada is cleared again.
    EXPECT_TRUE(aviso.isVisible());
    EXPECT_EQ(FSenhaAlcada, nullptr);

    QTimer::singleShot(0, [] {
        ASSERT_NE(FSenhaAlcada, nullptr);
        tenta(*FSenhaAlcada, QStringLiteral("ADMIN"), QStringLiteral("1234"));
    });
    aviso.btnOk()->click();
    // With ADMIN's approval, the notice closes and records exactly one MOVLOG row.
    EXPECT_FALSE(aviso.isVisible());
    EXPECT_EQ(FSenhaAlcada, nullptr);
    db::SqlQuery q(&conexao());
    q.setSql(QStringLiteral("SELECT NOMETAB, USUARIO, OBSERVACAO FROM MOVLOG"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("NT2019001"));
    // The row names the session's user, while the approver appears only at the end of OBSERVACAO.
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("OPERADOR"));
    EXPECT_TRUE(q.field(2).asString().endsWith(QStringLiteral("e liberação do usuário: ADMIN")));
}

// Not a fixture test: it has its own presenter and a database holding only CADUSUA, so PARACAD
// cannot be opened.
TEST(SenhaAlcada, ADatabaseWithoutParaCadIsReportedAndTheDialogWorks)
{
    RecordingPresenter mensagens;
    FixtureDb banco(FixtureDb::Options::only(QStringLiteral(
        "CREATE TABLE CADUSUA (USUARIO VARCHAR(10), SENHA VARCHAR(24), PERCDESCMAX DOUBLE PRECISION, "
        "PERCDESCMAXCART DOUBLE PRECISION, PRAZOMEDIOMAX INTEGER, GERENTE VARCHAR(1), LIBERATROCA "
        "VARCHAR(1));\n"
        "INSERT INTO CADUSUA (USUARIO, SENHA) VALUES ('ADMIN', '032032032032052051050049');\n")));
    TFSenhaAlcada d(&banco.connection());
    // The constructor reports the missing table once and still builds a working dialog.
    EXPECT_EQ(mensagens.textos(),
              QStringList{QStringLiteral("Problemas ao abrir tabela ParaCad. Atualize a base "
                                         "de dados para solucionar o problema.")});
    d.EdUsuario()->setText(QStringLiteral("ADMIN"));
    d.EdSenha()->setText(QStringLiteral("1234"));
    // Calls the OK handler directly instead of clicking the button; releasing still works without
    // PARACAD.
    d.BtOkClick();
    EXPECT_TRUE(d.Liberado());
}

} // namespace
