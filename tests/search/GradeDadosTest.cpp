#include "BasePesquisa.h"

#include "framework/widgets/FuncoesJanela.h"
#include "platform/db/DataSet.h"
#include "search/GradeDados.h"

#include <gtest/gtest.h>

#include <QPixmap>

namespace
{

// A picture beside some texts, as the search's promotion picture.
const QPixmap &figura()
{
    static const QPixmap p = [] {
        QPixmap f(12, 12);
        f.fill(Qt::darkGreen);
        return f;
    }();
    return p;
}

// Widths fit the texts of every row read as the one rule of every grid measures them (each distinct
// text and picture of a column measured once): the longest text counts below the shown rows too, a
// pictured cell with its picture, a title wider than its texts. No column gets narrower, and each
// keeps the width it took when the dataset is opened again.
TEST(GradeDadosTest, WidthsFitTheTextsOfEveryRowRead)
{
    db::DataSet dados;
    dados.addFieldDef(QStringLiteral("CODIGO"), db::FieldType::String, 10);
    dados.addFieldDef(QStringLiteral("DESCRICAO"), db::FieldType::String, 80);
    dados.addFieldDef(QStringLiteral("UN"), db::FieldType::String, 3);
    dados.addFieldDef(QStringLiteral("TITULO_MAIS_LARGO_QUE_OS_TEXTOS"), db::FieldType::String, 1);
    dados.createDataSet();
    const QString longa = QStringLiteral("DOCE DE LEITE PASTOSO COM COCO E AMEIXA 400 G");
    for (int i = 0; i < 120; ++i) {
        dados.append();
        dados.field(0).setAsString(i % 3 == 0 ? QStringLiteral("7") : QString::number(1000 + i));
        dados.field(1).setAsString(i == 110 ? longa : QStringLiteral("DOCE %1").arg(i % 4));
        dados.field(2).setAsString(i % 2 != 0 ? QStringLiteral("UN") : QStringLiteral("KG"));
        dados.field(3).setAsString(QStringLiteral("S"));
        dados.post();
    }
    GradeDados grade;
    grade.setFigura([](int linha, const QString &campo) {
        return campo == QLatin1String("UN") && (linha == 90 || linha == 91) ? QVariant(figura()) : QVariant();
    });
    grade.setDataSet(&dados);
    grade.resize(400, 200);
    grade.show();
    grade.setLarguraColuna(3, 400);

    for (int i = 0; i < grade.colunasExibidas(); ++i)
        EXPECT_EQ(grade.larguraParaTextos(i), LarguraParaTextos(&grade, i)) << i;
    grade.ajustaLargurasAosTextos();
    EXPECT_EQ(textosCortados(&grade), QStringList());
    EXPECT_GT(grade.larguraColuna(1), grade.fontMetrics().horizontalAdvance(longa));
    EXPECT_GT(grade.larguraColuna(2),
              grade.fontMetrics().horizontalAdvance(QStringLiteral("UN")) + figura().width());
    EXPECT_EQ(grade.larguraColuna(3), 400);
    QList<int> larguras;
    for (int i = 0; i < grade.colunasExibidas(); ++i) {
        EXPECT_GE(grade.larguraColuna(i), LarguraParaTextos(&grade, i)) << i;
        larguras << grade.larguraColuna(i);
    }

    dados.close();
    dados.open();
    for (int i = 0; i < grade.colunasExibidas(); ++i)
        EXPECT_EQ(grade.larguraColuna(i), larguras.at(i)) << i;
}

} // namespace
