#include "BasePesquisa.h"
#include "LogCapturado.h"

#include "framework/funcoes.h"
#include "platform/db/SqlQuery.h"
#include "search/CamposPesquisa.h"
#include "search/ConfiguracaoPesquisa.h"
#include "search/EstadoPesqProduto.h"
#include "search/GradeDados.h"
#include "search/TFPesqProduto.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// A database without CONFPESQUISA (the searches' configuration table, made by the configuration dialog).
class ConfPesquisaAusenteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UltimaTecla = 0;
        TabelaPesquisa = QString();
    }
    void TearDown() override
    {
        delete janela;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the product search, looks for "DOCE" and returns the grid's column titles.
    QStringList pesquisaDoce()
    {
        janela = new TFPesqProduto(&base.cnQuorian(), &base.dbQuorian());
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
        janela->EdtDescProd->setFocus();
        QTest::keyClicks(janela->EdtDescProd, "DOCE");
        QTest::keyClick(janela->EdtDescProd, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), janela->DbGridPesquisaProd);
        EXPECT_EQ(janela->CdsPesquisa->rowCount(), 2);
        camposDoResultado = janela->CdsPesquisa->fieldCount();
        QStringList titulos;
        for (int i = 0; i < janela->DbGridPesquisaProd->colunasExibidas(); ++i)
            titulos << janela->DbGridPesquisaProd->tituloColuna(i);
        janela->BtSairClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return titulos;
    }

    BasePesquisa base;
    QPointer<TFPesqProduto> janela;
    int camposDoResultado = 0;
};

// Without the table the search works as before (every column of its result, nothing stored), and no
// failing statement is logged for it; once the dialog has made the table, the same connections read the
// configured columns, looking for the table once.
TEST_F(ConfPesquisaAusenteTest, TheSearchChecksForTheTableInsteadOfFailing)
{
    {
        const LogCapturado log;
        const QStringList titulos = pesquisaDoce();
        EXPECT_EQ(titulos.size(), camposDoResultado);
        EXPECT_TRUE(titulos.contains(QStringLiteral("DESCRICAO")));
        db::SqlQuery conf(&base.cnQuorian());
        EXPECT_FALSE(CamposPesquisa::AbreConfPesquisa(conf, QStringLiteral("COMBOPRODUTO")));
        EXPECT_FALSE(conf.isActive());
        EXPECT_FALSE(LogCapturado::texto().contains(QLatin1String("CONFPESQUISA"), Qt::CaseInsensitive))
            << LogCapturado::texto().toStdString();
    }
    EXPECT_EQ(base.linhas(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS "
                                         "WHERE RDB$RELATION_NAME = 'CONFPESQUISA'")),
              QStringLiteral("0"));

    ConfiguracaoPesquisa configuracao(QStringLiteral("COMBOPRODUTO"), &base.dbQuorian(), &base.cnQuorian());
    configuracao.Abre();
    configuracao.Grava({QStringLiteral("CODPROD"), QStringLiteral("DESCRICAO")}, false, 2);
    configuracao.Fecha();
    const LogCapturado log;
    EXPECT_EQ(pesquisaDoce(), (QStringList{QStringLiteral("PROD"), QStringLiteral("DESCRICAO")}));
    EXPECT_FALSE(LogCapturado::texto().contains(QLatin1String("falha"), Qt::CaseInsensitive))
        << LogCapturado::texto().toStdString();
    // A table found is not looked for again on the same connection.
    EXPECT_EQ(LogCapturado::texto().count(QLatin1String("RDB$RELATIONS"), Qt::CaseInsensitive), 1);
}

} // namespace
