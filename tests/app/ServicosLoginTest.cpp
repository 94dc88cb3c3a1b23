#include "BaseLogin.h"
#include "ServidorHttp.h"

#include "app/ServicosLogin.h"
#include "app/TMenuPrin.h"
#include "login/TTelaSenha.h"
#include "platform/db/SqlQuery.h"
#include "platform/os/InternetState.h"
#include "services/TTransmiteVersoes.h"
#include "services/TfrmBolQEL.h"

#include <QLineEdit>
#include <QTest>
#include <QXmlStreamReader>

namespace
{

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
        novaExecucao();
        servidor.responde("/wsdl", 200, wsdl(servidor.base() + "/soap"), "text/xml");
        servidor.responde("/soap", 500, "");
        os::InternetState::setCurrent(&internet);
    }
    void TearDown() override
    {
        delete TfrmBolQEL::Instancia();
        novaExecucao();
        os::InternetState::setCurrent(nullptr);
        BaseLogin::TearDown();
    }
    static void novaExecucao()
    {
        TTransmiteVersaoCliente::LiberaInstancia();
        TTransmiteIdBanco::LiberaInstancia();
    }
    void prepara(const QString &sqlExtra = QString())
    {
        inicia(QStringLiteral("UPDATE PARALOGIN SET WSQELVERSAOCLIENTE = '%1/wsdl';\n").arg(servidor.base()) +
                   sqlExtra,
               QStringLiteral("[ServicosWeb]\r\nTempoLimite=2"));
        RegistraServicosLogin();
        mostra();
    }
    QStringList operacoes() const
    {
        QStringList o;
        for (const auto &p : servidor.pedidosDe("/soap"))
            o << operacao(p.corpo);
        o.sort();
        return o;
    }
    void esperaRelatorios()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                return TTransmiteVersaoCliente::getInstancia().isFinished() &&
                       TTransmiteIdBanco::getInstancia().isFinished();
            },
            15000));
    }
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
    QTest::qWait(200);
    EXPECT_TRUE(servidor.pedidos.isEmpty());
    EXPECT_TRUE(identidades().isEmpty());

    loga(QStringLiteral("OPERADOR"), QStringLiteral("1234"));
    ASSERT_TRUE(tela().LoginEfetuado());
    // The login is done while the reports still wait for the service's answer.
    EXPECT_TRUE(TTransmiteVersaoCliente::getInstancia().isRunning() ||
                TTransmiteIdBanco::getInstancia().isRunning());
    EXPECT_TRUE(identidades().startsWith(QStringLiteral("12345678|")));
    EXPECT_EQ(identidades().size(), 9 + 32);
    esperaRelatorios();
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
    prepara(QStringLiteral("INSERT INTO ACESSOS (USUARIO, SISTEMAC, OPCAOMENU, NIVELACESS, EXTENSO) "
                           "VALUES ('OPERADOR', 'CRV', 'FBOLQEL', '1', 'Boleto QEL');\n"));
    const auto clica = [this](const QString &usuario, const QString &senha) {
        mensagens.clear();
        tela().Usuario()->setText(usuario);
        tela().Senha()->setText(senha);
        tela().CodEmpresa()->setText(QStringLiteral("01"));
        TTelaSenha::Ganchos().BtBoletoQelClick(tela());
        return mensagens.textos().join(QLatin1Char('|'));
    };
    EXPECT_EQ(clica(QStringLiteral("OPERADOR"), QString()),
              "Para baixar os boletos é necessário informar todos os dados de acesso ao sistema.");
    const int tentativas = tela().Tentativas();
    EXPECT_EQ(clica(QStringLiteral("OPERADOR"), QStringLiteral("errada")), "Senha inválida!");
    EXPECT_EQ(tela().Tentativas(), tentativas + 1); // a guess counts toward the run's limit
    EXPECT_EQ(clica(QStringLiteral("OPERADOR"), QStringLiteral("1234")),
              "Apenas usuários gerente ou com acesso total a rotina Boleto QEL podem baixar os boletos.");
    EXPECT_EQ(TfrmBolQEL::Instancia(), nullptr);

    internet.setConnected(false);
    EXPECT_THROW(clica(QStringLiteral("GERENTE"), QStringLiteral("1234")), std::exception);
    EXPECT_EQ(TfrmBolQEL::Instancia(), nullptr);
    internet.setConnected(true);

    EXPECT_EQ(clica(QStringLiteral("GERENTE"), QStringLiteral("1234")), QString());
    TfrmBolQEL *janela = TfrmBolQEL::Instancia();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->parentWidget(), &tela());
    EXPECT_EQ(janela->Boletos().CodCliente, "12345678");
    EXPECT_FALSE(janela->Boletos().CgcFilial.isEmpty());
    EXPECT_TRUE(janela->isVisible());
}
