/*
 * Tests the supplier search window TFPesqFornece on a suite-wide database from SuiteComConfPesq,
 * reached through the static base. SetUp clears the messages and the CONFPESQUISA rows and resets
 * the logged user. It also puts a sentinel into the two globals the window hands its choice back
 * in. A test sets the search kind, the mode and the text, runs btPesquisarClick and reads the
 * codes in the Fornece dataset. Closing paths are checked through PesqCodFornec and PesqNomeFornec
 * and through the window's QPointer going null after deferred deletes are flushed.
 */
#include "BasePesquisa.h"

#include "framework/funcoes.h"
#include "platform/db/SqlQuery.h"
#include "search/GradeDados.h"
#include "search/TFConfPesq.h"
#include "search/TFPesqFornece.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace
{

class TFPesqForneceTest : public SuiteComConfPesq<TFPesqForneceTest>
{
protected:
    void SetUp() override
    {
        base->mensagens.clear();
        // Without a COMBOFORNECE row the window uses its built-in statement, so each test starts
        // from that unless it inserts a row.
        base->executa(QStringLiteral("DELETE FROM CONFPESQUISA"));
        // Rights depend on this user. Tests switch to OPERADOR (refused) and CHEFE (allowed) to
        // check the configuration button.
        UsuarioLogado = QStringLiteral("MESTRE");
        // The value "antes" shows whether a close overwrote the globals, cleared them or left them
        // alone.
        PesqCodFornec = QStringLiteral("antes");
        PesqNomeFornec = QStringLiteral("antes");
    }

    // Returned as a QPointer so tests can see the window delete itself when a close path runs.
    static QPointer<TFPesqFornece> novaJanela()
    {
        return new TFPesqFornece(&base->dbQuorian(), &base->cnQuorian());
    }

    // Lists CODFORNEC of every row, or nothing when the dataset is not active, as after an empty
    // search or an Esc. Rewinding to the first row afterwards leaves fieldByName reading row one,
    // which the column test relies on.
    static QStringList codigos(TFPesqFornece *janela)
    {
        QStringList r;
        if (!janela->Fornece->isActive())
            return r;
        for (janela->Fornece->first(); !janela->Fornece->eof(); janela->Fornece->next())
            r << janela->Fornece->fieldByName(QStringLiteral("CODFORNEC")).asString();
        janela->Fornece->first();
        return r;
    }
};

// tipo is the cbTipoPesq index, and contendo picks rbContendo over rbIniciadoPor. esperado is the
// result codes in dataset order, joined with commas.
TEST_F(TFPesqForneceTest, SearchesByKindAndFilter)
{
    struct Caso {
        int tipo;
        bool contendo;
        const char *texto;
        const char *esperado;
    } casos[] = {
        // Inactive suppliers stay out; a supplier whose Ativo is null is listed.
        {0, false, "DOCES", "000008"},
        {0, true, "DOCES", "000010,000008"},
        {1, false, "SERRA", "000007"},
        {1, true, "ALE", "000008"},
        // The registration number is searched by its digits alone.
        {2, false, "11.222.333/0001-81", "000007"},
        {2, true, "333/0001", "000007"},
        // A quote is just a character of the text.
        {0, false, "D'OURO", "000010"},
        {0, true, "'", "000010"},
        // Wildcards typed by the user still work as in LIKE.
        {0, false, "DOCES%VERDE", "000008"},
    };
    // One window serves every case, so each search must also replace the previous result.
    QPointer<TFPesqFornece> janela = novaJanela();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        janela->cbTipoPesq->setCurrentIndex(c.tipo);
        (c.contendo ? janela->rbContendo : janela->rbIniciadoPor)->setChecked(true);
        janela->Texto->setText(QString::fromUtf8(c.texto));
        janela->btPesquisarClick();
        // A non-empty result shows no message.
        EXPECT_EQ(codigos(janela).join(QLatin1Char(',')), QString::fromUtf8(c.esperado));
        EXPECT_EQ(base->mensagens.count(), 0);
    }

    // The last case left prefix mode checked, so NINGUEM is searched as a prefix by kind 0. No row
    // gives exactly one warning and clears the text.
    janela->cbTipoPesq->setCurrentIndex(0);
    janela->Texto->setText(QStringLiteral("NINGUEM"));
    janela->btPesquisarClick();
    ASSERT_EQ(base->mensagens.count(), 1);
    EXPECT_EQ(base->mensagens.last().texto,
              QStringLiteral("Não existem fornecedores cadastrados com essas iniciais."));
    EXPECT_TRUE(janela->Texto->text().isEmpty());
    delete janela;
}

