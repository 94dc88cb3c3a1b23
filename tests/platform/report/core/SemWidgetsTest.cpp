// The report engine in a program that links no Qt Widgets: a template is read, prepared with a dataset,
// and rendered to an image and a PDF under a QGuiApplication.
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

// The test fails at once if the running application object is a QApplication, so reading,
// preparing and rendering must all work with only the QGuiApplication that main creates.
TEST(ReportSemWidgets, ReadsPreparesAndRendersWithoutWidgets)
{
    ASSERT_FALSE(QCoreApplication::instance()->inherits("QApplication"));

    Report r;
    // The text element joins the NOME field of the Itens dataset with the variable Lote, and the
    // barcode takes its content from the CODBARRA field, so prepare must resolve both kinds of
    // reference.
    r.loadFromXml(R"(<report version="1"><page width="60" height="40">
<text name="Titulo" x="0" y="0" w="60" h="6">[Itens."NOME"] - [Lote]</text>
<barcode name="CB" x="0" y="10" w="40" h="15" type="ean13" showText="false" size="7">[Itens."CODBARRA"]</barcode>
</page></report>)");
    auto itens =
        std::make_shared<MemoryDataSource>(QStringList{QStringLiteral("NOME"), QStringLiteral("CODBARRA")});
    itens->appendRow({QStringLiteral("Doce de leite"), QStringLiteral("7891000000012")});
    r.setDataSource(QStringLiteral("Itens"), itens);
    r.setVariable(QStringLiteral("Lote"), QStringLiteral("L1"));

    const PreparedReport &p = r.prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    // The one row in Itens gives one page whose only text is the field and the variable filled in:
    // "Doce de leite" + " - " + "L1".
    EXPECT_EQ(p.pages[0].texts(), QStringList{QStringLiteral("Doce de leite - L1")});

    const QImage imagem = renderPage(p.pages[0], 150);
    ASSERT_FALSE(imagem.isNull());
    // The check passes only when greyLevels gives a non-null result for the page rendered at 150.
    EXPECT_FALSE(greyLevels(imagem).isNull()) << "black on white";

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString pdf = pasta.filePath(QStringLiteral("r.pdf"));
    exportPdf(p, pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the five-byte "%PDF-" header is checked, not what the pages hold.
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

int main(int argc, char **argv)
{
    // The offscreen platform is chosen only when the environment names none, and it must be set
    // before QGuiApplication is built, as that is when Qt loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
