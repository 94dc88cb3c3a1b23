/*
 * Drives the label-printing window through its widgets and hooks. The checks cover code entry and
 * lookup, the product search and registration hooks, the MDI frame, the warning of each path that
 * prints nothing, the data reaching the regulatory templates, and the row picker of the packaging
 * models. Each test gets a new fixture whose hooks record previews and answer the picker. Tests
 * read `previas`, `linhasPicker`, `vezesPicker` and `base.mensagens` right after each action. A
 * test that installs its own hook resets it before it ends, and the fixture's destructor resets
 * the templates folder a test may change.
 */
#include "TformImprimeRotuloFixture.h"

#include "framework/funcoes.h"
#include "framework/widgets/GanchosRotulo.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace
{

// Expected for two paths: a product with no label row of the chosen model, and an empty code on a
// regulatory model.
const QString SemRotuloDoModelo =
    QStringLiteral("Não foi encontrado nenhum modelo de rótulo para o produto informado!");

class TformImprimeRotuloTest : public ::testing::Test
{
protected:
    ImpressaoRotuloBase base;
    TformImprimeRotulo &janela() { return base.janela(); }

    // Every print path, whether it printed, warned or threw, must leave both buttons enabled.
    void botoesHabilitados()
    {
        EXPECT_TRUE(janela().BitBtnImprimir->isEnabled());
        EXPECT_TRUE(janela().BitBtnCancelar->isEnabled());
    }
};

// --- product entry --------------------------------------------------------------------------------

TEST_F(TformImprimeRotuloTest, EnterOnTheCodeLooksTheProductUpAndAWrongCodeIsEmptied)
{
    // The window is shown and the edit focused so that the simulated keys reach the edit.
    janela().show();
    janela().EditCodigoProduto->setFocus();
    QTest::keyClicks(janela().EditCodigoProduto, QStringLiteral("7a"));
    EXPECT_EQ(str(janela().EditCodigoProduto->text()), "7"); // digits only
    // Return looks the code up: "7" is padded to six digits as "000007", the description is filled
    // in and UltimaTecla keeps 13, the Return key's code.
    QTest::keyClick(janela().EditCodigoProduto, Qt::Key_Return);
    EXPECT_EQ(str(janela().EditCodigoProduto->text()), "000007");
    EXPECT_EQ(str(janela().EditDescricaoProduto->text()), "ACHOCOLATADO EM PÓ 1 KG");
    EXPECT_EQ(janela().UltimaTecla(), 13);
    EXPECT_EQ(base.mensagens.count(), 0);

    // An unknown code warns once and empties both the code and the description.
    janela().EditCodigoProduto->setText(QStringLiteral("999"));
    janela().EditCodigoProduto->setFocus();
    QTest::keyClick(janela().EditCodigoProduto, Qt::Key_Return);
    EXPECT_EQ(base.mensagens.textos(), QStringList{QStringLiteral("Código do produto inválido!")});
    EXPECT_TRUE(janela().EditCodigoProduto->text().isEmpty());
    EXPECT_TRUE(janela().EditDescricaoProduto->text().isEmpty());
}

TEST_F(TformImprimeRotuloTest, EnterOnAnEmptyCodeOpensTheProductSearch)
{
    int buscas = 0;
    // Replaces the product search dialog: each call is counted and returns a fixed code and
    // description.
    GanchosRotulo::setPesquisaProduto([&](QWidget *) {
        ++buscas;
        return GanchosRotulo::ProdutoEscolhido{QStringLiteral("000011"),
                                               QStringLiteral("DOCE DE BANANA EM PASTA 500 G")};
    });
    janela().show();
    janela().EditCodigoProduto->setFocus();
    QTest::keyClick(janela().EditCodigoProduto, Qt::Key_Return);
    // Reset right after use, because the hook captures the local `buscas` by reference.
    GanchosRotulo::setPesquisaProduto(nullptr);
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(str(janela().EditCodigoProduto->text()), "000011");
    EXPECT_EQ(str(janela().EditDescricaoProduto->text()), "DOCE DE BANANA EM PASTA 500 G");
}

TEST_F(TformImprimeRotuloTest, TheRegistrationWindowPassesProductAndModel)
{
    int aberturas = 0;
    // The callback counts window openings; abreImpressao must return true and fill the code, the
    // description and model index 9.
    TformImprimeRotulo::ligaCadastro([&] { ++aberturas; });
    EXPECT_TRUE(GanchosRotulo::abreImpressao(QStringLiteral("000008"), QStringLiteral("PASTA"), 9));
    // Cleared so that later tests do not reach this test's callback.
    GanchosRotulo::setAbreImpressao(nullptr);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(str(janela().EditCodigoProduto->text()), "000008");
    EXPECT_EQ(str(janela().EditDescricaoProduto->text()), "PASTA");
    EXPECT_EQ(janela().ComboBoxModeloRotulo->currentIndex(), 9);
    EXPECT_EQ(base.mensagens.count(), 0);
}

TEST_F(TformImprimeRotuloTest, OneWindowInItsMdiFrameThatCancelarCloses)
{
    QMdiArea area;
    // The fixture's window is also alive, so instancia() must return this newer window.
    QPointer<TformImprimeRotulo> outra = new TformImprimeRotulo(&base.cnQuorian(), &base.filiais());
    QMdiSubWindow *moldura = area.addSubWindow(outra);
    EXPECT_EQ(TformImprimeRotulo::instancia(), outra.data());
    EXPECT_EQ(str(outra->windowTitle()), "Impressão de rótulos de produtos");
    // The window has a fixed size, and its frame may be minimised but not maximised.
    EXPECT_EQ(outra->size(), QSize(456, 425));
    EXPECT_TRUE(moldura->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(moldura->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The combo lists the 11 models 0 to 10 and starts on 0.
    EXPECT_EQ(outra->ComboBoxModeloRotulo->count(), 11);
    EXPECT_EQ(outra->ComboBoxModeloRotulo->currentIndex(), 0);

    area.show();
    moldura->show();
    // Cancelar closes the window, and its deletion is deferred; delivering DeferredDelete events
    // runs it, after which the QPointer is null and instancia() is cleared.
    outra->BitBtnCancelar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(outra.isNull());
    EXPECT_EQ(TformImprimeRotulo::instancia(), nullptr);
}

// --- regulatory models -------------------------------------------------------------------------------

TEST_F(TformImprimeRotuloTest, NoLabelOfTheModelOrNoCodeWarns)
{
    // Each case is a model, a code and the one warning expected.
    struct Caso {
        int modelo;
        const char *codigo;
        QString aviso;
    } casos[] = {
        {2, "000001", SemRotuloDoModelo}, // the product has labels of models 0 and 6 only
        {0, "", SemRotuloDoModelo},
        {5, "", QStringLiteral("Favor informar o produto!")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modelo);
        // Messages are cleared per case, but previas is not, so it must stay empty across all
        // three cases.
        base.mensagens.clear();
        base.imprime(c.modelo, QString::fromLatin1(c.codigo));
        EXPECT_EQ(base.mensagens.textos(), QStringList{c.aviso});
        EXPECT_EQ(base.mensagens.last().icone, msg::Icone::Alerta);
        EXPECT_TRUE(base.previas.empty());
        // None of these paths reaches the picker.
        EXPECT_EQ(base.vezesPicker, 0);
        botoesHabilitados();
    }
}

TEST_F(TformImprimeRotuloTest, AMissingTemplateWarnsWithItsOwnNameAndNamesAreNotCaseSensitive)
{
    QTemporaryDir pasta;
    // Only the templates of models 0 to 3 are copied, under lower-case names; the fixture's
    // destructor resets the folder.
    for (const char *nome : {"RL_EF0301.fr3", "RL_EF0302.fr3", "RL_EF0303.fr3", "RL_EF0304.fr3"})
        QFile::copy(ImpressaoRotuloBase::pastaModelosFonte() + QLatin1Char('/') + QLatin1String(nome),
                    pasta.filePath(QString::fromLatin1(nome).toLower()));
    TformImprimeRotulo::defineDiretorioModelos(pasta.path());

    // Model 3 asks for a file that is not among the copies, and the warning names the file as the
    // window spells it.
    base.imprime(3, QStringLiteral("000004"));
    EXPECT_EQ(
        base.mensagens.textos(),
        QStringList{QStringLiteral("Arquivo \"RL_EF03031.fr3\" não encontrado no diretório do módulo!")});
    EXPECT_TRUE(base.previas.empty());
    botoesHabilitados();

    base.mensagens.clear();
    // Found although the name on disk is lower case, so the lookup must ignore case.
    base.imprime(2, QStringLiteral("000003")); // "rl_ef0303.fr3" on disk
    EXPECT_EQ(base.mensagens.count(), 0);
    EXPECT_EQ(base.previas.size(), 1u);
}

TEST_F(TformImprimeRotuloTest, PrintsTheTemplateWithTheLabelRecordNutrientsSupplierAndManufacturer)
{
    base.imprime(3, QStringLiteral("000004"));
    ASSERT_EQ(base.previas.size(), 1u);
    // False means both buttons were disabled while the preview ran; they are enabled again
    // afterwards.
    EXPECT_FALSE(base.botoesDuranteAPrevia);
    botoesHabilitados();
    EXPECT_EQ(base.mensagens.count(), 0);
    // The product's manufacturer (CADFABR) in the variables; the label's supplier (FORNECE) to the report.
    EXPECT_EQ(str(janela().FRCorvelin.variable(QStringLiteral("CNPJ"))->toString()), "90731154000156");
    EXPECT_EQ(str(janela().FRCorvelin.variable(QStringLiteral("DescFabri"))->toString()),
              "DORANTA ALIMENTOS LTDA");
    const report::PreparedPage &pagina = base.previas.front().pages.front();
    EXPECT_EQ(str(textosDe(pagina, QStringLiteral("Sabor")).join(QString())), "ACEROLA");
    EXPECT_EQ(str(textosDe(pagina, QStringLiteral("Gluten")).join(QString())), "NÃO CONTÉM GLÚTEN");
    EXPECT_TRUE(
        textosDe(pagina, QStringLiteral("Fabricante"))
            .join(QString())
            .startsWith(QStringLiteral("Fabricado por: POMAR TIRIBELLO FRUTAS LTDA - CNPJ: 92641077000179")));
    EXPECT_EQ(str(textosDe(pagina, QStringLiteral("Distribuidor")).join(QString())),
              "Distribuído por: DORANTA ALIMENTOS LTDA - CNPJ: 90731154000156");
    EXPECT_EQ(textosDe(pagina, QStringLiteral("Nutriente")).size(), 9);
}

TEST_F(TformImprimeRotuloTest, AManufacturerMissingFromCadfabrGivesEmptyVariables)
{
    // The product now points to a manufacturer code with no CADFABR row; the print must still
    // succeed, with both variables empty.
    base.executa(QStringLiteral("update PRODUTO set CODFABRIC = '000099' where CODPROD = '000002'"));
    base.imprime(1, QStringLiteral("000002"));
    ASSERT_EQ(base.previas.size(), 1u);
    EXPECT_EQ(janela().FRCorvelin.variable(QStringLiteral("CNPJ"))->toString(), QString());
    EXPECT_EQ(janela().FRCorvelin.variable(QStringLiteral("DescFabri"))->toString(), QString());
}

TEST_F(TformImprimeRotuloTest, AManufacturerNameWithQuotesReachesTheReportUnchanged)
{
    // Apostrophe, double quotes and brackets must reach the variable and the printed text
    // unchanged.
    const QString nome = QStringLiteral("DORANTA D'OESTE \"[ALIMENTOS]\" LTDA");
    db::SqlQuery q(&base.conexao());
    q.setSql(QStringLiteral("update CADFABR set DESCRICAO = :Nome where CODFABRIC = '000001'"));
    q.paramByName(QStringLiteral("Nome")).setAsString(nome);
    q.execSql();

    base.imprime(3, QStringLiteral("000004"));
    ASSERT_EQ(base.previas.size(), 1u);
    EXPECT_EQ(janela().FRCorvelin.variable(QStringLiteral("DescFabri"))->toString(), nome);
    EXPECT_EQ(textosDe(base.previas.front().pages.front(), QStringLiteral("Distribuidor")).join(QString()),
              QStringLiteral("Distribuído por: ") + nome + QStringLiteral(" - CNPJ: 90731154000156"));
}

TEST_F(TformImprimeRotuloTest, NutrientsReachTheReportInIdOrder)
{
    // Inserted in the order 3, 1, 2, so the page order can only come from the IDs.
    base.executa(QStringLiteral("delete from PRODNUTRIENTES where CODPROD = '000001'"));
    base.executa(QStringLiteral(
        "insert into PRODNUTRIENTES (CODPROD, ID_PRODNUTRIENTES, DESCRICAO, QUANTIDADE, PERCVD) "
        "values ('000001', 3, 'Terceiro', '3 g', '3')"));
    base.executa(QStringLiteral(
        "insert into PRODNUTRIENTES (CODPROD, ID_PRODNUTRIENTES, DESCRICAO, QUANTIDADE, PERCVD) "
        "values ('000001', 1, 'Primeiro', '1 g', '1')"));
    base.executa(QStringLiteral(
        "insert into PRODNUTRIENTES (CODPROD, ID_PRODNUTRIENTES, DESCRICAO, QUANTIDADE, PERCVD) "
        "values ('000001', 2, 'Segundo', '2 g', '2')"));
    base.imprime(0, QStringLiteral("000001"));
    ASSERT_EQ(base.previas.size(), 1u);
    const report::PreparedPage &pagina = base.previas.front().pages.front();
    EXPECT_EQ(
        textosDe(pagina, QStringLiteral("Nutriente")),
        (QStringList{QStringLiteral("Primeiro"), QStringLiteral("Segundo"), QStringLiteral("Terceiro")}));
    EXPECT_EQ(textosDe(pagina, QStringLiteral("Quantidade")),
              (QStringList{QStringLiteral("1 g"), QStringLiteral("2 g"), QStringLiteral("3 g")}));
}

TEST_F(TformImprimeRotuloTest, AnEngineErrorReachesTheCallerAndTheButtonsComeBack)
{
    QTemporaryDir pasta;
    QFile modelo(pasta.filePath(QStringLiteral("RL_EF0301.fr3")));
    modelo.open(QIODevice::WriteOnly);
    // A well-formed template whose field does not exist in the dataset.
    modelo.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><report version=\"1\"><page width=\"105\" height=\"170\">"
        "<text name=\"Errado\" x=\"0\" y=\"0\" w=\"50\" h=\"5\">[FRDBRotulos.\"NAOEXISTE\"]</text>"
        "</page></report>");
    modelo.close();
    TformImprimeRotulo::defineDiretorioModelos(pasta.path());
    janela().ComboBoxModeloRotulo->setCurrentIndex(0);
    janela().EditCodigoProduto->setText(QStringLiteral("000001"));

    // Called directly, the engine's error leaves the method uncaught, no preview is recorded and
    // the buttons come back.
    EXPECT_THROW(janela().BitBtnImprimirClick(), report::ReportError);
    EXPECT_TRUE(base.previas.empty());
    botoesHabilitados();

    // Truncated XML, which fails as a template error instead.
    modelo.open(QIODevice::WriteOnly);
    modelo.write("<report version=\"1\"><page width=\"105\"");
    modelo.close();
    EXPECT_THROW(janela().BitBtnImprimirClick(), report::TemplateError);
    botoesHabilitados();

    // A click hands the error to the error box of uncaught errors.
    base.mensagens.clear();
    // Through the button, the error ends in one message box with the error icon that names the
    // template file.
    janela().BitBtnImprimir->click();
    ASSERT_EQ(base.mensagens.count(), 1);
    EXPECT_EQ(base.mensagens.last().icone, msg::Icone::Erro);
    EXPECT_TRUE(base.mensagens.last().texto.contains(QStringLiteral("RL_EF0301.fr3")))
        << str(base.mensagens.last().texto);
    botoesHabilitados();
}

// --- packaging models ----------------------------------------------------------------------------

TEST_F(TformImprimeRotuloTest, ThePickerListsTheModelsRowsOrElseEveryRowOfTheProduct)
{
    // 000003 has labels of models 2 and 8.
    base.imprime(8, QStringLiteral("000003"));
    // Model 8 has a row for 000003, so the picker lists only that row; the default choice, row 0,
    // prints FROutros.
    EXPECT_EQ(base.linhasPicker, QStringList{QStringLiteral("000003|8")});
    ASSERT_EQ(base.previas.size(), 1u);
    EXPECT_EQ(str(base.previas.back().name), "FROutros");

    // 000003 has no model 9 row, so the picker lists every row of the product, and the model 2 row
    // is chosen.
    base.escolhePicker = [](const QStringList &linhas) {
        return int(linhas.indexOf(QStringLiteral("000003|2")));
    };
    base.imprime(9, QStringLiteral("000003"));
    EXPECT_EQ(base.linhasPicker, (QStringList{QStringLiteral("000003|2"), QStringLiteral("000003|8")}));
    ASSERT_EQ(base.previas.size(), 2u);
    // The layout follows the model chosen in the window, the data the row picked.
    EXPECT_EQ(str(base.previas.back().name), "FRPasta");
    // cdsProdutosAux holds the picked row, here the one of model 2.
    EXPECT_EQ(str(janela().cdsProdutosAux->fieldByName(QStringLiteral("MODELOROTULO")).asString()), "2");
    EXPECT_EQ(str(textosDe(base.previas.back().pages.front(), QStringLiteral("Sabor")).join(QString())),
              "MARACUJÁ");
    EXPECT_EQ(base.mensagens.count(), 0);
    botoesHabilitados();
}

TEST_F(TformImprimeRotuloTest, AProductWithoutLabelsWarnsAndShowsNoPicker)
{
    // A product with no label row at all warns before any picker is opened.
    base.imprime(8, QStringLiteral("000012"));
    EXPECT_EQ(base.mensagens.textos(),
              QStringList{QStringLiteral("Não existe etiqueta cadastrada para este produto!")});
    EXPECT_EQ(base.vezesPicker, 0);
    EXPECT_TRUE(base.previas.empty());
    botoesHabilitados();
}

TEST_F(TformImprimeRotuloTest, CancellingThePickerPrintsNothingAndKeepsTheCopy)
{
    // The first print fills cdsProdutosAux through the default choice; the second is cancelled in
    // its picker.
    base.imprime(6, QStringLiteral("000001"));
    ASSERT_EQ(base.previas.size(), 1u);
    base.escolhePicker = [](const QStringList &) { return -1; };
    base.imprime(9, QStringLiteral("000011"));
    // The picker ran twice, but the cancelled print added no preview and left the earlier copy as
    // it was.
    EXPECT_EQ(base.vezesPicker, 2);
    EXPECT_EQ(base.previas.size(), 1u);
    ASSERT_EQ(janela().cdsProdutosAux->recordCount(), 1);
    EXPECT_EQ(str(janela().cdsProdutosAux->fieldByName(QStringLiteral("CODPROD")).asString()), "000001");
}

TEST_F(TformImprimeRotuloTest, TwoPrintsInARowShowOnlyTheSecondRowPicked)
{
    // The second print must replace the copy, not add to it: one record, of 000011.
    base.imprime(9, QStringLiteral("000008"));
    base.imprime(9, QStringLiteral("000011"));
    ASSERT_EQ(base.previas.size(), 2u);
    ASSERT_EQ(janela().cdsProdutosAux->recordCount(), 1);
    EXPECT_EQ(str(janela().cdsProdutosAux->fieldByName(QStringLiteral("CODPROD")).asString()), "000011");
    const report::PreparedReport &segunda = base.previas.back();
    ASSERT_EQ(segunda.pages.size(), 1u);
    EXPECT_EQ(str(textosDe(segunda.pages.front(), QStringLiteral("Sabor")).join(QString())), "BANANA");
    // A text expected only on the first product's label must not appear on the second page.
    EXPECT_FALSE(textoDaPagina(segunda.pages.front()).contains(QStringLiteral("AMENDOIM")));
}

TEST_F(TformImprimeRotuloTest, CaixaAndDulvixPrintTheLoggedBranch)
{
    struct Caso {
        int modelo;
        const char *codigo;
        const char *cidade; // the object with the branch's city and state
        const char *esperado;
    } casos[] = {
        {5, "000009", "Cidade", "PORTO CELESTE   SC"},
        {6, "000001", "Cidade", "PORTO CELESTE -SC"},
    };
    // Logs into branch "01" while the FILIAIS cursor stands on its first row; the expected texts
    // show the window prints the logged branch.
    CodEmpresaLogada = QStringLiteral("01");
    base.filiais().first(); // the table stands on another branch
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modelo);
        base.previas.clear();
        base.imprime(c.modelo, QString::fromLatin1(c.codigo));
        ASSERT_EQ(base.previas.size(), 1u);
        const report::PreparedPage &pagina = base.previas.front().pages.front();
        EXPECT_EQ(str(textosDe(pagina, QStringLiteral("Empresa")).join(QString())), "DORANTA PORTO CELESTE");
        EXPECT_EQ(str(textosDe(pagina, QString::fromLatin1(c.cidade)).join(QString())), c.esperado);
    }
    // The branch's registration number is shown with its mask.
    EXPECT_EQ(str(base.filiais().fieldByName(QStringLiteral("CGC")).displayText()), "90.731.154/0002-37");
}

