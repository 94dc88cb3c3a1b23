/*
 * Tests the search-field configuration dialog TFConfPesq and the CamposPesquisa helpers against a
 * database built by BasePesquisa. Each test either prepares CONFPESQUISA by hand or lets the
 * dialog create it. It then opens the dialog through the fixture's abre, which sets TabelaPesquisa
 * first, and drives the lists and buttons by calling their handlers. The stored row is checked
 * with the fixture's SQL helpers. Messages meant for the user are collected in base->mensagens,
 * which the tests count and read instead of waiting on a box.
 */
#include "BasePesquisa.h"

#include "framework/funcoes.h"
#include "framework/widgets/TNumEdit.h"
#include "search/CamposPesquisa.h"
#include "search/TFConfPesq.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace
{

// Gathers the item texts in row order, so a whole list can be compared with one EXPECT_EQ against
// a QStringList.
QStringList itens(const QListWidget *lista)
{
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        r << lista->item(i)->text();
    return r;
}

// Holds a fresh BasePesquisa for each test and at most one dialog at a time, tracked by a
// QPointer.
class TFConfPesqTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new database per test means the first test really meets a database without
        // CONFPESQUISA, and the next test can create the old two-column table itself.
        base = std::make_unique<BasePesquisa>();
        TabelaPesquisa = QStringLiteral("COMBOPRODUTO");
    }
    void TearDown() override
    {
        // The dialog goes before the database it uses. When the dialog has already deleted itself
        // (Esc in KeysOfTheLists), the QPointer is null and the delete does nothing.
        delete dialogo;
        base.reset();
    }

    TFConfPesq *abre(const QString &tabela = QStringLiteral("COMBOPRODUTO"))
    {
        // Opening again replaces the previous dialog.
        // ActiveBranchSwitchOnlyForABranchPrefixedCatalogue uses this to see a parameter change
        // that is only read when a dialog is built.
        delete dialogo;
        // The table name has to be in place before construction, because the tests check LbTabela
        // and the loaded lists right after abre returns.
        TabelaPesquisa = tabela;
        dialogo = new TFConfPesq(&base->dbQuorian(), &base->cnQuorian());
        return dialogo;
    }

    QString campos(const QString &tabela = QStringLiteral("COMBOPRODUTO"))
    {
        // Returns the stored CAMPOS text of one table. Tests compare it with an empty QString when
        // no field is stored.
        return base->valor(QStringLiteral("SELECT CAMPOS FROM CONFPESQUISA WHERE TABELA = '%1'").arg(tabela));
    }

    std::unique_ptr<BasePesquisa> base;
    // A QPointer, so a dialog that deletes itself on close leaves null here instead of a dangling
    // pointer.
    QPointer<TFConfPesq> dialogo;
};

// On a first opening the dialog creates all four columns in this order and inserts the row for the
// open table. It then fills the table list with the product field source and shows no message,
// because nothing was upgraded.
TEST_F(TFConfPesqTest, CreatesAMissingTableWithEveryColumnAndTheKeyRow)
{
    TFConfPesq *d = abre();
    EXPECT_EQ(
        base->linhas(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                    "WHERE RDB$RELATION_NAME = 'CONFPESQUISA' ORDER BY RDB$FIELD_POSITION")),
        QStringLiteral("TABELA;CAMPOS;DECIMAIS;SOMENTEFILIALATIVA"));
    EXPECT_EQ(base->linhas(QStringLiteral("SELECT TABELA FROM CONFPESQUISA")),
              QStringLiteral("COMBOPRODUTO"));
    EXPECT_EQ(d->LbTabela->text(), QStringLiteral("COMBOPRODUTO"));
    EXPECT_TRUE(d->lbObservacao->isVisibleTo(d));
    // The product field source: PRODUTO's columns first, then the neighbours' under their names.
    const QStringList fonte = d->CamposDaFonte();
    // Only a lower bound, because the product source joins PRODUTO's own columns with those of
    // neighbouring tables. The named fields below are spot checks from both groups.
    ASSERT_GE(fonte.size(), 150);
    EXPECT_EQ(fonte.first(), QStringLiteral("CODPROD"));
    for (const char *nome : {"EMP", "ESTOQUE", "GRUPO", "SUB_GRUPO", "LOCALIZACAO", "CODLOCAL", "FORNECEDOR",
                             "PR", "DESCGRADE", "NCM", "REFFORNEC", "DESCRICAOFAMILIA"})
        EXPECT_TRUE(fonte.contains(QLatin1String(nome))) << nome;
    // With nothing stored, the table list is the whole source in source order.
    EXPECT_EQ(itens(d->ListaCamposTabela), fonte);
    EXPECT_EQ(d->ListaCamposSelecionados->count(), 0);
    EXPECT_EQ(base->mensagens.count(), 0);
}

