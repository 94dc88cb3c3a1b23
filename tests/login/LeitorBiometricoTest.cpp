/*
 * Tests the two fingerprint reader classes against fake devices. Nitgen does all its capturing
 * inside one ExecutaOperacao call and opens the device for each operation. ZK's ExecutaOperacao
 * only sets a mode, and the reader then acts on each capture the fake engine reports through
 * place. Leituras hooks OnDigitalLida and records, for each event, the message, the reader's
 * Resultado at that moment and the sender. Questions go to the RecordingPresenter, whose queued
 * answers steer enrolment after a mismatch, and ZK errors raised while handling a capture are
 * collected through the error display.
 */
#include "FakeFingerprint.h"
#include "RecordingPresenter.h"

#include "login/TClassNitgenFingerPrint.h"
#include "login/TZKFingerPrint.h"

#include <gtest/gtest.h>

namespace
{

// The question asked after a failed verification, checked with both families.
const QString Pergunta =
    QStringLiteral("Há a necessidade de atualizar as digitais. \rDeseja realizar este procedimento?");

// What each OnDigitalLida brought: the message and the result at that moment.
struct Leituras {
    QStringList mensagens;
    QList<int> resultados;
    QList<QObject *> remetentes;

    // Replaces any earlier OnDigitalLida handler. The lambda refers to this object and to `leitor`
    // by reference, so both must outlive any event the reader still fires.
    void escuta(TSenhaBiometrica &leitor)
    {
        leitor.OnDigitalLida = [this, &leitor](QObject *Sender, const QString &Mensagem) {
            mensagens << Mensagem;
            // Resultado is read as each event fires, not after the operation, which is how one
            // enrolment shows 0, 0 and then 1.
            resultados << leitor.Resultado;
            remetentes << Sender;
        };
    }
};

// Builds an owning collection in the given order; the order matters because identification takes
// the first user that matches.
TColecaoUsuarioBiometrico colecao(const QList<QPair<QString, TDigitais>> &usuarios)
{
    TColecaoUsuarioBiometrico c;
    for (const auto &[nome, digitais] : usuarios) {
        auto u = std::make_unique<TUsuarioBiometrico>();
        u->Usuario = nome;
        u->SetDigitais(digitais);
        c.Add(std::move(u));
    }
    return c;
}

// The three captured templates in slot order, so they can be compared as one list.
QStringList digitais(const TSenhaBiometrica &l)
{
    return {l.Digital1, l.Digital2, l.Digital3};
}

} // namespace

// --- Nitgen: the work happens inside ExecutaOperacao, one capture per opening of the device ---

class NitgenTest : public ::testing::Test
{
protected:
    // Members are built before SetUp runs, so the fakes exist when the reader is made. They are
    // destroyed in reverse order, so the reader goes before the fakes it uses.
    void SetUp() override
    {
        leitor = std::make_unique<TClassNitgenFingerPrint>();
        dispositivo = dispositivos.nitgen;
        leituras.escuta(*leitor);
    }
    // Queues capture results in order; each capture the reader performs takes the next one.
    void captura(const QStringList &dedos)
    {
        for (const QString &d : dedos)
            dispositivo->captures.enqueue(d);
    }

    RecordingPresenter mensagens;
    FakeDevices dispositivos;
    std::unique_ptr<TClassNitgenFingerPrint> leitor;
    FakeNitgen *dispositivo = nullptr;
    Leituras leituras;
};

