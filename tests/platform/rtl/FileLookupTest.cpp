/*
 * Tests how settings files are looked up across folders: the order rtl::searchFolders gives,
 * rtl::locateFile taking the first folder that holds a name whatever its case, and how
 * rtl::isInstalled changes the list and rtl::defaultFolder. The fixture points the override
 * variable and the XDG variables at folders of a temporary tree, saving their old values in SetUp
 * and restoring them in TearDown. The program folder is the real one, so the file a test writes
 * there is removed by name at teardown. ProgramaEmTest also moves rtl::programDir into the tree
 * with rtl::setProgramDir and puts it back, wrapping the base SetUp and TearDown in that order.
 */
#include "platform/rtl/FileLookup.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace
{

// Points every folder of the lookup but the program's at a temporary tree, and puts them back after.
class FileLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every variable is saved before any is changed; TearDown unsets those whose saved value
        // is null and sets back any other.
        for (const char *var : kVars)
            m_saved.emplace_back(var, qgetenv(var));
        // The override holds two folders joined by the platform's list separator, so the lookup
        // must split it and keep env1 before env2.
        qputenv("ZIROVUZUR_DIR", (path("env1") + QDir::listSeparator() + path("env2")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", path("config-home").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", path("config-sys").toLocal8Bit());
        qputenv("XDG_DATA_HOME", path("data-home").toLocal8Bit());
        qputenv("XDG_DATA_DIRS",
                (path("data-local") + QDir::listSeparator() + path("data-sys")).toLocal8Bit());
        // The process id makes the name unique to this run, since the file may be written into the
        // real program folder, outside the temporary tree.
        m_name = QStringLiteral("Consulta-%1.ini").arg(QCoreApplication::applicationPid());
    }

    void TearDown() override
    {
        for (const auto &[var, value] : m_saved)
            value.isNull() ? qunsetenv(var) : qputenv(var, value);
        // Only the program folder's copy needs removing by hand; the others lie under m_root,
        // which QTemporaryDir deletes with the fixture.
        QFile::remove(QDir(rtl::programDir()).filePath(m_name));
    }

    QString path(const QString &folder) const { return m_root.filePath(folder); }

    // The folder of the lookup that `where` names ("program": the program's own).
    QString folderOf(const QString &where) const
    {
        // "program" is the current program folder and any "env…" name is an override folder
        // itself; every other name is an XDG base with "zirovuzur" appended, e.g. "config-home"
        // gives <root>/config-home/zirovuzur.
        if (where == QLatin1String("program"))
            return rtl::programDir();
        if (where.startsWith(QLatin1String("env")))
            return path(where);
        return QDir(path(where)).filePath(QStringLiteral("zirovuzur"));
    }

    // Creates the folder if needed and an empty file in it; a failed open is reported but the path
    // is still returned.
    QString put(const QString &where, const QString &name)
    {
        QDir().mkpath(folderOf(where));
        const QString file = QDir(folderOf(where)).filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        return file;
    }

    static constexpr const char *kVars[] = {"ZIROVUZUR_DIR", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                            "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    QTemporaryDir m_root;
    QString m_name;
    // Pairs of variable name and old value, in kVars order, filled by SetUp and replayed by
    // TearDown.
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

TEST_F(FileLookupTest, FoldersComeInTheirOrder)
{
    // Override folders first, then the program folder, the config home, the config dirs, the data
    // home, the data dirs, and last share/zirovuzur beside the program; cleanPath turns
    // "/a/bin/../share/zirovuzur" into "/a/share/zirovuzur", the form the lookup is expected to
    // give.
    const QStringList expected = {path("env1"),
                                  path("env2"),
                                  QDir::cleanPath(rtl::programDir()),
                                  folderOf("config-home"),
                                  folderOf("config-sys"),
                                  folderOf("data-home"),
                                  folderOf("data-local"),
                                  folderOf("data-sys"),
                                  QDir::cleanPath(rtl::programDir() + "/../share/zirovuzur")};
    EXPECT_EQ(rtl::searchFolders(), expected);
    EXPECT_EQ(rtl::userConfigFolder(), folderOf("config-home"));
}

// The file is put in every folder; each round the first place that holds it must win, and is then
// taken away, until none is left.
TEST_F(FileLookupTest, FirstFolderHoldingTheFileWins)
{
    const QStringList order = {"env1",       "env2",      "program",    "config-home",
                               "config-sys", "data-home", "data-local", "data-sys"};
    QStringList files;
    for (const QString &where : order)
        files << put(where, m_name);
    // In round i the files of rounds before it are gone, so file i is the first left; e.g. at i =
    // 2 both override copies are removed and the program folder's copy must win.
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(rtl::locateFile(m_name), files[i]) << order[i].toStdString();
        QFile::remove(files[i]);
    }
    // With every copy removed the lookup gives an empty string.
    EXPECT_EQ(rtl::locateFile(m_name), QString());
}

TEST_F(FileLookupTest, NameIsFoundWhateverItsCase)
{
    // Stored in upper case and asked for in lower case, in a folder late in the order, so the
    // match cannot come from an exact name.
    const QString file = put("config-sys", m_name.toUpper());
    EXPECT_EQ(rtl::locateFile(m_name.toLower()), file);
}

TEST_F(FileLookupTest, WithoutTheOverrideTheProgramFolderComesFirst)
{
    qunsetenv("ZIROVUZUR_DIR");
    // value(0) gives an empty string rather than failing if the list comes back empty.
    EXPECT_EQ(rtl::searchFolders().value(0), QDir::cleanPath(rtl::programDir()));
}

// The program run from a folder of the test's tree: "usr/bin" beside "usr/share/zirovuzur" is an
// installed program; any other folder a build or a portable copy.
class ProgramaEmTest : public FileLookupTest
{
protected:
    void SetUp() override
    {
        FileLookupTest::SetUp();
        m_pastaAnterior = rtl::programDir();
    }
    void TearDown() override
    {
        // The program folder is put back before the base TearDown runs, so that it removes the
        // test file from the real program folder and not from the tree.
        rtl::setProgramDir(m_pastaAnterior);
        FileLookupTest::TearDown();
    }
    // Makes the folder and, when comDados is set, the share/zirovuzur folder beside it, e.g.
    // "usr/local/bin" gets "usr/local/share/zirovuzur"; then runs the program from there.
    QString programa(const QString &pasta, bool comDados)
    {
        QDir().mkpath(path(pasta));
        if (comDados)
            QDir().mkpath(path(pasta + QStringLiteral("/../share/zirovuzur")));
        rtl::setProgramDir(path(pasta));
        return path(pasta);
    }

private:
    QString m_pastaAnterior;
};

TEST_F(ProgramaEmTest, InstalledWhenItsFolderIsABinBesideTheDataFolder)
{
    // Installed needs both a bin folder and its data folder: "usr/bin" without data is not, and
    // "opt/zv" with data is not either.
    const struct {
        const char *pasta;
        bool comDados;
        bool instalado;
    } casos[] = {
        {"usr/bin", true, true},     {"usr/local/bin", true, true}, {"usr/bin", false, false},
        {"build/bin", false, false}, {"opt/zv", true, false},       {"copia/bin", false, false},
    };
    for (const auto &c : casos) {
        programa(QString::fromLatin1(c.pasta), c.comDados);
        EXPECT_EQ(rtl::isInstalled(), c.instalado) << c.pasta << " " << c.comDados;
        // The share folder is removed after each case, so a data folder made by the first
        // "usr/bin" case cannot make the later "usr/bin" case without data look installed.
        QDir(path(QString::fromLatin1(c.pasta) + QStringLiteral("/../share"))).removeRecursively();
    }
}

TEST_F(ProgramaEmTest, InstalledTheProgramFolderIsNeitherSearchedNorTheDefault)
{
    // Installed, the list loses the program folder and ends with the installation's data folder,
    // and the default folder becomes the config home.
    const QString bin = programa(QStringLiteral("usr/bin"), true);
    const QString dados = path("usr/share/zirovuzur");
    ASSERT_TRUE(rtl::isInstalled());
    EXPECT_EQ(rtl::installationDataFolder(), dados);
    EXPECT_EQ(rtl::searchFolders(),
              (QStringList{path("env1"), path("env2"), folderOf("config-home"), folderOf("config-sys"),
                           folderOf("data-home"), folderOf("data-local"), folderOf("data-sys"), dados}));
    EXPECT_EQ(rtl::defaultFolder(), folderOf("config-home"));
    EXPECT_EQ(rtl::userDataFolder(), folderOf("data-home"));

    // A file beside the program is not taken; the configuration folders' and the data folder's are.
    QFile(QDir(bin).filePath(m_name)).open(QIODevice::WriteOnly);
    // A file beside an installed program is not found at all.
    EXPECT_EQ(rtl::locateFile(m_name), QString());
    QFile(QDir(dados).filePath(m_name)).open(QIODevice::WriteOnly);
    EXPECT_EQ(rtl::locateFile(m_name), QDir(dados).filePath(m_name));
    const QString sistema = put("config-sys", m_name);
    // Once the config-sys copy exists it wins over the data folder's, which comes last in the
    // list.
    EXPECT_EQ(rtl::locateFile(m_name), sistema);
}

TEST_F(ProgramaEmTest, PortableTheProgramFolderComesAfterTheOverrideOnly)
{
    // A build folder with no data folder beside it runs as a portable copy.
    const QString bin = programa(QStringLiteral("build/bin"), false);
    ASSERT_FALSE(rtl::isInstalled());
    EXPECT_EQ(rtl::searchFolders().mid(0, 4),
              (QStringList{path("env1"), path("env2"), bin, folderOf("config-home")}));
    // In a portable copy the program folder itself is the default folder.
    EXPECT_EQ(rtl::defaultFolder(), bin);
    put("config-home", m_name);
    QFile(QDir(bin).filePath(m_name)).open(QIODevice::WriteOnly);
    // The program folder comes before the config home, so its copy wins though both hold the name.
    EXPECT_EQ(rtl::locateFile(m_name), QDir(bin).filePath(m_name));
}

} // namespace
