/*
 * Tests the TConexao singleton in two groups. The first reads connection parameters from files in
 * a temporary program folder, from an explicitly given environment and from the alias file. It
 * checks which source wins, how user and password are decrypted or defaulted, that failures name
 * their cause without a secret, and that a settings file that is a FIFO, too large or a folder is
 * refused without blocking. The second opens a Firebird fixture database once per suite and points
 * the singleton at it through the environment, checking reconnection, transaction id rules and
 * given or injected connections. Every test resets the singleton and the alias path afterwards.
 */
#include "framework/TConexao.h"

#include "ErrorText.h"
#include "FixtureDb.h"
#include "SemBloquear.h"
#include "framework/Configuracao.h"
#include "framework/TCriptografia.h"
#include "platform/db/AliasFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace
{

// The administrator password written to the test settings file; cases where no source gives a
// password expect it.
const QString kAdm = QStringLiteral("senha-adm");

// ASSERT inside a void helper ends only the helper, so a failed open leaves the calling test
// running without the file.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Starts from an empty environment, so only the listed variables exist and the process's own
// environment never reaches TConexao.
QProcessEnvironment env(const QList<QPair<QString, QString>> &vars)
{
    QProcessEnvironment e;
    for (const auto &[name, value] : vars)
        e.insert(name, value);
    return e;
}

// Installation settings of the tests: the administrator password and the descrambler key.
class TestSettings
{
public:
    void SetUp()
    {
        dir = std::make_unique<QTemporaryDir>();
        // The settings file holds the administrator password and the key the decryption helper
        // uses.
        writeFile(dir->filePath(QStringLiteral("Zirovuzur.ini")),
                  "[Banco]\nSenhaAdministrador=" + kAdm.toUtf8() +
                      "\n[Criptografia]\nChaveConfiguracao=QWERTY\n");
        Configuracao::defineArquivo(dir->filePath(QStringLiteral("Zirovuzur.ini")));
    }
    void TearDown()
    {
        // The settings path is cleared before the folder is deleted, so Configuracao never points
        // at a removed file.
        Configuracao::defineArquivo(QString());
        dir.reset();
    }
    std::unique_ptr<QTemporaryDir> dir;
};

class TConexaoSettings : public ::testing::Test
{
protected:
    // Written once for the suite; TConexaoDb calls these too, so its tests read the same settings.
    static void SetUpTestSuite() { settings.SetUp(); }
    static void TearDownTestSuite() { settings.TearDown(); }
    void TearDown() override
    {
        // Each test ends with a fresh singleton and no alias path, so cached parameters or a
        // connection never carry over.
        TConexao::resetInstancia();
        db::AliasFile::setPath(QString());
    }
    static TestSettings settings;
};
TestSettings TConexaoSettings::settings;

// Expected user names and passwords are computed through the same decryption the code under test
// uses, not written out.
QString d(const QString &scrambled)
{
    return TCriptografia().Descriptografa(scrambled);
}

} // namespace