// An existing table with only TABELA and CAMPOS gets the two missing columns and one warning. The
// stored fields survive, and after a save the new columns read back as 0 and 'N'.
TEST_F(TFConfPesqTest, AnOldTableGetsItsMissingColumnsAndTheUserIsTold)
{
    base->executa(
        QStringLiteral("CREATE TABLE CONFPESQUISA (TABELA CHAR(15) NOT NULL, CAMPOS BLOB SUB_TYPE 1, "
                       "CONSTRAINT PK_CONFPESQUISA PRIMARY KEY (TABELA))"));
    base->executa(
        QStringLiteral("INSERT INTO CONFPESQUISA (TABELA, CAMPOS) VALUES ('COMBOFORNECE', 'NOME#CGCCPF#')"));
    TFConfPesq *d = abre(QStringLiteral("COMBOFORNECE"));
    EXPECT_EQ(base->valor(QStringLiteral(
                  "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CONFPESQUISA'")),
              QStringLiteral("4"));
    // Exactly one message: the upgrade warns once even though two columns were added.
    ASSERT_EQ(base->mensagens.count(), 1);
    EXPECT_EQ(base->mensagens.last().texto,
              QStringLiteral("Atenção: a sua tabela de configurações foi atualizada\r"
                             "Após terminar a operação reinicie o sistema para salvar as "
                             "atualizações."));
    EXPECT_EQ(itens(d->ListaCamposSelecionados),
              (QStringList{QStringLiteral("NOME"), QStringLiteral("CGCCPF")}));
    // For COMBOFORNECE both the observation label and the active-branch checkbox stay hidden. The
    // first test shows the label only for COMBOPRODUTO.
    EXPECT_FALSE(d->lbObservacao->isVisibleTo(d));
    EXPECT_FALSE(d->CkSomenteFilialAtiva->isVisibleTo(d));
    d->BtOkClick();
    // The expected texts show how linhas joins its results: columns with '|' here, and rows with
    // ';' in the first test.
    EXPECT_EQ(base->linhas(QStringLiteral("SELECT CAMPOS, DECIMAIS, SOMENTEFILIALATIVA FROM CONFPESQUISA")),
              QStringLiteral("NOME#CGCCPF#|0|N"));
}

// The stored 'Cgccpf#NOME', in mixed case and without a trailing '#', comes back upper-cased and
// in stored order. Those fields are left out of the table list, and saving writes the NAME#NAME#
// form with the new DECIMAIS.
TEST_F(TFConfPesqTest, ListsEditAndSaveTheStoredFields)
{
    base->executa(TFConfPesq::SqlCriaTabela());
    base->executa(QStringLiteral(
        "INSERT INTO CONFPESQUISA (TABELA, CAMPOS, DECIMAIS) VALUES ('COMBOFORNECE', 'Cgccpf#NOME', 3)"));
    TFConfPesq *d = abre(QStringLiteral("COMBOFORNECE"));
    EXPECT_EQ(itens(d->ListaCamposSelecionados),
              (QStringList{QStringLiteral("CGCCPF"), QStringLiteral("NOME")}));
    EXPECT_EQ(d->Decimais->Value(), 3);
    const QStringList tabela = itens(d->ListaCamposTabela);
    EXPECT_FALSE(tabela.contains(QLatin1String("NOME")));
    // With NOME already chosen, NOMEFANTASIA heads the table list, so PIncluiCampo(0) below moves
    // it.
    EXPECT_EQ(tabela.first(), QStringLiteral("NOMEFANTASIA"));

    // Adding takes the item out of the table list; removing puts it back in its place, in the chosen order.
    d->PIncluiCampo(0);
    EXPECT_EQ(itens(d->ListaCamposSelecionados).last(), QStringLiteral("NOMEFANTASIA"));
    EXPECT_EQ(d->ListaCamposTabela->currentRow(), 0);
    // The alphabetical radio sorts the table list. Choosing creation order again restores source
    // order before the field is returned.
    d->rbOrdemAlfabetica->setChecked(true);
    QStringList ordenada = itens(d->ListaCamposTabela);
    std::sort(ordenada.begin(), ordenada.end());
    EXPECT_EQ(itens(d->ListaCamposTabela), ordenada);
    d->rbOrdemCriacao->setChecked(true);
    // The chosen list is CGCCPF, NOME, NOMEFANTASIA, so row 2 sends NOMEFANTASIA back to its
    // source position. The table list then equals the one read at opening.
    d->PVoltaCampo(2);
    EXPECT_EQ(itens(d->ListaCamposTabela), tabela);
    // SubirClick moves the current chosen row up one place: row 1 (NOME) swaps with CGCCPF.
    d->ListaCamposSelecionados->setCurrentRow(1);
    d->SubirClick();
    EXPECT_EQ(itens(d->ListaCamposSelecionados),
              (QStringList{QStringLiteral("NOME"), QStringLiteral("CGCCPF")}));
    d->Decimais->setValue(2);
    d->BtOkClick();
    EXPECT_EQ(base->linhas(QStringLiteral("SELECT CAMPOS, DECIMAIS, SOMENTEFILIALATIVA FROM CONFPESQUISA")),
              QStringLiteral("NOME#CGCCPF#|2|N"));

    // Everything back, saved twice: the list is empty.
    d->PVoltaTodos();
    EXPECT_EQ(d->ListaCamposSelecionados->count(), 0);
    d->BtOkClick();
    d->BtOkClick();
    EXPECT_EQ(campos(QStringLiteral("COMBOFORNECE")), QString());
    // PIncluiTodos empties the table list and puts the whole source, in source order, into the
    // chosen list.
    d->PIncluiTodos();
    EXPECT_EQ(d->ListaCamposTabela->count(), 0);
    EXPECT_EQ(itens(d->ListaCamposSelecionados), d->CamposDaFonte());
}

