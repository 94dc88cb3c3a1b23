#include "AbridorTeste.h"
#include "BaseLogin.h"

#include "app/PosLogin.h"
#include "app/TMenuPrin.h"
#include "framework/funcoes.h"
#include "login/TTelaSenha.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"
#include "services/TAtualizarNFe.h"
#include "services/TConfigAlertaFiscalController.h"
#include "services/TfHTMLView.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace
{

const QString kPacote = QStringLiteral(ZV_SOURCE_DIR "/tests/services/pacote-nfe");

// The login window with the program's post-login work on the demo database. The benefit-code notice
// is closed as soon as it shows; `eventos` records the messages and the notice in their order.
class PosLoginTest : public BaseLogin
{
protected:
    void SetUp() override
    {
        BaseLogin::SetUp();
        RegistraPosLogin();
        m_fechaAviso.setInterval(10);
        QObject::connect(&m_fechaAviso, &QTimer::timeout, [this] {
            if (fHTMLView && fHTMLView->isVisible()) {
                eventos << QStringLiteral("aviso");
                mensagensAntesDoAviso << mensagens.count();
                fHTMLView->done(QDialog::Rejected);
            }
        });
        m_fechaAviso.start();
    }
    void TearDown() override
    {
        m_fechaAviso.stop();
        BaseLogin::TearDown();
    }

    // The invoice payload and the signing programs' folder of the test; the schema folder of branch
    // 00 ("demo/xsd", relative to the current folder) exists.
    QString configuracaoNFe(const QString &pacote = kPacote)
    {
        QDir(pasta.path()).mkpath(QStringLiteral("demo/xsd"));
        return QStringLiteral("[NFe]\r\nPastaRecursos=%1\r\nPastaAssinadores=%2\r\n")
            .arg(pacote, pasta.filePath(QStringLiteral("assinadores")));
    }

    // The date of the first row of a select, or an invalid date.
    QDate data(const QString &sql)
    {
        db::SqlQuery q(&conexao());
        q.setSql(sql);
        q.open();
        return q.isEmpty() || q.field(0).isNull() ? QDate() : q.field(0).asDateTime().date();
    }

    QString valor(const QString &sql)
    {
        db::SqlQuery q(&conexao());
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QString() : q.field(0).asString();
    }

    QStringList eventos;              // "aviso" for each benefit-code notice shown
    QList<int> mensagensAntesDoAviso; // the messages already shown when each notice came

private:
    QTimer m_fechaAviso;
};

TEST_F(PosLoginTest, TheDemoLoginRunsEveryStepOnceInItsOrder)
{
    inicia(QString(), configuracaoNFe());
    mostra();
    ASSERT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();

    loga(QStringLiteral("MESTRE"), QStringLiteral("1234"), QStringLiteral("00"));

    ASSERT_TRUE(tela().LoginEfetuado());
    EXPECT_EQ(encerramentos, 0);
    const QDate hoje = QDate::fromString(dataServidor(), QStringLiteral("dd/MM/yyyy"));
    // The reminder of last month's file (from the 1st of every month), then the notice, the last step.
    EXPECT_EQ(mensagens.textos(),
              QStringList{TConfigAlertaFiscalController::TextoAlerta(hoje.addMonths(-1).month())});
    EXPECT_EQ(eventos, QStringList{QStringLiteral("aviso")});
    EXPECT_EQ(mensagensAntesDoAviso, QList<int>{1});

    // The cash period of the branch moved to the movement date.
    EXPECT_EQ(data(QStringLiteral("SELECT DATAINI FROM PERICXA WHERE CODEMPRESA = '00'")), hoje.addDays(-3));
    EXPECT_EQ(data(QStringLiteral("SELECT DATAFIM FROM PERICXA WHERE CODEMPRESA = '00'")), hoje.addDays(3));
    // The invoice files were placed and the branch marked.
    QStringList esperados = TAtualizarNFe::Arquivos();
    esperados.sort();
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("demo/xsd"))).entryList(QDir::Files, QDir::Name), esperados);
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("assinadores/QEL_Assinatura_NF-e.exe"))));
    EXPECT_EQ(valor(QStringLiteral("SELECT ATUALIZOUXSD FROM PARANFE WHERE CODEMPRESA = '00'")),
              QStringLiteral("S"));

    // A second login: reminder and notice again, the files not again.
    QFile::remove(pasta.filePath(QStringLiteral("demo/xsd/nfe_v4.00.xsd")));
    mensagens.clear();
    eventos.clear();
    mostra();
    loga(QStringLiteral("MESTRE"), QStringLiteral("1234"), QStringLiteral("00"));
    ASSERT_EQ(tela().QtdeLogins(), 2);
    EXPECT_EQ(mensagens.count(), 1);
    EXPECT_EQ(eventos, QStringList{QStringLiteral("aviso")});
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("demo/xsd/nfe_v4.00.xsd"))));
}

