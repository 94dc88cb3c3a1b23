/*
 * Tests the TAtualizarNFe service, which copies a signing program and a fixed list of schema files
 * from a payload tree into a program folder and a schema folder, and then sets a mark in the
 * branch's parameter row. Each test builds an Ambiente with a temporary folder, a copy of the
 * payload, and a fixture database holding the version row, then adds the rows and planted files
 * its case needs. Only after that does it ask Ambiente for the service and call it. Four suites
 * cover the deployment as the parameter rows steer it, non-regular files planted in the folders
 * (run on a worker thread with a timeout), the fixed file list with its payload names, and which
 * dated layout is chosen for a fixed day.
 */
#include "BaseErp.h"
#include "LogCapturado.h"

#include "platform/rtl/Exception.h"
#include "services/TAtualizarNFe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Source payload tree, made by joining string literals at compile time; it is copied into each
// test's folder, so cases may delete, resize or replace payload files without touching the source
// tree.
const QString kPacote = QStringLiteral(ZV_SOURCE_DIR "/tests/services/pacote-nfe");
// File names of the two signing programs; each test builds the target path as the program folder
// plus '/' plus one of them.
const QString kExeNFe = QStringLiteral("QEL_Assinatura_NF-e.exe");
const QString kExeNFCe = QStringLiteral("QEL_Assinatura_NFC-e.exe");

// Returns the contents, or the text "(none)" when the file cannot be opened; so a missing file
// never matches expected contents, but a file missing both before and after the call compares
// equal.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

void escreve(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    // An ASSERT in a void helper returns only from this helper; the failure is still recorded
    // against the running test. Truncate keeps no tail of older, longer contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    f.write(dados);
}

// The branch 01's rows, a payload copy, a schema folder and a signing programs' folder of its own.
class Ambiente
{
public:
    // Members are built in declaration order, so the temporary folder exists before BaseErp. The
    // paths are set in the body because they depend on it.
    Ambiente() : erp(FixtureDb::Options(), QStringLiteral("DbQuorian"))
    {
        pacote = pasta.filePath(QStringLiteral("pacote"));
        xsd = pasta.filePath(QStringLiteral("xsd"));
        assinadores = pasta.filePath(QStringLiteral("programa"));
        QDir().mkpath(xsd);
        QDir().mkpath(assinadores);
        // Walks every file of the payload tree, subfolders included; QFile::copy creates no
        // folders, so each target's parent is made first.
        QDirIterator it(kPacote, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString origem = it.next();
            // The remainder keeps its leading slash, e.g. kPacote + "/TEXT/nfev400" becomes pacote
            // + "/TEXT/nfev400".
            const QString destino = pacote + origem.mid(kPacote.size());
            QDir().mkpath(QFileInfo(destino).absolutePath());
            QFile::copy(origem, destino);
        }
        // The service needs this version row; the MissingVersionTable case drops the table to get
        // the database error.
        erp.executa(QStringLiteral(
            "INSERT INTO VERSAOEXEQEL (VERSAOEXENFE, VERSAOEXENFCE) VALUES ('1.0.0.0', '1.0.0.0')"));
    }

    // A parameter row of the branch: NF-e (text mark) or NFC-e (integer mark).
    void linha(bool nfce, const QString &diretorio, const QVariant &marca)
    {
        // Binds :D and :M by name; a null QVariant stores NULL in ATUALIZOUXSD.
        erp.conexao().execute(
            nfce ? QStringLiteral("INSERT INTO PARANFCE (CODEMPRESA, DIRETORIOXSD, ATUALIZOUXSD) "
                                  "VALUES ('01', :D, :M)")
                 : QStringLiteral("INSERT INTO PARANFE (CODEMPRESA, DIRETORIOXSD, ATUALIZOUXSD) "
                                  "VALUES ('01', :D, :M)"),
            {{QStringLiteral("D"), diretorio}, {QStringLiteral("M"), marca}});
    }

