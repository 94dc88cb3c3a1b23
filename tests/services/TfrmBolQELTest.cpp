/*
 * Drives the TfrmBolQEL bill window against the loopback HTTP server of the BaseBoletos fixture. A
 * fixed clock, a scripted file chooser and a recording opener are injected before the window
 * loads. abre answers the list request, shows the window and waits until loading ends or the
 * window has freed itself. Tests then mark rows by clicking the grid and call btnBaixarClick,
 * whose download, unpacking and moving run asynchronously until Baixando turns false. Checks read
 * the queued messages, the requests the server received and the files left in destino. The window
 * is held in a QPointer because failures make it delete itself.
 */
#include "AbridorTeste.h"
#include "BaseBoletos.h"
#include "LogCapturado.h"
#include "ZipTeste.h"

#include "services/TfrmBolQEL.h"

#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QQueue>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>

namespace
{

// The list and download failure texts differ only in the verb, so which constant appears tells
// which request failed.
const QString kFalhaLista = QStringLiteral(
    "Não foi possível consultar os boletos devido a problemas de comunicação com nossos servidores.\r"
    "Tente novamente mais tarde.\r\rCaso o problema persista entre em contato com a Central de Atendimento.");
const QString kFalhaDownload = QStringLiteral(
    "Não foi possível baixar os boletos devido a problemas de comunicação com nossos servidores.\r"
    "Tente novamente mais tarde.\r\rCaso o problema persista entre em contato com a Central de Atendimento.");

// The window over the loopback service, with the fixed clock, a file chooser answering from a queue
// (Cancel when it is empty) and an opener that records the files.
class TfrmBolQELTest : public BaseBoletos
{
protected:
    void SetUp() override
    {
        BaseBoletos::SetUp();
        // A destino folder inside the fixture's temporary pasta serves as the save target in most
        // tests.
        ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("destino")));
        destino = QDir(pasta.path()).filePath(QStringLiteral("destino"));
    }
    void TearDown() override
    {
        // Deleting through data() does nothing once the window has freed itself, because the
        // QPointer is then null.
        delete janela.data();
        BaseBoletos::TearDown();
    }

    // The default list gives three titles out of order; the grid shows them sorted, with '100'
    // first.
    void abre(const QByteArray &listaJson = lista({titulo("300"), titulo("100"), titulo("200")}),
              int status = 200)
    {
        // The answer is registered before the window exists, so the window's first list request
        // already finds it.
        servidor.responde(caminhoLista(), status, listaJson, "application/json");
        criaJanela();
        janela->show();
        // Waits up to 10 s for the list to arrive or for the window to free itself; the zero wait
        // then lets the events queued at the end of loading run.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !janela || !janela->Carregando(); }, 10000));
        QTest::qWait(0);
    }
    void criaJanela()
    {
        // Hooks are set right after construction and before show, so the first request already
        // uses the fixed clock and the injected chooser and opener; PrazoTotal changes only when a
        // test sets prazo.
        janela = new TfrmBolQEL;
        if (prazo > 0)
            janela->Boletos().PrazoTotal = prazo;
        janela->Boletos().CodCliente = QStringLiteral("0042");
        janela->Boletos().CgcFilial = QStringLiteral("12.345.678/0001-90");
        janela->Boletos().Relogio = [] { return agora(); };
        // Records each question as "title|proposal|filter" and answers from escolhas; an empty
        // queue gives an empty string, which the window treats as Cancel.
        janela->EscolheArquivo = [this](QWidget *, const QString &titulo, const QString &proposto,
                                        const QString &filtro) {
            perguntas << titulo + QLatin1Char('|') + proposto + QLatin1Char('|') + filtro;
            return escolhas.isEmpty() ? QString() : escolhas.dequeue();
        };
        // Records every path it is asked to open; abreFunciona decides whether the opening
        // succeeds.
        janela->AbreArquivo = [this](const QString &arquivo) {
            abertos << arquivo;
            return abreFunciona;
        };
        janela->IntervaloAbertura = 0;
    }
    // Clicks the centre of the cell so that the grid's own mouse handling decides; only column 0
    // toggles the mark.
    void clicaMarca(int linha, int coluna = 0)
    {
        QTableView *g = janela->grdTitulosAbertos();
        const QRect r = g->visualRect(g->model()->index(linha, coluna));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Runs the whole download and waits up to 10 s for Baixando to turn false; with a cancelled
    // chooser, the wait ends at once.
    void baixa()
    {
        janela->btnBaixarClick();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !janela->Baixando(); }, 10000));
    }
    // Lists every entry, hidden and system ones included, sorted, so leftovers of any kind show up
    // in the comparisons.
    QStringList em(const QString &caminho) const
    {
        QStringList l =
            QDir(caminho).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        l.sort();
        return l;
    }

    QPointer<TfrmBolQEL> janela;
    QString destino;
    QQueue<QString> escolhas;
    QStringList perguntas, abertos;
    bool abreFunciona = true;
    int prazo = 0; // milliseconds for a whole request; 0: the settings'
};

} // namespace

