/*
 * Tests the boleto download service against the fixture's local HTTP server. The areas covered are
 * the settings read from configuration, the token and the addresses built from it, and loading the
 * JSON list of open bills into the dataset. They also cover building the download body from the
 * marked rows, and unpacking the returned archive into a new working folder before the top-level
 * pages move to the chosen folder. SetUp builds each TBoletosQel with a fixed client code, branch
 * CGC and clock, so tokens and folder names are the same on every run. Requests are started with
 * the Pede methods and awaited by pede before CarregaTitulos reads the response.
 */
#include "BaseBoletos.h"
#include "LogCapturado.h"
#include "ZipTeste.h"

#include "platform/db/Field.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Exception.h"
#include "services/TBoletosQel.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace
{

class TBoletosQelTest : public BaseBoletos
{
protected:
    // Relogio is pinned to the fixture's agora(), so Token and any time-based name repeat on every
    // run. The limits checked in the first test come from the settings in effect when TBoletosQel
    // is constructed.
    void SetUp() override
    {
        BaseBoletos::SetUp();
        boletos = std::make_unique<TBoletosQel>();
        boletos->CodCliente = QStringLiteral("0042");
        boletos->CgcFilial = QStringLiteral("12.345.678/0001-90");
        boletos->Relogio = [] { return agora(); };
    }

    // Spins the Qt event loop until the asynchronous call finishes, for up to ten seconds. On
    // timeout the expectation fails but the response is still returned, so the calling test goes
    // on with whatever the call holds.
    net::Response pede(net::Call *chamada)
    {
        EXPECT_TRUE(QTest::qWaitFor([chamada] { return chamada->isFinished(); }, 10000));
        return chamada->response();
    }
    // Lists with the answer given for the list's path.
    void carrega(int status, const QByteArray &corpo)
    {
        // The given status and body are what the local server answers for the list path, always
        // labelled as JSON. A bad status or body therefore reaches CarregaTitulos as it would from
        // the service.
        servidor.responde(caminhoLista(), status, corpo, "application/json");
        boletos->CarregaTitulos(pede(boletos->PedeTitulos()));
    }
    // Walks the dataset from its first record and joins one field's display text with commas, so a
    // column reads like "100,200,300". The walk leaves the cursor at eof.
    QString coluna(const char *campo) const
    {
        QStringList valores;
        db::DataSet &d = boletos->cdsTitulosAbertos();
        for (d.first(); !d.eof(); d.next())
            valores << d.fieldByName(QString::fromLatin1(campo)).displayText();
        return valores.join(QLatin1Char(','));
    }

    // Rebuilt for each test in SetUp and owned by the fixture.
    std::unique_ptr<TBoletosQel> boletos;
};

} // namespace

// The first values come from the fixture's settings. After Configuracao is pointed at a file that
// does not exist, new instances fall back to an empty base address and the larger built-in limits.
TEST_F(TBoletosQelTest, SettingsGiveTheAddressAndTheTimeOut)
{
    // The fixture server's address with a trailing slash added.
    EXPECT_EQ(boletos->EnderecoBase, servidor.base() + QStringLiteral("/"));
    EXPECT_EQ(boletos->TempoLimite, 2000);
    EXPECT_EQ(boletos->PrazoTotal, 30000);
    EXPECT_EQ(boletos->TamanhoMaximoLista, 64 * 1024);
    EXPECT_EQ(boletos->TamanhoMaximoArquivo, 256 * 1024);
    Configuracao::defineArquivo(pasta.filePath(QStringLiteral("nenhum.ini")));
    EXPECT_EQ(TBoletosQel().EnderecoBase, QString());
    EXPECT_EQ(TBoletosQel().TempoLimite, 30000);
    EXPECT_EQ(TBoletosQel().PrazoTotal, 120000);
    EXPECT_EQ(TBoletosQel().TamanhoMaximoLista, 4 * 1024 * 1024);
    EXPECT_EQ(TBoletosQel().TamanhoMaximoArquivo, 32 * 1024 * 1024);
}

