/*
 * Tests RegistroRotulo, which moves label fields between a CamposRotulo and a ProdCorvelin row.
 * preenche writes the fields into the current row, le reads them back, and the memo helpers
 * convert between the editor's "\n" lines and the column's "\r\n" lines. The fixture shares a
 * database through SuiteComBase. Its helpers open the row of a product and model, or write a new
 * row through append, preenche, post and applyUpdates. The tests check round trips through the
 * database, the gluten flag, values that fail to convert, the column tables against the real
 * schema, and that each column maps to a member of its own.
 */
#include "BaseRotulos.h"

#include "labels/RegistroRotulo.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QSet>
#include <span>
#include <variant>

namespace
{

class RegistroRotuloTest : public SuiteComBase<RegistroRotuloTest>
{
protected:
    // The label row of a product and model, open for editing.
    static std::unique_ptr<db::SqlQuery> rotulo(const QString &codProd, int modelo)
    {
        // Both keys are bound as parameters. The query is returned open whether or not a row
        // exists, so grava can append to it and le can read it.
        auto q = std::make_unique<db::SqlQuery>(&base->conexao());
        q->setSql(QStringLiteral(
            "Select First 1 * From ProdCorvelin Where CodProd = :CodProd And ModeloRotulo = :Modelo"));
        q->paramByName(QStringLiteral("CodProd")).setAsString(codProd);
        q->paramByName(QStringLiteral("Modelo")).setAsInteger(modelo);
        q->open();
        return q;
    }

    // The order matters: append opens a new row, preenche fills it, post ends the edit and
    // applyUpdates sends it to the database. The test fails unless applyUpdates(0) returns 0.
    static void grava(const CamposRotulo &c)
    {
        auto q = rotulo(c.codProd, c.modelo);
        q->append();
        RegistroRotulo::preenche(*q, c);
        q->post();
        ASSERT_EQ(q->applyUpdates(0), 0);
    }
};

} // namespace

TEST_F(RegistroRotuloTest, RecordRoundTripThroughTheDatabase)
{
    CamposRotulo c;
    c.codProd = QStringLiteral("000060");
    c.modelo = 3;
    c.nome = QStringLiteral("Creme de avelã");
    c.denominacao = QStringLiteral("CREME DE AVELÃ\nCOM CACAU");
    c.sabor = QString(30, QLatin1Char('x')); // the column holds 30
    c.descComplementar2 = QStringLiteral("Pote");
    c.pesoVolumeTipo = QStringLiteral("Peso líquido");
    c.pesoVolumeSimbolo = QStringLiteral("g");
    c.codFornec = QStringLiteral("000007");
    c.contemGluten = true;
    c.ingredientes = QStringLiteral("Açúcar, avelã (13%).\nCacau em pó.");
    c.qtdeTotalPorcao = QStringLiteral("2,5");
    c.porcao = QStringLiteral("1 colher de sopa");
    c.fabricacao = QStringLiteral("05/06/2025");
    // DataEmBranco is written as the blank date: the row stores no Validade, and le returns an
    // empty string for it.
    c.validade = RegistroRotulo::DataEmBranco;
    c.lote = QStringLiteral("L 1");
    c.obs = QStringLiteral("O'Brien's");
    c.segundaFrase = QStringLiteral("Não contém glúten.");
    grava(c);

    // In stored form, memo lines end in "\r\n", including the last one. Sabor fills DescResumida2
    // to all 30 characters. The weight value left unset stores 0, the gluten flag stores 'S' and
    // Validade stores nothing.
    EXPECT_EQ(base->linhas(QStringLiteral("Select DescResumida1, Char_Length(DescResumida2), "
                                          "PesoVolumeValor, QtdeTotalPorcao, ContemGluten,"
                                          " Validade, Fabricacao, Cast(Ingredientes As VarChar(100)) From "
                                          "ProdCorvelin Where CodProd = '000060'")),
              QStringLiteral("CREME DE AVELÃ\r\nCOM CACAU\r\n|30|0|2,5|S||05/06/2025|Açúcar, avelã "
                             "(13%).\r\nCacau em pó.\r\n"));

    // The values read back differ from those written only where storage changes them: the unset
    // weight comes back as "0" and the blank date comes back empty.
    CamposRotulo esperado = c;
    esperado.pesoVolumeValor = QStringLiteral("0");
    esperado.validade.clear();
    EXPECT_EQ(RegistroRotulo::le(*rotulo(c.codProd, c.modelo)), esperado);
}