TEST_F(TfrmBolQELTest, ShowingListsTheBills)
{
    abre();
    ASSERT_TRUE(janela);
    EXPECT_EQ(janela->windowTitle(), "Boletos QEL");
    // The width is a minimum; the height is exact.
    EXPECT_GE(janela->width(), 726);
    EXPECT_EQ(janela->height(), 549);
    QTableView *g = janela->grdTitulosAbertos();
    ASSERT_EQ(g->model()->columnCount(), 6);
    // Each column must be at least its fixed minimum and at least as wide as its header text in
    // the grid's font.
    const int minimos[] = {40, 110, 110, 120, 170, 90};
    for (int c = 0; c < 6; ++c) {
        EXPECT_GE(g->columnWidth(c), minimos[c]);
        EXPECT_GE(g->columnWidth(c),
                  g->fontMetrics().horizontalAdvance(g->model()->headerData(c, Qt::Horizontal).toString()));
    }
    EXPECT_EQ(g->model()->rowCount(), 3);
    EXPECT_EQ(g->model()->index(0, 1).data().toString(), "100");
    EXPECT_FALSE(janela->lblInformacao()->isVisible());
    EXPECT_FALSE(janela->barraDownload()->isVisible());
    // The bar's maximum equals the number of titles listed, three here.
    EXPECT_EQ(janela->barraDownload()->maximum(), 3);
    EXPECT_EQ(janela->imglistGrid().size(), 2);
    EXPECT_EQ(mensagens.count(), 0);
    // Only the list request was sent.
    ASSERT_EQ(servidor.pedidos.size(), 1);
    EXPECT_EQ(servidor.pedidos[0].caminho, caminhoLista());
}

TEST_F(TfrmBolQELTest, AFailedOrEmptyListClosesTheWindowWithItsMessage)
{
    ServidorHttp::Resposta fecha;
    fecha.modo = ServidorHttp::Resposta::Fecha;
    // An empty array gives the no-bills notice. A body that is not an array, a 500 and a title
    // missing a key all give kFalhaLista, and in each case the window frees itself.
    const struct {
        const char *nome;
        int status;
        QByteArray corpo;
        QString mensagem;
    } casos[] = {
        {"empty", 200, "[]", QStringLiteral("Não há boletos disponíveis para baixar no momento!")},
        {"not an array", 200, "{}", kFalhaLista},
        {"500", 500, "[]", kFalhaLista},
        {"missing key", 200, "[{\"coddocto\":\"1\"}]", kFalhaLista},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        abre(c.corpo, c.status);
        ASSERT_TRUE(QTest::qWaitFor([this] { return janela.isNull(); }, 5000)); // freed, no question asked
        ASSERT_EQ(mensagens.count(), 1);
        EXPECT_EQ(mensagens.last().texto, c.mensagem);
    }
    mensagens.clear();
    servidor.responde(caminhoLista(), fecha);
    // Built without criaJanela, so its hooks stay at their defaults; the only thing this case
    // needs is the list request failing through the closing response.
    janela = new TfrmBolQEL;
    janela->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return janela.isNull(); }, 10000));
    EXPECT_EQ(mensagens.textos(), QStringList({kFalhaLista}));
}