TEST_F(TBoletosQelTest, TokenAndAddresses)
{
    // token() gives the value expected for the pinned clock, and Token must match it byte for
    // byte.
    EXPECT_EQ(boletos->Token().toLatin1(), token());
    boletos->Relogio = [] { return agora().addSecs(31 * 60); }; // 10:29: another hour, another token
    EXPECT_NE(boletos->Token().toLatin1(), token());
    boletos->Relogio = [] { return agora(); };

    // An empty suffix gives the list address and "baixarboletos/" gives the download address. The
    // logs checked below show both ending in the client code and the masked token.
    EXPECT_EQ(boletos->Endereco(QString()).toEncoded(), servidor.base().toUtf8() + caminhoLista());
    EXPECT_EQ(boletos->Endereco(QStringLiteral("baixarboletos/")).toEncoded(),
              servidor.base().toUtf8() + caminhoDownload());
    // The client code is one path segment, whatever it holds.
    boletos->CodCliente = QStringLiteral("00 4/2?x#");
    // Space, slash, question mark and hash are percent-encoded, so the code cannot add segments, a
    // query or a fragment to the address.
    EXPECT_TRUE(boletos->Endereco(QString()).toEncoded().contains("/titulos/00%204%2F2%3Fx%23/"));
    // Only http and https bases are used.
    boletos->EnderecoBase = QStringLiteral("file:///etc");
    // The request fails without reaching the server: no request is recorded.
    EXPECT_FALSE(pede(boletos->PedeTitulos()).ok());
    EXPECT_TRUE(servidor.pedidos.isEmpty());
}