// Three captures of A: the first two report how many touches remain with Resultado 0, and the
// third succeeds with 1. Each later touch is matched against the one before, which gives two match
// calls, and the mode is back to none at the end.
TEST_F(NitgenTest, EnrolmentTakesThreeCapturesInOneOperation)
{
    captura({QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A")});
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoCadastro);

    EXPECT_EQ(leituras.mensagens, (QStringList{QStringLiteral("Posicione o dedo mais 2 vezes."),
                                               QStringLiteral("Posicione o dedo mais 1 vez."),
                                               QStringLiteral("Captura realizada com sucesso.")}));
    EXPECT_EQ(leituras.resultados, (QList<int>{0, 0, 1}));
    EXPECT_EQ(leituras.remetentes, (QList<QObject *>(3, leitor.get())));
    EXPECT_EQ(digitais(*leitor), (QStringList(3, QStringLiteral("A"))));
    EXPECT_EQ(leitor->Modo, TSenhaBiometrica::ModoNenhum);
    // Each touch was compared with the one before.
    EXPECT_EQ(dispositivo->calls.filter(QStringLiteral("match")),
              (QStringList{QStringLiteral("match A=A"), QStringLiteral("match A=A")}));
}

// B against the previous A fails with Resultado 2 and does not count, so the third capture, A,
// becomes the second accepted touch. The two accepted touches land in Digital2 and Digital3, and
// Digital1 stays empty.
TEST_F(NitgenTest, EnrolmentMismatchKeepsThePreviousTouch)
{
    captura({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")});
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoCadastro);

    EXPECT_EQ(leituras.mensagens, (QStringList{QStringLiteral("Posicione o dedo mais 2 vezes."),
                                               QStringLiteral("Digital não confere com digital anterior."),
                                               QStringLiteral("Posicione o dedo mais 1 vez.")}));
    EXPECT_EQ(leituras.resultados, (QList<int>{0, 2, 0}));
    EXPECT_EQ(digitais(*leitor), (QStringList{QString(), QStringLiteral("A"), QStringLiteral("A")}));
}

// With all three templates empty, the operation opens the device and stops: there is no capture
// call and Resultado is failure.
TEST_F(NitgenTest, VerificationWithoutTemplatesDoesNotCapture)
{
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoConferencia);

    EXPECT_EQ(leituras.mensagens,
              QStringList{QStringLiteral("Não foi encontrado digitais para conferência.")});
    EXPECT_EQ(leitor->Resultado, TSenhaBiometrica::ResultadoFalha);
    EXPECT_EQ(dispositivo->calls, QStringList{QStringLiteral("open")});
}

// Digital1 X misses and Digital2 A matches, so matching stops after two comparisons and Digital3
// is never tried; no question is asked.
TEST_F(NitgenTest, VerificationStopsAtTheFirstMatchingTemplate)
{
    leitor->Digital1 = QStringLiteral("X");
    leitor->Digital2 = QStringLiteral("A");
    leitor->Digital3 = QStringLiteral("A");
    captura({QStringLiteral("A")});
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoConferencia);

    EXPECT_EQ(leituras.mensagens, QStringList{QStringLiteral("Digitais comparadas com sucesso.")});
    EXPECT_EQ(leitor->Resultado, TSenhaBiometrica::ResultadoSucesso);
    EXPECT_EQ(dispositivo->matches, 2);
    EXPECT_TRUE(mensagens.mensagens.isEmpty());
}

// No match asks whether to enrol again: No reports it; Yes enrols at once, inside the same operation.
TEST_F(NitgenTest, VerificationMismatchOffersANewEnrolment)
{
    // First run: No leaves the stored templates as they were. Second run: the mismatching B raises
    // the question, and Yes starts enrolment within the same ExecutaOperacao, taking C three
    // times. The messages end with the three-touch prompt, after the success message.
    leitor->Digital1 = leitor->Digital2 = leitor->Digital3 = QStringLiteral("A");
    captura({QStringLiteral("B")});
    mensagens.responde(msg::Nao);
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoConferencia);
    ASSERT_EQ(mensagens.count(), 1);
    EXPECT_EQ(mensagens.last().texto, Pergunta);
    EXPECT_EQ(mensagens.last().botoes, msg::Sim | msg::Nao);
    EXPECT_EQ(leituras.mensagens, QStringList{QStringLiteral("Digitais não conferem.")});
    EXPECT_EQ(leitor->Resultado, TSenhaBiometrica::ResultadoFalha);
    EXPECT_EQ(digitais(*leitor), (QStringList(3, QStringLiteral("A"))));

    // Cleared and listened to again so that only the second run's events are checked.
    leituras = {};
    leituras.escuta(*leitor);
    captura({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("C")});
    mensagens.responde(msg::Sim);
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoConferencia);
    EXPECT_EQ(leituras.mensagens, (QStringList{QStringLiteral("Posicione o dedo mais 2 vezes."),
                                               QStringLiteral("Posicione o dedo mais 1 vez."),
                                               QStringLiteral("Captura realizada com sucesso."),
                                               QStringLiteral("Posicione o dedo 3 vezes.")}));
    EXPECT_EQ(digitais(*leitor), (QStringList(3, QStringLiteral("C"))));
    EXPECT_EQ(leitor->Resultado, TSenhaBiometrica::ResultadoSucesso);
    EXPECT_EQ(leitor->Modo, TSenhaBiometrica::ModoNenhum);
}

