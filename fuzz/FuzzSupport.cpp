/*
 * Supplies the shared setup for the fuzz targets and the corpus writer: one application for the
 * whole process, one scratch folder, a folder of small pictures, and the label data a report
 * template reads. Each dataset wraps a MemoryDataSource in AnyField, so a field name the template
 * gets wrong still lands on a real column instead of failing the lookup. startApplication has to
 * run before any image is painted or any report is prepared. scratchDir and pictureDir each build
 * their folder once, on the first call, and hand back the same path after that.
 */
#include "FuzzSupport.h"

#include "platform/report/MemoryDataSource.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz
{

namespace
{

// A data source that answers any field name: a known one as itself, another by one of its fields.
class AnyField : public report::DataSource
{
public:
    // m_fieldCount is the number of columns given here, and fieldIndex uses it as the modulus for
    // names it does not know.
    explicit AnyField(const QStringList &fields) : m_rows(fields), m_fieldCount(int(fields.size())) {}

    // Gives rows() direct access to the wrapped source, so the helpers below can append rows and
    // set an edit mask.
    report::MemoryDataSource &rows() { return m_rows; }

    int rowCount() const override { return m_rows.rowCount(); }
    int currentRow() const override { return m_rows.currentRow(); }
    void moveTo(int row) override { m_rows.moveTo(row); }
    int fieldIndex(const QString &name) const override
    {
        // A name that exists resolves to its own column. Any other name is upper-cased and hashed,
        // so it always maps into 0..m_fieldCount-1, and every spelling that differs only in case
        // lands on the same column. For example, with four fields an unknown "Nome" and "NOME"
        // both resolve to qHash("NOME") % 4.
        const int known = m_rows.fieldIndex(name);
        return known >= 0 ? known : int(qHash(name.toUpper()) % uint(m_fieldCount));
    }
    QString displayText(int field) const override { return m_rows.displayText(field); }
    QVariant value(int field) const override { return m_rows.value(field); }
    bool isNull(int field) const override { return m_rows.isNull(field); }

private:
    report::MemoryDataSource m_rows;
    int m_fieldCount;
};

// Appends the rows in order, each matched to the field list by position, then moves to row 0 so
// the template starts reading at the first row.
std::shared_ptr<AnyField> dataSet(const QStringList &fields, const QList<QVariantList> &rows)
{
    auto ds = std::make_shared<AnyField>(fields);
    for (const QVariantList &row : rows)
        ds->rows().appendRow(row);
    ds->moveTo(0);
    return ds;
}

// Both helpers share these two date-times, so FRDBRotulos and FRDBProdutos carry the same
// manufacture and expiry values.
const QDateTime kFabricacao(QDate(2025, 9, 1), QTime(0, 0));
const QDateTime kValidade(QDate(2026, 9, 1), QTime(13, 45, 10));

// Builds a single row that holds values of many kinds: text with a CR LF break, accented text, a
// null QVariant, an empty QString, a double, an int and two QDateTimes.
std::shared_ptr<AnyField> rotulos()
{
    return dataSet(
        {"NOMEPRODUTO",
         "DESCRESUMIDA1",
         "DESCRESUMIDA2",
         "DESCRESUMIDA3",
         "DESCRESUMIDA4",
         "INGREDIENTES",
         "CONTEM",
         "CONTEMGLUTEN",
         "PESOLIQUI",
         "PESOVOLUMEVALOR",
         "PESOVOLUMESIMBOLO",
         "QTDETOTALPORCAO",
         "PORCAO",
         "VALORESDIARIO",
         "SEGUNDAFRASE",
         "MODOPREPARO",
         "DETALHESPRODUTO",
         "OBS",
         "FABRICACAO",
         "VALIDADE",
         "LOTE",
         "CODBARRA",
         "CGCCPF",
         "DESCRICAO",
         "CODFORNEC"},
        {{QStringLiteral("DOCE DE LEITE CREMOSO"),
          QStringLiteral("Doce de leite pastoso\r\ntradicional"),
          QStringLiteral("Tradicional"),
          QStringLiteral("Pote"),
          QVariant(),
          QStringLiteral("Leite integral, açúcar, xarope de glicose, amido modificado e conservador "
                         "sorbato de potássio. ALÉRGICOS: CONTÉM LEITE E DERIVADOS."),
          QStringLiteral("ALÉRGICOS: CONTÉM LEITE E DERIVADOS."),
          QStringLiteral("N"),
          QStringLiteral("400 g"),
          0.4,
          QStringLiteral("kg"),
          20.0,
          QStringLiteral("1 colher de sopa"),
          QString(),
          QStringLiteral("Seus valores diários podem ser maiores ou menores."),
          QStringLiteral("Pronto para consumo."),
          QStringLiteral("Após aberto, manter refrigerado."),
          QVariant(),
          kFabricacao,
          kValidade,
          QStringLiteral("L2509001"),
          QStringLiteral("7891234567895"),
          QStringLiteral("12345678000195"),
          QStringLiteral("Laticínios Serra D'Água Ltda."),
          17}});
}

// The first row is ordinary. The second holds non-Latin characters, a bare CR, several nulls, a
// QDate where the first row has a QDateTime, and a negative fractional quantity.
std::shared_ptr<AnyField> produtos()
{
    auto ds = dataSet(
        {"CODPROD", "REFERENCIA", "DESCRESUMIDA1", "DESCRESUMIDA2", "DESCRESUMIDA3", "INGREDIENTES", "CONTEM",
         "PESOLIQUI", "DOSAGEM", "OBS", "FABRICACAO", "VALIDADE", "LOTE", "CGCCPF", "QUANTIDADE"},
        {{QStringLiteral("000123"), QStringLiteral("17891234000018"), QStringLiteral("CAIXA 12 X 400 G"),
          QStringLiteral("Doce de leite"), QVariant(), QStringLiteral("Leite e açúcar."),
          QStringLiteral("CONTÉM LEITE"), QStringLiteral("4,8 kg"), QStringLiteral("12"), QString(),
          kFabricacao, kValidade, QStringLiteral("L2509001"), QStringLiteral("12345678000195"), 12},
         {QStringLiteral("000124"), QStringLiteral("7891234567895"), QStringLiteral("PASTA 1 KG"),
          QStringLiteral("Ñandú «µß» €"), QStringLiteral("Linha\rdois"), QVariant(), QVariant(),
          QStringLiteral("1 kg"), QVariant(), QStringLiteral("OBS"), QVariant(), QDate(2030, 12, 31),
          QStringLiteral("L2509002"), QVariant(), -1.5}});
    // Sets an edit mask on the CGCCPF column, so the unformatted digits in that column also go
    // through the masked display path.
    ds->rows().setEditMask(QStringLiteral("CGCCPF"), QStringLiteral("99.999.999/9999-99;0; "));
    return ds;
}

std::shared_ptr<AnyField> nutrientes()
{
    // The C strings contain accented characters and are decoded with fromUtf8. ID_PRODNUTRIENTES
    // is set to i + 1, which gives 1 to 9, and the last row has an empty PERCVD.
    const char *rows[9][3] = {
        {"Valor energético", "64 kcal = 269 kJ", "3"},
        {"Carboidratos", "11 g", "4"},
        {"Proteínas", "1,4 g", "2"},
        {"Gorduras totais", "1,6 g", "3"},
        {"Gorduras saturadas", "1,0 g", "5"},
        {"Gorduras trans", "0 g", "**"},
        {"Fibra alimentar", "0 g", "0"},
        {"Sódio", "25 mg", "1"},
        {"Cálcio", "50 mg", ""},
    };
    QList<QVariantList> values;
    for (int i = 0; i < 9; ++i)
        values.append({QString::fromUtf8(rows[i][0]), QString::fromUtf8(rows[i][1]),
                       QString::fromUtf8(rows[i][2]), i + 1});
    return dataSet({"DESCRICAO", "QUANTIDADE", "PERCVD", "ID_PRODNUTRIENTES"}, values);
}

std::shared_ptr<AnyField> cadFabr()
{
    return dataSet({"NOME", "CGCCPF", "ENDERECO", "NUMERO", "BAIRRO", "CEP", "ESTADO"},
                   {{QStringLiteral("Laticínios Serra D'Água Ltda."), QStringLiteral("12.345.678/0001-95"),
                     QStringLiteral("Rodovia MG-050, km 12"), 1200, QStringLiteral("Distrito Industrial"),
                     QStringLiteral("35500-000"), QStringLiteral("MG")}});
}

std::shared_ptr<AnyField> filiais()
{
    return dataSet({"CODFILIAL", "NOMEEMPRESA", "CIDADE", "ESTADO"},
                   {{QStringLiteral("00"), QStringLiteral("Laticínios Serra D'Água"),
                     QStringLiteral("Divinópolis"), QStringLiteral("MG")}});
}

void writePictures(const QString &dir)
{
    // Draws a red ellipse on a transparent 48 x 24 ARGB image. The painter is ended before saving,
    // so the image is no longer being painted while it is written out.
    QImage logo(48, 24, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(2, 2, 44, 20);
    painter.end();
    // Writes the same picture once per format, giving logo.png, logo.jpg, logo.bmp and logo.ppm.
    for (const char *format : {"png", "jpg", "bmp", "ppm"})
        logo.save(QDir(dir).filePath(QStringLiteral("logo.%1").arg(QLatin1String(format))), format);
}

} // namespace

void startApplication()
{
    // Returns at once if an application already exists, so calling this again does nothing.
    if (qGuiApp)
        return;
    // The platform must be chosen before QGuiApplication is constructed, because construction
    // loads the platform plugin. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication keeps references to argc and argv, which must stay
    // valid for as long as the application lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // for the whole process
}

QString scratchDir()
{
    // The folder is created on the first call and removed when the static QTemporaryDir is
    // destroyed at a normal exit. The XXXXXX in the name becomes a unique suffix.
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("zv-fuzz-XXXXXX")));
    // The run aborts when the folder cannot be made, so every caller either gets a path that
    // exists or the process stops.
    if (!dir.isValid()) {
        std::fprintf(stderr, "fuzz: no scratch folder: %s\n", qPrintable(dir.errorString()));
        std::abort();
    }
    return dir.path();
}