TEST_F(TConexaoSettings, SourcesInTheirOrderOfPrecedence)
{
    const QString u1 = QStringLiteral("4F1A3C2B"), s1 = QStringLiteral("7E0D5A19");
    // These guards make sure decryption changes the values, so a case expecting d(u1) could not
    // pass on the raw text.
    ASSERT_FALSE(d(u1).isEmpty());
    ASSERT_NE(d(u1), u1);
    ASSERT_FALSE(d(s1).isEmpty());

    // Every value carries surrounding blanks or a tab, which the first row expects trimmed.
    const QList<QPair<QString, QString>> all = {{"CAMINHOBANCOQUORIAN", " /db/env.fdb "},
                                                {"USUARIOBANCOQUORIAN", " joao "},
                                                {"SENHABANCOQUORIAN", "\tsenha1 "}};
    // The blank password leaves this set incomplete, so none of the three is used: the path comes
    // from the alias file, user and password fall back to SYSDBA and the settings password, and
    // the alias file's USER NAME is not taken.
    const QList<QPair<QString, QString>> two = {
        {"CAMINHOBANCOQUORIAN", "/db/env.fdb"}, {"USUARIOBANCOQUORIAN", "joao"}, {"SENHABANCOQUORIAN", "  "}};
    const QByteArray alias = "[Quorian]\nSERVER NAME=/db/alias.fdb\nUSER NAME=OUTRO\n";
    // The rows show the order: Caminho.ini replaces the environment, DATABASENF first and
    // DATABASEESTOQUE otherwise, with decrypted credentials and missing keys left empty.
    // Caminho.Dir is read only without Caminho.ini, its first line giving the path with default
    // credentials. File names, sections and keys match in any case.
    struct Row {
        const char *name;
        QList<QPair<QString, QString>> vars;
        QList<QPair<QString, QByteArray>> files; // "Aliases.ini" is the alias file
        TConexao::Parametros expected;
    } rows[] = {
        {"environment only, trimmed", all, {{"Aliases.ini", alias}}, {"/db/env.fdb", "joao", "senha1"}},
        {"two of three variables are ignored",
         two,
         {{"Aliases.ini", alias}},
         {"/db/alias.fdb", "SYSDBA", kAdm}},
        {"Caminho.ini without DATABASENF gives DATABASEESTOQUE",
         all,
         {{"Caminho.ini",
           "[DATABASEESTOQUE]\nCaminho=/db/estoque.fdb\nUsuario=" + u1.toUtf8() + "\nSenha=" + s1.toUtf8()}},
         {"/db/estoque.fdb", d(u1), d(s1)}},
        {"Caminho.ini replaces the environment even where keys are missing",
         all,
         {{"Caminho.ini", "[DATABASENF]\nCaminho=/db/nf.fdb\n[DATABASEESTOQUE]\nUsuario=X\n"}},
         {"/db/nf.fdb", "", ""}},
        {"with Caminho.ini, Caminho.Dir is not read",
         all,
         {{"Caminho.ini",
           "[DATABASENF]\nCaminho=/db/nf.fdb\nUsuario=" + u1.toUtf8() + "\nSenha=" + s1.toUtf8()},
          {"Caminho.Dir", "/db/dir.fdb\n"}},
         {"/db/nf.fdb", d(u1), d(s1)}},
        {"Caminho.Dir whatever the case of its name",
         all,
         {{"CAMINHO.DIR", "/db/dir.fdb\r\n/db/other.fdb\r\n"}, {"Aliases.ini", alias}},
         {"/db/dir.fdb", "SYSDBA", kAdm}},
        {"caminho.INI whatever the case of sections and keys",
         {},
         {{"caminho.INI", "[databasenf]\ncaminho=/db/nf.fdb\n"}},
         {"/db/nf.fdb", "", ""}},
        {"Quorian.ini with a blank Senha",
         all,
         {{"Quorian.ini", "[Conexao]\nUsuario=" + u1.toUtf8() + "\nSenha=  \n"}},
         {"/db/env.fdb", d(u1), kAdm}},
        {"Quorian.ini with a blank Usuario",
         all,
         {{"quorian.ini", "[Conexao]\nSenha=" + s1.toUtf8()}},
         {"/db/env.fdb", "SYSDBA", d(s1)}},
        {"QuorianCheckout.ini over everything",
         all,
         {{"Quorian.ini", "[Conexao]\nUsuario=" + u1.toUtf8()},
          {"QuorianCheckout.ini", "[CONEXAO]\nCaminho=srv:/db/c.fdb\nUsuario=\nSenha=097098099\n"}},
         {"srv:/db/c.fdb", "SYSDBA", "cba"}},
        {"QuorianCheckout.ini Senha not a multiple of three",
         all,
         {{"QuorianCheckout.ini", "[CONEXAO]\nCaminho=/db/c.fdb\nUsuario=maria\nSenha=0970981\n"}},
         {"/db/c.fdb", "maria", "ba"}},
        {"QuorianCheckout.ini with a blank Senha",
         all,
         {{"QuorianCheckout.ini", "[CONEXAO]\nCaminho=/db/c.fdb\nUsuario=maria\n"}},
         {"/db/c.fdb", "maria", kAdm}},
    };
    // Quorian.ini gives decrypted user and password over the environment's path, a blank one
    // taking the default. QuorianCheckout.ini beats everything: its Senha is read in three-digit
    // groups with a trailing short group dropped, so seven digits give two characters, and a blank
    // user or password takes the default.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        // Each row gets its own folder and alias path, so no file written for one row is seen by
        // another.
        db::AliasFile::setPath(folder.filePath(QStringLiteral("Aliases.ini")));
        for (const auto &[name, content] : row.files)
            writeFile(folder.filePath(name), content);
        // Folder and environment are passed in, so the row's files and variables are the whole
        // input and no singleton is involved.
        const TConexao::Parametros p = TConexao::LeParametros(folder.path(), env(row.vars));
        EXPECT_EQ(p.caminho, row.expected.caminho);
        EXPECT_EQ(p.usuario, row.expected.usuario);
        EXPECT_EQ(p.senha, row.expected.senha);
    }
}