// One capture fills all three slots; the fake records only an open and one capture.
TEST_F(NitgenTest, ReadFillsAllThreeTemplates)
{
    captura({QStringLiteral("A")});
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoLeitura);

    EXPECT_EQ(leituras.mensagens, QStringList{QStringLiteral("Leitura biométrica feita com sucesso.")});
    EXPECT_EQ(leitor->Resultado, TSenhaBiometrica::ResultadoSucesso);
    EXPECT_EQ(digitais(*leitor), (QStringList(3, QStringLiteral("A"))));
    EXPECT_EQ(dispositivo->calls, (QStringList{QStringLiteral("open"), QStringLiteral("capture")}));
}

// A failing capture: its message reaches OnDigitalLida first, then the same text is raised.
TEST_F(NitgenTest, FailingCaptureReportsBeforeRaising)
{
    // The fake's failure makes the capture raise. The device text is wrapped in parentheses and
    // followed by a period, for example "sem sensor" gives "...biométrica.(sem sensor).". That
    // text goes to OnDigitalLida with Resultado 2 and is then thrown as rtl::Exception, and the
    // mode is back to none either way.
    struct Caso {
        quint8 modo;
        QString texto;
    };
    const Caso casos[] = {
        {TSenhaBiometrica::ModoLeitura, QStringLiteral("Erro ao efetuar leitura biométrica.(sem sensor).")},
        {TSenhaBiometrica::ModoCadastro, QStringLiteral("Erro ao efetuar captura biométrica.(sem sensor).")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.modo));
        leituras = {};
        leituras.escuta(*leitor);
        dispositivo->failure = QStringLiteral("sem sensor");
        try {
            leitor->ExecutaOperacao(c.modo);
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), c.texto);
            // value(0) gives an empty string when no event came, so a missing event fails the
            // comparison instead of reading out of range.
            EXPECT_EQ(leituras.mensagens.value(0), c.texto);
            EXPECT_EQ(leituras.resultados.value(0), 2);
        }
        EXPECT_EQ(leitor->Modo, TSenhaBiometrica::ModoNenhum);
    }
}

TEST_F(NitgenTest, DeviceThatDoesNotOpenRunsNothing)
{
    // With openError set, opening fails: AbreDispositivo answers false, ExecutaOperacao does
    // nothing and the queued capture stays unused.
    dispositivo->openError = 3;
    captura({QStringLiteral("A")});
    EXPECT_FALSE(leitor->AbreDispositivo());
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoLeitura);

    EXPECT_TRUE(leituras.mensagens.isEmpty());
    EXPECT_EQ(leitor->Modo, TSenhaBiometrica::ModoNenhum);
    EXPECT_TRUE(leitor->Digital1.isEmpty());
}

// The device is opened per operation: activating opens nothing, reactivating only closes.
TEST_F(NitgenTest, ActivationOpensNothing)
{
    // The two closes come from ReativaLeitor and DesativaLeitor, and AtivaLeitor records nothing.
    // The id and the version come from the fake without any open.
    EXPECT_TRUE(leitor->AtivaLeitor());
    EXPECT_TRUE(leitor->ReativaLeitor());
    EXPECT_TRUE(leitor->DesativaLeitor());
    EXPECT_EQ(dispositivo->calls, (QStringList{QStringLiteral("close"), QStringLiteral("close")}));
    EXPECT_EQ(leitor->getIdDispositivo(), 0);
    EXPECT_EQ(leitor->getVersao(), QStringLiteral("5.2"));
}