TEST_F(TfrmBolQELTest, ClickingTheCheckColumnMarks)
{
    abre();
    clicaMarca(1);
    clicaMarca(2, 3); // another column marks nothing
    // Row 1 is marked once, and the click on column 3 changes nothing; a second click on row 1
    // clears it, so marking toggles.
    EXPECT_EQ(janela->Boletos().QuantidadeMarcada(), 1);
    clicaMarca(1);
    EXPECT_EQ(janela->Boletos().QuantidadeMarcada(), 0);

    // Nothing marked: nothing is asked or downloaded.
    janela->btnBaixarClick();
    // With nothing marked, the chooser is never called and no download starts.
    EXPECT_EQ(mensagens.textos(), QStringList({"Nenhum boleto selecionado!"}));
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_FALSE(janela->Baixando());
}

TEST_F(TfrmBolQELTest, DownloadUnpacksMovesAndOpensTheBoletos)
{
    // The archive holds two top-level pages, a text file and a page in a subfolder; only the
    // top-level .html entries end up in destino.
    servidor.responde(
        caminhoDownload(), 200,
        zipEmMemoria({{"a.html", "novo"}, {"b.html", "b"}, {"leia.txt", "t"}, {"sub/c.html", "c"}}),
        "application/zip");
    // An a.html already in destino is replaced by the downloaded one.
    QFile antigo(QDir(destino).filePath(QStringLiteral("a.html")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();
    abre();
    clicaMarca(0);
    clicaMarca(2);
    // The first choice is a file at the filesystem root, which is refused with a message. The
    // second names "meus boletos" inside destino, and the files land in that choice's folder,
    // destino itself.
    escolhas << QStringLiteral("/BoletosQEL.zip") << QDir(destino).filePath(QStringLiteral("meus boletos"));
    // Answering Yes to the closing question lets the opener run for each moved file.
    mensagens.responde(msg::Sim);

    // btnBaixarClick returns before the answer arrives, so the checks below see the window
    // mid-download.
    janela->btnBaixarClick();
    // While the answer is on its way the window shows the work and stays responsive.
    EXPECT_TRUE(janela->Baixando());
    EXPECT_TRUE(janela->lblInformacao()->isVisible());
    EXPECT_EQ(janela->lblInformacao()->text(), "Baixando Boletos. Aguarde...");
    EXPECT_TRUE(janela->barraDownload()->isVisible());
    EXPECT_FALSE(janela->btnBaixar()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !janela->Baixando(); }, 10000));

    ASSERT_EQ(perguntas.size(), 2); // the root was refused, the question asked again
    // The first proposal is the archive name in the home folder, with a ZIP filter.
    EXPECT_EQ(perguntas[0], "Salvar (Informe o local para salvar o seu boleto)|" +
                                QDir::home().filePath(QStringLiteral("BoletosQEL.zip")) +
                                "|Arquivos ZIP (*.zip)");
    // The working folder's name follows from the fixed clock; after success it must be gone.
    const QString trabalho = QDir(destino).filePath(QStringLiteral("07032025095930"));
    EXPECT_EQ(mensagens.textos(),
              QStringList({QStringLiteral("Não é possível salvar o(s) Boleto(s) na raiz de uma partição.\r"
                                          "Aponte uma outra pasta para o download do(s) Boleto(s)."),
                           "Boleto(s) baixado(s) com sucesso no diretório " + destino +
                               ".\r\rDeseja visualizar o(s) boleto(s)?"}));

    // The request is a single POST whose JSON array lists the marked titles' coddocto in grid
    // order: rows 0 and 2 give '100' and then '300'.
    const auto posts = servidor.pedidosDe(caminhoDownload());
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].metodo, "POST");
    EXPECT_EQ(posts[0].cabecalho("Content-Type"), "application/json;charset=UTF-8");
    const QJsonArray corpo = QJsonDocument::fromJson(posts[0].corpo).array();
    ASSERT_EQ(corpo.size(), 2);
    EXPECT_EQ(corpo[0]["coddocto"].toString(), "100");
    EXPECT_EQ(corpo[1]["coddocto"].toString(), "300");

    // The boletos moved into the chosen folder (the old one replaced); the working folder is gone with
    // the archive and the rest of what it held.
    EXPECT_EQ(em(destino), QStringList({"a.html", "b.html"}));
    QFile a(QDir(destino).filePath(QStringLiteral("a.html")));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "novo");
    EXPECT_FALSE(QFileInfo::exists(trabalho));
    // Each moved file is opened, in order, by its path in destino.
    EXPECT_EQ(abertos, QStringList({QDir(destino).filePath("a.html"), QDir(destino).filePath("b.html")}));

    EXPECT_FALSE(janela->lblInformacao()->isVisible());
    EXPECT_FALSE(janela->barraDownload()->isVisible());
    EXPECT_TRUE(janela->btnBaixar()->isEnabled());
    EXPECT_EQ(janela->barraDownload()->value(), 3);
}