TEST_F(TFPesqForneceTest, ConfiguredColumnsKeepOnlyRealColumns)
{
    // The stored list mixes case, holds a statement fragment and an unknown name. Only existing
    // columns remain in the grid, with CODFORNEC put first and the names upper-cased.
    base->executa(QStringLiteral("INSERT INTO CONFPESQUISA (TABELA, CAMPOS) VALUES ('COMBOFORNECE', "
                                 "'nome#CIDADE#X FROM RDB$DATABASE--#DESCTIPO#NAOEXISTE')"));
    QPointer<TFPesqFornece> janela = novaJanela();
    EXPECT_FALSE(janela->SqlBaseFornecedor().contains(QLatin1String("RDB$DATABASE")));
    QStringList colunas;
    for (const ColunaGrade &c : janela->GridPesquisa->Columns())
        colunas << c.campo;
    EXPECT_EQ(colunas, (QStringList{QStringLiteral("CODFORNEC"), QStringLiteral("NOME"),
                                    QStringLiteral("CIDADE"), QStringLiteral("DESCTIPO")}));
    janela->Texto->setText(QStringLiteral("LATICINIOS"));
    janela->btPesquisarClick();
    // ASSERT, because the field checks below read this row.
    ASSERT_EQ(codigos(janela), QStringList{QStringLiteral("000007")});
    EXPECT_EQ(janela->Fornece->fieldByName(QStringLiteral("CIDADE")).asString(),
              QStringLiteral("SERRA AZUL"));
    EXPECT_EQ(janela->Fornece->fieldByName(QStringLiteral("DESCTIPO")).asString(),
              QStringLiteral("INDUSTRIA"));
    delete janela;

    // Without a row the default statement and columns stay.
    base->executa(QStringLiteral("DELETE FROM CONFPESQUISA"));
    janela = novaJanela();
    EXPECT_EQ(janela->SqlBaseFornecedor(),
              QStringLiteral(" select Nome, CodFornec, NomeFantasia, CGCCPF from Fornece "));
    EXPECT_EQ(janela->GridPesquisa->Columns().size(), 4);
    EXPECT_EQ(janela->GridPesquisa->tituloColuna(3), QStringLiteral("CGC/CPF"));
    delete janela;
}

