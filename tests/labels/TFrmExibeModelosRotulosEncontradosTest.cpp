/*
 * Tests the picker dialog TFrmExibeModelosRotulosEncontrados, which shows a dataset's rows in a
 * grid and moves that dataset's cursor. linhas() builds an in-memory dataset of ten fields,
 * appends two rows and leaves the cursor on the last one. The tests then check several things: the
 * dialog moves the cursor back to the first row, shows eight titled columns wide enough for their
 * texts, accepts on a double click with the cursor on the clicked row, and rejects and hides on
 * Esc. Each test builds its own dataset, and the last test reuses one dataset for two dialogs.
 */
#include "TformImprimeRotuloFixture.h"

#include "labels/TFrmExibeModelosRotulosEncontrados.h"
#include "platform/db/DataSet.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTest>

namespace
{

// Two label rows with the columns the picker shows, and more.
std::unique_ptr<db::DataSet> linhas()
{
    // Each field gets a type by name: FABRICACAO and VALIDADE are DateTime, MODELOROTULO is
    // Integer, and the rest are String, all declared with size 50.
    auto ds = std::make_unique<db::DataSet>();
    for (const char *campo : {"CODPROD", "DESCRICAO", "DESCRESUMIDA1", "DESCRESUMIDA2", "FABRICACAO",
                              "VALIDADE", "LOTE", "PESOLIQUI", "REFERENCIA", "MODELOROTULO"})
        ds->addFieldDef(QString::fromLatin1(campo),
                        QByteArray(campo) == "FABRICACAO" || QByteArray(campo) == "VALIDADE"
                            ? db::FieldType::DateTime
                        : QByteArray(campo) == "MODELOROTULO" ? db::FieldType::Integer
                                                              : db::FieldType::String,
                        50);
    ds->createDataSet();
    // The rows differ where the tests look. Row 0 has both dates and a description ending in CR
    // LF. Row 1 has an empty DESCRESUMIDA1, a null FABRICACAO and model 8, which the double-click
    // test reads back.
    const QVariantList valores[] = {
        {QStringLiteral("000003"), QStringLiteral("POLPA"), QStringLiteral("POLPA DE FRUTA\r\n"),
         QStringLiteral("MARACUJÁ"), QDateTime(QDate(2025, 3, 1), QTime()),
         QDateTime(QDate(2026, 2, 1), QTime()), QStringLiteral("PM-3301"), QStringLiteral("PESO LÍQUIDO"),
         QStringLiteral("2007315000037"), 2},
        {QStringLiteral("000003"), QStringLiteral("POLPA"), QString(), QStringLiteral("POLPA DE MARACUJÁ"),
         QVariant(), QDateTime(QDate(2026, 2, 1), QTime()), QStringLiteral("PM-3301"), QStringLiteral("1 kg"),
         QStringLiteral("2007315000037"), 8},
    };
    // Values are set by position, so each list must follow the order in which the fields were
    // declared above.
    for (const QVariantList &v : valores) {
        ds->append();
        for (int i = 0; i < v.size(); ++i)
            ds->field(i).setValue(v[i]);
        ds->post();
    }
    // The cursor is left on row 1 so the first test can see the dialog move it to row 0.
    ds->last();
    return ds;
}

TEST(TFrmExibeModelosRotulosEncontrados, ShowsTheRowsFromTheFirstWithItsColumns)
{
    auto ds = linhas();
    TFrmExibeModelosRotulosEncontrados picker(ds.get(), nullptr);
    EXPECT_EQ(str(picker.windowTitle()), "Visualizar Modelos de Rótulos Encontrados");
    // The width is only a lower bound, since the columns may grow to fit their texts, while the
    // height is fixed at 209.
    EXPECT_GE(picker.width(), 755);
    EXPECT_EQ(picker.height(), 209);
    EXPECT_EQ(str(picker.lblSelecione->text()), "Selecione o registro que deseja imprimir:");
    // Building the dialog alone moves the cursor to the first row, even though linhas() left it on
    // the last.
    EXPECT_EQ(ds->currentRow(), 0);

    const QAbstractItemModel *m = picker.dbgSelecionaModeloRotulo->model();
    QStringList titulos;
    QList<int> larguras;
    for (int c = 0; c < m->columnCount(); ++c) {
        titulos << m->headerData(c, Qt::Horizontal).toString();
        larguras << picker.dbgSelecionaModeloRotulo->columnWidth(c);
    }
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Cód. Produto"), QStringLiteral("Denominação"),
                                    QStringLiteral("Sabor"), QStringLiteral("Fabricação"),
                                    QStringLiteral("Validade"), QStringLiteral("Lote"),
                                    QStringLiteral("Peso Líquido"), QStringLiteral("Referência")}));
    // These are minimum pixel widths, one per shown column. EXPECT_GE allows a column to be wider
    // than its minimum, and the streamed c names the failing column.
    const QList<int> minimas = {81, 113, 115, 83, 80, 67, 72, 97};
    for (int c = 0; c < m->columnCount(); ++c)
        EXPECT_GE(larguras[c], minimas[c]) << c;
    ASSERT_EQ(m->rowCount(), 2);
    // Dates show as day/month/year, so the 2025-03-01 of row 0 shows as "01/03/2025".
    EXPECT_EQ(str(m->index(0, 3).data().toString()), "01/03/2025");
    EXPECT_EQ(str(m->index(1, 2).data().toString()), "POLPA DE MARACUJÁ");
    // Row 1's null FABRICACAO shows as an empty text, not as a zero date.
    EXPECT_EQ(str(m->index(1, 3).data().toString()), "");
}