// The first user in list order with any stored template matching the capture; the captured templates
// are emptied in every case, so the next identification starts from nothing.
TEST_F(NitgenTest, IdentificationFindsTheFirstUserInOrder)
{
    // Capture A: ANA holds no A, while BIA's Digital2 is A, so BIA is found before CAIO, and the
    // result is a separate object from the collection's item. The next call has nothing captured
    // and finds nobody. Capture Z then finds ANA through her Digital3, and with an empty
    // collection the templates are still emptied.
    const auto usuarios =
        colecao({{QStringLiteral("ANA"), {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")}},
                 {QStringLiteral("BIA"), {QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("Z")}},
                 {QStringLiteral("CAIO"), {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A")}}});
    captura({QStringLiteral("A")});
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoLeitura);

    const auto achado = leitor->IdentificaUsuario(usuarios);
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->Usuario, QStringLiteral("BIA"));
    EXPECT_EQ(achado->Digitais().Digital2, QStringLiteral("A"));
    EXPECT_NE(achado.get(), usuarios.Items(1));
    EXPECT_EQ(digitais(*leitor), QStringList(3, QString()));

    EXPECT_FALSE(leitor->IdentificaUsuario(usuarios));

    captura({QStringLiteral("Z")});
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoLeitura);
    EXPECT_EQ(leitor->IdentificaUsuario(usuarios)->Usuario, QStringLiteral("ANA"));

    captura({QStringLiteral("Z")});
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoLeitura);
    EXPECT_FALSE(leitor->IdentificaUsuario(TColecaoUsuarioBiometrico()));
    EXPECT_EQ(digitais(*leitor), QStringList(3, QString()));
}

TEST_F(NitgenTest, IdentificationFailureStillEmptiesTheTemplates)
{
    // Even when matching raises DeviceError, the captured templates end up empty.
    const auto usuarios =
        colecao({{QStringLiteral("ANA"), {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")}}});
    leitor->Digital1 = leitor->Digital2 = leitor->Digital3 = QStringLiteral("A");
    dispositivo->failure = QStringLiteral("sem sensor");
    EXPECT_THROW(leitor->IdentificaUsuario(usuarios), fingerprint::DeviceError);
    EXPECT_EQ(digitais(*leitor), QStringList(3, QString()));
}

// --- ZK: every capture the device reports performs one step of the pending mode ---

class ZkTest : public ::testing::Test
{
protected:
    // The engine is started first, because captures are handled only while it runs. Errors raised
    // while handling a capture go to the error display, which here collects their texts in erros;
    // TearDown removes it so that the lambda holding this fixture does not outlive it.
    void SetUp() override
    {
        leitor = std::make_unique<TZKFingerPrint>();
        dispositivo = dispositivos.zk;
        leituras.escuta(*leitor);
        ASSERT_TRUE(leitor->AtivaLeitor());
        fingerprint::setErrorDisplay(
            [this](const std::exception &e) { erros << rtl::Exception::messageOf(e); });
    }
    void TearDown() override { fingerprint::setErrorDisplay(nullptr); }

    RecordingPresenter mensagens;
    FakeDevices dispositivos;
    std::unique_ptr<TZKFingerPrint> leitor;
    FakeZk *dispositivo = nullptr;
    Leituras leituras;
    QStringList erros;
};

// With no mode, a capture still fires OnInicioCaptura with the engine as sender, before
// OnDigitalLida. OnDigitalLida then fires with an empty message, and nothing is stored.
TEST_F(ZkTest, CaptureWithoutModeChangesNothing)
{
    int inicios = 0;
    leitor->OnInicioCaptura = [&](QObject *Sender) {
        ++inicios;
        EXPECT_EQ(Sender, dispositivo);
        EXPECT_TRUE(leituras.mensagens.isEmpty());
    };
    dispositivo->place(QStringLiteral("A"));

    EXPECT_EQ(inicios, 1);
    EXPECT_EQ(leituras.mensagens, QStringList{QString()});
    EXPECT_EQ(leituras.remetentes, QList<QObject *>{dispositivo});
    EXPECT_EQ(digitais(*leitor), QStringList(3, QString()));

    // With the engine stopped, a capture is not handled at all.
    leitor->DesativaLeitor();
    dispositivo->place(QStringLiteral("A"));
    EXPECT_EQ(inicios, 1);
    EXPECT_EQ(leituras.mensagens.size(), 1);
}

// Three matching captures enrol and switch to verification: the next capture verifies.
TEST_F(ZkTest, EnrolmentEndsInVerification)
{
    // ExecutaOperacao only sets the mode and the four places do the work. The first three enrol,
    // and the finished enrolment switches to verification, so the fourth capture is checked
    // against the new templates.
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoCadastro);
    for (int i = 0; i < 4; ++i)
        dispositivo->place(QStringLiteral("A"));

    EXPECT_EQ(leituras.mensagens, (QStringList{QStringLiteral("Posicione o dedo mais 2 vezes."),
                                               QStringLiteral("Posicione o dedo mais 1 vez."),
                                               QStringLiteral("Captura realizada com sucesso."),
                                               QStringLiteral("Digitais comparadas com sucesso.")}));
    EXPECT_EQ(leituras.resultados, (QList<int>{0, 0, 1, 1}));
    EXPECT_EQ(leitor->Modo, TSenhaBiometrica::ModoConferencia);
}

// Yes to the question only switches to enrolment: the next three captures enrol.
TEST_F(ZkTest, VerificationMismatchYesEnrolsOnTheNextCaptures)
{
    // A mismatching B with the answer Yes empties the templates and switches to enrolment, which
    // prompts for three touches. The next capture, B, fills Digital3 first.
    leitor->Digital1 = leitor->Digital2 = leitor->Digital3 = QStringLiteral("A");
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoConferencia);
    mensagens.responde(msg::Sim);
    dispositivo->place(QStringLiteral("B"));

    EXPECT_EQ(mensagens.textos(), QStringList{Pergunta});
    EXPECT_EQ(leituras.mensagens, QStringList{QStringLiteral("Posicione o dedo 3 vezes.")});
    EXPECT_EQ(leitor->Modo, TSenhaBiometrica::ModoCadastro);
    EXPECT_EQ(digitais(*leitor), QStringList(3, QString()));

    dispositivo->place(QStringLiteral("B"));
    EXPECT_EQ(leitor->Digital3, QStringLiteral("B"));
}

TEST_F(ZkTest, ReadFillsAllThreeTemplates)
{
    // Read mode stays set, so each capture overwrites all three slots: after A and then B, all
    // three hold B.
    leitor->ExecutaOperacao(TSenhaBiometrica::ModoLeitura);
    dispositivo->place(QStringLiteral("A"));
    dispositivo->place(QStringLiteral("B"));

    EXPECT_EQ(leituras.mensagens, QStringList(2, QStringLiteral("Leitura biomêtrica feita com sucesso.")));
    EXPECT_EQ(digitais(*leitor), QStringList(3, QStringLiteral("B")));
    EXPECT_EQ(leitor->Modo, TSenhaBiometrica::ModoLeitura);
}

// A failing step reports its message through OnDigitalLida, then its error reaches the error display.
TEST_F(ZkTest, FailingCaptureReachesTheErrorDisplay)
{
    // Each case sets its mode and then turns on the fake failure, so that the next capture raises;
    // Digital1 A gives verification something to compare. The expected texts follow "Erro ao
    // efetuar <operation> biomêtrica.(<device text>).". The failure stays set across cases and is
    // only set again to the same text.
    struct Caso {
        quint8 modo;
        QString texto;
    };
    const Caso casos[] = {
        {TSenhaBiometrica::ModoLeitura, QStringLiteral("Erro ao efetuar leitura biomêtrica.(sem sensor).")},
        {TSenhaBiometrica::ModoCadastro, QStringLiteral("Erro ao efetuar captura biomêtrica.(sem sensor).")},
        {TSenhaBiometrica::ModoConferencia,
         QStringLiteral("Erro ao efetuar comparação biomêtrica.(sem sensor).")},
    };
    leitor->Digital1 = QStringLiteral("A");
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.modo));
        leituras = {};
        leituras.escuta(*leitor);
        erros.clear();
        leitor->ExecutaOperacao(c.modo);
        dispositivo->failure = QStringLiteral("sem sensor");
        dispositivo->place(QStringLiteral("A"));
        EXPECT_EQ(leituras.mensagens, QStringList{c.texto});
        EXPECT_EQ(leituras.resultados, QList<int>{2});
        EXPECT_EQ(erros, QStringList{c.texto});
    }
}

// Each stored template against the capture in the same position; nothing captured: nobody, at once.
TEST_F(ZkTest, IdentificationComparesPositionByPosition)
{
    // With nothing captured the answer is null without any match call. With captures A, B and C,
    // ANA's X, A and Z miss the captures in the same slots, while BIA's Digital1 A matches A. The
    // collection's own templates are left unchanged.
    const auto usuarios =
        colecao({{QStringLiteral("ANA"), {QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("Z")}},
                 {QStringLiteral("BIA"), {QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("Z")}}});
    EXPECT_FALSE(leitor->IdentificaUsuario(usuarios));
    EXPECT_EQ(dispositivo->matches, 0);

    leitor->Digital1 = QStringLiteral("A");
    leitor->Digital2 = QStringLiteral("B");
    leitor->Digital3 = QStringLiteral("C");
    const auto achado = leitor->IdentificaUsuario(usuarios);
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->Usuario, QStringLiteral("BIA"));
    EXPECT_EQ(digitais(*leitor), QStringList(3, QString()));
    EXPECT_EQ(usuarios.Items(0)->Digitais().Digital2, QStringLiteral("A"));
}