TEST_F(RegistroRotuloTest, GlutenBoxIsCheckedOnlyForS)
{
    const struct {
        const char *valor;
        bool marcado;
    } casos[] = {{"'S'", true}, {"'s'", false}, {"''", false}, {"NULL", false}, {"'N'", false}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.valor);
        // Each case writes the column directly in SQL and then reads it back through le.
        base->executa(
            QStringLiteral(
                "Update ProdCorvelin Set ContemGluten = %1 Where CodProd = '000050' And ModeloRotulo = 2")
                .arg(QLatin1String(caso.valor)));
        EXPECT_EQ(RegistroRotulo::le(*rotulo(QStringLiteral("000050"), 2)).contemGluten, caso.marcado);
    }
}

TEST_F(RegistroRotuloTest, ValuesThatDoNotConvertFailTheFill)
{
    const struct {
        const char *peso;
        const char *fabricacao;
        const char *erro;
    } casos[] = {
        {"1.5", "", "'1.5' não é um valor de ponto flutuante válido"},
        {"1.000,5", "", "'1.000,5' não é um valor de ponto flutuante válido"},
        {"2,5", "31/02/2025", "'31/02/2025' não é uma data válida"},
        {"2,5", "12/  /    ", "'12/  /    ' não é uma data válida"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.erro);
        CamposRotulo c;
        c.codProd = QStringLiteral("000012");
        c.modelo = 4;
        c.pesoVolumeValor = QString::fromUtf8(caso.peso);
        c.fabricacao = QString::fromUtf8(caso.fabricacao);
        auto q = rotulo(c.codProd, c.modelo);
        q->append();
        try {
            RegistroRotulo::preenche(*q, c);
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(caso.erro));
        }
        // Drops the appended row, so the next case opens its query with no pending insert.
        q->cancel();
    }
}

// memoParaColuna ends every line with "\r\n", and colunaParaMemo drops one final break. For
// example, "a\n" becomes "a\r\n" and reads back as "a", while "a\n\n" keeps its empty second line.
// Converting the read text again gives the same column text.
TEST(RegistroRotulo, MemoLinesAndTheirStoredText)
{
    const struct {
        const char *memo;
        const char *coluna;
        const char *lido; // the stored text as the memo shows it again
    } casos[] = {{"", "", ""},
                 {"a", "a\r\n", "a"},
                 {"a\nb", "a\r\nb\r\n", "a\nb"},
                 {"a\n", "a\r\n", "a"}, // a final line break opens no new line
                 {"a\n\n", "a\r\n\r\n", "a\n\n"},
                 {"\n", "\r\n", "\n"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.memo);
        const QString coluna = RegistroRotulo::memoParaColuna(QString::fromUtf8(caso.memo));
        EXPECT_EQ(coluna, QString::fromUtf8(caso.coluna));
        EXPECT_EQ(RegistroRotulo::colunaParaMemo(coluna), QString::fromUtf8(caso.lido));
        EXPECT_EQ(RegistroRotulo::memoParaColuna(RegistroRotulo::colunaParaMemo(coluna)), coluna);
    }
    // Text written elsewhere: any line break, the last one optional.
    EXPECT_EQ(RegistroRotulo::colunaParaMemo(QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));
    // A lone "\r" also counts as a line break.
    EXPECT_EQ(RegistroRotulo::colunaParaMemo(QStringLiteral("a\rb\n")), QStringLiteral("a\nb"));
}

