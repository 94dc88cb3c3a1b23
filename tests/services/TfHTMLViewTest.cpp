#include "services/TfHTMLView.h"

#include "BaseErp.h"
#include "framework/TSessao.h"
#include "services/THTMLRecurso.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>

namespace
{

// --- resource addresses ------------------------------------------------------------------------------

TEST(THTMLRecurso, EscapesEveryCharacterButLettersDigitsAndFourSigns)
{
    // Letters, digits, '-', '_' and '.' are kept. Every other character becomes %XX of its
    // Windows-1252 byte, for example ':' gives %3A and 'ó' gives %F3, and a character with no such
    // byte becomes its UTF-8 bytes.
    const struct {
        QString texto, escapado;
    } casos[] = {
        {QStringLiteral("a-b_c.D9"), QStringLiteral("a-b_c.D9")},
        {QStringLiteral("C:\\Arquivos de Programas\\Zirovuzur.exe"),
         QStringLiteral("C%3A%5CArquivos%20de%20Programas%5CZirovuzur.exe")},
        {QStringLiteral("/opt/Rótulos/ção"), QStringLiteral("%2Fopt%2FR%F3tulos%2F%E7%E3o")},
        {QStringLiteral("€#%"), QStringLiteral("%80%23%25")},
        {QStringLiteral("Ā"), QStringLiteral("%C4%80")}, // outside Windows-1252: its UTF-8 bytes
    };
    for (const auto &c : casos)
        EXPECT_EQ(THTMLRecurso::EscapaURL(c.texto), c.escapado) << c.texto.toStdString();
}

TEST(THTMLRecurso, BuildsAndResolvesAddressesOfTheProgramsOwnPages)
{
    // A numeric IdRecurso is written as '#' followed by its number; a named one is written as the
    // name itself.
    EXPECT_EQ(THTMLRecurso::NomeOuNumero(IdRecurso(quint16(23))), QStringLiteral("#23"));
    EXPECT_EQ(THTMLRecurso::NomeOuNumero(QStringLiteral("CODIGOBENEFICIO")),
              QStringLiteral("CODIGOBENEFICIO"));

    // A program path with blanks and accented letters.
    const QString modulo = QStringLiteral("/opt/Meu Programa/zirovúzur");
    const QString semTipo = THTMLRecurso::MontaURL(modulo, QStringLiteral("CODIGOBENEFICIO"));
    EXPECT_EQ(semTipo, QStringLiteral("res://%2Fopt%2FMeu%20Programa%2Fzirov%FAzur/CODIGOBENEFICIO"));
    const QString comTipo = THTMLRecurso::MontaURL(modulo, QStringLiteral("codigobeneficio"), quint16(23));
    EXPECT_EQ(comTipo, QStringLiteral("res://%2Fopt%2FMeu%20Programa%2Fzirov%FAzur/%2323/codigobeneficio"));
    // Resolving ignores the name's letter case and yields the upper-cased name under ':/html/'. It
    // accepts no type or type 23, and refuses type 10.
    EXPECT_EQ(THTMLRecurso::RecursoDaURL(semTipo, modulo), QStringLiteral(":/html/CODIGOBENEFICIO"));
    EXPECT_EQ(THTMLRecurso::RecursoDaURL(comTipo, modulo), QStringLiteral(":/html/CODIGOBENEFICIO"));

    // Only this module, only HTML pages, only plain names.
    EXPECT_EQ(THTMLRecurso::RecursoDaURL(semTipo), QString());
    EXPECT_EQ(THTMLRecurso::RecursoDaURL(THTMLRecurso::MontaURL(modulo, "X", quint16(10)), modulo),
              QString());
    // The escaped '..' and '/' make the name something other than a plain name, so nothing
    // resolves.
    EXPECT_EQ(THTMLRecurso::RecursoDaURL(THTMLRecurso::MontaURL(modulo, "..%2Fetc"), modulo), QString());
    EXPECT_EQ(THTMLRecurso::RecursoDaURL(QStringLiteral("http://exemplo.invalid/CODIGOBENEFICIO"), modulo),
              QString());
    EXPECT_EQ(THTMLRecurso::RecursoDaURL(THTMLRecurso::URLRecurso(QStringLiteral("CodigoBeneficio"))),
              QStringLiteral(":/html/CODIGOBENEFICIO"));

    // An empty module path or an empty IdRecurso throws rather than building an address.
    EXPECT_ANY_THROW(THTMLRecurso::MontaURL(QString(), QStringLiteral("CODIGOBENEFICIO")));
    EXPECT_ANY_THROW(THTMLRecurso::MontaURL(modulo, IdRecurso()));
}

// --- the notice window ----------------------------------------------------------------------------------

TEST(TfHTMLView, ShowsTheBenefitCodePageWithItsPicturesAndNothingFromOutside)
{
    // The two flags are mostraCiencia and exige, in the order the table test below uses.
    TfHTMLView janela(true, true);
    janela.Navega(QStringLiteral("CODIGOBENEFICIO"));
    NavegadorAvisos *b = janela.WebBrowser1();
    EXPECT_TRUE(janela.windowTitle().contains(QStringLiteral("NT2019.001")))
        << janela.windowTitle().toStdString();
    EXPECT_TRUE(b->toPlainText().contains(QStringLiteral("cBenef")));
    EXPECT_FALSE(b->openLinks());
    // Both pictures that the page uses load from the embedded resources as images that decode.
    for (const char *figura : {"codigobeneficio-campo.png", "codigobeneficio-fluxo.png"}) {
        const QVariant dado =
            b->loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(figura)));
        EXPECT_FALSE(QImage::fromData(dado.toByteArray()).isNull()) << figura;
    }
    // Remote URLs, file URLs, qrc paths with '..' or a host, and plain absolute paths all give an
    // invalid QVariant, so the page can show only its own pictures.
    for (const char *fora : {"http://exemplo.invalid/x.png", "file:///etc/hostname", "qrc:/html/../html/x",
                             "qrc://host/html/CODIGOBENEFICIO", "/etc/hostname"})
        EXPECT_FALSE(b->loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(fora))).isValid())
            << fora;

    // Another module's page, or one that does not exist: an empty page.
    b->Navega(QStringLiteral("res://%2Foutro%2Fprograma/CODIGOBENEFICIO"));
    EXPECT_TRUE(b->toPlainText().trimmed().isEmpty());
    janela.Navega(QStringLiteral("NAOEXISTE"));
    EXPECT_TRUE(b->toPlainText().trimmed().isEmpty());
}

class TfHTMLViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FixtureDb::Options o;
        // Both users have empty passwords; ADMIN is also the approver that the lambda reports.
        o.extraSql = QStringLiteral("INSERT INTO CADUSUA (USUARIO, SENHA) VALUES ('ADMIN', '');\n"
                                    "INSERT INTO CADUSUA (USUARIO, SENHA) VALUES ('OPERADOR', '');\n");
        erp = std::make_unique<BaseErp>(o, QStringLiteral("DbQuorian"));
        // PedeLiberacao hands back a settable function. This one counts its calls in pedidos,
        // always names ADMIN as the approver and answers with liberar, which each case sets before
        // showing the window.
        TfHTMLView::PedeLiberacao() = [this](QWidget *, QString &aprovador) {
            ++pedidos;
            aprovador = QStringLiteral("ADMIN");
            return liberar;
        };
    }
    void TearDown() override
    {
        // Reset before the database object goes, so no later test calls a lambda that captures
        // this fixture.
        TfHTMLView::PedeLiberacao() = nullptr;
        TSessao::getInstancia()->setUsuarioLogado(QStringLiteral("(ninguém)"));
        erp.reset();
    }
    QStringList linhasLog()
    {
        const QString l =
            erp->linhas(QStringLiteral("SELECT NOMETAB, CHAVE, ACAO, USUARIO, OBSERVACAO FROM MOVLOG"));
        // The rows come back joined with ';' and their columns with '|'. An empty result must
        // therefore map to an empty list, not to a list holding one empty string.
        return l.isEmpty() ? QStringList() : l.split(QLatin1Char(';'));
    }

    std::unique_ptr<BaseErp> erp;
    // liberar is the lambda's answer; pedidos counts how many times approval was asked.
    bool liberar = false;
    int pedidos = 0;
};