TEST_F(TConexaoSettings, FailuresNameTheirCauseButNoSecret)
{
    // Reading failures and opening failures have their own prefixes, and the cause must follow the
    // prefix.
    const QString reading = QStringLiteral("Não foi possível conectar ao banco de dados. \r");
    const QString opening =
        QStringLiteral("Ocorreu um erro ao ao tentar comunicar com o banco de dados.\rMotivo: ");
    // A Senha group that is not digits fails while reading, as does having no source and no alias
    // file; a path that cannot be opened fails at opening. Where a secret was given, it must not
    // appear in the message.
    struct Row {
        const char *name;
        QList<QPair<QString, QString>> vars;
        QList<QPair<QString, QByteArray>> files;
        QString prefix;
        QString secret;
    } rows[] = {
        {"a group that is not a number",
         {},
         {{"QuorianCheckout.ini", "[CONEXAO]\nCaminho=/db/c.fdb\nUsuario=maria\nSenha=09x098\n"}},
         reading,
         "09x098"},
        {"no source at all: the alias is missing", {}, {}, reading, QString()},
        {"the database cannot be opened",
         {{"CAMINHOBANCOQUORIAN", "/nonexistent/zv/base.fdb"},
          {"USUARIOBANCOQUORIAN", "SYSDBA"},
          {"SENHABANCOQUORIAN", "segredo-123"}},
         {},
         opening,
         "segredo-123"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        db::AliasFile::setPath(folder.filePath(QStringLiteral("Aliases.ini")));
        for (const auto &[name, content] : row.files)
            writeFile(folder.filePath(name), content);
        // The singleton is reset and given the row's folder and environment before getInstancia,
        // so its connection is made from this row's inputs.
        TConexao::resetInstancia();
        TConexao::setPastaPrograma(folder.path());
        TConexao::setAmbiente(env(row.vars));
        // errorOf gives the text of what the call threw, checked here only by prefix, length and
        // absence of the secret.
        const QString message = errorOf([] { TConexao::getInstancia()->getConexao(); });
        EXPECT_TRUE(message.startsWith(row.prefix)) << message.toStdString();
        EXPECT_GT(message.length(), row.prefix.length());
        if (!row.secret.isEmpty()) {
            EXPECT_FALSE(message.contains(row.secret)) << message.toStdString();
        }
    }
}

// A settings file there that is no regular file up to the most (a FIFO, one over the most) is refused at
// once, naming it and why; a folder at the name of a file of the program's folder is passed over, and one at
// the alias file's path is refused.
TEST_F(TConexaoSettings, AFileThatCannotBeReadIsRefusedAtOnce)
{
    // Fila is a FIFO, Grande a regular file one byte over rtl::kMaxSettingsFileSize, Pasta a
    // folder at the file's name.
    enum class Tipo { Fila, Grande, Pasta };
    for (const char *arquivo :
         {"Caminho.ini", "Caminho.Dir", "Quorian.ini", "QuorianCheckout.ini", "Aliases.ini"})
        for (const Tipo tipo : {Tipo::Fila, Tipo::Grande, Tipo::Pasta}) {
            SCOPED_TRACE(std::string(arquivo) + " " + std::to_string(int(tipo)));
            QTemporaryDir folder;
            db::AliasFile::setPath(folder.filePath(QStringLiteral("Aliases.ini")));
            const QString path = folder.filePath(QString::fromLatin1(arquivo));
            // The alias file is written unless it is the one under test, so a missing alias cannot
            // stand in for the refusal being checked.
            if (path != db::AliasFile::path())
                writeFile(db::AliasFile::path(), "[Quorian]\nSERVER NAME=/db/alias.fdb\n");
            switch (tipo) {
            case Tipo::Fila:
                // Opening a FIFO for reading waits for a writer, so a reader that opened it before
                // checking its kind would hang here.
                ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0666), 0);
                break;
            case Tipo::Grande: {
                writeFile(path, "[Conexao]\n");
                QFile f(path);
                ASSERT_TRUE(f.resize(rtl::kMaxSettingsFileSize + 1));
                break;
            }
            case Tipo::Pasta:
                ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(arquivo)));
                break;
            }
            QString message;
            // semBloquear must report that the read ended rather than hung on the path; errorOf
            // yields "(no error)" when nothing was thrown.
            EXPECT_TRUE(semBloquear(
                [&] { message = errorOf([&] { TConexao::LeParametros(folder.path(), env({})); }); }, path))
                << "blocked";
            // A folder at the name of a program-folder file is passed over and the alias file
            // supplies the path, so nothing is thrown.
            if (tipo == Tipo::Pasta && path != db::AliasFile::path()) {
                EXPECT_EQ(message, QStringLiteral("(no error)"));
                continue;
            }
            if (tipo == Tipo::Pasta) { // passed over: no alias file
                EXPECT_EQ(message, db::AliasFile::notFoundMessage());
                continue;
            }
            // FIFOs and oversized files are refused by full path, with the reason.
            EXPECT_EQ(message,
                      QStringLiteral("O arquivo \"%1\" foi recusado: %2.")
                          .arg(path, tipo == Tipo::Grande ? QStringLiteral("tem mais de 1024 KB")
                                                          : QStringLiteral("não é um arquivo comum")));
        }
}

