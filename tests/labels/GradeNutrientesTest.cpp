/*
 * Tests the nutrient grid model. The grid holds rows of description, quantity and %VD, plus an
 * editing cursor (linha, coluna), and its editing operations each return a Resultado. Each case
 * loads rows from a compact text form through linhas(), places the cursor with posiciona(), runs
 * one operation, and compares three things: the grid flattened back by texto(), the final cursor
 * and the result. The two helpers use the same text form, so a case's expected rows read the same
 * way as its starting rows.
 */
#include "labels/GradeNutrientes.h"

#include <gtest/gtest.h>

namespace
{

using R = GradeNutrientes::Resultado;

// Rows written "name|quantity|%VD;..." ("" is the single empty row).
QList<Nutriente> linhas(const QString &texto)
{
    // Each ';'-separated piece becomes one row, and missing '|' parts become empty strings through
    // value(). So "" yields one all-empty row, and "A|1" yields a row whose %VD is empty.
    QList<Nutriente> lista;
    for (const QString &linha : texto.split(QLatin1Char(';'))) {
        const QStringList c = linha.split(QLatin1Char('|'));
        lista.append({c.value(0), c.value(1), c.value(2)});
    }
    return lista;
}

// Inverse of linhas(): an all-empty row prints as "||", and rows are joined with ';'.
QString texto(const GradeNutrientes &g)
{
    QStringList l;
    for (const Nutriente &n : g.nutrientes())
        l << (n.descricao + QLatin1Char('|') + n.quantidade + QLatin1Char('|') + n.percVD);
    return l.join(QLatin1Char(';'));
}

// Nine rows "N1|1 g|1" to "N9|9 g|9". Cases use this as a full grid, in which inclui and enter add
// no tenth row and report LimiteLinhas.
QString nove()
{
    QStringList l;
    for (int i = 1; i <= 9; ++i)
        l << QStringLiteral("N%1|%1 g|%1").arg(i);
    return l.join(QLatin1Char(';'));
}

} // namespace

TEST(GradeNutrientes, StartsWithOneEmptyRowAndLoadsEveryRowGiven)
{
    GradeNutrientes g;
    EXPECT_EQ(g.linhas(), 1);
    EXPECT_TRUE(g.emBranco());

    // Loading an empty list keeps the single empty row the grid starts with.
    g.carrega({});
    EXPECT_EQ(g.linhas(), 1); // an empty list changes nothing

    QList<Nutriente> doze;
    for (int i = 1; i <= 12; ++i)
        doze.append({QStringLiteral("N%1").arg(i), QStringLiteral("%1 g").arg(i), QString()});
    g.carrega(doze);
    EXPECT_EQ(g.linhas(), 12); // more than nine loaded rows are all shown
    EXPECT_EQ(g.nutrientes(), doze);

    // limpa leaves one row with every cell empty, which texto prints as "||".
    g.limpa();
    EXPECT_EQ(texto(g), QStringLiteral("||"));
}

TEST(GradeNutrientes, CellsKeepTheirColumnsSize)
{
    GradeNutrientes g;
    // Overlong text is cut to its column's width: 30 for description, 15 for quantity and 6 for
    // %VD. For example, "1234567" keeps its first six characters, "123456".
    g.setCelula(0, 0, QString(31, QLatin1Char('a')));
    g.setCelula(0, 1, QString(16, QLatin1Char('b')));
    g.setCelula(0, 2, QStringLiteral("1234567"));
    EXPECT_EQ(g.celula(0, 0).size(), 30);
    EXPECT_EQ(g.celula(0, 1).size(), 15);
    EXPECT_EQ(g.celula(0, 2), QStringLiteral("123456"));
}

