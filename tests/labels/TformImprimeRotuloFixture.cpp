/*
 * Sets up the label-printing window on the demo database and provides checks on prepared pages.
 * The constructor works in a fixed order: it sets the logged branch, opens FILIAIS, writes a
 * settings file, points the window at the source templates and installs two hooks before it builds
 * the window. The preview hook records each prepared report without showing it, and the picker
 * hook answers the row picker from `escolhePicker`. The destructor deletes the window and then
 * clears each global it set. The free functions read a page in three ways: texts by object name,
 * boxes measured against Qt font metrics at 300 dpi, and barcodes decoded by zbar from a rendered
 * grayscale image.
 */
#include "TformImprimeRotuloFixture.h"

#include "framework/Configuracao.h"
#include "framework/funcoes.h"
#include "labels/TFrmExibeModelosRotulosEncontrados.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Renderer.h"
#include "platform/report/widgets/PreviewDialog.h"

#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>

#include <zbar.h>

#include <stdexcept>

using namespace zbar;

namespace
{

// BaseErp options that add demo_data.sql to the scripts run on the fixture's database.
FixtureDb::Options opcoesDemonstracao()
{
    FixtureDb::Options opcoes;
    opcoes.scripts << QStringLiteral("demo_data.sql");
    return opcoes;
}

} // namespace