    // Returns "(no column)" when the column is absent, so the case that drops it still compares
    // one stable value before and after; the tests expect a NULL mark to read back as an empty
    // QString.
    QString marca(bool nfce)
    {
        if (!ExisteCampo(&erp.conexao(), nfce ? QStringLiteral("PARANFCE") : QStringLiteral("PARANFE"),
                         QStringLiteral("ATUALIZOUXSD")))
            return QStringLiteral("(no column)");
        return erp.valor(nfce ? QStringLiteral("SELECT ATUALIZOUXSD FROM PARANFCE WHERE CODEMPRESA = '01'")
                              : QStringLiteral("SELECT ATUALIZOUXSD FROM PARANFE WHERE CODEMPRESA = '01'"));
    }

    // The schema folder is not set here; the service takes it from the row's DIRETORIOXSD.
    // assinadores is read now, so a prepara hook that changes it must run first. The fixed day
    // comes through a callable that captures the date by value.
    std::unique_ptr<TAtualizarNFe> atualizador(const QDate &hoje = QDate(2025, 6, 10))
    {
        auto a = std::make_unique<TAtualizarNFe>(&erp.conexao(), QStringLiteral("01"));
        a->setPastaRecursos(pacote);
        a->setPastaAssinadores(assinadores);
        a->setHoje([hoje] { return hoje; });
        return a;
    }