TEST(GradeNutrientes, Operations)
{
    // One value per grid operation the case table can drive; the switch below maps each to its
    // method.
    enum Op { Inclui, Exclui, Sobe, Desce, Enter, Acima };
    struct Caso {
        const char *nome;
        QString inicio;
        int linha, coluna;
        Op op;
        QString fim;
        int linhaFim, colunaFim;
        R resultado;
    };
    const QString tres = QStringLiteral("A|1 g|1;B|2 g|2;C|3 g|3");
    // inclui and an enter at the end add a row only when the last row has a description; "|2 g|"
    // has a quantity but no name, so it gives Nada. enter walks the three columns, then moves to
    // the next row. Deleting a row leaves the cursor on the row that takes its place, or on the
    // new last row. sobe and desce carry the cursor with the moved row. acima keeps the column.
    // For example, enter at (2,2) of three rows adds an empty fourth row and moves to (3,0).
    const Caso casos[] = {
        {"add after a named last row", QStringLiteral("A|1|1"), 0, 2, Inclui, QStringLiteral("A|1|1;||"), 1,
         0, R::Feito},
        {"no row after an empty last row", QStringLiteral("A|1|1;||"), 0, 1, Inclui,
         QStringLiteral("A|1|1;||"), 0, 1, R::Nada},
        {"nine rows are the most", nove(), 8, 0, Inclui, nove(), 8, 0, R::LimiteLinhas},
        {"delete the second of three", tres, 1, 1, Exclui, QStringLiteral("A|1 g|1;C|3 g|3"), 1, 1, R::Feito},
        {"delete the last row", tres, 2, 0, Exclui, QStringLiteral("A|1 g|1;B|2 g|2"), 1, 0, R::Feito},
        {"delete the only row", QStringLiteral("A|1|1"), 0, 0, Exclui, QStringLiteral("||"), 0, 0, R::Feito},
        {"move up", tres, 2, 1, Sobe, QStringLiteral("A|1 g|1;C|3 g|3;B|2 g|2"), 1, 1, R::Feito},
        {"first row up changes nothing", tres, 0, 0, Sobe, tres, 0, 0, R::Nada},
        {"move down", tres, 0, 2, Desce, QStringLiteral("B|2 g|2;A|1 g|1;C|3 g|3"), 1, 2, R::Feito},
        {"last row down changes nothing", tres, 2, 0, Desce, tres, 2, 0, R::Nada},
        {"enter goes to the next column", tres, 1, 0, Enter, tres, 1, 1, R::Feito},
        {"enter in the third column goes to the next row", tres, 0, 2, Enter, tres, 1, 0, R::Feito},
        {"enter at the end adds a row", tres, 2, 2, Enter, tres + QStringLiteral(";||"), 3, 0, R::Feito},
        {"enter at the end of an unnamed row", QStringLiteral("A|1|1;|2 g|"), 1, 2, Enter,
         QStringLiteral("A|1|1;|2 g|"), 1, 2, R::Nada},
        {"enter at the end of nine rows", nove(), 8, 2, Enter, nove(), 8, 2, R::LimiteLinhas},
        {"up goes one row up", tres, 2, 1, Acima, tres, 1, 1, R::Feito},
        {"up on the first row", tres, 0, 1, Acima, tres, 0, 1, R::Nada},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh grid for each case, so no rows or cursor carry over from the previous case.
        GradeNutrientes g;
        g.carrega(linhas(c.inicio));
        g.posiciona(c.linha, c.coluna);
        // Every Op value has a case below, so this initial value is always overwritten.
        R r = R::Feito;
        switch (c.op) {
        case Inclui:
            r = g.inclui();
            break;
        case Exclui:
            r = g.exclui();
            break;
        case Sobe:
            r = g.sobe();
            break;
        case Desce:
            r = g.desce();
            break;
        case Enter:
            r = g.enter();
            break;
        case Acima:
            r = g.acima();
            break;
        }
        // The rows, the cursor and the result are all checked, so an operation that reports Nada
        // must also leave both rows and cursor unchanged.
        EXPECT_EQ(texto(g), c.fim);
        EXPECT_EQ(g.linha(), c.linhaFim);
        EXPECT_EQ(g.coluna(), c.colunaFim);
        EXPECT_EQ(r, c.resultado);
    }
}