TEST_F(TfHTMLViewTest, OkAndEscFollowTheAcknowledgementAndApprovalRules)
{
    const QString kFavor = QStringLiteral("Favor confirmar que está ciente das informações apresentadas.");
    const QString kObrigatorio =
        QStringLiteral("É obrigatório confirmar a ciência das informações apresentadas.");
    enum Tecla { Ok, Esc };
    enum Liberacao { Nenhuma, Dada, Recusada };
    // Without approval required, OK closes only when ticked and otherwise asks for confirmation,
    // while Esc with the box shown is always refused with kObrigatorio. With approval required and
    // the box ticked, ADMIN closes without a prompt. Any other user is prompted once, and the
    // window closes and logs only if approval is given. With approval required but unticked, both
    // keys just close. Without the box, both keys close.
    const struct {
        const char *nome;
        bool mostraCiencia, exige, marcada;
        const char *usuario;
        Liberacao liberacao;
        Tecla tecla;
        bool fecha;
        QString aviso;
        bool pedeLiberacao, registra;
    } casos[] = {
        {"OK unticked, no approval", true, false, false, "OPERADOR", Nenhuma, Ok, false, kFavor, false,
         false},
        {"Esc unticked, no approval", true, false, false, "OPERADOR", Nenhuma, Esc, false, kObrigatorio,
         false, false},
        {"OK ticked, no approval", true, false, true, "OPERADOR", Nenhuma, Ok, true, {}, false, false},
        {"Esc ticked, no approval", true, false, true, "OPERADOR", Nenhuma, Esc, false, kObrigatorio, false,
         false},
        {"ADMIN ticks: no approval, no log", true, true, true, "ADMIN", Nenhuma, Ok, true, {}, false, false},
        {"approved", true, true, true, "OPERADOR", Dada, Ok, true, {}, true, true},
        {"approval refused", true, true, true, "OPERADOR", Recusada, Ok, false, {}, true, false},
        {"approval required, OK unticked",
         true,
         true,
         false,
         "OPERADOR",
         Nenhuma,
         Ok,
         true,
         {},
         false,
         false},
        {"approval required, Esc", true, true, false, "OPERADOR", Nenhuma, Esc, true, {}, false, false},
        {"no acknowledgement, OK", false, false, false, "OPERADOR", Nenhuma, Ok, true, {}, false, false},
        {"no acknowledgement, Esc", false, true, false, "OPERADOR", Nenhuma, Esc, true, {}, false, false},
    };
    // Each case resets MOVLOG, the messages, the logged user and the lambda's state, so no case
    // sees another case's effects.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        erp->executa(QStringLiteral("DELETE FROM MOVLOG"));
        erp->mensagens.clear();
        TSessao::getInstancia()->setUsuarioLogado(QString::fromLatin1(c.usuario));
        liberar = c.liberacao == Dada;
        pedidos = 0;

        // A new window for each case, destroyed at the end of the iteration.
        TfHTMLView janela(c.mostraCiencia, c.exige);
        janela.Navega(QStringLiteral("CODIGOBENEFICIO"));
        janela.show();
        janela.chkCiencia()->setChecked(c.marcada);
        // Esc is simulated by calling reject directly, the slot that QDialog runs on Escape.
        if (c.tecla == Ok)
            janela.btnOk()->click();
        else
            janela.reject();

        // Closing is read from visibility; the result is checked only once the window is closed,
        // with OK giving Accepted and Esc giving Rejected.
        EXPECT_EQ(!janela.isVisible(), c.fecha);
        if (c.fecha) {
            EXPECT_EQ(janela.result(), c.tecla == Ok ? QDialog::Accepted : QDialog::Rejected);
        }
        EXPECT_EQ(erp->mensagens.textos(), c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
        EXPECT_EQ(pedidos, c.pedeLiberacao ? 1 : 0);
        // The expected row uses the key NT2019001, the logged user and the lambda's approver, with
        // the window's title in the note.
        const QStringList esperado =
            c.registra
                ? QStringList{QStringLiteral("NT2019001|X|Inclusão|OPERADOR|Registrado ciência de informação "
                                             "para ") +
                              janela.windowTitle() +
                              QStringLiteral(" através do login de usuário: OPERADOR e liberação do "
                                             "usuário: ADMIN")}
                : QStringList();
        EXPECT_EQ(linhasLog(), esperado);
    }
}

TEST_F(TfHTMLViewTest, ExibirShowsModallyAndLogsAConfirmationUnderTheGivenKey)
{
    TSessao::getInstancia()->setUsuarioLogado(QStringLiteral("OPERADOR"));
    QString titulo;
    // Exibir runs the window modally, so the clicks are queued on a zero timer that fires inside
    // its event loop; fHTMLView points to the open window there and is null again after Exibir
    // returns.
    auto confirma = [&titulo](bool marca) {
        QTimer::singleShot(0, [&titulo, marca] {
            ASSERT_NE(fHTMLView, nullptr);
            titulo = fHTMLView->windowTitle();
            fHTMLView->chkCiencia()->setChecked(marca);
            fHTMLView->btnOk()->click();
        });
    };
    confirma(true);
    // The last argument is the log key, which is stored upper-cased. Without approval, the note
    // has no approver part.
    TfHTMLView::Exibir(QStringLiteral("CODIGOBENEFICIO"), true, false, QStringLiteral("avisoteste"));
    EXPECT_EQ(fHTMLView, nullptr);
    ASSERT_FALSE(titulo.isEmpty());
    EXPECT_EQ(linhasLog(), QStringList{QStringLiteral("AVISOTESTE|X|Inclusão|OPERADOR|Registrado ciência de "
                                                      "informação para ") +
                                       titulo + QStringLiteral(" através do login de usuário: OPERADOR")});

    // Approval required and no tick: it closes, and nothing is logged under any key.
    erp->executa(QStringLiteral("DELETE FROM MOVLOG"));
    confirma(false);
    TfHTMLView::Exibir(QStringLiteral("CODIGOBENEFICIO"), true, true, QString());
    EXPECT_TRUE(linhasLog().isEmpty());
    EXPECT_EQ(erp->mensagens.count(), 0);
}

} // namespace