TEST_F(PosLoginTest, NoNoticeForAnUnlistedStateOrOnceAcknowledged)
{
    inicia(QStringLiteral(
        "INSERT INTO MOVLOG (NOMETAB, CHAVE, ACAO, USUARIO) VALUES ('NT2019001', 'X', 'Inclusão', "
        "'ADMIN');"));
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"), QStringLiteral("01")); // SC
    ASSERT_TRUE(tela().LoginEfetuado());
    mostra();
    loga(QStringLiteral("GERENTE"), QStringLiteral("1234"), QStringLiteral("00")); // PR, acknowledged
    EXPECT_EQ(tela().QtdeLogins(), 2);
    EXPECT_EQ(eventos, QStringList());
    // The reminder is GERENTE's alone; the period of branch 01 was opened at the first login.
    EXPECT_EQ(mensagens.count(), 1) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(data(QStringLiteral("SELECT DATAINI FROM PERICXA WHERE CODEMPRESA = '01'")).isValid());
}

// Branch 00's fiscal reminder (last month's file, due from the 1st) goes to the users its configuration
// lists, at every login, and to nobody once the log holds that month.
TEST_F(PosLoginTest, TheFiscalReminderGoesToTheListedUsersUntilTheMonthIsLogged)
{
    inicia();
    const QDate devido = QDate::fromString(dataServidor(), QStringLiteral("dd/MM/yyyy")).addMonths(-1);
    const QString lembrete = TConfigAlertaFiscalController::TextoAlerta(devido.month());
    const struct {
        const char *usuario;
        bool lembra;
    } casos[] = {{"MESTRE", true}, {"OPERADOR", false}, {"GERENTE", true}, {"MESTRE", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.usuario);
        mensagens.clear();
        mostra();
        loga(QString::fromLatin1(c.usuario), QStringLiteral("1234"), QStringLiteral("00"));
        ASSERT_TRUE(tela().LoginEfetuado());
        EXPECT_EQ(mensagens.textos(), c.lembra ? QStringList{lembrete} : QStringList());
    }

    conexao().execute(
        QStringLiteral("INSERT INTO LOGALERTAFISCAL (ID, CODEMPRESA, MESANO, USUARIO, DATAHORA, "
                       "ENVIOUEMAIL, ALERTASINTEGRA) VALUES (2, '00', :MESANO, 'GERENTE', "
                       "CURRENT_TIMESTAMP, 0, 1)"),
        {{QStringLiteral("MESANO"), devido.toString(QStringLiteral("MM/yyyy"))}});
    for (const char *usuario : {"MESTRE", "GERENTE"}) {
        SCOPED_TRACE(usuario);
        mensagens.clear();
        mostra();
        loga(QString::fromLatin1(usuario), QStringLiteral("1234"), QStringLiteral("00"));
        ASSERT_TRUE(tela().LoginEfetuado());
        EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    }
}

const QString kBancoEmAtualizacao =
    QStringLiteral("UPDATE PARADIV SET CAMPOINTEGER = 1 WHERE ID_DESCRICAO = 'ATUALIZANDO_BD';\n"
                   "UPDATE PARADIV SET CAMPOSTRING = 'CAIXA-03' WHERE ID_DESCRICAO = 'MAQUINA_ATLZ_BD';\n");

