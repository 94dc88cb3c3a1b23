/*
 * Tests helpers that work on process-wide state: the in-memory access table and its level setting,
 * window centring, and handing a connection to a window's data sets. It also covers alias-file
 * lookup, copying connection parameters, and float formatting through ObjPesquisa. TabelaAcessos,
 * ObjPesquisa and the alias file path are globals. The access table is rebuilt at the end of its
 * test, and AliasTest clears the alias path after each test.
 */
#include "framework/funcoes.h"
#include "framework/widgets/FuncoesJanela.h"
#include "platform/db/AliasFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

TEST(FuncoesEstado, AccessTableLevelsWithExceptions)
{
    // Builds TabelaAcessos as an open table with FORM (size 50) and NIVEL (size 1); the null
    // argument is accepted.
    CriaTabelaAcessos(nullptr);
    ASSERT_NE(TabelaAcessos, nullptr);
    db::DataSet &t = *TabelaAcessos;
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(t.fieldNames(), QStringList({"FORM", "NIVEL"}));
    EXPECT_EQ(t.fieldByName("FORM").size(), 50);
    EXPECT_EQ(t.fieldByName("NIVEL").size(), 1);
    for (const char *form : {"compProd", "Produto", "Etiqueta"}) {
        t.append();
        t.fieldByName("FORM").setAsString(form);
        t.fieldByName("NIVEL").setAsString("0");
        t.post();
    }
    auto niveis = [&t] {
        QStringList n;
        for (t.first(); !t.eof(); t.next())
            n << t.fieldByName("NIVEL").asString();
        t.first();
        return n;
    };

    // Exceptions match ignoring case, so "PRODUTO" keeps the "Produto" row at "0" while the others
    // become "3". The cursor is back on record 1 afterwards.
    const QStringList excecoes{"PRODUTO"};
    DefineNivelAcessoForms("3", &excecoes);
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(niveis(), QStringList({"3", "0", "3"}));

    t.last();
    // With no exception list every row takes the level, and the cursor again ends on record 1 even
    // though last() was called before.
    DefineNivelAcessoForms("1");
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(niveis(), QStringList({"1", "1", "1"}));

    CriaTabelaAcessos(nullptr); // made again: empty
    EXPECT_TRUE(TabelaAcessos->isEmpty());
}

TEST(FuncoesEstado, CentralizaFormKeepsTheTitleBarOnScreen)
{
    // Worked with screen height H: the top is (H - h)/2 - 90, clamped at 0. For h = H - 180 that
    // is 90 - 90 = 0. For H - 181, 181/2 is 90 in integer division, so also 0. For H - 100 it is
    // 50 - 90 = -40, kept at 0. The left edge is simply centred.
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        int altura, topoEsperado;
    } cases[] = {
        {200, (tela.height() - 200) / 2 - 90},
        {tela.height() - 181, 0}, // the formula gives 0 (rounded toward zero)
        {tela.height() - 180, 0},
        {tela.height() - 100, 0}, // the formula gives -40: kept on screen
        {tela.height() + 50, 0},
    };
    for (const Case &c : cases) {
        QWidget janela;
        janela.resize(300, c.altura);
        CentralizaForm(&janela);
        EXPECT_EQ(janela.pos(), QPoint(tela.x() + (tela.width() - 300) / 2, tela.y() + c.topoEsperado))
            << c.altura;
    }
}

// Children are reached at any depth (aninhada sits under painel). SqlQuery and StoredProc take the
// given connection, while a db::Table keeps the one already set.
TEST(FuncoesEstado, ConectaDataSetsGivesTheConnectionToTheWindowsSqlDataSets)
{
    QWidget janela;
    auto *painel = new QWidget(&janela);
    auto *consulta = new db::SqlQuery(&janela);
    auto *aninhada = new db::SqlQuery(painel);
    auto *proc = new db::StoredProc(&janela);
    auto *tabela = new db::Table(&janela);
    db::Connection outra, conexao;
    tabela->setConnection(&outra);

    ConectaDataSets(&janela, &conexao);
    EXPECT_EQ(consulta->connection(), &conexao);
    EXPECT_EQ(aninhada->connection(), &conexao);
    EXPECT_EQ(proc->connection(), &conexao);
    EXPECT_EQ(tabela->connection(), &outra); // a native table keeps its database
}

