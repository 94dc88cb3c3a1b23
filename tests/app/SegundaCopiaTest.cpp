// A start-up that cannot open its database, by each of the ways the start-up names it, and the login once the
// database opens: the database held by a first copy of the program (a child process; this process is the
// second), or not there yet and made afterwards.

#include "BaseLogin.h"
#include "EsperaProcesso.h"
#include "LogCapturado.h"

#include "app/TMenuPrin.h"
#include "framework/funcoes.h"
#include "login/TTelaSenha.h"
#include "platform/db/Table.h"

#include <QComboBox>
#include <QFile>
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

// How the start-up names the database, beside the alias file, which names it in every case (as the demo's
// settings do): the alias file alone, "Caminho.Dir" or "caminho.ini" in the current folder.
enum class Via { Alias, CaminhoDir, CaminhoIni };
// What keeps the database from opening at start: a first copy holds it, or its file is not there yet.
enum class Obstaculo { EmUso, Ausente };

struct CasoPartida {
    const char *nome;
    Via via;
    Obstaculo obstaculo;
    bool filialLocal; // the computer is bound to branch 01: nothing is left to choose after the user
};

void PrintTo(const CasoPartida &c, std::ostream *os)
{
    *os << c.nome;
}

class PartidaSemBancoTest : public BaseLogin, public ::testing::WithParamInterface<CasoPartida>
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

    // The first copy, on the same database by its alias, sits at its login window.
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

    // The way's file in the current folder, naming `banco`.
    static void escreveVia(Via via, const QString &banco)
    {
        QByteArray conteudo;
        QString nome;
        switch (via) {
        case Via::Alias:
            return;
        case Via::CaminhoDir:
            nome = QStringLiteral("Caminho.Dir");
            conteudo = (banco + QStringLiteral("\r\n")).toUtf8();
            break;
        case Via::CaminhoIni:
            nome = QStringLiteral("caminho.ini");
            conteudo =
                QStringLiteral("[DATABASEESTOQUE]\r\nCAMINHO=%1\r\nUSUARIO=SYSDBA\r\nSENHA=segredo\r\n")
                    .arg(banco)
                    .toUtf8();
            break;
        }
        QFile f(QDir::current().filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }

    QProcess primeira;
};