TEST_F(TFConfPesqTest, KeysOfTheLists)
{
    TFConfPesq *d = abre(QStringLiteral("COMBOFORNECE"));
    // Key clicks need a shown, active window, so that focus and key events reach the lists.
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->ListaCamposTabela->setFocus();
    // No current row: Return still adds the first field, NOME for COMBOFORNECE.
    d->ListaCamposTabela->setCurrentRow(-1);
    // Enter with nothing selected adds the first field.
    QTest::keyClick(d->ListaCamposTabela, Qt::Key_Return);
    EXPECT_EQ(itens(d->ListaCamposSelecionados), QStringList{QStringLiteral("NOME")});
    // The add and return buttons follow the focus. Lancar is enabled while the table list has it,
    // and Voltar while the chosen list has it, after Right moves the focus across.
    EXPECT_TRUE(d->Lancar->isEnabled());
    EXPECT_FALSE(d->Voltar->isEnabled());
    QTest::keyClick(d->ListaCamposTabela, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), d->ListaCamposSelecionados);
    EXPECT_TRUE(d->Voltar->isEnabled());
    EXPECT_FALSE(d->Lancar->isEnabled());
    // Delete in the chosen list returns its field to the table list, at its source position, here
    // the head.
    QTest::keyClick(d->ListaCamposSelecionados, Qt::Key_Delete);
    EXPECT_EQ(d->ListaCamposSelecionados->count(), 0);
    EXPECT_EQ(d->ListaCamposTabela->item(0)->text(), QStringLiteral("NOME"));
    // Esc closes without saving.
    QTest::keyClick(d->ListaCamposSelecionados, Qt::Key_Escape);
    // The dialog is deleted through a posted deferred delete, so those events are flushed before
    // the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialogo.isNull());
    EXPECT_EQ(campos(QStringLiteral("COMBOFORNECE")), QString());
}

// The checkbox is shown only when PARACAD.CODEMPRESAPROD is 'S'. While hidden it reads unchecked
// even though the row stores 'S'. Once shown it loads 'S', and saving it unchecked stores 'N'.
TEST_F(TFConfPesqTest, ActiveBranchSwitchOnlyForABranchPrefixedCatalogue)
{
    base->executa(TFConfPesq::SqlCriaTabela());
    base->executa(QStringLiteral(
        "INSERT INTO CONFPESQUISA (TABELA, CAMPOS, SOMENTEFILIALATIVA) VALUES ('COMBOPRODUTO', '', 'S')"));
    TFConfPesq *d = abre();
    EXPECT_FALSE(d->CkSomenteFilialAtiva->isVisibleTo(d));
    EXPECT_FALSE(d->CkSomenteFilialAtiva->isChecked());
    base->executa(QStringLiteral("UPDATE PARACAD SET CODEMPRESAPROD = 'S'"));
    // Reopened, because the parameter is read when the dialog is built.
    d = abre();
    EXPECT_TRUE(d->CkSomenteFilialAtiva->isVisibleTo(d));
    EXPECT_TRUE(d->CkSomenteFilialAtiva->isChecked());
    d->CkSomenteFilialAtiva->setChecked(false);
    d->BtOkClick();
    EXPECT_EQ(base->valor(QStringLiteral("SELECT SOMENTEFILIALATIVA FROM CONFPESQUISA")),
              QStringLiteral("N"));
}

