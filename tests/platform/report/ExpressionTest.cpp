/*
 * Tests the bracket-expression language of text templates against in-memory data sources and
 * report variables, along with the data layer's display formatting. The fixture builds three
 * sources, one with a row of mixed-type label fields, one with an edit-masked row and one with no
 * rows, and sets four variables. eval compiles a text under the object name Memo1 and evaluates
 * it. One table pairs templates with their expected output. Another pairs bad templates with the
 * message fragment each ReportError must carry. A third checks MemoryDataSource::formatValue
 * directly.
 */
#include "ReportTestSupport.h"

#include "platform/report/Expression.h"
#include "platform/report/ReportError.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace report;

namespace
{

class ExpressionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One row mixing a date, a midnight date-time, doubles, a null LOTE and text with both CR
        // LF and lone CR breaks; the cases expect every break to print as a newline.
        auto rotulos = std::make_shared<MemoryDataSource>(
            QStringList{"NOMEPRODUTO", "DOSAGEM", "VALIDADE", "FABRICACAO", "PESOVOLUMEVALOR",
                        "QTDETOTALPORCAO", "LOTE", "INGREDIENTES", "CONTEMGLUTEN"});
        rotulos->appendRow({QStringLiteral("Doce de Leite"),
                            QStringLiteral("Uma colher de sopa por copo de leite"), QDate(2025, 3, 7),
                            QDateTime(QDate(2025, 1, 2), QTime(0, 0)), 1.5, 30.0, QVariant(),
                            QStringLiteral("Leite\r\nAçúcar\rAmido"), QStringLiteral("N")});
        report.setDataSource("FRDBRotulos", rotulos);

        auto filiais = std::make_shared<MemoryDataSource>(QStringList{"NOMEEMPRESA", "CGC"});
        // With this mask, the stored digits 12345678000195 display as 12.345.678/0001-95.
        filiais->setEditMask("CGC", "99.999.999/9999-99;0; ");
        filiais->appendRow({QStringLiteral("Matriz"), QStringLiteral("12345678000195")});
        report.setDataSource("FRDBFiliais", filiais);

        // A source with no rows: its fields evaluate to an empty string, not an error.
        report.setDataSource("FRDBCadFabr",
                             std::make_shared<MemoryDataSource>(QStringList{"NOME"})); // no rows

        report.setVariable("CNPJ", QStringLiteral("12.345.678/0001-95"));
        report.setVariable("DescFabri", QStringLiteral("Fábrica D'Oeste"));
        // The cases expect this value to print verbatim, so a variable's text is not parsed again
        // as a template.
        report.setVariable("Colchetes", QStringLiteral("[FRDBRotulos.\"LOTE\"] + Copy('x', 1, 1)"));
        report.setVariable("Peso", 2.25);
    }

    QString eval(const QString &text)
    {
        // Compiles and evaluates in one step, against this fixture's report with its sources and
        // variables.
        return TextTemplate::compile(text, report, QStringLiteral("Memo1")).evaluate();
    }

    Report report;
};

struct Case {
    const char *text;
    const char *expected;
};