// The token is the service's key: failed requests, logged at debug level, name the address with "***"
// in its place, in the log and in the error text.
TEST_F(TBoletosQelTest, TheTokenReachesNoLogNorErrorText)
{
    const struct {
        const char *nome;
        int status;
    } casos[] = {{"not found", 404}, {"a server error", 500}};
    // Each status is tried on both requests. The list failure comes back as an exception from
    // CarregaTitulos, and the download failure as the response's error text.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QString log, erro;
        {
            // The capture lasts only for this block, so the log text is read before the block
            // ends.
            const LogCapturado captura;
            servidor.responde(caminhoLista(), c.status, "falhou", "text/plain");
            try {
                boletos->CarregaTitulos(pede(boletos->PedeTitulos()));
                ADD_FAILURE() << "no error";
            } catch (const rtl::Exception &e) {
                erro = e.message();
            }
            servidor.responde(caminhoDownload(), c.status, "falhou", "text/plain");
            erro += QLatin1Char('\n') + pede(boletos->PedeBoletos("[]")).error;
            log = LogCapturado::texto();
        }
        EXPECT_TRUE(log.contains(QStringLiteral("zv.net: GET"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("/titulos/0042/***"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("/baixarboletos/0042/***"))) << log.toStdString();
        EXPECT_FALSE(erro.trimmed().isEmpty());
        // Checked without regard to letter case, so the token must not appear in upper or lower
        // case either.
        for (const QString &texto : {log, erro})
            EXPECT_FALSE(texto.contains(QString::fromLatin1(token()), Qt::CaseInsensitive))
                << texto.toStdString();
    }
}

// Rows arrive out of order and are read back sorted by document number. The request carries the
// HTML content type and Accept headers checked here.
TEST_F(TBoletosQelTest, ListIsReadSortedAndTyped)
{
    QJsonObject terceiro = titulo("300", 1234.5);
    terceiro["dt_vencimentoold"] = 45726.5; // a day count: 10/03/2025 12:00
    carrega(200, lista({terceiro, titulo("100"), titulo("200", 7)}));
    ASSERT_EQ(servidor.pedidos.size(), 1);
    const ServidorHttp::Pedido &p = servidor.pedidos[0];
    EXPECT_EQ(p.metodo, "GET");
    EXPECT_EQ(p.caminho, caminhoLista());
    EXPECT_EQ(p.cabecalho("Content-Type"), "text/html");
    EXPECT_EQ(p.cabecalho("Accept"), "text/html, */*");

    EXPECT_EQ(coluna("CODDOCTO"), "100,200,300");
    // Display text uses a decimal comma and a dot as thousands separator, so 10,50, 7,00 and
    // 1.234,50 run together with the joining commas.
    EXPECT_EQ(coluna("VALORDOCTO"), "10,50,7,00,1.234,50");
    // A date shows only the day unless it holds a time of day; the half day in the third row adds
    // 12:00:00.
    EXPECT_EQ(coluna("DT_VENCIMENTOOLD"), "10/03/2025,10/03/2025,10/03/2025 12:00:00");
    EXPECT_EQ(coluna("DT_VENCIMENTO"), "20/03/2025,20/03/2025,20/03/2025");
    // MARCAR is empty on every row after a load, so nothing starts marked.
    EXPECT_EQ(coluna("MARCAR"), ",,");
    EXPECT_EQ(boletos->QuantidadeMarcada(), 0);

    // The grid's six columns, in order, with their titles.
    QStringList titulos;
    db::DataSet &d = boletos->cdsTitulosAbertos();
    // Hidden fields are skipped, so only the grid's columns are listed.
    for (int i = 0; i < d.fieldCount(); ++i)
        if (d.field(i).isVisible())
            titulos << d.field(i).displayLabel();
    EXPECT_EQ(titulos, QStringList({"Baixar?", "Documento", "Vencimento", "Vencimento Atualizado",
                                    "Nosso Numero", "Valor Atualizado"}));
}

// Each bad answer is loaded over a one-row list, so the check proves that a failure empties the
// dataset rather than keeping the earlier rows. Where the fault is in one element, a valid row
// comes before it, so a partly read list is not kept either.
TEST_F(TBoletosQelTest, ListFailuresLeaveItEmpty)
{
    QJsonObject semChave = titulo("2");
    semChave.remove("cepcob");
    QJsonObject dataRuim = titulo("2");
    dataRuim["dt_vencimento"] = "amanhã";
    QJsonObject valorRuim = titulo("2");
    valorRuim["valordocto"] = QJsonArray{1};
    const struct {
        const char *nome;
        int status;
        QByteArray corpo;
    } casos[] = {
        {"not an array", 200, "{\"coddocto\":\"1\"}"},
        {"not JSON", 200, "<html>erro</html>"},
        {"an element that is not an object", 200, "[1]"},
        {"HTTP 500", 500, lista({titulo("1")})},
        {"a missing key", 200, lista({titulo("1"), semChave})},
        {"a date that is no date", 200, lista({titulo("1"), dataRuim})},
        {"a value that is no number", 200, lista({titulo("1"), valorRuim})},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        carrega(200, lista({titulo("9")}));
        ASSERT_EQ(boletos->cdsTitulosAbertos().recordCount(), 1);
        EXPECT_THROW(carrega(c.status, c.corpo), rtl::Exception);
        EXPECT_TRUE(boletos->cdsTitulosAbertos().isEmpty());
    }
    // An empty list is no failure.
    EXPECT_NO_THROW(carrega(200, "[]"));
    EXPECT_TRUE(boletos->cdsTitulosAbertos().isEmpty());
}

// A date sent as a day count must fall within the years 1 to 9999; anything else is no date (and is
// never converted out of range).
TEST_F(TBoletosQelTest, ADayCountOutsideTheCalendarIsNoDate)
{
    // 2958466 is one day past the 2958465.5 accepted at the end of this test.
    for (const double dias : {1e8, -1e8, 1e15, -1e15, 1e300, 2958466.0, -693594.0}) {
        SCOPED_TRACE(dias);
        QJsonObject t = titulo("1");
        t["dt_vencimento"] = dias;
        servidor.responde(caminhoLista(), 200, lista({t}), "application/json");
        // The request is made outside the try, so only CarregaTitulos can throw into the catch.
        const net::Response resposta = pede(boletos->PedeTitulos());
        try {
            boletos->CarregaTitulos(resposta);
            ADD_FAILURE() << "taken as a date";
        } catch (const rtl::Exception &e) {
            // The message names the field that failed to read as a date.
            EXPECT_EQ(e.message(),
                      QStringLiteral("Lista de boletos inválida: \"dt_vencimento\" não é uma data."));
        }
        EXPECT_TRUE(boletos->cdsTitulosAbertos().isEmpty());
    }
    QJsonObject limite = titulo("1");
    limite["dt_vencimento"] = 2958465.5; // 31/12/9999 12:00
    carrega(200, lista({limite}));
    EXPECT_EQ(boletos->cdsTitulosAbertos().fieldByName("DT_VENCIMENTO").asDateTime(),
              QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
}

TEST_F(TBoletosQelTest, DownloadBodyHoldsTheMarkedBillsInTheServicesKeyOrder)
{
    // Marks are toggled by row index in the sorted order, so rows 0 and 2 are documents 100 and
    // 300. Row 1 is toggled twice and ends unmarked.
    carrega(200, lista({titulo("300", 1234.5), titulo("100", 0.1), titulo("200")}));
    boletos->InverteMarca(0); // 100
    boletos->InverteMarca(2); // 300
    boletos->InverteMarca(1);
    boletos->InverteMarca(1); // marked and unmarked again
    EXPECT_EQ(boletos->QuantidadeMarcada(), 2);

    // The body is parsed back to check its contents. The key order is then read from the raw text,
    // because QJsonObject does not keep it.
    const QByteArray corpo = boletos->FMontaJson();
    const QJsonArray a = QJsonDocument::fromJson(corpo).array();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0]["coddocto"].toString(), "100");
    EXPECT_EQ(a[1]["coddocto"].toString(), "300");
    const QJsonObject o = a[1].toObject();
    // Eighteen keys, with valordocto the only number; dates and every other field are sent as
    // strings.
    EXPECT_EQ(o.size(), 18);
    for (auto it = o.begin(); it != o.end(); ++it)
        EXPECT_EQ(it.value().isDouble(), it.key() == QLatin1String("valordocto")) << it.key().toStdString();
    EXPECT_EQ(o["valordocto"].toDouble(), 1234.5);
    // 0.1 arrives as the same double, not as a rounded display text.
    EXPECT_EQ(a[0]["valordocto"].toDouble(), 0.1);
    EXPECT_EQ(o["dt_emissao"].toString(), "01/02/2025");
    EXPECT_EQ(o["dt_vencimento"].toString(), "20/03/2025");
    // The old due date is read from the list but not sent back.
    EXPECT_FALSE(o.contains("dt_vencimentoold"));
    // Quotes, the dash and accented letters survive the JSON round trip.
    EXPECT_EQ(o["nome"].toString(), QString::fromUtf8("DOCES \"DULVIX\" LTDA — AÇÚCAR"));

    // The keys in the service's order, as written.
    QStringList chaves;
    // The text up to the first closing brace is the first object, and its keys are collected in
    // the order written.
    const QString primeiro = QString::fromUtf8(corpo).section(QLatin1Char('}'), 0, 0);
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("\"([a-z_]+)\":")).globalMatch(primeiro);
    while (it.hasNext())
        chaves << it.next().captured(1);
    EXPECT_EQ(chaves,
              QStringList({"codcliente", "nome", "cgccpf", "enderecocob", "bairrocob", "cidade", "estado",
                           "cepcob", "dt_emissao", "dt_vencimento", "nossonumero", "coddocto", "valordocto",
                           "naocobrartarifaboleto", "email", "codempresa", "codbanco", "codcart"}));
}

