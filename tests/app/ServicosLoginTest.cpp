/*
 * Drives the login screen against a loopback HTTP server to check the two reports sent in the
 * background at login, and the bills button. The fixture serves a WSDL whose SOAP address points
 * back at the same server, so every SOAP call lands on "/soap". By default "/soap" answers status
 * 500 unless a test registers another answer before calling prepara. prepara points PARALOGIN at
 * that WSDL, seeds the database, registers the login services and shows the screen, in that order.
 * Both report singletons are freed before and after each test, and a fixed internet state lets a
 * test go offline.
 */
#include "BaseBoletos.h"
#include "BaseLogin.h"
#include "ServidorHttp.h"

#include "app/ServicosLogin.h"
#include "app/TMenuPrin.h"
#include "login/TTelaSenha.h"
#include "platform/db/SqlQuery.h"
#include "platform/os/InternetState.h"
#include "services/TBoletosQel.h"
#include "services/TTransmiteVersoes.h"
#include "services/TfrmBolQEL.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>

namespace
{

// Builds a minimal WSDL with one port whose soap:address is the given URL, which sends the
// client's SOAP calls back to the test server.
QByteArray wsdl(const QString &endereco)
{
    return QStringLiteral("<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><service "
                          "name=\"IwsHistVersClieservice\">"
                          "<port name=\"IwsHistVersCliePort\"><soap:address "
                          "location=\"%1\"/></port></service></definitions>")
        .arg(endereco)
        .toUtf8();
}

// The operation a SOAP request calls.
QString operacao(const QByteArray &envelope)
{
    // Counts start elements in document order, not depth: in Envelope, Body, operation the third
    // one is the operation and its local name is returned. An envelope with fewer than three start
    // elements gives an empty string.
    QXmlStreamReader r(envelope);
    int nivel = 0;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && ++nivel == 3)
            return r.name().toString();
    return QString();
}

// The login with the maker's services registered, the demo database's PARALOGIN pointing at a
// loopback service.
class ServicosLoginTest : public BaseLogin
{
protected:
    void SetUp() override
    {
        BaseLogin::SetUp();
        // Frees the singletons a previous test may have left, so this test's login is the first of
        // a run.
        novaExecucao();
        servidor.responde("/wsdl", 200, wsdl(servidor.base() + "/soap"), "text/xml");
        // Default SOAP answer: status 500 with an empty body. A test replaces it before calling
        // prepara.
        servidor.responde("/soap", 500, "");
        // Points the global internet state at this fixture's member; TearDown clears it before the
        // member is destroyed.
        os::InternetState::setCurrent(&internet);
    }
    void TearDown() override
    {
        // Deletes the bills window a test may have opened; with none open this deletes a null
        // pointer, which does nothing.
        delete TfrmBolQEL::Instancia();
        novaExecucao();
        os::InternetState::setCurrent(nullptr);
        BaseLogin::TearDown();
    }
    // Freeing both report singletons keeps the once-per-run state checked in the first test from
    // carrying over between tests.
    static void novaExecucao()
    {
        TTransmiteVersaoCliente::LiberaInstancia();
        TTransmiteIdBanco::LiberaInstancia();
    }
    // The SQL first points WSQELVERSAOCLIENTE at the test server's WSDL, then runs sqlExtra.
    // configuracao is appended after the TempoLimite line, so its keys land in the [ServicosWeb]
    // section. Services are registered before the screen is shown.
    void prepara(const QString &sqlExtra = QString(), const QString &configuracao = QString())
    {
        inicia(QStringLiteral("UPDATE PARALOGIN SET WSQELVERSAOCLIENTE = '%1/wsdl';\n").arg(servidor.base()) +
                   sqlExtra,
               QStringLiteral("[ServicosWeb]\r\nTempoLimite=2\r\n") + configuracao);
        RegistraServicosLogin();
        mostra();
    }
    // The operation names of every request to "/soap", sorted so that the order in which the two
    // reports arrived does not matter.
    QStringList operacoes() const
    {
        QStringList o;
        for (const auto &p : servidor.pedidosDe("/soap"))
            o << operacao(p.corpo);
        o.sort();
        return o;
    }
    // Waits up to 15 seconds for both report threads to finish. A failed ASSERT here returns only
    // from this helper, and the caller goes on.
    void esperaRelatorios()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                return TTransmiteVersaoCliente::getInstancia().isFinished() &&
                       TTransmiteIdBanco::getInstancia().isFinished();
            },
            15000));
    }
    // Each ID_BANCODADOS row as "CODCLIENTE|IDBANCO" with IDBANCO trimmed, rows joined by ';'. An
    // empty table gives an empty string.
    QString identidades()
    {
        db::SqlQuery q(&conexao());
        q.setSql(QStringLiteral("SELECT CODCLIENTE, IDBANCO FROM ID_BANCODADOS"));
        q.open();
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q.field(0).asString() + QLatin1Char('|') + q.field(1).asString().trimmed();
        return l.join(QLatin1Char(';'));
    }

    ServidorHttp servidor;
    os::FixedInternetState internet{true};
};

} // namespace