TEST_F(ExpressionTest, EvaluatesFieldsVariablesAndFunctions)
{
    // Names of sources, fields and variables match regardless of case, and field quotes are
    // optional. Copy counts from 1: a start of 0 acts as 1 ('abc', 0, 2 gives ab), while a start
    // past the end or a count of 0 gives empty. A null field formats as empty. A doubled quote
    // escapes one. + joins a number and text (30 + 'g (' gives 30g (). A ']' inside a string
    // literal does not close the expression.
    const Case cases[] = {
        {"Sem expressão", "Sem expressão"},
        {"Nome: [FRDBRotulos.\"NOMEPRODUTO\"]!", "Nome: Doce de Leite!"},
        {"[frdbrotulos.\"nomeproduto\"]", "Doce de Leite"},
        {"[FRDBRotulos.NOMEPRODUTO]", "Doce de Leite"},
        {"[FRDBRotulos.\"VALIDADE\"]", "07/03/2025"},
        {"[FRDBRotulos.\"FABRICACAO\"]", "02/01/2025"},
        {"[FRDBRotulos.\"PESOVOLUMEVALOR\"]", "1,5"},
        {"<[FRDBRotulos.\"LOTE\"]>", "<>"},
        {"[FRDBRotulos.\"INGREDIENTES\"]", "Leite\nAçúcar\nAmido"},
        {"[FRDBFiliais.\"CGC\"]", "12.345.678/0001-95"},
        {"[FRDBCadFabr.\"NOME\"]", ""},
        {"CNPJ: [CNPJ] - [descfabri]", "CNPJ: 12.345.678/0001-95 - Fábrica D'Oeste"},
        {"[Colchetes]", "[FRDBRotulos.\"LOTE\"] + Copy('x', 1, 1)"},
        {"[Peso]", "2,25"},
        {"[Copy(FRDBRotulos.\"DOSAGEM\", 1, 15)]|[Copy(FRDBRotulos.\"DOSAGEM\", 16, 25)]",
         "Uma colher de s|opa por copo de leite"},
        {"[Copy('abc', 3, 10)]", "c"},
        {"[Copy('abc', 5, 2)]", ""},
        {"[Copy('abc', 0, 2)]", "ab"},
        {"[COPY('abc', 2, 0)]", ""},
        {"[UpperCase('açúcar mascavo')]", "AÇÚCAR MASCAVO"},
        // One letter to one inside Windows-1252: the micro sign and ß stay.
        {"[UpperCase('10µg straße œÿ')]", "10µG STRAßE ŒŸ"},
        {"[Trim('  x y  ')]", "x y"},
        {"[IIF(FRDBRotulos.\"CONTEMGLUTEN\" = 'S', 'CONTÉM GLÚTEN', 'NÃO CONTÉM GLÚTEN')]",
         "NÃO CONTÉM GLÚTEN"},
        {"[IIF(FRDBRotulos.\"LOTE\" <> '', 'com lote', 'sem lote')]", "sem lote"},
        {"[IIF(FRDBRotulos.\"QTDETOTALPORCAO\" = 30, 'igual', 'diferente')]", "igual"},
        {"[FormatFloat('0.00', FRDBRotulos.\"PESOVOLUMEVALOR\")]", "1,50"},
        {"[FormatFloat('#,##0.00', 1234.5)]", "1.234,50"},
        {"[FormatFloat('0.0', FRDBRotulos.\"LOTE\")]", ""},
        {"[FormatDateTime('dd/mm/yy', FRDBRotulos.\"VALIDADE\")]", "07/03/25"},
        {"[FormatDateTime('yyyy', FRDBRotulos.\"FABRICACAO\")]", "2025"},
        {"[FormatDateTime('dd/mm/yyyy', FRDBRotulos.\"LOTE\")]", ""},
        {"['It''s']", "It's"},
        {"[FRDBRotulos.\"QTDETOTALPORCAO\" + 'g (' + FRDBRotulos.\"NOMEPRODUTO\" + ')']",
         "30g (Doce de Leite)"},
        {"[Copy('[x]', 2, 1)]", "x"},
        {"a]b", "a]b"},
        {"[ ( 'a' + 'b' ) ]", "ab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST_F(ExpressionTest, ErrorsNameTheObjectAndTheProblem)
{
    // Parse errors say what was expected or found and where; FormatFloat and IIF quote the
    // offending value.
    const Case cases[] = {
        {"[Desconhecida]", "nome desconhecido \"Desconhecida\""},
        {"[FRDBRotulos.\"NAOEXISTE\"]", "campo desconhecido \"NAOEXISTE\" em \"FRDBRotulos\""},
        {"[Nada.\"X\"]", "conjunto de dados desconhecido \"Nada\""},
        {"[Copy('a', 1)]", "Copy espera 3 argumento(s), recebeu 2"},
        {"[Foo(1)]", "função desconhecida \"Foo\""},
        {"[UpperCase('a']", "')' esperado no fim"},
        {"[UpperCase('a') 'b']", "''' inesperado"},
        {"Total: ['abc]", "falta ']'"},
        {"Total: [", "falta ']'"},
        {"[ ]", "expressão vazia"},
        {"[1 +]", "valor esperado no fim"},
        {"[FRDBRotulos.]", "nome de campo esperado"},
        {"[FormatFloat('0', FRDBRotulos.\"NOMEPRODUTO\")]", "'Doce de Leite' não é um número"},
        {"[IIF('x', 1, 2)]", "IIF: a condição 'x' não é verdadeira nem falsa"},
    };
    for (const Case &c : cases) {
        try {
            eval(QString::fromUtf8(c.text));
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ReportError &e) {
            // Every message starts by naming the object passed to compile.
            EXPECT_TRUE(e.message().startsWith("Erro no objeto \"Memo1\": ")) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << c.text << " -> " << e.what();
        }
    }
}

TEST(DisplayText, FollowsTheDataLayerRules)
{
    struct Row {
        QVariant value;
        const char *format;
        const char *mask;
        const char *expected;
    };
    // Without a format, a date prints as dd/mm/yyyy and a midnight date-time prints as just the
    // date; other times append hh:mm:ss. Doubles use a decimal comma and the shortest digits, so
    // 0.1 + 0.2 shows as 0,3. A format uses a dot for thousands (1.234,50).
    const Row rows[] = {
        {QVariant(), "", "", ""},
        {QString("texto"), "", "", "texto"},
        {QDate(2024, 12, 31), "", "", "31/12/2024"},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0)), "", "", "31/12/2024"},
        {QDateTime(QDate(2024, 12, 31), QTime(14, 5, 9)), "", "", "31/12/2024 14:05:09"},
        {1234.56, "", "", "1234,56"},
        {1234.5, "#,##0.00", "", "1.234,50"},
        {0.1 + 0.2, "", "", "0,3"},
        {42, "", "", "42"},
        {QDate(2024, 1, 5), "dd/mm/yy", "", "05/01/24"},
        {QString("12345678000195"), "", "99.999.999/9999-99;0; ", "12.345.678/0001-95"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(MemoryDataSource::formatValue(r.value, r.format, r.mask), QString::fromUtf8(r.expected))
            << r.expected;
}

} // namespace