TEST_F(TfrmBolQELTest, DownloadsThatBringNoBoletos)
{
    const QString trabalho = QDir(destino).filePath(QStringLiteral("07032025095930"));
    const QString falhaDownload = QStringLiteral(
        "Não foi possível baixar os boletos devido a problemas de comunicação com nossos servidores.\r"
        "Tente novamente mais tarde.\r\rCaso o problema persista entre em contato com a Central de "
        "Atendimento.");
    const QString semBoletos = QStringLiteral("Não foi possível voltar os arquivos para o diretório "
                                              "original! Motivo: o arquivo recebido não contém boletos.");
    // A stored entry with one byte changed: its CRC no longer matches.
    QByteArray crcRuim = zipEmMemoria({{"a.html", "conteudo do boleto"}}, true);
    // Changes one byte of the stored content so that only the CRC check can catch it. The entry is
    // stored uncompressed, which is what keeps the text findable in the archive's bytes.
    crcRuim[crcRuim.indexOf("conteudo do boleto")] = 'C';
    const QString naoDescompacta = QStringLiteral("*Erro ao descompactar os arquivos!\rMotivo: ");
    // Nothing of what the download wrote stays: neither the archive nor the working folder.
    const struct {
        const char *nome;
        int status;
        QByteArray corpo;
        QString mensagem; // empty: none; "*" prefix: the message starts with the rest
    } casos[] = {
        {"zero bytes", 200, QByteArray(), falhaDownload},
        {"204 without a body", 204, QByteArray(), falhaDownload},
        {"HTTP 500", 500, "erro", falhaDownload},
        {"no page in the archive", 200, zipEmMemoria({{"leia.txt", "t"}, {"sub/", {}, true}}), semBoletos},
        {"not an archive", 200, "isto não é zip", naoDescompacta},
        {"an entry with ..", 200, zipEmMemoria({{"a.html", "a"}, {"../evil.html", "x"}}), naoDescompacta},
        {"an absolute entry", 200, zipEmMemoria({{"a.html", "a"}, {pasta.filePath("abs.html"), "x"}}),
         naoDescompacta},
        {"a link", 200, zipEmMemoria({{"a.html", {}, false, "/etc/passwd"}}), naoDescompacta},
        {"a bad CRC", 200, crcRuim, naoDescompacta},
        {"a bomb over the unpacking cap", 200,
         zipEmMemoria({{"a.html", "a"}, {"b.html", QByteArray(2 * 1024 * 1024, '\0')}}), naoDescompacta},
    };
    // Transport failures give falhaDownload. An archive with no top-level page gives semBoletos.
    // Anything the unpacker refuses gives a message starting with naoDescompacta: data that is not
    // an archive, '..', an absolute path, a link, a bad CRC, or content over the cap.
    abre();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The working folder is removed before each case, so a leftover from one case cannot
        // affect the next.
        QDir(trabalho).removeRecursively();
        mensagens.clear();
        servidor.responde(caminhoDownload(), c.status, c.corpo, "application/zip");
        // The mark survives from case to case, so it is set only the first time.
        if (janela->Boletos().QuantidadeMarcada() == 0)
            clicaMarca(0);
        escolhas << QDir(destino).filePath(QStringLiteral("b.zip"));
        baixa();
        if (c.mensagem.isEmpty())
            EXPECT_EQ(mensagens.count(), 0);
        else if (c.mensagem.startsWith('*'))
            EXPECT_TRUE(mensagens.count() == 1 && mensagens.last().texto.startsWith(c.mensagem.mid(1)))
                << mensagens.textos().join("|").toStdString();
        else
            EXPECT_EQ(mensagens.textos(), QStringList({c.mensagem}));
        // Whatever went wrong, destino stays empty and no entry escaped into pasta.
        EXPECT_EQ(em(destino), QStringList());
        EXPECT_FALSE(QFile::exists(pasta.filePath("evil.html")));
        EXPECT_FALSE(QFile::exists(pasta.filePath("abs.html")));
        EXPECT_TRUE(abertos.isEmpty());
        // The button is enabled again after every failure.
        EXPECT_TRUE(janela->btnBaixar()->isEnabled());
    }
}