TEST_F(RegistroRotuloTest, ColumnTablesAreTheTablesOfTheDatabase)
{
    const struct {
        const char *tabela;
        std::span<const ColunaRotulo> colunas;
    } tabelas[] = {{"PRODCORVELIN", ProdCorvelin::colunas()}, {"PRODNUTRIENTES", ProdNutrientes::colunas()}};
    // Only text fields compare their size; every other type compares size 0, so numeric widths do
    // not matter.
    const auto texto = [](db::FieldType tipo) {
        return tipo == db::FieldType::String || tipo == db::FieldType::FixedChar;
    };
    for (const auto &t : tabelas) {
        SCOPED_TRACE(t.tabela);
        db::SqlQuery q(&base->conexao());
        // "1 = 0" returns no rows; the query is opened only to read the field definitions.
        q.setSql(QStringLiteral("Select * From %1 Where 1 = 0").arg(QLatin1String(t.tabela)));
        q.open();
        QStringList doBanco, daTabela;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Field &f = q.field(i);
            doBanco << QStringLiteral("%1 %2 %3")
                           .arg(f.name())
                           .arg(int(f.type()))
                           .arg(texto(f.type()) ? f.size() : 0);
        }
        for (const ColunaRotulo &c : t.colunas)
            daTabela << QStringLiteral("%1 %2 %3").arg(QLatin1String(c.nome)).arg(int(c.tipo)).arg(c.tamanho);
        // Both lists are sorted, so column order does not matter, but names, types and text sizes
        // must match one to one.
        doBanco.sort();
        daTabela.sort();
        EXPECT_EQ(daTabela, doBanco);
    }
}

TEST_F(RegistroRotuloTest, EveryColumnTheFieldsEditRoundTripsThroughItsRow)
{
    // A value of its own in every field the column table names, each as long as its column allows.
    CamposRotulo c;
    QSet<QString> membros;
    // n counts every column of the table, including skipped ones, so each field gets a value of
    // its own. Text and codes are cut to the column size; n is the day of a date and the integer
    // part of a number.
    int n = 0;
    for (const ColunaRotulo &coluna : ProdCorvelin::colunas()) {
        SCOPED_TRACE(coluna.nome);
        ++n;
        switch (coluna.forma) {
        case FormaCampo::Nenhuma:
            // A column of form Nenhuma has no member to fill, so it is skipped before the member
            // checks.
            EXPECT_TRUE(std::holds_alternative<std::monostate>(coluna.membro));
            continue;
        case FormaCampo::Texto:
        case FormaCampo::Codigo:
            RegistroRotulo::valor<QString>(c, coluna) =
                QStringLiteral("%1-%2").arg(n).arg(QString(300, QLatin1Char('x'))).left(coluna.tamanho);
            break;
        case FormaCampo::Memo:
            RegistroRotulo::valor<QString>(c, coluna) = QStringLiteral("%1\nsegunda linha").arg(n);
            break;
        case FormaCampo::Numero:
            RegistroRotulo::valor<QString>(c, coluna) = QStringLiteral("%1,5").arg(n);
            break;
        case FormaCampo::Data:
            RegistroRotulo::valor<QString>(c, coluna) =
                QStringLiteral("%1/06/2025").arg(n, 2, 10, QLatin1Char('0'));
            break;
        case FormaCampo::SimNao:
            RegistroRotulo::valor<bool>(c, coluna) = true;
            break;
        case FormaCampo::Indice:
            RegistroRotulo::valor<int>(c, coluna) = 7;
            break;
        }
        EXPECT_NE(coluna.controle, nullptr);
        // One member per column.
        const QString membro = std::visit(
            [&](auto m) {
                if constexpr (std::is_same_v<decltype(m), std::monostate>)
                    return QString();
                else
                    return QString::number(reinterpret_cast<quintptr>(&(c.*m)));
            },
            coluna.membro);
        EXPECT_FALSE(membros.contains(membro));
        membros << membro;
    }
    // Set after the loop, so the row always goes to product 000060, whatever the loop put in
    // codProd.
    c.codProd = QStringLiteral("000060");
    grava(c);
    EXPECT_EQ(RegistroRotulo::le(*rotulo(c.codProd, c.modelo)), c);
    // DescResumida1 is the fifth column of the table (n = 5), so it holds "5\nsegunda linha",
    // stored with "\r\n" line ends. ContemGluten stores 'S' for true.
    EXPECT_EQ(
        base->valor(QStringLiteral("Select ContemGluten || '|' || Cast(DescResumida1 As VarChar(30)) From "
                                   "ProdCorvelin Where CodProd = '000060'")),
        QStringLiteral("S|5\r\nsegunda linha\r\n"))
        << "stored as the table's forms say";
}
