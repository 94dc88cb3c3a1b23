// Two copies of the program on one embedded database: the first one (a child process) holds the file, this
// process is the second.

#include "BaseLogin.h"
#include "EsperaProcesso.h"
#include "LogCapturado.h"

#include "app/TMenuPrin.h"
#include "framework/funcoes.h"
#include "login/TTelaSenha.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>

namespace
{

class SegundaCopiaTest : public BaseLogin
{
protected:
    void TearDown() override
    {
        if (primeira.state() != QProcess::NotRunning) {
            primeira.kill();
            primeira.waitForFinished(5000);
        }
        BaseLogin::TearDown();
    }

    // The first copy, on the demo database, sits at its login window.
    void iniciaPrimeiraCopia()
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        primeira.setProcessEnvironment(ambiente);
        primeira.start(QStringLiteral(ZV_PROGRAMA_FILHO), {pasta.filePath(QStringLiteral("programa"))});
        ASSERT_TRUE(primeira.waitForStarted(10000));
        QByteArray saida;
        ASSERT_TRUE(esperaLinha(primeira, "pronto", saida)) << primeira.readAllStandardError().toStdString();
    }

    QProcess primeira;
};

// The second copy says once that the database is in use and logs that failed connect once, with the database
// and the user; its login shows the boxes and "&Ok" and waits. Once the first copy has ended, "&Ok" connects,
// the start-up the failure left runs (the company, the date, the branches) and the user logs in.
TEST_F(SegundaCopiaTest, LogsInOnceTheFirstCopyHasEnded)
{
    inicia(QString(), QString(), false);
    const QString data = dataServidor();
    const QString banco = pasta.filePath(QStringLiteral("banco.fdb"));
    conexao().close(); // the file is the first copy's
    iniciaPrimeiraCopia();
    if (HasFatalFailure())
        return;

    const LogCapturado log;
    menu().IniciaPeloLogin();
    bool caixas = false, terminou = false, iniciou = false;
    QStringList mensagensAntes;
    QString logAntes, empresaAntes, empresa, dataMov;
    bool filialAntes = true;
    int filiais = 0;
    QTimer::singleShot(0, &menu(), [&] {
        TTelaSenha *t = TelaSenha;
        ASSERT_NE(t, nullptr);
        QTimer::singleShot(120000, t, [t] { t->done(QDialog::Rejected); }); // a bound, should the login fail
        caixas = QTest::qWaitFor([t] { return t->Usuario()->isVisible() && t->BtOk()->isVisible(); }, 20000);
        mensagensAntes = mensagens.textos();
        logAntes = LogCapturado::texto();
        empresaAntes = t->LbEmpresa()->text();
        filialAntes = t->CodEmpresa()->isVisible();

        // The first copy ends as "Sair" does.
        ::kill(pid_t(primeira.processId()), SIGTERM);
        terminou = esperaOuMata(primeira);

        QTest::mouseClick(t->BtOk(), Qt::LeftButton);
        iniciou = QTest::qWaitFor(
            [t] { return t->CodEmpresa()->isVisible() && t->CodEmpresa()->isEnabled(); }, 20000);
        empresa = t->LbEmpresa()->text();
        dataMov = t->DataMov()->text();
        filiais = t->MostraEmpresa()->count();
        QTest::keyClicks(t->Usuario(), QStringLiteral("operador"));
        QTest::keyClicks(t->Senha(), QStringLiteral("1234"));
        QTest::keyClicks(t->CodEmpresa(), QStringLiteral("01"));
        QTest::mouseClick(t->BtOk(), Qt::LeftButton);
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return menu().LoginExibido(); }, 150000));

    EXPECT_TRUE(caixas);
    ASSERT_EQ(mensagensAntes.size(), 1) << mensagensAntes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagensAntes.first().startsWith(QStringLiteral(
        "Impossível conectar ao banco de dados pelo seguinte motivo: \rO banco de dados está em uso")))
        << mensagensAntes.first().toStdString();
    EXPECT_EQ(logAntes.count(QStringLiteral("falha ao conectar a ")), 1) << logAntes.toStdString();
    EXPECT_EQ(logAntes.count(QStringLiteral("falha ao conectar a %1 como SYSDBA: ").arg(banco)), 1)
        << logAntes.toStdString();
    EXPECT_TRUE(empresaAntes.isEmpty());
    EXPECT_FALSE(filialAntes);

    ASSERT_TRUE(terminou);
    EXPECT_TRUE(iniciou);
    EXPECT_EQ(empresa, QStringLiteral("DORANTA ALIMENTOS LTDA"));
    EXPECT_EQ(dataMov, data);
    EXPECT_GT(filiais, 1);
    EXPECT_FALSE(menu().PopEmpresa()->actions().isEmpty());

    ASSERT_NE(TelaSenha, nullptr);
    EXPECT_TRUE(TelaSenha->LoginEfetuado());
    EXPECT_EQ(mensagens.count(), 1) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
    EXPECT_EQ(CodEmpresaLogada, QStringLiteral("01"));
    EXPECT_EQ(EmpresaSistema, QStringLiteral("DORANTA ALIMENTOS LTDA"));
    EXPECT_EQ(encerramentos, 0);
}

} // namespace