// Every global and hook is in place before the window is constructed at the end, so the window
// never starts without them.
ImpressaoRotuloBase::ImpressaoRotuloBase()
    : BaseErp(opcoesDemonstracao(), QStringLiteral("DbQuorianImpressao"))
{
    // A global, not fixture state; a test may change it, and each new fixture sets it back to
    // "00".
    CodEmpresaLogada = QStringLiteral("00");
    // The fixture owns the query the window receives as its branch table; it is released only
    // after the window is deleted.
    m_filiais = std::make_unique<db::SqlQuery>(&cnQuorian());
    m_filiais->setSql(QStringLiteral("select * from FILIAIS order by CODEMPRESA"));
    m_filiais->open();

    // The file lives in the temporary directory, so it is removed along with the fixture.
    QFile ini(m_dirConfig.filePath(QStringLiteral("Zirovuzur.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Envasador]\n"
              "EnvasadorNome=DORANTA ALIMENTOS LTDA\n"
              "EnvasadorMarca=Doranta\n"
              "EnvasadorCidadeUF=SERRA AZULADA - PR\n"
              "EnvasadorCNPJ=90.731.154/0001-56\n"
              "EnvasadorFones=(99) 3000-0100\n");
    ini.close();
    // usaConfiguracaoDemo later points Configuracao at this same path after its script has
    // rewritten the file.
    Configuracao::defineArquivo(ini.fileName());

    TformImprimeRotulo::defineDiretorioModelos(pastaModelosFonte());
    // Replaces running the preview: the prepared report is stored and Accepted returned at once,
    // so a print ends inside the click that started it.
    report::PreviewDialog::setRunHook([this](report::PreviewDialog &previa) {
        previas.push_back(previa.report());
        // m_janela is still null during construction; the flag records an enabled button during
        // any preview, and tests expect it to stay false.
        if (m_janela && (m_janela->BitBtnImprimir->isEnabled() || m_janela->BitBtnCancelar->isEnabled()))
            botoesDuranteAPrevia = true;
        return int(QDialog::Accepted);
    });
    // Walks every row of the picker's dataset into "CODPROD|MODELOROTULO" strings, lets
    // `escolhePicker` pick an index, then moves the cursor to it. The walk leaves the cursor at
    // eof, so setCurrentRow is what selects the row. With no chooser, row 0 is taken.
    TFrmExibeModelosRotulosEncontrados::setGancho([this](TFrmExibeModelosRotulosEncontrados &picker) {
        ++vezesPicker;
        linhasPicker.clear();
        db::DataSet *dados = picker.dsDados();
        for (dados->first(); !dados->eof(); dados->next())
            linhasPicker << dados->fieldByName(QStringLiteral("CODPROD")).asString() + QLatin1Char('|') +
                                dados->fieldByName(QStringLiteral("MODELOROTULO")).asString();
        // A negative index cancels: with rows {"000003|2", "000003|8"}, indexOf("000003|5") gives
        // -1 and the picker is rejected with no row set.
        const int linha = escolhePicker ? escolhePicker(linhasPicker) : 0;
        if (linha < 0)
            return int(QDialog::Rejected);
        dados->setCurrentRow(linha);
        return int(QDialog::Accepted);
    });

    m_janela = new TformImprimeRotulo(&cnQuorian(), m_filiais.get());
    // Closing the window must not delete it, because the destructor deletes m_janela itself.
    m_janela->setAttribute(Qt::WA_DeleteOnClose, false);
}

ImpressaoRotuloBase::~ImpressaoRotuloBase()
{
    // The window goes first, while the query and the hooks it may use still exist. The hooks are
    // cleared next so that no later code calls lambdas that capture this destroyed fixture.
    delete m_janela;
    report::PreviewDialog::setRunHook(nullptr);
    TFrmExibeModelosRotulosEncontrados::setGancho(nullptr);
    TformImprimeRotulo::defineDiretorioModelos(QString());
    Configuracao::defineArquivo(QString());
    m_filiais.reset();
}

QString ImpressaoRotuloBase::pastaModelosFonte()
{
    // ZV_SOURCE_DIR is a string macro joined with the literal at compile time.
    return QStringLiteral(ZV_SOURCE_DIR "/resources/templates");
}

void ImpressaoRotuloBase::usaConfiguracaoDemo()
{
    // Runs the script through sh with the temporary directory and a demo.fdb path inside it as
    // arguments.
    QProcess script;
    script.start(QStringLiteral("sh"),
                 {QStringLiteral(ZV_SOURCE_DIR "/scripts/demo-settings"), m_dirConfig.path(),
                  m_dirConfig.filePath(QStringLiteral("demo.fdb"))});
    // Waits at most 30 s. A timeout, a crash or a nonzero exit code throws with the script's
    // stderr, which fails the calling test's SetUp.
    const bool terminou = script.waitForFinished(30000);
    if (!terminou || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        throw std::runtime_error("scripts/demo-settings failed: " +
                                 script.readAllStandardError().toStdString());
    Configuracao::defineArquivo(m_dirConfig.filePath(QStringLiteral("Zirovuzur.ini")));
}

void ImpressaoRotuloBase::imprime(int modelo, const QString &codigo)
{
    // Sets the inputs directly, with no key events, so the product lookup on Enter does not run
    // here.
    m_janela->ComboBoxModeloRotulo->setCurrentIndex(modelo);
    m_janela->EditCodigoProduto->setText(codigo);
    m_janela->BitBtnImprimir->click();
}

// ------------------------------------------------------------------------------------------------

QStringList textosDe(const report::PreparedPage &pagina, const QString &objeto)
{
    QStringList textos;
    // Only text items whose objectName matches exactly count; barcodes and lines are skipped.
    for (const report::PreparedItem &item : pagina.items)
        if (const auto *t = std::get_if<report::PreparedText>(&item); t && t->objectName == objeto)
            textos << t->text;
    return textos;
}

QString textoDaPagina(const report::PreparedPage &pagina)
{
    return pagina.texts().join(QLatin1Char('\n'));
}

namespace
{

// Layout is measured at 300 dpi; Folga is the tolerance in millimetres on each edge and on each
// measured size.
constexpr double Dpi = 300;
constexpr double Folga = 0.05; // mm of rounding allowed

double px(double mm)
{
    // 25.4 mm per inch: 1 mm is 300 / 25.4 ≈ 11.81 px.
    return mm * Dpi / 25.4;
}

QRectF retanguloDe(const report::PreparedItem &item)
{
    // A line only has end points, so its box is built from them; normalized() keeps width and
    // height positive when a line runs right-to-left or upwards.
    return std::visit(
        [](const auto &i) -> QRectF {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, report::PreparedLine>)
                return QRectF(i.from, i.to).normalized();
            else
                return i.rect;
        },
        item);
}

QString nomeDe(const report::PreparedItem &item)
{
    if (const auto *t = std::get_if<report::PreparedText>(&item))
        return t->objectName;
    if (const auto *b = std::get_if<report::PreparedBarcode>(&item))
        return b->objectName;
    // Items that are neither text nor barcode all get this one placeholder in messages.
    return QStringLiteral("(linha/moldura)");
}

} // namespace

QStringList problemasDeLayout(const report::PreparedPage &pagina)
{
    QStringList problemas;
    // Page and item boxes are both in millimetres, so the bounds check needs no conversion.
    const QRectF folha(QPointF(0, 0), pagina.size);
    // The image is used only as the paint device for font metrics. Its dots per metre, 300 /
    // 0.0254 ≈ 11811, make it report about 300 dpi.
    QImage imagem(4, 4, QImage::Format_RGB32);
    imagem.setDotsPerMeterX(qRound(Dpi / 0.0254));
    imagem.setDotsPerMeterY(qRound(Dpi / 0.0254));
    for (const report::PreparedItem &item : pagina.items) {
        const QRectF r = retanguloDe(item);
        // A box may pass an edge by up to Folga: a right edge at 105.04 on a 105 mm page passes,
        // and one at 105.06 is reported.
        if (r.left() < -Folga || r.top() < -Folga || r.right() > folha.right() + Folga ||
            r.bottom() > folha.bottom() + Folga)
            problemas << QStringLiteral("%1 sai da página").arg(nomeDe(item));
        const auto *t = std::get_if<report::PreparedText>(&item);
        // Non-text items and empty texts get only the bounds check.
        if (!t || t->text.isEmpty())
            continue;
        // The box the renderer draws the text in, and what the text needs in it at the same font.
        QFont fonte(t->family);
        // The factor is about 1, since the image reports about 300 dpi; it keeps the point size in
        // step with the device's own logical dpi.
        fonte.setPointSizeF(t->size * Dpi / imagem.logicalDpiY());
        fonte.setBold(t->bold);
        // Without hinting, glyph advances are not snapped to whole pixels, so the widths follow
        // the font's design.
        fonte.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF medida(fonte, &imagem);
        // For text rotated by 90 the box's height is the line length and its width the room for
        // lines; any other rotation uses the box as it is.
        double largura = px(t->rotation == 90 ? t->rect.height() : t->rect.width());
        const double altura = px(t->rotation == 90 ? t->rect.width() : t->rect.height());
        // One millimetre is taken off boxes wider than that: a 50 mm box is measured as 49 mm.
        if (largura > px(1))
            largura -= px(1);
        // Text that does not wrap is measured as a single line, so any excess shows up as width.
        const int flags = t->wordWrap ? int(Qt::TextWordWrap) : 0;
        // Line breaks at the end of a top-aligned text (memo fields end with one) take no room that shows.
        QString texto = t->text;
        // Only '\n' and ' ' are chopped: "ABC \n" is measured as "ABC".
        if (t->vAlign == report::VAlign::Top)
            while (texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char(' ')))
                texto.chop(1);
        // The 1e6 height leaves wrapped text free to grow downward, so overflow shows up as height
        // and is then compared with the box plus Folga.
        const QRectF precisa = medida.boundingRect(QRectF(0, 0, largura, 1e6), flags, texto);
        // Sizes are converted back to millimetres with one decimal for the message.
        if (precisa.width() > largura + px(Folga) || precisa.height() > altura + px(Folga))
            problemas << QStringLiteral("%1 não cabe: \"%2\" precisa de %3 x %4 mm em %5 x %6 mm")
                             .arg(t->objectName, t->text)
                             .arg(precisa.width() * 25.4 / Dpi, 0, 'f', 1)
                             .arg(precisa.height() * 25.4 / Dpi, 0, 'f', 1)
                             .arg(largura * 25.4 / Dpi, 0, 'f', 1)
                             .arg(altura * 25.4 / Dpi, 0, 'f', 1);
    }
    return problemas;
}

QStringList codigosLidos(const report::PreparedPage &pagina, double dpi)
{
    // Grayscale8 scanlines are padded to 4 bytes, while zbar's Y800 format expects width × height
    // packed bytes, so the rows are copied one by one without the padding.
    const QImage imagem = report::renderPage(pagina, dpi).convertToFormat(QImage::Format_Grayscale8);
    QByteArray bruto;
    bruto.reserve(imagem.width() * imagem.height());
    for (int y = 0; y < imagem.height(); ++y)
        bruto.append(reinterpret_cast<const char *>(imagem.constScanLine(y)), imagem.width());

    zbar_image_scanner_t *leitor = zbar_image_scanner_create();
    // ZBAR_NONE applies the setting to every symbology.
    zbar_image_scanner_set_config(leitor, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *img = zbar_image_create();
    zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img, unsigned(imagem.width()), unsigned(imagem.height()));
    // The null cleanup handler leaves `bruto` owned by this function; it must outlive
    // zbar_scan_image, and it lives until the return.
    zbar_image_set_data(img, bruto.constData(), unsigned(bruto.size()), nullptr);
    zbar_scan_image(leitor, img);
    QStringList lidos;
    // Each decoded symbol becomes "name:data", in the order zbar lists them.
    for (const zbar_symbol_t *s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
        lidos << QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s))) + QLatin1Char(':') +
                     QString::fromUtf8(zbar_symbol_get_data(s));
    zbar_image_destroy(img);
    zbar_image_scanner_destroy(leitor);
    return lidos;
}