QString pictureDir()
{
    // The static initializer runs the lambda only once, so the pictures are written a single time
    // per process, inside the scratch folder.
    static const QString dir = [] {
        const QString d = QDir(scratchDir()).filePath(QStringLiteral("pictures"));
        QDir().mkpath(d);
        writePictures(d);
        return d;
    }();
    return dir;
}

void setLabelData(report::Report &report)
{
    // Registers the five datasets under the names the label printing uses, each one being a fresh
    // AnyField.
    report.setDataSource(QStringLiteral("FRDBRotulos"), rotulos());
    report.setDataSource(QStringLiteral("FRDBProdutos"), produtos());
    report.setDataSource(QStringLiteral("FRDBNutrientes"), nutrientes());
    report.setDataSource(QStringLiteral("FRDBCadFabr"), cadFabr());
    report.setDataSource(QStringLiteral("FRDBFiliais"), filiais());
    const QString firm = QStringLiteral("Laticínios Serra D'Água Ltda.");
    // The variables pair a formatted CNPJ (matching FRDBCadFabr) with the firm's name and contact
    // details.
    const std::pair<const char *, QString> variables[] = {
        {"CNPJ", QStringLiteral("12.345.678/0001-95")},
        {"DescFabri", firm},
        {"EnvasadorNome", firm},
        {"EnvasadorMarca", QStringLiteral("Serra D'Água")},
        {"EnvasadorCidadeUF", QStringLiteral("Divinópolis - MG")},
        {"EnvasadorCNPJ", QStringLiteral("12.345.678/0001-95")},
        {"EnvasadorFones", QStringLiteral("(37) 3222-0000")},
    };
    for (const auto &[name, value] : variables)
        report.setVariable(QLatin1String(name), value);
}

void refused(const std::exception &e)
{
    // The environment is read once, on the first refusal, so setting ZV_FUZZ_VERBOSE later in the
    // run has no effect.
    static const bool verbose = !qEnvironmentVariableIsEmpty("ZV_FUZZ_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "refused: %s\n", e.what());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate replaces any earlier file. The checks short-circuit in order: if the open fails, or
    // fewer bytes than bytes.size() are written, or the flush fails, the result is false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

} // namespace fuzz