namespace
{

// Same settings as TConexaoSettings plus a fixture database shared by the whole suite, with table
// TESTE_CONEXAO created once.
class TConexaoDb : public TConexaoSettings
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite's settings are written before the fixture opens and removed only after
        // the fixture is deleted.
        TConexaoSettings::SetUpTestSuite();
        fixture = new FixtureDb();
        fixture->connection().executeDirect(
            QStringLiteral("CREATE TABLE TESTE_CONEXAO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))"));
    }
    static void TearDownTestSuite()
    {
        delete fixture;
        fixture = nullptr;
        TConexaoSettings::TearDownTestSuite();
    }
    void SetUp() override
    {
        // Emptied through the fixture's own connection so every test starts with no committed
        // rows.
        fixture->connection().execute(QStringLiteral("DELETE FROM TESTE_CONEXAO"));
        pointAtFixture();
    }
    void pointAtFixture()
    {
        TConexao::resetInstancia();
        // An empty program folder means no settings files, so the three variables decide where the
        // singleton connects.
        TConexao::setPastaPrograma(emptyFolder.path());
        TConexao::setAmbiente(env({{"CAMINHOBANCOQUORIAN", fixture->path()},
                                   {"USUARIOBANCOQUORIAN", "SYSDBA"},
                                   {"SENHABANCOQUORIAN", "masterkey"}}));
    }
    // Rows of TESTE_CONEXAO as another attachment sees them (committed work only).
    static int committedRows()
    {
        db::SqlQuery q(&fixture->connection());
        q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM TESTE_CONEXAO"));
        q.open();
        return q.fieldByName(QStringLiteral("N")).asInteger();
    }
    // CURRENT_CONNECTION read through cn gives that attachment's id, used to target it and to tell
    // a new attachment from the old.
    static int attachmentId(db::Connection *cn)
    {
        db::SqlQuery q(cn);
        q.setSql(QStringLiteral("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"));
        q.open();
        return q.fieldByName(QStringLiteral("ID")).asInteger();
    }
    // Another attachment shuts this one down, as a server restart or an administrator would.
    static void shutDown(db::Connection *cn)
    {
        fixture->connection().execute(
            QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"),
            {{QStringLiteral("ID"), attachmentId(cn)}});
    }
    static void insert(db::Connection *cn, int id)
    {
        cn->execute(QStringLiteral("INSERT INTO TESTE_CONEXAO (ID, NOME) VALUES (:ID, 'x')"),
                    {{QStringLiteral("ID"), id}});
    }

    // One per test, so no file left by one test reaches another.
    QTemporaryDir emptyFolder;
    static FixtureDb *fixture;
};
FixtureDb *TConexaoDb::fixture = nullptr;

} // namespace