TEST(TFrmExibeModelosRotulosEncontrados, TitlesAndTextsAreShownWhole)
{
    auto ds = linhas();
    TFrmExibeModelosRotulosEncontrados picker(ds.get(), nullptr);
    picker.show();
    QTableView *grade = picker.dbgSelecionaModeloRotulo;
    QHeaderView *cabecalho = grade->horizontalHeader();
    const QAbstractItemModel *m = grade->model();
    // Titles are measured in bold, the widest form a title can take, so a title must fit even
    // while its column is the current one.
    QFont negrito = cabecalho->font(); // the current column's title is bold
    negrito.setBold(true);
    // Both margins are counted twice, once for each side. The title margin is the header's
    // PM_HeaderMargin, and the cell margin is the focus frame margin plus one pixel.
    const int margemTitulo = 2 * cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho);
    const int margemTexto =
        2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1);
    int larguras = 0;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString titulo = m->headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(titulo.toStdString());
        larguras += grade->columnWidth(c);
        // Each title plus its margins must fit its header section. Each cell's text plus its
        // margins must fit the cell's visual rectangle on screen.
        EXPECT_LE(QFontMetricsF(negrito).horizontalAdvance(titulo) + margemTitulo, cabecalho->sectionSize(c));
        for (int l = 0; l < m->rowCount(); ++l)
            EXPECT_LE(QFontMetricsF(grade->font()).horizontalAdvance(m->index(l, c).data().toString()) +
                          margemTexto,
                      grade->visualRect(m->index(l, c)).width());
    }
    // Every column in view (the grid scrolls only when the window is as wide as the screen), and the
    // buttons inside the window.
    if (picker.width() < QGuiApplication::primaryScreen()->availableGeometry().width()) {
        // The column widths together must fit the viewport. This is checked only when the window
        // is narrower than the screen.
        EXPECT_LE(larguras, grade->viewport()->width());
    }
    for (QPushButton *b : {picker.btnSelecionar, picker.btnSair})
        EXPECT_TRUE(picker.rect().contains(b->geometry())) << b->objectName().toStdString();
}

TEST(TFrmExibeModelosRotulosEncontrados, DoubleClickSelectsTheRowAndEscCancels)
{
    auto ds = linhas();
    {
        TFrmExibeModelosRotulosEncontrados picker(ds.get(), nullptr);
        picker.show();
        QTableView *grade = picker.dbgSelecionaModeloRotulo;
        // This is the cell of row 1, column 0, the row with model 8.
        const QRect celula = grade->visualRect(grade->model()->index(1, 0));
        // A click comes first to select the cell, then a double click at the same point. The
        // double click alone must accept the dialog and move the cursor, without exec().
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
        EXPECT_EQ(picker.result(), int(QDialog::Accepted));
        EXPECT_EQ(ds->currentRow(), 1);
        EXPECT_EQ(ds->fieldByName(QStringLiteral("MODELOROTULO")).asInteger(), 8);
    }
    {
        // The second dialog uses the same dataset, whose cursor the first block left on row 1.
        TFrmExibeModelosRotulosEncontrados picker(ds.get(), nullptr);
        picker.show();
        // Esc goes to the grid, which has focus in the dialog. It must reach the dialog, reject it
        // and hide it.
        QTest::keyClick(picker.dbgSelecionaModeloRotulo, Qt::Key_Escape);
        EXPECT_EQ(picker.result(), int(QDialog::Rejected));
        EXPECT_FALSE(picker.isVisible());
    }
}

} // namespace