// Opening COMBOPRODUTO rewrites the stored list with AcertaCampoLocal, turning LOCAL into
// LOCALIZACAO under the count-0 case of the last test. The chosen list still shows the text as
// read.
TEST_F(TFConfPesqTest, LocationRuleRewritesTheStoredList)
{
    base->executa(TFConfPesq::SqlCriaTabela());
    base->executa(QStringLiteral(
        "INSERT INTO CONFPESQUISA (TABELA, CAMPOS) VALUES ('COMBOPRODUTO', 'CODPROD#LOCAL#')"));
    TFConfPesq *d = abre();
    // The list shows what was read; the stored list follows the rule.
    EXPECT_EQ(itens(d->ListaCamposSelecionados),
              (QStringList{QStringLiteral("CODPROD"), QStringLiteral("LOCAL")}));
    EXPECT_EQ(campos(), QStringLiteral("CODPROD#LOCALIZACAO#"));
}

// A save whose UPDATE matches no row is reported with the error icon. The transaction is not left
// open, and no row is inserted in its place.
TEST_F(TFConfPesqTest, AFailedSaveRollsBackAndSaysSo)
{
    TFConfPesq *d = abre(QStringLiteral("COMBOFORNECE"));
    // Moves one field, so the save has something to write.
    d->PIncluiCampo(0);
    // The row went away behind the dialog's back: the update changes nothing.
    base->executa(QStringLiteral("DELETE FROM CONFPESQUISA"));
    d->BtOkClick();
    ASSERT_EQ(base->mensagens.count(), 1);
    EXPECT_EQ(base->mensagens.last().icone, msg::Icone::Erro);
    EXPECT_FALSE(base->dbQuorian().inTransaction());
    EXPECT_EQ(base->valor(QStringLiteral("SELECT COUNT(*) FROM CONFPESQUISA")), QStringLiteral("0"));
}

// Separa upper-cases, trims and drops empty pieces between '#'. Junta writes '#' after every field
// and gives an empty string for no fields.
TEST(CamposPesquisa, SplitJoinAndLocationRule)
{
    EXPECT_EQ(CamposPesquisa::Separa(QStringLiteral("codprod#Descricao#PRECO#")),
              (QStringList{QStringLiteral("CODPROD"), QStringLiteral("DESCRICAO"), QStringLiteral("PRECO")}));
    EXPECT_EQ(CamposPesquisa::Separa(QStringLiteral(" A # B")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(CamposPesquisa::Separa(QStringLiteral("A##B#")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(CamposPesquisa::Separa(QString()).isEmpty());
    EXPECT_EQ(CamposPesquisa::Junta({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A#B#"));
    EXPECT_EQ(CamposPesquisa::Junta({}), QString());

    // Each case gives the stored text, the count passed to AcertaCampoLocal and the text expected
    // after Separa, AcertaCampoLocal and Junta. With 0, LOCAL becomes LOCALIZACAO unless
    // LOCALIZACAO is already present. With 1, LOCALIZACAO becomes LOCAL. CODLOCAL and LOCALIZACAOX
    // are matched as whole names and stay as they are.
    struct Caso {
        const char *antes;
        int contEstoqueLocal;
        const char *depois;
    } casos[] = {
        {"CODPROD#LOCAL#", 0, "CODPROD#LOCALIZACAO#"},
        {"LOCAL#LOCALIZACAO#", 0, "LOCAL#LOCALIZACAO#"},
        {"CODLOCAL#", 0, "CODLOCAL#"},
        {"LOCALIZACAO#CODPROD#", 1, "LOCAL#CODPROD#"},
        {"CODPROD#LOCALIZACAOX#", 2, "CODPROD#LOCALIZACAOX#"},
    };
    for (const Caso &c : casos) {
        QStringList lista = CamposPesquisa::Separa(QLatin1String(c.antes));
        CamposPesquisa::AcertaCampoLocal(lista, c.contEstoqueLocal);
        EXPECT_EQ(CamposPesquisa::Junta(lista), QLatin1String(c.depois)) << c.antes;
    }
}

} // namespace
