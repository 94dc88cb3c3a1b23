// The search text is trimmed of the characters up to the blank only: a no-break space (U+00A0, 0xA0 in the
// database's code page) is a character of the text like any other, at either end.

#include "BasePesquisa.h"

#include "framework/funcoes.h"
#include "platform/db/SqlQuery.h"
#include "search/PesquisaProduto.h"
#include "search/TFConfPesq.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// One product with a no-break space (written "~" here) after "DOCE" in every field a criterion looks at,
// one with "DOCES".
const char kDados[] = R"SQL(
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, ATIVO, PRECO, GRADE)
  VALUES ('000050', 'DOCE~CASEIRO', 'DOCE~CASEIRO', 'DOCE~CASEIRO', 'DOCE~R', 'DOCE~F', 'S', 1, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, ATIVO, PRECO, GRADE)
  VALUES ('000051', 'DOCES CASEIROS', 'DOCES', 'DOCES', 'DOCES-R', 'DOCES-F', 'S', 1, 0);
INSERT INTO RELPRFO (CODPROD, CODFORNEC, CODPRODFORNEC) VALUES ('000050', '000007', 'DOCE~P');
INSERT INTO RELPRFO (CODPROD, CODFORNEC, CODPRODFORNEC) VALUES ('000051', '000007', 'DOCES-P');
)SQL";

class EspacoInseparavelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        base = new BasePesquisa(TFConfPesq::SqlCriaTabela() + QStringLiteral(";\n") +
                                QString::fromLatin1(kDados).replace(QLatin1Char('~'), QChar(0x00A0)));
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    void SetUp() override
    {
        base->mensagens.clear();
        UsuarioLogado = QStringLiteral("MESTRE");
    }

    static inline BasePesquisa *base = nullptr;
};

// Criterion by criterion (0 and 3 never trim), the products listed for a text with no-break spaces and,
// beside it, for the same text with plain blanks and control characters, which are trimmed.
TEST_F(EspacoInseparavelTest, ANoBreakSpaceIsNotTrimmedFromTheSearchText)
{
    const QString nbsp(QChar(0x00A0));
    const QString todosDoce = QStringLiteral("000010,000011,000050,000051");
    const struct {
        int criterio;
        QString texto;
        QString esperado;
    } casos[] = {
        // One no-break space alone: nothing begins with it; it is inside the descriptions of 000050.
        {0, nbsp, QString()},
        {1, nbsp, QString()},
        {2, nbsp, QString()},
        {3, nbsp, QStringLiteral("000050")},
        {4, nbsp, QString()},
        {5, nbsp, QString()},
        {6, nbsp, QString()},
        {7, nbsp, QStringLiteral("000050")},
        // "DOCE" and a no-break space: only the product that has one there.
        {1, QStringLiteral("doce") + nbsp, QStringLiteral("000050")},
        {2, QStringLiteral("doce") + nbsp, QStringLiteral("000050")},
        {4, QStringLiteral("doce") + nbsp, QStringLiteral("000050")},
        {5, QStringLiteral("doce") + nbsp, QStringLiteral("000050")},
        {6, QStringLiteral("doce") + nbsp, QStringLiteral("000050")},
        {7, QStringLiteral("doce") + nbsp, QStringLiteral("000050")},
        {7, nbsp + QStringLiteral("caseiro"), QStringLiteral("000050")},
        // Blanks and control characters around the no-break space are trimmed, it stays.
        {2, QStringLiteral("\tdoce") + nbsp + QStringLiteral(" \r\n"), QStringLiteral("000050")},
        {7, QStringLiteral(" doce") + nbsp + QStringLiteral("\t"), QStringLiteral("000050")},
        // Plain blanks only: trimmed away.
        {1, QStringLiteral(" doce "), QStringLiteral("000050,000051")},
        {2, QStringLiteral(" doce "), QStringLiteral("000050,000051")},
        {4, QStringLiteral(" doce "), QStringLiteral("000050,000051")},
        {5, QStringLiteral(" doce "), QStringLiteral("000050,000051")},
        {6, QStringLiteral(" doce "), QStringLiteral("000050,000051")},
        {7, QStringLiteral(" doce "), todosDoce},
        {7, QStringLiteral("\tdoce\n"), todosDoce},
    };
    std::unique_ptr<PesquisaProduto> pesquisa = abrePesquisaProduto(*base);
    for (const auto &c : casos) {
        QString visivel = c.texto;
        visivel.replace(QChar(0x00A0), QStringLiteral("<nbsp>"))
            .replace(QLatin1Char('\t'), QStringLiteral("\\t"))
            .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
            .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(c.criterio).arg(visivel).toStdString());
        PedidoPesquisa pedido;
        pedido.criterio = c.criterio;
        pedido.texto = c.texto;
        pesquisa->Pesquisa(pedido);
        db::SqlQuery *r = pesquisa->Resultado();
        QStringList codigos;
        for (int i = 0; r->isActive() && i < r->rowCount(); ++i)
            codigos << r->valueAt(i, r->fieldIndex(QStringLiteral("CODPROD"))).toString().trimmed();
        std::sort(codigos.begin(), codigos.end());
        EXPECT_EQ(codigos.join(QLatin1Char(',')), c.esperado);
        EXPECT_EQ(base->mensagens.textos(), QStringList());
        base->mensagens.clear();
    }
    pesquisa->Fecha();
}

} // namespace