TEST_F(TfrmBolQELTest, CancelNoConnectionAndAFailedOpening)
{
    abre();
    clicaMarca(0);
    // escolhas is empty, so the chooser cancels: one question, no request and no file.
    baixa(); // the chooser is cancelled
    EXPECT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(servidor.pedidosDe(caminhoDownload()).isEmpty());
    EXPECT_TRUE(em(destino).isEmpty());

    internet.setConnected(false);
    // With no connection, btnBaixarClick throws before asking where to save.
    EXPECT_THROW(janela->btnBaixarClick(), std::exception);
    EXPECT_EQ(perguntas.size(), 1);
    internet.setConnected(true);

    servidor.responde(caminhoDownload(), 200, zipEmMemoria({{"a.html", "a"}, {"b.html", "b"}}),
                      "application/zip");
    escolhas << QDir(destino).filePath(QStringLiteral("b.zip"));
    mensagens.responde(msg::Sim);
    abreFunciona = false;
    baixa();
    // The first opening fails, so only a.html is tried and the message names that file.
    EXPECT_EQ(abertos.size(), 1); // stops at the first that fails
    EXPECT_EQ(mensagens.last().texto, "Não foi possível abrir o(s) boleto(s)! Motivo: o arquivo " +
                                          QDir(destino).filePath("a.html") + " não pôde ser aberto.");
}

// By default a boleto opens with the desktop's opener, "xdg-open" on PATH, as a file:// URL; without
// one the opening fails.
TEST_F(TfrmBolQELTest, ABoletoOpensWithTheDesktopsOpener)
{
    // A default window keeps its own opener; abridor records what that opener received.
    const TfrmBolQEL padrao;
    const QString boleto = QDir(destino).filePath(QStringLiteral("NF 1.html"));
    AbridorTeste abridor;
    EXPECT_TRUE(padrao.AbreArquivo(boleto));
    EXPECT_EQ(abridor.aberto(), "1|" + QString::fromUtf8(QUrl::fromLocalFile(boleto).toEncoded()));
    abridor.semAbridor();
    // Without an opener, AbreArquivo returns false.
    EXPECT_FALSE(padrao.AbreArquivo(boleto));
}