    // The regular files of the schema folder.
    QStringList esquemas() const
    {
        // QDir::System also lists FIFOs and dangling links, and Hidden lists dot files, so planted
        // or leftover entries break the equality checks; folders never appear. Sorting by name
        // matches the sorted expected list.
        return QDir(xsd).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Declared before erp, so it is built first and destroyed last, taking every planted file with
    // it.
    QTemporaryDir pasta;
    BaseErp erp;
    // Set in the constructor; a prepara hook may still point assinadores elsewhere.
    QString pacote, xsd, assinadores;
};

// --- one step of the login on the branch's rows -----------------------------------------------------

enum class Pasta { Existente, Ausente, EmBranco, SemLinha };

struct CasoImplantacao {
    const char *nome;
    bool nfce;
    Pasta pasta;
    const char *marcaAntes; // NULL column when nullptr
    // Passed to AtualizaNFe/AtualizaNFCe; false deploys even over a set mark
    // (MarkIgnoredWhenAsked).
    bool respeitaMarca;
    // Runs after the parameter row is inserted and before the before-state is read; an empty
    // function is skipped.
    std::function<void(Ambiente &)> prepara;
    const char *erro; // "%1": the signing program's path, "%2": the payload folder
    bool grava;       // the program and the schemas written, the mark set
};

// Marks by type: an NF-e mark of "S" or an NFC-e mark of "1" stops the deployment, while NULL, "N"
// or "0" let it run. A run that writes sets "S" or "1".
const CasoImplantacao kCasos[] = {
    {"NFeDeploys", false, Pasta::Existente, nullptr, true, {}, nullptr, true},
    {"NFCeDeploys", true, Pasta::Existente, "0", true, {}, nullptr, true},
    {"NFeMarkRespected", false, Pasta::Existente, "S", true, {}, nullptr, false},
    {"NFCeMarkRespected", true, Pasta::Existente, "1", true, {}, nullptr, false},
    {"NFeMarkOtherText", false, Pasta::Existente, "N", true, {}, nullptr, true},
    {"MarkIgnoredWhenAsked", false, Pasta::Existente, "S", false, {}, nullptr, true},
    {"MissingFolderChangesNothing", false, Pasta::Ausente, nullptr, true, {}, nullptr, false},
    {"BlankFolderChangesNothing", true, Pasta::EmBranco, nullptr, true, {}, nullptr, false},
    {"NoRowChangesNothing", false, Pasta::SemLinha, nullptr, true, {}, nullptr, false},
    {"NoMarkColumnChangesNothing", false, Pasta::Existente, nullptr, true,
     [](Ambiente &a) { a.erp.executa(QStringLiteral("ALTER TABLE PARANFE DROP ATUALIZOUXSD")); }, nullptr,
     false},
    {"ReadOnlySchemaReplaced", false, Pasta::Existente, nullptr, true,
     [](Ambiente &a) {
         // An owner-and-group read-only schema is still expected to hold the new contents
         // afterwards.
         const QString alvo = a.xsd + QStringLiteral("/nfe_v4.00.xsd");
         escreve(alvo, "velho");
         QFile::setPermissions(alvo, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
     },
     nullptr, true},
    {"PlantedLinksReplacedNotFollowed", false, Pasta::Existente, nullptr, true,
     [](Ambiente &a) {
         // The file both links point at; the check after each run requires it still to hold
         // "alheio", and the program path must no longer be a link.
         escreve(a.pasta.filePath(QStringLiteral("alvo")), "alheio");
         QFile::link(a.pasta.filePath(QStringLiteral("alvo")),
                     a.xsd + QStringLiteral("/tiposBasico_v4.00.xsd"));
         QFile::link(a.pasta.filePath(QStringLiteral("alvo")), a.assinadores + QLatin1Char('/') + kExeNFe);
     },
     nullptr, true},
    {"OlderProgramReplaced", true, Pasta::Existente, nullptr, true,
     [](Ambiente &a) { escreve(a.assinadores + QLatin1Char('/') + kExeNFCe, "antigo"); }, nullptr, true},
    {"ProgramThatCannotBeWritten", false, Pasta::Existente, nullptr, true,
     [](Ambiente &a) {
         // The signing programs' folder lies under a plain file: it can be neither made nor written.
         escreve(a.pasta.filePath(QStringLiteral("bloqueio")), "x");
         // Changed before the service is built, so the service gets a folder path that mkpath
         // cannot create.
         a.assinadores = a.pasta.filePath(QStringLiteral("bloqueio/programa"));
     },
     "Falha ao copiar %1 para o diretório.", false},
    {"MissingPayloadFile", false, Pasta::Existente, nullptr, true,
     [](Ambiente &a) { QFile::remove(a.pacote + QStringLiteral("/EXEFILE/NFEEXE")); },
     "Recurso não encontrado: %2/EXEFILE/NFEEXE", false},
    {"MissingPayloadKeepsTheOldProgram", false, Pasta::Existente, nullptr, true,
     [](Ambiente &a) {
         escreve(a.assinadores + QLatin1Char('/') + kExeNFe, "antigo");
         // The old program must outlive a payload that is missing from the start.
         QFile::remove(a.pacote + QStringLiteral("/EXEFILE/NFEEXE"));
     },
     "Recurso não encontrado: %2/EXEFILE/NFEEXE", false},
    // Every payload file is read before any target is written: one that cannot be read, however late
    // in the list, leaves the old program, no schema and no mark.
    {"FifoAsLateSchemaPayload", false, Pasta::Existente, nullptr, true,
     [](Ambiente &a) {
         escreve(a.assinadores + QLatin1Char('/') + kExeNFe, "antigo");
         const QString recurso = a.pacote + QStringLiteral("/TEXT/tiposBasicov400");
         QFile::remove(recurso);
         // A FIFO in place of a late payload; the expected "not found" message shows it is refused
         // rather than read, and no schema or mark may follow.
         ASSERT_EQ(mkfifo(QFile::encodeName(recurso).constData(), 0666), 0);
     },
     "Recurso não encontrado: %2/TEXT/tiposBasicov400", false},
    {"FolderAsLateSchemaPayload", true, Pasta::Existente, nullptr, true,
     [](Ambiente &a) {
         const QString recurso = a.pacote + QStringLiteral("/TEXT/retInutNFev400");
         QFile::remove(recurso);
         // A folder in place of a payload is refused the same way.
         QDir().mkpath(recurso);
     },
     "Recurso não encontrado: %2/TEXT/retInutNFev400", false},
    // All the files are held until the first target is written: together they may hold 64 MB, each
    // one here far less than a single file may.
    {"PayloadsOverTheirTotalBound", false, Pasta::Existente, nullptr, true,
     [](Ambiente &a) {
         escreve(a.assinadores + QLatin1Char('/') + kExeNFe, "antigo");
         // 40 MiB plus 24 MiB is exactly 64 MiB, so with the other payloads the total passes the
         // bound; the expected message names tiposBasicov400, not NFEEXE.
         ASSERT_TRUE(QFile::resize(a.pacote + QStringLiteral("/EXEFILE/NFEEXE"), 40LL * 1024 * 1024));
         ASSERT_TRUE(QFile::resize(a.pacote + QStringLiteral("/TEXT/tiposBasicov400"), 24LL * 1024 * 1024));
     },
     "Recurso não encontrado: %2/TEXT/tiposBasicov400", false},
    {"MissingDatedLayoutPayload", false, Pasta::Existente, nullptr, true,
     [](Ambiente &a) { QFile::remove(a.pacote + QStringLiteral("/TEXT/leiauteNFev4002020006v100")); },
     "Recurso não encontrado: %2/TEXT/leiauteNFev4002020006v100", false},
    {"MissingVersionTable", true, Pasta::Existente, nullptr, true,
     [](Ambiente &a) { a.erp.executa(QStringLiteral("DROP TABLE VERSAOEXEQEL")); },
     "Efetue a atualização da base de dados.", false},
};

class AtualizarNFeTest : public ::testing::TestWithParam<CasoImplantacao>
{
};

// Order matters: row, then hook, then the before-state snapshot, then the service built and
// called, then the after-state compared.
TEST_P(AtualizarNFeTest, DeploysOnceWhereTheRowsSay)
{
    const CasoImplantacao &c = GetParam();
    Ambiente a;
    if (c.pasta != Pasta::SemLinha) {
        // Existente uses the real schema folder, Ausente a path never created, EmBranco three
        // spaces, which the cases expect to be treated as no folder.
        const QString diretorio = c.pasta == Pasta::Existente ? a.xsd
                                  : c.pasta == Pasta::Ausente ? a.pasta.filePath(QStringLiteral("nenhuma"))
                                                              : QStringLiteral("   ");
        a.linha(c.nfce, diretorio, c.marcaAntes ? QVariant(QString::fromLatin1(c.marcaAntes)) : QVariant());
    }
    if (c.prepara)
        c.prepara(a);
    // Snapshots taken after the hook, so planted files count as the state that must survive an
    // unchanged run.
    const QStringList antes = a.esquemas();
    const QString marcaAntes = c.pasta == Pasta::SemLinha ? QString() : a.marca(c.nfce);
    const QString exe = a.assinadores + QLatin1Char('/') + (c.nfce ? kExeNFCe : kExeNFe);
    // Reads "(none)" when no program exists yet.
    const QByteArray exeAntes = le(exe);

    auto atualizador = a.atualizador();
    try {
        if (c.nfce)
            atualizador->AtualizaNFCe(c.respeitaMarca);
        else
            atualizador->AtualizaNFe(c.respeitaMarca);
        // Reached only when the call returns normally, so a case that expects an error fails here.
        EXPECT_EQ(c.erro, nullptr);
    } catch (const rtl::Exception &e) {
        // An unexpected exception ends the test and prints the service's message.
        ASSERT_NE(c.erro, nullptr) << e.message().toStdString();
        EXPECT_EQ(e.message(), QString::fromUtf8(c.erro)
                                   .replace(QStringLiteral("%1"), exe)
                                   .replace(QStringLiteral("%2"), a.pacote));
    }

    if (c.grava) {
        // The fixture payloads hold their own resource name plus a newline, e.g. "NFEEXE\n" or
        // "nfev400\n".
        EXPECT_EQ(le(exe), c.nfce ? QByteArray("NFCEEXE\n") : QByteArray("NFEEXE\n"));
        EXPECT_FALSE(QFileInfo(exe).isSymLink());
        // Exact equality with the sorted list means every listed schema was written and nothing
        // extra, such as a planted link, was left.
        QStringList esperados = TAtualizarNFe::Arquivos();
        esperados.sort();
        EXPECT_EQ(a.esquemas(), esperados);
        EXPECT_EQ(le(a.xsd + QStringLiteral("/nfe_v4.00.xsd")), QByteArray("nfev400\n"));
        EXPECT_EQ(le(a.xsd + QStringLiteral("/vssver.scc")), QByteArray("vssver\n"));
        EXPECT_EQ(a.marca(c.nfce), c.nfce ? QStringLiteral("1") : QStringLiteral("S"));
        // No temporary file stays behind.
        EXPECT_EQ(QDir(a.assinadores)
                      .entryList(QDir::Files | QDir::Hidden)
                      .filter(QRegularExpression(QStringLiteral("^\\."))),
                  QStringList());
    } else {
        EXPECT_EQ(a.esquemas(), antes);
        EXPECT_EQ(le(exe), exeAntes);
        // With no row there is no mark to compare.
        if (c.pasta != Pasta::SemLinha) {
            EXPECT_EQ(a.marca(c.nfce), marcaAntes);
        }
    }
    // A planted link's target is never written.
    if (QFileInfo::exists(a.pasta.filePath(QStringLiteral("alvo")))) {
        EXPECT_EQ(le(a.pasta.filePath(QStringLiteral("alvo"))), QByteArray("alheio"));
    }
}

// Each case's nome becomes the test name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Casos, AtualizarNFeTest, ::testing::ValuesIn(kCasos),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// --- things planted in the folders, which every user may write -------------------------------------

enum class Coisa { Fila, Pasta, LinkParaFila, LinkQuebrado };
// Where the planted thing goes: the NF-e program, the nfe_v4.00.xsd schema, or the NFEEXE payload.
enum class Onde { Programa, Esquema, Recurso };

struct CasoPlantado {
    const char *nome;
    Coisa coisa;
    Onde onde;
};

// Eleven cases; a dangling link is planted only at the program and the schema.
const CasoPlantado kPlantados[] = {
    {"FifoAtProgram", Coisa::Fila, Onde::Programa},
    {"FolderAtProgram", Coisa::Pasta, Onde::Programa},
    {"LinkToFifoAtProgram", Coisa::LinkParaFila, Onde::Programa},
    {"DanglingLinkAtProgram", Coisa::LinkQuebrado, Onde::Programa},
    {"FifoAtSchema", Coisa::Fila, Onde::Esquema},
    {"FolderAtSchema", Coisa::Pasta, Onde::Esquema},
    {"LinkToFifoAtSchema", Coisa::LinkParaFila, Onde::Esquema},
    {"DanglingLinkAtSchema", Coisa::LinkQuebrado, Onde::Esquema},
    {"FifoAsPayload", Coisa::Fila, Onde::Recurso},
    {"FolderAsPayload", Coisa::Pasta, Onde::Recurso},
    {"LinkToFifoAsPayload", Coisa::LinkParaFila, Onde::Recurso},
};

// lstat does not follow links, so a link to a regular file gives false; only an entry that is
// itself a regular file gives true.
bool ehArquivoRegular(const QString &caminho)
{
    struct stat st = {};
    return lstat(QFile::encodeName(caminho).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Also uses lstat, so a link to a folder is not a folder here.
bool ehPasta(const QString &caminho)
{
    struct stat st = {};
    return lstat(QFile::encodeName(caminho).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

class AtualizarNFePlantadoTest : public ::testing::TestWithParam<CasoPlantado>
{
};

// The step runs on a worker thread: a read that blocks on a planted FIFO fails the test instead of
// hanging it (the FIFOs are then opened for writing, which lets the blocked reader go on).
TEST_P(AtualizarNFePlantadoTest, NeverBlocksAndReadsOnlyRegularFiles)
{
    const CasoPlantado &c = GetParam();
    Ambiente a;
    // A NULL mark lets the deployment run.
    a.linha(false, a.xsd, QVariant());
    const QString exe = a.assinadores + QLatin1Char('/') + kExeNFe;
    const QString esquema = a.xsd + QStringLiteral("/nfe_v4.00.xsd");
    const QString recurso = a.pacote + QStringLiteral("/EXEFILE/NFEEXE");
    const QString alvo = c.onde == Onde::Programa ? exe : c.onde == Onde::Esquema ? esquema : recurso;
    // The old program gives the payload cases something that must stay unchanged.
    if (c.onde != Onde::Programa)
        escreve(exe, "antigo");
    QFile::remove(alvo);
    QStringList filas;
    // The ASSERT exits only this lambda; each FIFO made is remembered so it can be released if the
    // step blocks.
    const auto fila = [&](const QString &caminho) {
        ASSERT_EQ(mkfifo(QFile::encodeName(caminho).constData(), 0666), 0) << caminho.toStdString();
        filas << caminho;
    };
    switch (c.coisa) {
    case Coisa::Fila:
        fila(alvo);
        break;
    case Coisa::Pasta:
        // The folder holds a file, so it is not empty.
        QDir().mkpath(alvo);
        escreve(alvo + QStringLiteral("/x"), "x");
        break;
    case Coisa::LinkParaFila:
        // The FIFO sits in the temporary root and only a link to it is planted at the target.
        fila(a.pasta.filePath(QStringLiteral("fila")));
        ASSERT_TRUE(QFile::link(a.pasta.filePath(QStringLiteral("fila")), alvo));
        break;
    case Coisa::LinkQuebrado:
        // Points at "nenhum", which is never created.
        ASSERT_TRUE(QFile::link(a.pasta.filePath(QStringLiteral("nenhum")), alvo));
        break;
    }

    // Captures the log text, which the folder case searches for the target path.
    LogCapturado log;
    auto atualizador = a.atualizador();
    // std::launch::async runs the call on its own thread; the lambda captures by reference and
    // turns any exception into its message, with an empty string meaning success.
    auto passo = std::async(std::launch::async, [&]() -> QString {
        try {
            atualizador->AtualizaNFe(true);
            return QString();
        } catch (const std::exception &e) {
            return rtl::Exception::messageOf(e);
        }
    });
    if (passo.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the deployment blocked on a planted file";
        // A non-blocking open for writing succeeds only when a reader is waiting; opening and
        // closing each FIFO every 200 ms lets a blocked read end, so get() below can return.
        while (passo.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready)
            for (const QString &f : filas)
                if (const int fd = ::open(QFile::encodeName(f).constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
                    ::close(fd);
    }
    // Waits for the worker; it has finished by now.
    const QString erro = passo.get();

    // All three payload cases expect the same message built from the payload path, no schema, the
    // old program and the mark left NULL.
    if (c.onde == Onde::Recurso) {
        // Anything but a regular file is no payload: nothing changes, the old program stays.
        EXPECT_EQ(erro, QStringLiteral("Recurso não encontrado: %1").arg(recurso));
        EXPECT_EQ(le(exe), QByteArray("antigo"));
        EXPECT_EQ(a.esquemas(), QStringList());
        EXPECT_EQ(a.marca(false), QString());
        return;
    }
    EXPECT_EQ(erro, QString());
    QStringList esperados = TAtualizarNFe::Arquivos();
    esperados.sort();
    if (c.coisa == Coisa::Pasta) {
        // A folder cannot give way to a file: it stays, logged; the rest is written and the branch stays
        // unmarked, so a later login places what is missing.
        EXPECT_TRUE(ehPasta(alvo));
        EXPECT_TRUE(LogCapturado::texto().contains(alvo)) << LogCapturado::texto().toStdString();
        EXPECT_EQ(a.marca(false), QString());
        // A folder is not listed by esquemas(), so the expected list drops that one schema name.
        if (c.onde == Onde::Esquema)
            esperados.removeOne(QStringLiteral("nfe_v4.00.xsd"));
    } else {
        EXPECT_TRUE(ehArquivoRegular(alvo));
        EXPECT_EQ(a.marca(false), QStringLiteral("S"));
    }
    // The program is checked unless the program path is the planted folder.
    if (c.onde == Onde::Esquema || c.coisa != Coisa::Pasta) {
        EXPECT_TRUE(ehArquivoRegular(exe));
        EXPECT_EQ(le(exe), QByteArray("NFEEXE\n"));
    }
    // The schema is checked unless the schema path is the planted folder.
    if (c.onde == Onde::Programa || c.coisa != Coisa::Pasta) {
        EXPECT_TRUE(ehArquivoRegular(esquema));
        EXPECT_EQ(le(esquema), QByteArray("nfev400\n"));
    }
    EXPECT_EQ(a.esquemas(), esperados);
}

INSTANTIATE_TEST_SUITE_P(Plantados, AtualizarNFePlantadoTest, ::testing::ValuesIn(kPlantados),
                         [](const auto &caso) { return std::string(caso.param.nome); });

TEST(AtualizarNFeListaTest, WritesTheSeventyFilesInTheirOrder)
{
    const QStringList esperados{"cancNFe_v2.00.xsd",
                                "consCad_v2.00.xsd",
                                "consReciNFe_v2.00.xsd",
                                "consSitNFe_v2.01.xsd",
                                "consStatServ_v2.00.xsd",
                                "e110111_v1.00.xsd",
                                "envEventoCancNFe_v1.00.xsd",
                                "enviNFe_v2.00.xsd",
                                "eventoCancNFe_v1.00.xsd",
                                "inutNFe_v2.00.xsd",
                                "leiauteCancNFe_v2.00.xsd",
                                "leiauteConsSitNFe_v2.01.xsd",
                                "leiauteConsStatServ_v2.00.xsd",
                                "leiauteConsultaCadastro_v2.00.xsd",
                                "leiauteEvento_v1.00.xsd",
                                "leiauteEventoCancNFe_v1.00.xsd",
                                "leiauteInutNFe_v2.00.xsd",
                                "leiauteNFe_v2.00.xsd",
                                "nfe_v2.00.xsd",
                                "procCancNFe_v2.00.xsd",
                                "procEventoCancNFe_v1.00.xsd",
                                "procInutNFe_v2.00.xsd",
                                "procNFe_v2.00.xsd",
                                "retCancNFe_v2.00.xsd",
                                "retConsCad_v2.00.xsd",
                                "retConsReciNFe_v2.00.xsd",
                                "retConsSitNFe_v2.01.xsd",
                                "retConsStatServ_v2.00.xsd",
                                "retEnvEventoCancNFe_v1.00.xsd",
                                "retEnviNFe_v2.00.xsd",
                                "retInutNFe_v2.00.xsd",
                                "tiposBasico_v1.03.xsd",
                                "xmldsig-core-schema_v1.01.xsd",
                                "vssver.scc",
                                "consReciNFe_v3.10.xsd",
                                "consSitNFe_v3.10.xsd",
                                "consStatServ_v3.10.xsd",
                                "enviNFe_v3.10.xsd",
                                "inutNFe_v3.10.xsd",
                                "leiauteConsSitNFe_v3.10.xsd",
                                "leiauteConsStatServ_v3.10.xsd",
                                "leiauteInutNFe_v3.10.xsd",
                                "leiauteNFe_v3.10.xsd",
                                "nfe_v3.10.xsd",
                                "procInutNFe_v3.10.xsd",
                                "procNFe_v3.10.xsd",
                                "retConsReciNFe_v3.10.xsd",
                                "retConsSitNFe_v3.10.xsd",
                                "retConsStatServ_v3.10.xsd",
                                "retEnviNFe_v3.10.xsd",
                                "retInutNFe_v3.10.xsd",
                                "tiposBasico_v3.10.xsd",
                                "consReciNFe_v4.00.xsd",
                                "consSitNFe_v4.00.xsd",
                                "consStatServ_v4.00.xsd",
                                "enviNFe_v4.00.xsd",
                                "inutNFe_v4.00.xsd",
                                "leiauteConsSitNFe_v4.00.xsd",
                                "leiauteConsStatServ_v4.00.xsd",
                                "leiauteInutNFe_v4.00.xsd",
                                "leiauteNFe_v4.00.xsd",
                                "nfe_v4.00.xsd",
                                "procInutNFe_v4.00.xsd",
                                "procNFe_v4.00.xsd",
                                "retConsReciNFe_v4.00.xsd",
                                "retConsSitNFe_v4.00.xsd",
                                "retConsStatServ_v4.00.xsd",
                                "retEnviNFe_v4.00.xsd",
                                "retInutNFe_v4.00.xsd",
                                "tiposBasico_v4.00.xsd"};
    // QStringList equality compares in order, so the write order is checked as well as the names.
    EXPECT_EQ(TAtualizarNFe::Arquivos(), esperados);
    // As both examples show, the payload name drops the ".xsd" extension and removes '_', '.' and
    // '-'.
    EXPECT_EQ(TAtualizarNFe::RecursoDe(QStringLiteral("consSitNFe_v2.01.xsd")),
              QStringLiteral("consSitNFev201"));
    EXPECT_EQ(TAtualizarNFe::RecursoDe(QStringLiteral("xmldsig-core-schema_v1.01.xsd")),
              QStringLiteral("xmldsigcoreschemav101"));
}

// --- the dated replacements, on fixed dates ---------------------------------------------------------

struct CasoData {
    const char *nome;
    bool comParametros; // DATA_NT_2018.005_1.0 2019-04-01, NOTATECNICA_2018.005_1.10 2019-09-02,
                        // branch 01: NF-e 2021-04-05, NFC-e 2022-01-10
    bool nfce;
    QDate hoje;
    const char *leiaute;      // what "leiauteNFe_v4.00.xsd" ends up holding
    const char *consSituacao; // what "leiauteConsSitNFe_v4.00.xsd" ends up holding
};

// Trace for NF-e: before 2019-04-01 the plain layouts; from that date "v100" for the layout and
// "v110" for the status query; from 2019-09-02 "v110"; from the branch's 2021-04-05 "2020006v100".
// NFC-e reads its own branch date, so on 2021-04-05 it still gets "v110". With no rows the newest
// is taken even in 2018.
const CasoData kDatas[] = {
    {"NoParametersTakeTheNewest", false, false, QDate(2018, 1, 1), "leiauteNFev4002020006v100",
     "leiauteConsSitNFev400v110"},
    {"BeforeEveryDate", true, false, QDate(2019, 3, 31), "leiauteNFev400", "leiauteConsSitNFev400"},
    {"FromTheFirstDate", true, false, QDate(2019, 4, 1), "leiauteNFev400v100", "leiauteConsSitNFev400v110"},
    {"FromTheSecondDate", true, false, QDate(2019, 9, 2), "leiauteNFev400v110", "leiauteConsSitNFev400v110"},
    {"FromTheBranchDate", true, false, QDate(2021, 4, 5), "leiauteNFev4002020006v100",
     "leiauteConsSitNFev400v110"},
    {"NFCeTakesItsOwnBranchDate", true, true, QDate(2021, 4, 5), "leiauteNFev400v110",
     "leiauteConsSitNFev400v110"},
    {"NFCeFromItsBranchDate", true, true, QDate(2022, 1, 10), "leiauteNFev4002020006v100",
     "leiauteConsSitNFev400v110"},
};

class AtualizarNFeDatasTest : public ::testing::TestWithParam<CasoData>
{
};

TEST_P(AtualizarNFeDatasTest, ReplacesTheLayoutsFromTheirDates)
{
    const CasoData &c = GetParam();
    Ambiente a;
    if (c.comParametros) {
        // PARADIV holds the dates for all branches, PARADIVEMP those of branch '01'; the NFC-e key
        // has the "_NFCE" suffix.
        a.erp.executa(QStringLiteral("INSERT INTO PARADIV (ID_DESCRICAO, TIPO, CAMPODATE) VALUES "
                                     "('DATA_NT_2018.005_1.0', 'D', '2019-04-01')"));
        a.erp.executa(QStringLiteral("INSERT INTO PARADIV (ID_DESCRICAO, TIPO, CAMPODATE) VALUES "
                                     "('NOTATECNICA_2018.005_1.10', 'D', '2019-09-02')"));
        a.erp.executa(QStringLiteral("INSERT INTO PARADIVEMP (ID_CODEMPRESA, ID_DESCRICAO, TIPO, CAMPODATE) "
                                     "VALUES ('01', 'DATA_NT_2020.006_1.0', 'D', '2021-04-05')"));
        a.erp.executa(QStringLiteral("INSERT INTO PARADIVEMP (ID_CODEMPRESA, ID_DESCRICAO, TIPO, CAMPODATE) "
                                     "VALUES ('01', 'DATA_NT_2020.006_1.0_NFCE', 'D', '2022-01-10')"));
    }
    // Calls AtualizaSchemas directly with the folder and the type, so no parameter row and no mark
    // are involved.
    a.atualizador(c.hoje)->AtualizaSchemas(a.xsd, c.nfce);
    EXPECT_EQ(le(a.xsd + QStringLiteral("/leiauteNFe_v4.00.xsd")), QByteArray(c.leiaute) + '\n');
    EXPECT_EQ(le(a.xsd + QStringLiteral("/leiauteConsSitNFe_v4.00.xsd")), QByteArray(c.consSituacao) + '\n');
    // The v3.10 layout keeps its own payload in every case.
    EXPECT_EQ(le(a.xsd + QStringLiteral("/leiauteNFe_v3.10.xsd")), QByteArray("leiauteNFev310\n"));
}

INSTANTIATE_TEST_SUITE_P(Datas, AtualizarNFeDatasTest, ::testing::ValuesIn(kDatas),
                         [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
