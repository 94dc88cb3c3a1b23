/*
 * Tests how the product search window's state is saved in an INI file and how grid columns are
 * built from the stored field list. EstadoPesqProdutoTest points EstadoPesqProduto at a file in a
 * fresh temporary folder before each test, so Grava, GravaLarguras, Le and LeLarguras all share
 * that one file. A separate test changes the program folder to check where Arquivo places the
 * file. ColunasGridTest rewrites the single CONFPESQUISA row, calls PMontaColunasGrid and reads
 * the shown columns back as "field=title" strings. The value, date and free-field formatters are
 * then run over that grid.
 */
#include "BasePesquisa.h"

#include "framework/funcoes.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/FileLookup.h"
#include "platform/rtl/IniFile.h"
#include "search/CamposPesquisa.h"
#include "search/ColunasGrid.h"
#include "search/EstadoPesqProduto.h"
#include "search/GradeDados.h"
#include "search/TFConfPesq.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

class EstadoPesqProdutoTest : public ::testing::Test
{
protected:
    // Every read and write in a test goes to the temporary folder, so the user's own state file is
    // never touched. TearDown passes an empty path so this folder's path does not carry into later
    // tests.
    void SetUp() override { EstadoPesqProduto::DefineArquivo(arquivo()); }
    void TearDown() override { EstadoPesqProduto::DefineArquivo(QString()); }
    QString arquivo() const { return QDir(pasta.path()).filePath(QStringLiteral("RareviVU.ini")); }
    // Truncate replaces the whole file, so each case in a loop starts from exactly the given text.
    // An ASSERT here returns from this helper only, not from the test.
    void escreve(const QByteArray &texto)
    {
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    // The folder is removed with the fixture, so each test starts with no state file.
    QTemporaryDir pasta;
};

TEST_F(EstadoPesqProdutoTest, RoundTrip)
{
    EstadoPesqProduto e;
    e.ordem = 5;
    e.produtosBloqueados = 0;
    e.produtosAtivos = 1;
    e.largura = 900;
    e.altura = 600;
    // Each criterion is read back right after it is saved. Le's argument bounds the stored order:
    // order 5 lies within 7 orders and is kept.
    for (int criterio = 0; criterio < 8; ++criterio) {
        e.Grava(criterio);
        EXPECT_EQ(EstadoPesqProduto::Le(7).criterio, criterio);
    }
    EstadoPesqProduto::GravaLarguras({120, 45, 80});
    const EstadoPesqProduto lido = EstadoPesqProduto::Le(7);
    EXPECT_EQ(lido.ordem, 5);
    EXPECT_EQ(lido.produtosBloqueados, 0);
    EXPECT_EQ(lido.produtosAtivos, 1);
    EXPECT_EQ(lido.largura, 900);
    EXPECT_EQ(lido.altura, 600);
    // Only three widths were saved, so asking for four fills the fourth with 80, the same default
    // the missing-values test expects.
    EXPECT_EQ(EstadoPesqProduto::LeLarguras(4), (QList<int>{120, 45, 80, 80}));
    // The letters as stored, and criterion 8 (NCM) leaves the stored one as it was.
    EXPECT_EQ(rtl::IniFile(arquivo()).readString(QStringLiteral("FPesqProduto"),
                                                 QStringLiteral("ProcurarProdutoPor")),
              QStringLiteral("D"));
    // Criterion 8 writes no letter, so the last one saved (criterion 7) is still read back.
    e.Grava(8);
    EXPECT_EQ(EstadoPesqProduto::Le(7).criterio, 7);
}

// The state file lies beside a portable program (build/bin) and, for an installed one (a "bin" folder
// beside "share/zirovuzur"), in the user's configuration folder, even when the program's folder could
// be written (run as root): nothing is written beside an installed program.
TEST(EstadoPesqProdutoLugarTest, BesideAPortableProgramElseInTheUserConfiguration)
{
    // usr/bin has usr/share/zirovuzur beside it, so it counts as installed. build/bin has no such
    // folder, so it counts as portable.
    QTemporaryDir raiz;
    const QString bin = raiz.filePath(QStringLiteral("usr/bin"));
    const QString portatil = raiz.filePath(QStringLiteral("build/bin"));
    for (const QString &p : {bin, portatil, raiz.filePath(QStringLiteral("usr/share/zirovuzur"))})
        QDir().mkpath(p);
    const QString configuracao = QDir(rtl::userConfigFolder()).filePath(QStringLiteral("RareviVU.ini"));
    // Any configuration file left from an earlier run is removed, so the reads below see only what
    // this test writes.
    QFile::remove(configuracao);
    // setProgramDir changes the folder for the whole process, so the old value is kept and
    // restored at the end.
    const QString anterior = rtl::programDir();

    rtl::setProgramDir(portatil);
    EXPECT_EQ(EstadoPesqProduto::Arquivo(), QDir(portatil).filePath(QStringLiteral("RareviVU.ini")));

    rtl::setProgramDir(bin);
    EXPECT_EQ(EstadoPesqProduto::Arquivo(), configuracao);
    EstadoPesqProduto e;
    e.ordem = 3;
    e.Grava(2);
    EstadoPesqProduto::GravaLarguras({90});
    // The installed bin folder must stay empty after both writes, which proves they went to the
    // configuration file.
    EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(EstadoPesqProduto::Le(7).ordem, 3);
    EXPECT_EQ(EstadoPesqProduto::LeLarguras(1), QList<int>{90});

    rtl::setProgramDir(anterior);
    QFile::remove(configuracao);
}

TEST_F(EstadoPesqProdutoTest, MissingOrBadValuesGiveTheDefaults)
{
    // There are four inputs: an empty file, every key unreadable or out of range, an order past
    // the window's count, and a negative order. Each must give criterion 0, order 0, both filters
    // 2, an 800x476 window and widths of 80.
    for (const QByteArray &texto :
         {QByteArray(),
          QByteArray("[FPesqProduto]\nProcurarProdutoPor=X\nOrdenar=abc\nProdutosBloqueados=7\n"
                     "ProdutosAtivos=\nWidth=largo\nHeight=\n[DbGridPesquisaProd]\nDbPesqProdCol0=x\n"),
          QByteArray("[FPesqProduto]\nOrdenar=9\n"), QByteArray("[FPesqProduto]\nOrdenar=-1\n")}) {
        escreve(texto);
        const EstadoPesqProduto e = EstadoPesqProduto::Le(7);
        EXPECT_EQ(e.criterio, 0) << texto.constData();
        EXPECT_EQ(e.ordem, 0) << texto.constData();
        EXPECT_EQ(e.produtosBloqueados, 2);
        EXPECT_EQ(e.produtosAtivos, 2);
        EXPECT_EQ(e.largura, 800);
        EXPECT_EQ(e.altura, 476);
        EXPECT_EQ(EstadoPesqProduto::LeLarguras(2), (QList<int>{80, 80}));
    }
    // The eighth order is kept only when the window has it.
    escreve("[FPesqProduto]\nOrdenar=7\n");
    // With 8 orders the valid ones are 0..7, so 7 is kept. With 7 orders, 7 is out of range and
    // reads as 0.
    EXPECT_EQ(EstadoPesqProduto::Le(8).ordem, 7);
    EXPECT_EQ(EstadoPesqProduto::Le(7).ordem, 0);
}

class ColunasGridTest : public SuiteComConfPesq<ColunasGridTest>
{
protected:
    // The grid is bound to dados first, so PMontaColunasGrid and later opens of dados act on that
    // dataset.
    void SetUp() override { grade.setDataSet(&dados); }
    void monta(const QString &tabela, const QString &campos)
    {
        // All rows are deleted, so the configuration holds exactly the one row inserted next.
        // CAMPOS lists field names, each ended by '#'.
        base->executa(QStringLiteral("DELETE FROM CONFPESQUISA"));
        base->executa(QStringLiteral("INSERT INTO CONFPESQUISA (TABELA, CAMPOS) VALUES ('%1', '%2')")
                          .arg(tabela, campos));
        TabelaPesquisa = tabela;
        db::SqlQuery conf(&base->cnQuorian());
        PMontaColunasGrid(conf, &dados, &grade);
    }
    QStringList colunas() const
    {
        // Each shown column is written as field=title, plus "(oculta)" when hidden, so one
        // comparison checks order, titles and visibility.
        QStringList r;
        for (int i = 0; i < grade.colunasExibidas(); ++i)
            r << grade.colunaExibida(i).campo + QLatin1Char('=') + grade.tituloColuna(i) +
                     (grade.isColumnHidden(i) ? QStringLiteral("(oculta)") : QString());
        return r;
    }
    db::SqlQuery dados{&base->cnQuorian()};
    GradeDados grade;
};

TEST_F(ColunasGridTest, ColumnsOfTheStoredList)
{
    // The same list yields different columns per table. COMBOPRODUTO titles CODPROD "PROD" and
    // adds GRUPO after CODGRUPO. COMBOFORNECE keeps the field names and adds nothing.
    monta(QStringLiteral("COMBOPRODUTO"), QStringLiteral("CODPROD#CODGRUPO#"));
    EXPECT_EQ(colunas(), (QStringList{QStringLiteral("CODPROD=PROD"), QStringLiteral("CODGRUPO=CODGRUPO"),
                                      QStringLiteral("GRUPO=GRUPO")}));
    monta(QStringLiteral("COMBOFORNECE"), QStringLiteral("CODPROD#CODGRUPO#"));
    EXPECT_EQ(colunas(),
              (QStringList{QStringLiteral("CODPROD=CODPROD"), QStringLiteral("CODGRUPO=CODGRUPO")}));
    // Code fields are followed by their description column. CODCLASFIS stays hidden while its
    // description shows, and PRINCIPALFORNEC is titled CODFORNEC.
    monta(QStringLiteral("COMBOPRODUTO"),
          QStringLiteral("ATIVO#PRODBLOQUEADO#CODSUBGRUPO#CODLOCAL#CODFABRIC#PRINCIPALFORNEC#CODCLASFIS#"));
    EXPECT_EQ(
        colunas(),
        (QStringList{QStringLiteral("ATIVO=AT"), QStringLiteral("PRODBLOQUEADO=BL"),
                     QStringLiteral("CODSUBGRUPO=CODSUBGRUPO"), QStringLiteral("SUB_GRUPO=SUB_GRUPO"),
                     QStringLiteral("CODLOCAL=CODLOCAL"), QStringLiteral("LOCALIZACAO=LOCALIZACAO"),
                     QStringLiteral("CODFABRIC=CODFABRIC"), QStringLiteral("FABRICANTE=FABRICANTE"),
                     QStringLiteral("PRINCIPALFORNEC=CODFORNEC"), QStringLiteral("FORNECEDOR=FORNECEDOR"),
                     QStringLiteral("CODCLASFIS=CODCLASFIS(oculta)"),
                     QStringLiteral("DESCCLASFISCAL=DESC. CLAS. FISCAL")}));

    // An empty list: every column of the dataset. A failing read leaves the grid as it was.
    monta(QStringLiteral("COMBOPRODUTO"), QString());
    // With an empty list, the columns appear only once the dataset is opened.
    dados.setSql(QStringLiteral("SELECT CODPROD, DESCRICAO FROM PRODUTO"));
    dados.open();
    EXPECT_EQ(colunas(),
              (QStringList{QStringLiteral("CODPROD=CODPROD"), QStringLiteral("DESCRICAO=DESCRICAO")}));
    monta(QStringLiteral("COMBOPRODUTO"), QStringLiteral("PRECO#"));
    // The configuration query targets a missing table, so the PRECO column from the previous monta
    // must survive.
    db::SqlQuery quebrada(&base->cnQuorian());
    quebrada.setSql(QStringLiteral("Select * From TabelaQueNaoExiste Where Tabela = :Tabela"));
    PMontaColunasGrid(quebrada, &dados, &grade);
    EXPECT_EQ(colunas(), QStringList{QStringLiteral("PRECO=PRECO")});
}

TEST_F(ColunasGridTest, ValueDateAndFreeFieldColumns)
{
    monta(QStringLiteral("COMBOPRODUTO"), QStringLiteral("PRECO#DT_CADASTRO#CAMPOLIVRE2#CODPROD#"));
    // This width is set before PAjustaLarguraDatas to show that the date width replaces whatever
    // was there.
    grade.setLarguraColuna(1, 300);
    dados.setSql(QStringLiteral(
        "SELECT PRECO, DT_CADASTRO, CAMPOLIVRE2, CODPROD FROM PRODUTO WHERE CODPROD = '000010'"));
    dados.open();
    // With 2 decimals the price shows as "12,50", right-aligned, with mask "##0.00". With 0
    // decimals the mask is "##0.".
    PFormataCamposValor(&grade, 2);
    PAjustaLarguraDatas(&grade);
    db::SqlQuery paraCad(&base->cnQuorian());
    paraCad.setSql(QStringLiteral(
        "Select CampoLivreProd1, CampoLivreProd2, CampoLivreProd3, CampoLivreProd4 From ParaCad"));
    paraCad.open();
    // The free-field column's title is read from the ParaCad columns opened above.
    PTituloCamposLivres(&grade, paraCad, QStringLiteral("Prod"));

    const QModelIndex preco = grade.model()->index(0, 0);
    EXPECT_EQ(grade.model()->data(preco).toString(), QStringLiteral("12,50"));
    EXPECT_TRUE(grade.model()->data(preco, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(dados.fieldByName(QStringLiteral("PRECO")).editMask(), QStringLiteral("##0.00"));
    EXPECT_EQ(FormatoCamposValor(0), QStringLiteral("##0."));
    // A date column as wide as " 99/99/9999 ", whatever width it had before.
    EXPECT_EQ(grade.larguraColuna(1),
              QFontMetrics(grade.font()).horizontalAdvance(QStringLiteral(" 99/99/9999 ")));
    EXPECT_EQ(grade.tituloColuna(2), QStringLiteral("Sabor"));
    // The widths stay with their columns when the dataset is opened again.
    grade.setLarguraColuna(3, 123);
    dados.open();
    EXPECT_EQ(grade.larguraColuna(3), 123);

    // CAMPOLIVRE5 has no matching column among the four ParaCad columns read, so titling it must
    // throw.
    monta(QStringLiteral("COMBOPRODUTO"), QStringLiteral("CAMPOLIVRE5#"));
    EXPECT_ANY_THROW(PTituloCamposLivres(&grade, paraCad, QStringLiteral("Prod")));
}

} // namespace