TEST_F(TFPesqForneceTest, ClosingHandsTheChoiceBack)
{
    // A pick with a row.
    QPointer<TFPesqFornece> janela = novaJanela();
    janela->Texto->setText(QStringLiteral("LATICINIOS"));
    janela->btPesquisarClick();
    // With a current row, FechaComEscolha writes the code and the name and schedules the window's
    // deletion.
    janela->FechaComEscolha();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
    EXPECT_EQ(PesqCodFornec, QStringLiteral("000007"));
    EXPECT_EQ(PesqNomeFornec, QStringLiteral("LATICINIOS SERRA AZUL"));

    // A pick without a result keeps the window open.
    janela = novaJanela();
    // No search has run, so there is nothing to pick. The window stays, and one warning is raised
    // with its own title.
    janela->FechaComEscolha();
    ASSERT_FALSE(janela.isNull());
    ASSERT_EQ(base->mensagens.count(), 1);
    EXPECT_EQ(base->mensagens.last().texto, QStringLiteral("Nenhum fornecedor foi selecionado!"));
    EXPECT_EQ(base->mensagens.last().titulo, QStringLiteral("Atenção! "));

    // Esc with an empty text and no result closes without a choice.
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    QTest::keyClick(janela->Texto, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
    // Both globals are cleared from "antes", not just left alone.
    EXPECT_TRUE(PesqCodFornec.isEmpty());
    EXPECT_TRUE(PesqNomeFornec.isEmpty());
}

TEST_F(TFPesqForneceTest, KeysDriveTheSearch)
{
    QPointer<TFPesqFornece> janela = novaJanela();
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    // Enter in the text runs the search and goes to the grid; Enter in the grid picks.
    QTest::keyClicks(janela->Texto, "DOCES V");
    QTest::keyClick(janela->Texto, Qt::Key_Return);
    ASSERT_EQ(codigos(janela), QStringList{QStringLiteral("000008")});
    EXPECT_EQ(QApplication::focusWidget(), janela->GridPesquisa);
    // Esc with a result clears, a second Esc closes.
    QTest::keyClick(janela->GridPesquisa, Qt::Key_Escape);
    EXPECT_FALSE(janela->Fornece->isActive());
    EXPECT_TRUE(janela->Texto->text().isEmpty());
    QTest::keyClicks(janela->Texto, "DOCES V");
    QTest::keyClick(janela->Texto, Qt::Key_Return);
    // Return in the grid picks the current row and closes, like FechaComEscolha.
    QTest::keyClick(janela->GridPesquisa, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
    EXPECT_EQ(PesqCodFornec, QStringLiteral("000008"));
}

// Coming back from another window keeps the typed text and the focus; the search's own message box
// runs the activation (an empty text, focused).
TEST_F(TFPesqForneceTest, ComingBackFromAnotherWindowKeepsTheTypedText)
{
    QPointer<TFPesqFornece> janela = novaJanela();
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    QTest::keyClicks(janela->Texto, "DOCES V");
    // A plain widget stands in as the other window that takes activation away.
    QWidget outra;
    outra.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    EXPECT_EQ(janela->Texto->text(), QStringLiteral("DOCES V"));
    EXPECT_EQ(QApplication::focusWidget(), janela->Texto);

    // Nothing was searched, so this raises the warning box. After it, the text is empty and Texto
    // has the focus, unlike the plain reactivation above.
    janela->FechaComEscolha();
    ASSERT_EQ(base->mensagens.count(), 1);
    EXPECT_TRUE(janela->Texto->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), janela->Texto);
    delete janela;
}

TEST_F(TFPesqForneceTest, SettingPreselectsContainingAndConfigurationNeedsAManager)
{
    // An ini setting naming the company makes the window start in containing mode. It is cleared
    // again at once so later windows start normally.
    base->configura(QStringLiteral("[Pesquisa]\nEmpresaFiltroContendo=DOCES DA SERRA\n"));
    QPointer<TFPesqFornece> janela = novaJanela();
    EXPECT_TRUE(janela->rbContendo->isChecked());
    base->configura(QString());

    UsuarioLogado = QStringLiteral("OPERADOR");
    janela->ConfigurarPesquisaClick();
    ASSERT_EQ(base->mensagens.count(), 1);
    EXPECT_EQ(base->mensagens.last().texto,
              QStringLiteral("Você não tem acesso a configuração dos campos de pesquisa."));

    // A manager opens the dialog for "COMBOFORNECE"; the statement is built again afterwards.
    UsuarioLogado = QStringLiteral("CHEFE");
    QString tabela;
    // The test relies on ConfigurarPesquisaClick running an event loop until the dialog closes, so
    // this zero-delay timer fires inside that loop. The lambda captures tabela by reference and
    // reads it before the test goes on.
    QTimer::singleShot(0, [&] {
        if (TFConfPesq *d = TFConfPesq::instancia()) {
            tabela = d->Tabela();
            // Adds the first field (NOME) and saves it, so the stored list becomes NOME#.
            d->ListaCamposTabela->setCurrentRow(0);
            d->PIncluiCampo(0);
            d->BtOkClick();
            d->close();
        }
    });
    janela->ConfigurarPesquisaClick();
    EXPECT_EQ(tabela, QStringLiteral("COMBOFORNECE"));
    EXPECT_EQ(base->valor(QStringLiteral("SELECT CAMPOS FROM CONFPESQUISA WHERE TABELA = 'COMBOFORNECE'")),
              QStringLiteral("NOME#"));
    // After the dialog closes, the window builds its statement again with the configured field
    // qualified by the table name.
    EXPECT_TRUE(janela->SqlBaseFornecedor().contains(QLatin1String("Fornece.NOME")));
    delete janela;
}

} // namespace