TEST_F(TBoletosQelTest, FileNamesAndFolders)
{
    const struct {
        const char *escolhido, *arquivo;
    } nomes[] = {
        {"/home/u/boletos", "/home/u/boletos.zip"},         {"/home/u/boletos.ZIP", "/home/u/boletos.ZIP"},
        {"/home/u/boletos.Zip", "/home/u/boletos.Zip"},     {"/home/u/boletos.zip", "/home/u/boletos.zip"},
        {"/home/u/boletos.rar", "/home/u/boletos.rar.zip"}, {"/home/u/zip", "/home/u/zip.zip"},
        {"/home/u/a.zipx", "/home/u/a.zipx.zip"},
    };
    // A zip extension in any letter case is kept as it is. Any other name gets .zip appended,
    // including a .zipx file and a file named zip.
    for (const auto &n : nomes)
        EXPECT_EQ(TBoletosQel::NomeArquivoZip(QString::fromUtf8(n.escolhido)), QString::fromUtf8(n.arquivo));

    // NaRaiz tells whether the path, once .. is resolved, sits directly in the root folder.
    EXPECT_TRUE(TBoletosQel::NaRaiz(QStringLiteral("/BoletosQEL.zip")));
    EXPECT_TRUE(TBoletosQel::NaRaiz(QStringLiteral("/tmp/../BoletosQEL.zip")));
    EXPECT_FALSE(TBoletosQel::NaRaiz(QStringLiteral("/tmp/BoletosQEL.zip")));
    // The name is the day, month, year, hour, minute and second of the clock run together as
    // digits.
    EXPECT_EQ(TBoletosQel::NomePastaTrabalho(agora()), "07032025095930");
}