TEST_F(TfrmBolQELTest, ClosingWithBillsListedAsksFirst)
{
    abre();
    mensagens.responde(msg::Nao);
    // Escape with bills listed asks first; answering No keeps the window alive and shown.
    QTest::keyClick(janela->grdTitulosAbertos(), Qt::Key_Escape);
    QTest::qWait(0);
    ASSERT_TRUE(janela);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(mensagens.textos(), QStringList({"Deseja abortar esta operação?"}));
    // The question offers exactly Yes and No.
    EXPECT_EQ(mensagens.last().botoes, msg::Sim | msg::Nao);

    mensagens.responde(msg::Sim);
    janela->close();
    // After Yes, closing goes ahead and the window frees itself.
    ASSERT_TRUE(QTest::qWaitFor([this] { return janela.isNull(); }, 5000));
}

TEST_F(TfrmBolQELTest, OneWindowAtATimeOwnedByTheLogin)
{
    QWidget dono;
    // Abre parents the window to the given widget and starts loading at once.
    TfrmBolQEL *primeira =
        TfrmBolQEL::Abre(&dono, QStringLiteral("0042"), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(primeira->parentWidget(), &dono);
    EXPECT_TRUE(primeira->Carregando());
    // A second Abre returns the same window, even with a different CgcFilial.
    EXPECT_EQ(TfrmBolQEL::Abre(&dono, QStringLiteral("0042"), QString()), primeira);
    EXPECT_EQ(TfrmBolQEL::Instancia(), primeira);
    delete primeira; // the request under way goes with it
    // Deleting the window clears Instancia, so a later Abre builds a new one.
    EXPECT_EQ(TfrmBolQEL::Instancia(), nullptr);
}

// Answers beyond their bounds end in their request's own message, the window usable (the list's
// closes it): a body just over the cap (the list 64 KB, the archive 256 KB: both well formed), an
// endless body, and a body that comes one byte at a time until the whole request's deadline (1 s here).
TEST_F(TfrmBolQELTest, AnswersBeyondTheirBoundsEndInTheirRequestsMessage)
{
    const qint64 capLista = 64 * 1024, capArquivo = 256 * 1024;
    QByteArray listaGrande = lista({titulo("1")});
    // One title padded with blanks to exactly one byte over 64 KB, which is still valid JSON.
    listaGrande += QByteArray(capLista + 1 - listaGrande.size(), ' ');
    QByteArray zipGrande;
    // The archive's size depends on its content, so the content length is corrected by the
    // remaining difference. The entry is stored, so the archive grows byte for byte with its data.
    // The first pass overshoots by the archive's overhead, and the second pass subtracts exactly
    // that, reaching 256 KB plus one byte. The loop allows up to five passes.
    for (qint64 dados = capArquivo, i = 0; i < 5 && zipGrande.size() != capArquivo + 1; ++i) {
        zipGrande = zipEmMemoria({{"a.html", QByteArray(dados, 'a')}}, true);
        dados += capArquivo + 1 - zipGrande.size();
    }
    ASSERT_EQ(zipGrande.size(), capArquivo + 1);
    const auto resposta = [](ServidorHttp::Resposta::Modo modo, const QByteArray &corpo, qint64 limite) {
        return ServidorHttp::Resposta::com(modo, corpo, limite, "application/json");
    };
    using R = ServidorHttp::Resposta;
    // The third argument of resposta is 0 for the normal bodies, semFim (64 MB) for the endless
    // ones and 100 for the drip.
    const qint64 semFim = qint64(64) * 1024 * 1024;
    const struct {
        const char *nome;
        bool download;
        R resposta;
    } casos[] = {
        {"list: just over the cap", false, resposta(R::Normal, listaGrande, 0)},
        {"list: endless", false, resposta(R::Infinito, "[", semFim)},
        {"list: one byte at a time", false, resposta(R::Gotejando, " ", 100)},
        {"download: just over the cap", true, resposta(R::Normal, zipGrande, 0)},
        {"download: endless", true, resposta(R::Infinito, "PK", semFim)},
        {"download: one byte at a time", true, resposta(R::Gotejando, "P", 100)},
    };
    // A 1000 ms deadline lets the drip cases end well inside the test's 10 s waits.
    prazo = 1000;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        abertos.clear();
        // A failed list frees the window, so every list case builds and shows a new one and
        // expects only kFalhaLista.
        if (!c.download) {
            servidor.responde(caminhoLista(), c.resposta);
            criaJanela();
            janela->show();
            ASSERT_TRUE(QTest::qWaitFor([this] { return janela.isNull(); }, 10000));
            EXPECT_EQ(mensagens.textos(), QStringList({kFalhaLista}));
            continue;
        }
        // Download cases reuse one window, opened again once after the list cases freed theirs.
        if (!janela)
            abre();
        ASSERT_TRUE(janela);
        if (janela->Boletos().QuantidadeMarcada() == 0)
            clicaMarca(0);
        servidor.responde(caminhoDownload(), c.resposta);
        escolhas << QDir(destino).filePath(QStringLiteral("b.zip"));
        baixa();
        EXPECT_EQ(mensagens.textos(), QStringList({kFalhaDownload}));
        EXPECT_EQ(em(destino), QStringList());
        EXPECT_TRUE(abertos.isEmpty());
        EXPECT_TRUE(janela->btnBaixar()->isEnabled());
    }
}