TEST_F(ServicosLoginTest, ALoginSendsBothReportsOncePerRunWithoutWaitingForThem)
{
    ServidorHttp::Resposta silencio; // the service answers nothing: the login must not wait for it
    silencio.modo = ServidorHttp::Resposta::Silencio;
    servidor.responde("/soap", silencio);
    prepara();

    // A failed attempt before the first login has no client code yet: nothing is written or sent.
    loga(QStringLiteral("OPERADOR"), QStringLiteral("errada"));
    // Gives any background sender time to reach the server before checking that none did.
    QTest::qWait(200);
    EXPECT_TRUE(servidor.pedidos.isEmpty());
    EXPECT_TRUE(identidades().isEmpty());

    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    ASSERT_TRUE(tela().LoginEfetuado());
    // The login is done while the reports still wait for the service's answer.
    EXPECT_TRUE(TTransmiteVersaoCliente::getInstancia().isRunning() ||
                TTransmiteIdBanco::getInstancia().isRunning());
    EXPECT_TRUE(identidades().startsWith(QStringLiteral("12345678|")));
    // One row only: "12345678|" is 9 characters and the trimmed IDBANCO 32, so 41 in all. A second
    // row would add a ';' and more.
    EXPECT_EQ(identidades().size(), 9 + 32);
    esperaRelatorios();
    // Exactly one request per report, both made even though the service never answered.
    EXPECT_EQ(operacoes(), QStringList({"SincronizaIdBd", "SincronizaVersao"}));

    // Another press of OK in the same run (a failed one too) sends nothing more.
    const int antes = int(servidor.pedidos.size());
    tela().show();
    loga(QStringLiteral("GERENTE"), QStringLiteral("nada"));
    loga(QStringLiteral("GERENTE"), QStringLiteral("1234"));
    QTest::qWait(300);
    EXPECT_EQ(servidor.pedidos.size(), antes);
}

TEST_F(ServicosLoginTest, BillsButtonChecksTheAccessDataFirst)
{
    // OPERADOR gets a level '1' right on FBOLQEL, which the third click shows is not enough to
    // download bills.
    prepara(QStringLiteral("INSERT INTO ACESSOS (USUARIO, SISTEMAC, OPCAOMENU, NIVELACESS, EXTENSO) "
                           "VALUES ('OPERADOR', 'CRV', 'FBOLQEL', '1', 'Boleto QEL');\n"));
    // Fills in user, password and branch 01, presses the bills button and returns the messages
    // shown, joined by '|'. An empty string means no message. Clearing first keeps messages from
    // earlier clicks out.
    const auto clica = [this](const QString &usuario, const QString &senha) {
        mensagens.clear();
        tela().Usuario()->setText(usuario);
        tela().Senha()->setText(senha);
        tela().CodEmpresa()->setText(QStringLiteral("01"));
        tela().BtBoletoQel()->click();
        return mensagens.textos().join(QLatin1Char('|'));
    };
    // With the password empty, the data check stops the click before any password check.
    EXPECT_EQ(clica(QStringLiteral("OPERADOR"), QString()),
              "Para baixar os boletos é necessário informar todos os dados de acesso ao sistema.");
    const int tentativas = tela().Tentativas();
    EXPECT_EQ(clica(QStringLiteral("OPERADOR"), QStringLiteral("errada")), "Senha inválida!");
    EXPECT_EQ(tela().Tentativas(), tentativas + 1); // a guess counts toward the run's limit
    EXPECT_EQ(clica(QStringLiteral("OPERADOR"), QStringLiteral("1234")),
              "Apenas usuários gerente ou com acesso total a rotina Boleto QEL podem baixar os boletos.");
    // None of the three refusals creates the bills window.
    EXPECT_EQ(TfrmBolQEL::Instancia(), nullptr);

    // Offline, the click throws instead of showing a message, and still no window is made.
    internet.setConnected(false);
    EXPECT_THROW(clica(QStringLiteral("GERENTE"), QStringLiteral("1234")), std::exception);
    EXPECT_EQ(TfrmBolQEL::Instancia(), nullptr);
    internet.setConnected(true);

    // GERENTE online passes every check silently. The window is made as a child of the login
    // screen, for the fixture's client code and with a branch CGC filled in.
    EXPECT_EQ(clica(QStringLiteral("GERENTE"), QStringLiteral("1234")), QString());
    TfrmBolQEL *janela = TfrmBolQEL::Instancia();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->parentWidget(), &tela());
    EXPECT_EQ(janela->Boletos().CodCliente, "12345678");
    EXPECT_FALSE(janela->Boletos().CgcFilial.isEmpty());
    EXPECT_TRUE(janela->isVisible());
}