// The archive is unpacked in a subfolder of the chosen folder and then deleted. Only top-level
// .html files move up, in any letter case, replacing files of the same name. Other files and
// subfolders stay behind in the working folder.
TEST_F(TBoletosQelTest, UnpackingStaysInTheWorkingFolderAndOnlyTopLevelPagesMove)
{
    QDir raiz(pasta.path());
    ASSERT_TRUE(raiz.mkpath(QStringLiteral("escolhida/trabalho")));
    const QString escolhida = raiz.filePath(QStringLiteral("escolhida"));
    const QString trabalho = raiz.filePath(QStringLiteral("escolhida/trabalho"));
    const QString zip = QDir(trabalho).filePath(QStringLiteral("BoletosQEL.zip"));
    ASSERT_TRUE(gravaZip(
        zip,
        {{"a.html", "novo a"}, {"B.HTML", "b"}, {"leia.txt", "t"}, {"sub/", {}, true}, {"sub/c.html", "c"}}));
    QFile antigo(QDir(escolhida).filePath(QStringLiteral("a.html")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();

    TBoletosQel::FDescompacta(zip);
    EXPECT_FALSE(QFile::exists(zip));
    const QStringList movidos = TBoletosQel::PMoveBoletos(trabalho, escolhida);
    // Upper case sorts first, so B.HTML comes before a.html.
    EXPECT_EQ(movidos, QStringList({"B.HTML", "a.html"}));
    QFile a(QDir(escolhida).filePath(QStringLiteral("a.html")));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "novo a"); // the earlier boleto of that name was replaced
    EXPECT_EQ(QDir(trabalho).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"leia.txt", "sub"}));

    // Archives that reach outside their folder are refused whole: nothing is written anywhere.
    const QList<QList<EntradaZip>> maus = {
        {{"bom.html", "b"}, {"../evil.html", "x"}},
        {{"bom.html", "b"}, {raiz.filePath(QStringLiteral("abs.html")), "x"}},
        {{"bom.html", "b"}, {"link.html", {}, false, QStringLiteral("/etc/passwd")}},
    };
    // Each case starts with a fresh folder m holding the archive in m/t. After the refusal, both
    // folders must hold exactly what they held before.
    for (const auto &entradas : maus) {
        const QString outro = raiz.filePath(QStringLiteral("m"));
        QDir(outro).removeRecursively();
        ASSERT_TRUE(raiz.mkpath(QStringLiteral("m/t")));
        const QString mau = outro + QStringLiteral("/t/mau.zip");
        ASSERT_TRUE(gravaZip(mau, entradas));
        // The good entry listed first is not written either, so a refused archive leaves no
        // partial result.
        EXPECT_THROW(TBoletosQel::FDescompacta(mau), rtl::Exception);
        EXPECT_EQ(QDir(outro + QStringLiteral("/t")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"mau.zip"}));
        EXPECT_EQ(QDir(outro).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"t"}));
        EXPECT_FALSE(QFile::exists(raiz.filePath(QStringLiteral("abs.html"))));
    }
}