TEST_F(TformImprimeRotuloTest, TheLabelOwnersSettingsPrintOnOutrosAndPo1Kg)
{
    // This test does not call usaConfiguracaoDemo, so models 8 and 10 print the owner settings the
    // fixture wrote.
    base.imprime(8, QStringLiteral("000013"));
    base.imprime(10, QStringLiteral("000010"));
    ASSERT_EQ(base.previas.size(), 2u);
    const report::PreparedPage &outros = base.previas[0].pages.front();
    // FROutros splits the settings over three objects: the name, the city with the CNPJ, and the
    // phones.
    EXPECT_EQ(textosDe(outros, QStringLiteral("Envasador1")),
              QStringList{QStringLiteral("Envasador: DORANTA ALIMENTOS LTDA")});
    EXPECT_EQ(textosDe(outros, QStringLiteral("Envasador2")),
              QStringList{QStringLiteral("SERRA AZULADA - PR  -  CNPJ: 90.731.154/0001-56")});
    EXPECT_EQ(textosDe(outros, QStringLiteral("Envasador3")),
              QStringList{QStringLiteral("Fone/Fax: (99) 3000-0100")});
    const report::PreparedPage &po = base.previas[1].pages.front();
    // Model 10 prints the brand in upper case, city and phones on one line, and the CNPJ as digits
    // only.
    EXPECT_EQ(textosDe(po, QStringLiteral("Marca")), QStringList{QStringLiteral("DORANTA")});
    EXPECT_EQ(textosDe(po, QStringLiteral("CidadeFones")),
              QStringList{QStringLiteral("SERRA AZULADA - PR (99) 3000-0100")});
    EXPECT_EQ(textosDe(po, QStringLiteral("CNPJ")), QStringList{QStringLiteral("90731154000156")});
}

} // namespace