// The working folder's name (date and time) can be foreseen. Whatever stands there already (a link to
// another folder, a folder, a file, a FIFO) is refused and left as it was: nothing is downloaded,
// nothing written through it. The message stays the window's general one; the log says what stood there.
TEST_F(TfrmBolQELTest, APlantedWorkingFolderIsRefused)
{
    // A valid archive is ready, so only the planted entry can stop the download.
    servidor.responde(caminhoDownload(), 200, zipEmMemoria({{"a.html", "a"}}), "application/zip");
    QTemporaryDir fora;
    ASSERT_TRUE(fora.isValid());
    const QString trabalho = QDir(destino).filePath(QStringLiteral("07032025095930"));
    const struct {
        const char *nome;
        std::function<bool()> planta;
    } casos[] = {
        {"a link to another folder", [&] { return QFile::link(fora.path(), trabalho); }},
        {"a link to nothing yet",
         [&] { return QFile::link(fora.filePath(QStringLiteral("novo")), trabalho); }},
        {"a folder", [&] { return QDir().mkdir(trabalho); }},
        {"a file",
         [&] {
             QFile f(trabalho);
             return f.open(QIODevice::WriteOnly);
         }},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(trabalho).constData(), 0600) == 0; }},
    };
    abre();
    clicaMarca(0);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        // The test stops if planting fails, since the case would then prove nothing.
        ASSERT_TRUE(c.planta());
        // Taken before downloading, to check afterwards that the entry's kind did not change.
        const QFileInfo antes(trabalho);
        escolhas << QDir(destino).filePath(QStringLiteral("b.zip"));
        // Captures the log during the download; the log line must name the working folder.
        const LogCapturado log;
        baixa();
        EXPECT_EQ(mensagens.textos(), QStringList({"Houve um problema de comunicação com o servidor QEL."}));
        EXPECT_TRUE(LogCapturado::texto().contains(QStringLiteral("zv.services: boletos QEL: ")) &&
                    LogCapturado::texto().contains(trabalho))
            << LogCapturado::texto().toStdString();
        // No download request is sent.
        EXPECT_TRUE(servidor.pedidosDe(caminhoDownload()).isEmpty());
        // fora stays empty, so nothing was written through a link.
        EXPECT_TRUE(
            QDir(fora.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        const QFileInfo depois(trabalho);
        EXPECT_EQ(depois.isSymLink(), antes.isSymLink());
        EXPECT_EQ(depois.isDir(), antes.isDir());
        // destino holds only the planted entry.
        EXPECT_EQ(em(destino), QStringList({"07032025095930"}));
        EXPECT_TRUE(janela->btnBaixar()->isEnabled());
        // Each plant is removed before the next case: a real folder with rmdir, and a link, file
        // or FIFO with remove.
        if (depois.isDir() && !depois.isSymLink())
            QDir().rmdir(trabalho);
        else
            QFile::remove(trabalho);
    }
}