namespace
{
// Each test writes a fresh alias file with two sections into a temporary folder and points
// db::AliasFile at it. TearDown clears the path so other tests are not affected.
class AliasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile f(dir.filePath("Aliases.ini"));
        f.open(QIODevice::WriteOnly);
        f.write("[Quorian]\nSERVER NAME=/dados/erp/Quorian.gdb\nUSER NAME=SYSDBA\n"
                "[OUTRO]\nSERVER NAME=/dados/x/banco.fdb\n");
        f.close();
        db::AliasFile::setPath(dir.filePath("Aliases.ini"));
    }
    void TearDown() override { db::AliasFile::setPath(QString()); }
    QTemporaryDir dir;
};
} // namespace

// The folder is the SERVER NAME path cut just before where the alias name appears in it, matched
// ignoring case. "Outro" does not occur in its own path, so it gives "", the same as an unknown
// alias.
TEST_F(AliasTest, DiretorioAliasBDEIsTheFolderBeforeTheAliasName)
{
    EXPECT_EQ(DiretorioAliasBDE("Quorian", 13), "/dados/erp/");
    EXPECT_EQ(DiretorioAliasBDE("QUORIAN", 13), "/dados/erp/");
    EXPECT_EQ(DiretorioAliasBDE("Outro", 13), "");  // the path does not hold the alias name
    EXPECT_EQ(DiretorioAliasBDE("Nenhum", 13), ""); // no such alias
}

// SERVER NAME, USER NAME and PASSWORD go to Database, User_Name and Password. A blank server name
// falls back to the QUORIAN alias's path. With no such alias, db::DatabaseError names the alias
// file and Database stays empty.
TEST_F(AliasTest, CopiaParametrosBDE)
{
    db::Database banco;
    banco.params().setValue("SERVER NAME", "/a/b.fdb");
    banco.params().setValue("USER NAME", "SYSDBA");
    banco.params().setValue("PASSWORD", "segredo");
    db::Connection conexao;
    CopiaParametrosBDE(&conexao, &banco);
    EXPECT_EQ(conexao.param("Database"), "/a/b.fdb");
    EXPECT_EQ(conexao.param("User_Name"), "SYSDBA");
    EXPECT_EQ(conexao.param("Password"), "segredo");

    banco.params().setValue("SERVER NAME", " "); // blank: the alias Quorian's
    CopiaParametrosBDE(&conexao, &banco);
    EXPECT_EQ(conexao.param("Database"), "/dados/erp/Quorian.gdb");

    QFile f(dir.filePath("Aliases.ini"));
    f.open(QIODevice::WriteOnly);
    f.write("[OUTRO]\nSERVER NAME=/dados/x/banco.fdb\n"); // no alias Quorian at all: no database to try
    f.close();
    conexao.setParam("Database", QString());
    try {
        CopiaParametrosBDE(&conexao, &banco);
        ADD_FAILURE() << "no error";
    } catch (const db::DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo de aliases (%1) não tem o alias [QUORIAN].")
                                   .arg(db::AliasFile::path()));
    }
    EXPECT_EQ(conexao.param("Database"), "");
}

TEST(FuncoesEstado, CampoFloatGetTextFormatsWithTheFieldsEditMask)
{
    db::DataSet dados;
    dados.addFieldDef("VALOR", db::FieldType::Float);
    dados.createDataSet();
    dados.append();
    dados.fieldByName("VALOR").setAsFloat(1234.5);
    dados.post();
    db::Field &campo = dados.fieldByName("VALOR");
    IniciaFuncoes();
    struct Case {
        const char *mascara, *texto;
    } cases[] = {{"#,##0.00", "1.234,50"}, {"0.000", "1234,500"}, {"0", "1235"}};
    for (const Case &c : cases) {
        campo.setEditMask(c.mascara);
        QString texto;
        ObjPesquisa->CampoFloatGetText(campo, texto, true);
        EXPECT_EQ(texto, c.texto) << c.mascara;
    }
}
