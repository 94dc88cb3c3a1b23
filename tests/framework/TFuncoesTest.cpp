/*
 * Checks three helpers: VerificaInternet against an injected internet state, ExtraiRecurso writing
 * embedded resources to disk, and OrdenaColunaGrid sorting a data set by a clicked grid column.
 * Each resource test writes into its own temporary directory, apart from the test of the default
 * folder, which cleans up after itself. The grid tests use Grade, a three-row data set shown
 * through a DataSetModel in a QTableView, and click columns through the same call the grid would
 * make.
 */
#include "framework/TFuncoes.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/os/InternetState.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>

namespace
{
// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of throwing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(TFuncoes, VerificaInternet)
{
    // The state lives on the stack, so it has to be cleared from InternetState before the test
    // returns.
    os::FixedInternetState estado(true);
    os::InternetState::setCurrent(&estado);
    // With a connection, the result is true whether or not an error was asked for.
    EXPECT_TRUE(TFuncoes::VerificaInternet(true));
    EXPECT_TRUE(TFuncoes::VerificaInternet(false));

    estado.setConnected(false);
    // Without a connection, passing false only returns false, and passing true throws the message
    // checked below.
    EXPECT_FALSE(TFuncoes::VerificaInternet(false));
    try {
        TFuncoes::VerificaInternet(true);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Não foi encontrada conexão com a internet!             \r"
                                                 "Verifique as configurações de seus adaptadores de rede \r"
                                                 "ou seu provedor de acesso à internet."));
    }
    os::InternetState::setCurrent(nullptr);
}

TEST(TFuncoes, ExtraiRecursoWritesAMissingFileByteForByte)
{
    QTemporaryDir dir;
    // Type 0 takes the resource from the TEXT group, the same data as ":/recursos/TEXT/Aviso".
    // Type 2 gives the binary one.
    TFuncoes::ExtraiRecurso("Aviso", "Aviso.txt", dir.path(), 0);
    TFuncoes::ExtraiRecurso("TesteDLL", "UnRAR.dll", dir.path(), 2);
    EXPECT_EQ(readFile(dir.filePath("Aviso.txt")), readFile(":/recursos/TEXT/Aviso"));
    // The length of 15 is given explicitly so that the embedded zero bytes stay in the expected
    // data.
    EXPECT_EQ(readFile(dir.filePath("UnRAR.dll")), QByteArray("MZ\x00\x01\xff\xfe binario\x00", 15));
}

TEST(TFuncoes, ExtraiRecursoLeavesAnExistingFileAlone)
{
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("unrar.DLL")); // the same name in other case
        f.open(QIODevice::WriteOnly);
        f.write("mine");
    }
    // The existence check ignores case, so the file already named "unrar.DLL" is kept and no
    // second file is written.
    TFuncoes::ExtraiRecurso("TesteDLL", "UnRAR.dll", dir.path(), 2);
    EXPECT_EQ(readFile(dir.filePath("unrar.DLL")), "mine");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("UnRAR.dll")));
}

TEST(TFuncoes, ExtraiRecursoOtherTypesAndMissingResources)
{
    QTemporaryDir dir;
    TFuncoes::ExtraiRecurso("TesteDLL", "x.dll", dir.path(), 3); // no such type: nothing
    EXPECT_THROW(TFuncoes::ExtraiRecurso("TesteDLL", "y.dll", dir.path(), 0),
                 rtl::Exception); // not a TEXT one
    EXPECT_THROW(TFuncoes::ExtraiRecurso("Nada", "z.dll", dir.path(), 1), rtl::Exception);
    // None of the calls that fail or do nothing leave a file behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(TFuncoes, ExtraiRecursoDefaultsToTheProgramFolder)
{
    // The process id in the name keeps concurrent runs from clashing in the shared program folder.
    const QString nome =
        QStringLiteral("extrai-recurso-teste-%1.txt").arg(QCoreApplication::applicationPid());
    // An empty folder means rtl::programDir().
    TFuncoes::ExtraiRecurso("Aviso", nome, QString(), 0);
    const QString alvo = QDir(rtl::programDir()).filePath(nome);
    EXPECT_TRUE(QFileInfo::exists(alvo));
    // The program folder outlives the test, so the file is removed here.
    QFile::remove(alvo);
}

namespace
{
// The rows go in out of order in both columns (CODIGO 3,1,2; NOME b,c,a), so every sort order
// gives a different CODIGO sequence.
struct Grade {
    Grade()
    {
        dados.addFieldDef("CODIGO", db::FieldType::Integer);
        dados.addFieldDef("NOME", db::FieldType::String, 20);
        dados.createDataSet();
        for (auto [codigo, nome] : {std::pair{3, "b"}, {1, "c"}, {2, "a"}}) {
            dados.append();
            dados.fieldByName("CODIGO").setAsInteger(codigo);
            dados.fieldByName("NOME").setAsString(nome);
            dados.post();
        }
        modelo.setDataSet(&dados);
        view.setModel(&modelo);
    }
    QString coluna(const char *campo)
    {
        QStringList v;
        // columnOf maps a field name to the model column that shows it.
        const int c = modelo.columnOf(campo);
        for (int r = 0; r < modelo.rowCount(); ++r)
            v << modelo.data(modelo.index(r, c)).toString();
        return v.join(',');
    }
    void clica(const char *campo)
    {
        TFuncoes::OrdenaColunaGrid(view.model(), modelo.columnOf(campo), &dados, QString());
    }

    db::DataSet dados;
    db::DataSetModel modelo;
    QTableView view;
};
} // namespace

// A second click on the same column reverses the order, and a click on another column starts
// ascending. For example, NOME ascending is a,b,c, which gives CODIGO "2,3,1", and NOME descending
// gives "1,3,2". Back on CODIGO after NOME, the order starts ascending again.
TEST(TFuncoes, OrdenaColunaGridAscendingDescendingAscending)
{
    Grade g;
    const struct {
        const char *campo, *codigos;
    } cliques[] = {
        {"CODIGO", "1,2,3"}, {"CODIGO", "3,2,1"}, {"CODIGO", "1,2,3"},
        {"NOME", "2,3,1"},   {"NOME", "1,3,2"},   {"CODIGO", "1,2,3"},
    };
    for (const auto &c : cliques) {
        // Record 2 is made current before each click, so the check on recNo shows that sorting
        // moves to the first record.
        g.dados.setRecNo(2);
        g.clica(c.campo);
        EXPECT_EQ(g.coluna("CODIGO"), c.codigos) << c.campo;
        EXPECT_EQ(g.dados.recNo(), 1) << c.campo;
    }
}

TEST(TFuncoes, OrdenaColunaGridDoesNothingOnAClosedDataSet)
{
    Grade g;
    // On a closed data set no index is set and the set stays closed.
    g.dados.close();
    g.clica("CODIGO");
    EXPECT_FALSE(g.dados.isActive());
    EXPECT_TRUE(g.dados.indexFieldNames().isEmpty());
}