// While the engine runs: id 0, one device and the fake's version. After DesativaLeitor: -1, 0 and
// an empty version.
TEST_F(ZkTest, DeviceQueriesFollowTheEngine)
{
    EXPECT_EQ(leitor->getIdDispositivo(), 0);
    EXPECT_EQ(leitor->ConsultaDispositivo(), 1);
    EXPECT_EQ(leitor->getVersao(), QStringLiteral("ZK-0001"));
    leitor->DesativaLeitor();
    EXPECT_EQ(leitor->getIdDispositivo(), -1);
    EXPECT_EQ(leitor->ConsultaDispositivo(), 0);
    EXPECT_EQ(leitor->getVersao(), QString());
}

// Activation, deactivation and reactivation over the engine: answers, engine calls and error texts.
TEST_F(ZkTest, ActivationDeactivationAndReactivation)
{
    const QString ativar = QStringLiteral(
        "Erro de comunicação com o leitor biométrico.\rVerifique se o mesmo possui seu respectivo driver "
        "instalado e se está conectado.\rNão será possível ativar o dispositivo.\rErro: sem sensor");
    const QString desativar = QStringLiteral(
        "Erro de comunicação com leitor biométrico.\rVerifique se o mesmo possui seu respectivo driver "
        "instalado e se está conectado.\rNão será possível desativar o dispositivo.\rErro: sem sensor");
    // Each case sets the fake engine's running state, its start answer and the call that raises,
    // then runs one operation and checks the answer, the engine calls and any error text. A start
    // answer of 1 gives false with no error. A raising call gives false with the matching message,
    // ending in "Erro: sem sensor". Reactivation always stops first, even when stopped, and does
    // not start when the stop raises.
    enum Operacao { Ativa, Desativa, Reativa };
    struct Caso {
        const char *nome;
        bool ativo;      // engine running before
        int inicio;      // answer of the engine start
        QString falhaEm; // the engine call that raises
        Operacao operacao;
        bool resposta;
        QStringList chamadas;
        QString erro;
    };
    const QString start = QStringLiteral("start"), stop = QStringLiteral("stop");
    const Caso casos[] = {
        {"active: nothing to open", true, 0, {}, Ativa, true, {}, {}},
        {"stopped: starts", false, 0, {}, Ativa, true, {start}, {}},
        {"start refused", false, 1, {}, Ativa, false, {start}, {}},
        {"start raises", false, 0, start, Ativa, false, {start}, ativar},
        {"stopped: nothing to close", false, 0, {}, Desativa, true, {}, {}},
        {"active: stops", true, 0, {}, Desativa, true, {stop}, {}},
        {"stop raises", true, 0, stop, Desativa, false, {stop}, desativar},
        {"stop then start", true, 0, {}, Reativa, true, {stop, start}, {}},
        {"stops even when stopped", false, 0, {}, Reativa, true, {stop, start}, {}},
        {"start refused again", true, 1, {}, Reativa, false, {stop, start}, {}},
        {"stop raises on reactivation", true, 0, stop, Reativa, false, {stop}, desativar},
        {"start raises on reactivation", true, 0, start, Reativa, false, {stop, start}, ativar},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dispositivo->running = c.ativo;
        dispositivo->startResult = c.inicio;
        dispositivo->calls.clear();
        dispositivo->failOn = c.falhaEm;
        if (!c.falhaEm.isEmpty())
            dispositivo->failure = QStringLiteral("sem sensor");
        QString erro;
        bool resposta = false;
        try {
            // resposta stays false when the call throws, which is what the raising cases expect.
            resposta = c.operacao == Ativa      ? leitor->AtivaLeitor()
                       : c.operacao == Desativa ? leitor->DesativaLeitor()
                                                : leitor->ReativaLeitor();
        } catch (const rtl::Exception &e) {
            erro = e.message();
        }
        EXPECT_EQ(resposta, c.resposta);
        EXPECT_EQ(dispositivo->calls, c.chamadas);
        EXPECT_EQ(erro, c.erro);
        // Cleared after each case so a failure does not leak into the next; running and
        // startResult are set anew by every case.
        dispositivo->failure.clear();
        dispositivo->failOn.clear();
    }
}