TEST_F(TConexaoDb, ConnectionIsMadeOnceAndOpenedAgainWhenClosed)
{
    TConexao *conexao = TConexao::getInstancia();
    EXPECT_EQ(conexao, TConexao::getInstancia());
    db::Connection *cn = conexao->getConexao();
    ASSERT_TRUE(cn->isConnected());
    EXPECT_EQ(cn->param(QStringLiteral("Database")), fixture->path());
    EXPECT_EQ(cn->param(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
    // The connection is opened with the WIN1252 server character set and waits on locks.
    EXPECT_EQ(cn->param(QStringLiteral("ServerCharSet")), QStringLiteral("WIN1252"));
    EXPECT_EQ(cn->param(QStringLiteral("WaitOnLocks")), QStringLiteral("True"));
    EXPECT_EQ(cn->connectionName(), QStringLiteral("FBConnection"));

    // getConexao reopens a closed connection and returns the same object rather than a new one.
    cn->close();
    EXPECT_EQ(conexao->getConexao(), cn);
    EXPECT_TRUE(cn->isConnected());

    // The settings were read once: a changed environment does not matter to the running connection.
    TConexao::setAmbiente(QProcessEnvironment());
    cn->close();
    EXPECT_EQ(conexao->getConexao(), cn);
}

TEST_F(TConexaoDb, FailedConnectionIsTriedAgainFromTheStart)
{
    TConexao::setAmbiente(env({{"CAMINHOBANCOQUORIAN", "/nonexistent/zv/base.fdb"},
                               {"USUARIOBANCOQUORIAN", "SYSDBA"},
                               {"SENHABANCOQUORIAN", "x"}}));
    // After the failed attempt the next getConexao reads the new environment, so nothing from the
    // failure is kept.
    EXPECT_THROW(TConexao::getInstancia()->getConexao(), rtl::Exception);
    TConexao::setAmbiente(env({{"CAMINHOBANCOQUORIAN", fixture->path()},
                               {"USUARIOBANCOQUORIAN", "SYSDBA"},
                               {"SENHABANCOQUORIAN", "x"}}));
    EXPECT_TRUE(TConexao::getInstancia()->getConexao()->isConnected());
}

TEST_F(TConexaoDb, TransactionsWithIdOne)
{
    TConexao *conexao = TConexao::getInstancia();
    db::Connection *cn = conexao->getConexao();

    // With id 1 a start while a transaction is open does nothing, so both inserts belong to one
    // transaction, uncommitted until it ends.
    conexao->IniciaTransacao(1);
    ASSERT_TRUE(cn->inTransaction());
    insert(cn, 1);
    conexao->IniciaTransacao(1); // already open with the same id: nothing happens
    insert(cn, 2);
    EXPECT_EQ(committedRows(), 0);
    // Rolling back removes both rows, none of which was ever committed.
    conexao->CancelaTransacao(1);
    EXPECT_FALSE(cn->inTransaction());
    EXPECT_EQ(committedRows(), 0);

    conexao->IniciaTransacao(1);
    insert(cn, 3);
    // Only row 3 is committed.
    conexao->ConfirmaTransacao(7); // the id takes no part
    EXPECT_FALSE(cn->inTransaction());
    EXPECT_EQ(committedRows(), 1);

    // Nothing open: commit and rollback do nothing and say nothing.
    EXPECT_NO_THROW(conexao->ConfirmaTransacao(1));
    EXPECT_NO_THROW(conexao->CancelaTransacao(1));
}

TEST_F(TConexaoDb, OtherIdsAlwaysStartATransaction)
{
    TConexao *conexao = TConexao::getInstancia();
    db::Connection *cn = conexao->getConexao();
    // With any id but 1 a start is always attempted.
    conexao->IniciaTransacao(-1);
    EXPECT_TRUE(cn->inTransaction());
    // The data layer holds one transaction per connection: a second start fails with its message.
    const QString message = errorOf([&] { conexao->IniciaTransacao(-1); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Não foi possível iniciar a transação. \r")))
        << message.toStdString();
    EXPECT_TRUE(cn->inTransaction());
    // Rolled back so the next test finds no open transaction.
    conexao->CancelaTransacao(1);
}

TEST_F(TConexaoDb, GivenConnectionIsUsedAndTheSingletonsIsNotMade)
{
    // Settings that cannot connect: any attempt to make the singleton's connection would fail.
    TConexao::setAmbiente(QProcessEnvironment());
    // The instance is made but never connects: commit and rollback without a connection argument
    // and with nothing open leave it untouched.
    TConexao *conexao = TConexao::getInstancia();
    EXPECT_NO_THROW(conexao->ConfirmaTransacao(1));
    EXPECT_NO_THROW(conexao->CancelaTransacao(1));

    db::Connection &other = fixture->connection();
    // Passing a connection makes each call act on it alone; its insert is rolled back, so the
    // fixture sees no rows.
    conexao->IniciaTransacao(1, &other);
    EXPECT_TRUE(other.inTransaction());
    insert(&other, 10);
    conexao->CancelaTransacao(1, &other);
    EXPECT_FALSE(other.inTransaction());
    EXPECT_EQ(committedRows(), 0);
}

TEST_F(TConexaoDb, InjectedConnectionIsHandedOut)
{
    db::Connection &other = fixture->connection();
    // An injected connection is handed out until the singleton is reset; pointAtFixture then lets
    // the new instance make its own.
    TConexao::usaConexao(&other);
    EXPECT_EQ(TConexao::getInstancia()->getConexao(), &other);
    TConexao::resetInstancia();
    pointAtFixture();
    EXPECT_NE(TConexao::getInstancia()->getConexao(), &other);
}

TEST_F(TConexaoDb, LostConnectionIsMadeAgainByTheNextGetConexao)
{
    db::Connection *cn = TConexao::getInstancia()->getConexao();
    const int before = attachmentId(cn);

    // Deleting the attachment's monitoring row disconnects it, so the next query through cn fails
    // and cn reports itself disconnected.
    shutDown(cn);
    EXPECT_THROW(attachmentId(cn), db::DatabaseError);
    EXPECT_FALSE(cn->isConnected());

    // getConexao makes the same object connect again, under a new attachment id.
    EXPECT_EQ(TConexao::getInstancia()->getConexao(), cn);
    EXPECT_TRUE(cn->isConnected());
    EXPECT_NE(attachmentId(cn), before);
}

TEST_F(TConexaoDb, FailedCommitOrRollbackSaysWhichOperationFailed)
{
    const struct {
        const char *name;
        // Member pointers let one loop run commit and rollback with identical steps.
        void (TConexao::*operacao)(int, db::Connection *);
        QString prefix;
    } rows[] = {
        {"commit", &TConexao::ConfirmaTransacao,
         QStringLiteral("Não foi possível confirmar a transação. \r")},
        {"rollback", &TConexao::CancelaTransacao,
         QStringLiteral("Não foi possível cancelar a transação. \r")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TConexao *conexao = TConexao::getInstancia();
        db::Connection *cn = conexao->getConexao();
        conexao->IniciaTransacao(1);
        insert(cn, 20);
        shutDown(cn); // under the open transaction

        // With nullptr the operation works on the singleton's own connection, the one whose
        // attachment was removed.
        const QString message = errorOf([&] { (conexao->*row.operacao)(1, nullptr); });
        EXPECT_TRUE(message.startsWith(row.prefix)) << message.toStdString();
        EXPECT_GT(message.length(), row.prefix.length());
        // The insert was never committed, so the fixture sees no rows either way.
        EXPECT_EQ(committedRows(), 0);
        // A fresh singleton pointed at the fixture, so the next row starts with a live connection
        // and no broken transaction.
        TConexao::resetInstancia();
        pointAtFixture();
    }
}