// The working folder's name (date and time) can be foreseen: whatever stands there already is refused,
// a link is never followed.
TEST_F(TBoletosQelTest, TheWorkingFolderIsCreatedForThisDownloadOnly)
{
    QDir raiz(pasta.path());
    QTemporaryDir fora;
    ASSERT_TRUE(fora.isValid());
    // The name passed in is used as it stands under the given parent.
    const QString criada = TBoletosQel::CriaPastaTrabalho(pasta.path(), QStringLiteral("07032025095930"));
    EXPECT_EQ(criada, raiz.filePath(QStringLiteral("07032025095930")));
    struct stat info {
    };
    // lstat is used rather than stat, so a link standing at that path would show as a link and not
    // as its target.
    ASSERT_EQ(::lstat(QFile::encodeName(criada).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Only the owner may read, write or enter the working folder.
    EXPECT_EQ(info.st_mode & 0777, 0700U);

    ASSERT_TRUE(QFile::link(fora.path(), raiz.filePath(QStringLiteral("link"))));
    ASSERT_TRUE(QFile::link(fora.filePath(QStringLiteral("x")), raiz.filePath(QStringLiteral("solto"))));
    QFile arquivo(raiz.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    // An existing folder, a link to a folder, a dangling link and a plain file of that name all
    // raise an exception.
    for (const char *nome : {"07032025095930", "link", "solto", "arquivo"}) {
        SCOPED_TRACE(nome);
        EXPECT_THROW(TBoletosQel::CriaPastaTrabalho(pasta.path(), QString::fromLatin1(nome)), rtl::Exception);
    }
    // The links are left in place, and nothing was created through them in the outside folder.
    EXPECT_TRUE(QFileInfo(raiz.filePath(QStringLiteral("link"))).isSymLink());
    EXPECT_TRUE(QFileInfo(raiz.filePath(QStringLiteral("solto"))).isSymLink());
    EXPECT_TRUE(
        QDir(fora.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

// A boleto the user downloads is a new file of the user's: its permissions follow the umask, never the
// archive's (0600, 0777, 0400 here).
TEST_F(TBoletosQelTest, MovedBoletosFollowTheUsersUmask)
{
    QDir raiz(pasta.path());
    // The umask is process-wide, so it is set only around the work and put back before any
    // assertion can end the test early.
    for (const mode_t mascara : {mode_t(022), mode_t(027), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(mascara);
        const QString escolhida = raiz.filePath(QStringLiteral("escolhida%1").arg(mascara));
        ASSERT_TRUE(raiz.mkpath(escolhida));
        const mode_t anterior = ::umask(mascara);
        const QString trabalho = TBoletosQel::CriaPastaTrabalho(escolhida, QStringLiteral("t"));
        const QString zip = QDir(trabalho).filePath(QStringLiteral("b.zip"));
        const bool gravou = gravaZip(zip, {{"a.html", "a", false, {}, 0600},
                                           {"b.html", "b", false, {}, 0777},
                                           {"c.html", "c", false, {}, 0400}});
        QStringList movidos;
        // Exceptions are caught here so that the umask is always restored.
        try {
            TBoletosQel::FDescompacta(zip);
            movidos = TBoletosQel::PMoveBoletos(trabalho, escolhida);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        ::umask(anterior);
        ASSERT_TRUE(gravou);
        EXPECT_EQ(movidos, QStringList({"a.html", "b.html", "c.html"}));
        for (const QString &nome : movidos) {
            struct stat info {
            };
            ASSERT_EQ(::stat(QFile::encodeName(QDir(escolhida).filePath(nome)).constData(), &info), 0);
            // With umask 027 each file comes out 0640, whatever mode its archive entry carried.
            EXPECT_EQ(info.st_mode & 07777, 0666 & ~mascara) << nome.toStdString();
        }
    }
}