// The start-up says once why the database does not open (the try of its way: in use, or the missing file),
// and nothing else; the login window shows the boxes and "&Ok" and waits. Once the database can be opened,
// "&Ok" connects, runs the start-up that waited (the main window's tables and branch menu, the login
// window's company, date and branches) and goes on with the login in the same press, with the user and
// password typed before: it logs in, or asks for the branch as any start does.
TEST_P(PartidaSemBancoTest, SaysWhyOnceAndOkLogsInOnceTheDatabaseOpens)
{
    const CasoPartida &c = GetParam();
    inicia(c.filialLocal ? QStringLiteral("UPDATE PARACAD SET ACESSOFILIALLOCAL = 1, FILIALLOCAL = '01';")
                         : QString(),
           QString(), false);
    const QString data = dataServidor();
    const QString banco = pasta.filePath(QStringLiteral("banco.fdb"));
    const QString guardado = pasta.filePath(QStringLiteral("guardado.fdb"));
    conexao().close();
    escreveVia(c.via, banco);
    if (c.obstaculo == Obstaculo::EmUso)
        iniciaPrimeiraCopia();
    else
        ASSERT_TRUE(QFile::rename(banco, guardado));
    if (HasFatalFailure())
        return;

    const LogCapturado log;
    menu().IniciaPeloLogin();
    bool caixas = false, liberado = false, filialAntes = true, filialDepois = false;
    QStringList mensagensAntes, mensagensDoOk;
    QString logAntes, empresaAntes, empresa, dataMov, usuarioDigitado;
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
        QTest::keyClicks(t->Usuario(), QStringLiteral("operador"));
        QTest::keyClicks(t->Senha(), QStringLiteral("1234"));
        usuarioDigitado = t->Usuario()->text();

        if (c.obstaculo == Obstaculo::EmUso) {
            ::kill(pid_t(primeira.processId()), SIGTERM); // the first copy ends as "Sair" does
            liberado = esperaOuMata(primeira);
        } else {
            liberado = QFile::rename(guardado, banco);
        }

        QTest::mouseClick(t->BtOk(), Qt::LeftButton);
        mensagensDoOk = mensagens.textos().mid(mensagensAntes.size());
        empresa = t->LbEmpresa()->text();
        dataMov = t->DataMov()->text();
        filiais = t->MostraEmpresa()->count();
        filialDepois = !t->CodEmpresa()->isHidden();
        if (!t->isVisible())
            return; // logged in by that press
        QTest::keyClicks(t->Usuario(), QStringLiteral("operador"));
        QTest::keyClicks(t->Senha(), QStringLiteral("1234"));
        QTest::keyClicks(t->CodEmpresa(), QStringLiteral("01"));
        QTest::mouseClick(t->BtOk(), Qt::LeftButton);
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return menu().LoginExibido(); }, 150000));

    EXPECT_TRUE(caixas);
    ASSERT_EQ(mensagensAntes.size(), 1) << mensagensAntes.join(QLatin1Char('|')).toStdString();
    const QString &aviso = mensagensAntes.first();
    EXPECT_TRUE(
        aviso.startsWith(QStringLiteral("Impossível conectar ao banco de dados pelo seguinte motivo: \r")))
        << aviso.toStdString();
    if (c.obstaculo == Obstaculo::EmUso)
        EXPECT_TRUE(aviso.contains(QStringLiteral("O banco de dados está em uso por outro programa")))
            << aviso.toStdString();
    else
        EXPECT_TRUE(aviso.contains(QStringLiteral("\"%1\"").arg(banco))) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(QStringLiteral("Quorian.gdb"))) << aviso.toStdString();
    EXPECT_FALSE(logAntes.contains(QStringLiteral("erro não tratado"))) << logAntes.toStdString();
    EXPECT_TRUE(empresaAntes.isEmpty());
    EXPECT_FALSE(filialAntes);
    EXPECT_EQ(usuarioDigitado, QStringLiteral("OPERADOR"));

    ASSERT_TRUE(liberado);
    // The press went past the user and the password to the branch, or to the end.
    EXPECT_EQ(mensagensDoOk, c.filialLocal ? QStringList()
                                           : QStringList{QStringLiteral("Filial não pode ficar em branco.")});
    EXPECT_EQ(empresa, QStringLiteral("DORANTA ALIMENTOS LTDA"));
    EXPECT_EQ(dataMov, data);
    EXPECT_GT(filiais, 1);
    EXPECT_TRUE(filialDepois);
    // The main window's start-up that waited has run.
    EXPECT_TRUE(menu().Filiais().isActive());
    EXPECT_FALSE(menu().PopEmpresa()->actions().isEmpty());

    ASSERT_NE(TelaSenha, nullptr);
    EXPECT_TRUE(TelaSenha->LoginEfetuado());
    EXPECT_EQ(UsuarioLogado, QStringLiteral("OPERADOR"));
    EXPECT_EQ(CodEmpresaLogada, QStringLiteral("01"));
    EXPECT_EQ(EmpresaSistema, QStringLiteral("DORANTA ALIMENTOS LTDA"));
    EXPECT_FALSE(LogCapturado::texto().contains(QStringLiteral("erro não tratado")))
        << LogCapturado::texto().toStdString();
    EXPECT_EQ(encerramentos, 0);
}

const CasoPartida kCasos[] = {
    {"AliasEmUso", Via::Alias, Obstaculo::EmUso, false},
    {"CaminhoDirEmUso", Via::CaminhoDir, Obstaculo::EmUso, false},
    {"CaminhoIniEmUso", Via::CaminhoIni, Obstaculo::EmUso, true},
    {"AliasAusente", Via::Alias, Obstaculo::Ausente, true},
    {"CaminhoDirAusente", Via::CaminhoDir, Obstaculo::Ausente, false},
    {"CaminhoIniAusente", Via::CaminhoIni, Obstaculo::Ausente, false},
};

INSTANTIATE_TEST_SUITE_P(Casos, PartidaSemBancoTest, ::testing::ValuesIn(kCasos),
                         [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
