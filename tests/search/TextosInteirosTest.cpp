/*
 * Opens three search windows over the shared test base, puts data in them and checks that no grid
 * text, label, button or status message is cut short by the platform's fonts. textosCortados and
 * controlesCortados return lists of what does not fit, so an empty QStringList means every text
 * fits. Each window is shown and waited for until it is active before anything is measured, and
 * the heap-built windows are deleted before the next one is built.
 */
#include "BasePesquisa.h"

#include "framework/funcoes.h"
#include "search/GradeDados.h"
#include "search/TFConfPesq.h"
#include "search/TFPesqFornece.h"
#include "search/TFrmLocalProduto.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

namespace
{

class TextosInteirosTest : public SuiteComConfPesq<TextosInteirosTest>
{
};

// The supplier search, the configuration dialog and the locations window show their titles, texts,
// labels and buttons whole with this platform's fonts.
TEST_F(TextosInteirosTest, SearchWindowsShowTheirTextsWhole)
{
    // Sizes are read only after the window is active and the pending events have run, so the
    // measurements are taken from the window as it is on screen.
    auto mostra = [](QWidget *janela) {
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
        QCoreApplication::processEvents();
    };

    auto *fornecedores = new TFPesqFornece(&base->dbQuorian(), &base->cnQuorian());
    mostra(fornecedores);
    // A search is run after the text is filled in, so the grid check measures rows of results and
    // not an empty grid.
    fornecedores->Texto->setText(QStringLiteral("DOCES"));
    fornecedores->btPesquisarClick();
    EXPECT_EQ(textosCortados(fornecedores->GridPesquisa), QStringList());
    EXPECT_EQ(controlesCortados(fornecedores), QStringList());
    delete fornecedores;

    for (const char *tabela : {"COMBOPRODUTO", "COMBOFORNECE"}) {
        SCOPED_TRACE(tabela);
        // TabelaPesquisa is set before each dialog is constructed, so every pass builds a dialog
        // for the table named in that pass.
        TabelaPesquisa = QLatin1String(tabela);
        auto *configuracao = new TFConfPesq(&base->dbQuorian(), &base->cnQuorian());
        mostra(configuracao);
        // The scrolling notice is narrower than its text on purpose.
        EXPECT_EQ(controlesCortados(configuracao, {QStringLiteral("lbObservacao")}), QStringList());
        // The status message is measured with the status bar's own font metrics, and its advance
        // must not be wider than the bar.
        const QString status = configuracao->StatusBar1->currentMessage();
        EXPECT_LE(configuracao->StatusBar1->fontMetrics().horizontalAdvance(status),
                  configuracao->StatusBar1->width());
        delete configuracao;
    }

    // The locations window lives on the stack and is loaded before it is shown, so its grid has
    // rows when its cells are measured.
    TFrmLocalProduto locais;
    locais.CarregaLocalizacoes(QStringLiteral("01"), QStringLiteral("000010"));
    mostra(&locais);
    EXPECT_EQ(textosCortados(locais.grdLocais), QStringList());
    EXPECT_EQ(controlesCortados(&locais), QStringList());
}

} // namespace