TEST_F(PosLoginTest, ADatabaseUpdateKeepsUsersOut)
{
    inicia(kBancoEmAtualizacao);
    mostra();
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(tela().LoginEfetuado());
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(mensagens.last().texto.contains(QStringLiteral("pela máquina \"CAIXA-03\".")));
    EXPECT_FALSE(data(QStringLiteral("SELECT DATAINI FROM PERICXA WHERE CODEMPRESA = '01'")).isValid());
}

TEST_F(PosLoginTest, AdminReleasesADatabaseUpdate)
{
    inicia(kBancoEmAtualizacao);
    mostra();
    loga(QStringLiteral("ADMIN"), QStringLiteral("1234"));
    EXPECT_EQ(encerramentos, 0);
    EXPECT_TRUE(tela().LoginEfetuado());
    EXPECT_EQ(valor(QStringLiteral("SELECT CAMPOINTEGER FROM PARADIV WHERE ID_DESCRICAO = 'ATUALIZANDO_BD'")),
              QStringLiteral("0"));
}

TEST_F(PosLoginTest, AnInactiveMovementTriggerEndsTheProgram)
{
    inicia(QStringLiteral("ALTER TRIGGER MVGERAL_AI0 INACTIVE;"));
    mostra();
    EXPECT_EQ(encerramentos, 1);
    EXPECT_FALSE(tela().isVisible());
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_TRUE(mensagens.last().texto.startsWith(QStringLiteral("Atenção!!! Os triggers da MvGeral")));
}

TEST_F(PosLoginTest, AnAbsentMovementTriggerDoesNotEndTheProgram)
{
    inicia(QStringLiteral("DROP TRIGGER MVGERAL_AI0;"));
    mostra();
    EXPECT_EQ(encerramentos, 0);
    EXPECT_EQ(mensagens.count(), 0);
    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    EXPECT_TRUE(tela().LoginEfetuado());
}

TEST_F(PosLoginTest, AnErrorOfTheInvoiceFilesStopsTheLoginsLastSteps)
{
    int identidades = 0;
    registraPasso(MomentoLogin::FimOk, QStringLiteral("IdentidadeBanco"), [&] { ++identidades; });
    inicia(QString(), configuracaoNFe(pasta.filePath(QStringLiteral("sem-pacote"))));
    mostra();
    try {
        loga(QStringLiteral("MESTRE"), QStringLiteral("1234"), QStringLiteral("00"));
        ADD_FAILURE() << "the deployment's error did not reach the login";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Recurso não encontrado: ")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(tela().LoginEfetuado()); // the session set-up stays
    EXPECT_EQ(eventos, QStringList());   // no notice
    EXPECT_EQ(identidades, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT ATUALIZOUXSD FROM PARANFE WHERE CODEMPRESA = '00'")),
              QStringLiteral("N"));
}

TEST_F(PosLoginTest, TheLinksHintIsTheManualsAddress)
{
    inicia(QString(), QStringLiteral("[Fabricante]\r\nEnderecoManual=https://manual.example/requisitos\r\n"));
    EXPECT_EQ(tela().lblinformacoes()->toolTip(), QStringLiteral("https://manual.example/requisitos"));
}

// The link opens its address with the desktop's opener, "xdg-open" on PATH; without one nothing is said.
TEST_F(PosLoginTest, TheLinkOpensItsAddressWithTheDesktopsOpener)
{
    inicia(QString(), QStringLiteral("[Fabricante]\r\nEnderecoManual=https://manual.example/requisitos\r\n"));
    mostra();
    AbridorTeste abridor;
    QTest::mouseClick(tela().lblinformacoes(), Qt::LeftButton);
    EXPECT_EQ(abridor.aberto(), QStringLiteral("1|https://manual.example/requisitos"));
    abridor.semAbridor();
    QTest::mouseClick(tela().lblinformacoes(), Qt::LeftButton);
    EXPECT_EQ(mensagens.count(), 0);
}

} // namespace