// The bills of the branch chosen in the login, also when its box is locked on a branch other than the
// first active one (the user's or the computer's): the service is asked with that branch's token.
namespace
{

struct CasoFilialBoletos {
    const char *nome;
    const char *sql;
    const char *filialDigitada; // nullptr: the box is locked
};

void PrintTo(const CasoFilialBoletos &c, std::ostream *os)
{
    *os << c.nome;
}

class BoletosDaFilialTest : public ServicosLoginTest, public ::testing::WithParamInterface<CasoFilialBoletos>
{
};

TEST_P(BoletosDaFilialTest, AreAskedForWithTheChosenBranchsCgc)
{
    const CasoFilialBoletos &c = GetParam();
    const QString cgc = QStringLiteral("90731154000237"); // branch 01
    // The service lists a bill only at the paths of branch 01's token (this hour's and the next minute's).
    TBoletosQel caminhos;
    caminhos.CodCliente = codigoCliente;
    caminhos.CgcFilial = cgc;
    // The path depends on the clock, so it is registered for now and for a minute later. A request
    // that crosses a minute boundary after this point still finds the listing.
    for (int segundos : {0, 60}) {
        caminhos.Relogio = [segundos] { return QDateTime::currentDateTime().addSecs(segundos); };
        servidor.responde(caminhos.Endereco(QString()).path().toUtf8(), 200, lista({titulo("NF-1")}),
                          "application/json");
    }
    // EnderecoBoletos lands in the [ServicosWeb] section and sends the bills service to the test
    // server.
    prepara(QString::fromLatin1(c.sql), QStringLiteral("EnderecoBoletos=%1").arg(servidor.base()));

    tela().Usuario()->setText(QStringLiteral("GERENTE"));
    QTest::keyClick(tela().Usuario(), Qt::Key_Return); // leaving the box applies the user's branch
    tela().Senha()->setText(QStringLiteral("1234"));
    if (c.filialDigitada)
        tela().CodEmpresa()->setText(QString::fromLatin1(c.filialDigitada));
    // The box is enabled only in the case that types a branch; in all three cases it ends up
    // showing 01.
    EXPECT_EQ(tela().CodEmpresa()->isEnabled(), c.filialDigitada != nullptr);
    EXPECT_EQ(tela().CodEmpresa()->text(), QStringLiteral("01"));
    QTest::mouseClick(tela().BtBoletoQel(), Qt::LeftButton);

    // A QPointer, because the window may be deleted while loading. The wait below ends when the
    // window is gone or when it stops loading.
    QPointer<TfrmBolQEL> janela = TfrmBolQEL::Instancia();
    ASSERT_TRUE(janela) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(janela->Boletos().CgcFilial, cgc);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !janela || !janela->Carregando(); }, 10000));
    ASSERT_TRUE(janela) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    // One row: the single bill listed at branch 01's path.
    EXPECT_EQ(janela->grdTitulosAbertos()->model()->rowCount(), 1);
    EXPECT_EQ(mensagens.count(), 0) << mensagens.textos().join(QLatin1Char('|')).toStdString();
}

// The box is locked on 01 through the user's row in CADUSUA or through the computer's settings in
// PARACAD, or it is left free and 01 is typed.
const CasoFilialBoletos kCasosFilialBoletos[] = {
    {"UsuarioPresoNaSegunda", "UPDATE CADUSUA SET CODEMPRESA = '01' WHERE USUARIO = 'GERENTE';", nullptr},
    {"ComputadorPresoNaSegunda", "UPDATE PARACAD SET ACESSOFILIALLOCAL = 1, FILIALLOCAL = '01';", nullptr},
    {"SegundaDigitada", "", "01"},
};

// Each instance is named after its case's nome.
INSTANTIATE_TEST_SUITE_P(Casos, BoletosDaFilialTest, ::testing::ValuesIn(kCasosFilialBoletos),
                         [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
