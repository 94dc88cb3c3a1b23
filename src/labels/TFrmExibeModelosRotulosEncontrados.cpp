/*
 * Builds a dialog that lists a dataset's label rows in a read-only grid and leaves the chosen row
 * as the dataset's current row. The grid reads the dataset through a DataSetModel whose fields,
 * titles and least widths come from ColunasGrade, and the constructor fixes the column widths and
 * window size once. Moving the grid's current row moves the dataset. executa either runs the modal
 * loop or hands the window to a hook shared by every instance.
 */
#include "labels/TFrmExibeModelosRotulosEncontrados.h"

#include "framework/widgets/FuncoesJanela.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>

#include <cmath>
#include <iterator>

namespace
{

// Shared by every window of this type. setGancho sets it and it stays until replaced; an empty
// function brings back exec().
TFrmExibeModelosRotulosEncontrados::Gancho gGancho;

// One grid column: the dataset field, its title (UTF-8) and its least width in pixels.
struct Coluna {
    const char *campo;
    const char *titulo;
    int largura;
};

const Coluna ColunasGrade[] = {
    {"CODPROD", "Cód. Produto", 81},   {"DESCRESUMIDA1", "Denominação", 113}, {"DESCRESUMIDA2", "Sabor", 115},
    {"FABRICACAO", "Fabricação", 83},  {"VALIDADE", "Validade", 80},          {"LOTE", "Lote", 67},
    {"PESOLIQUI", "Peso Líquido", 72}, {"REFERENCIA", "Referência", 97},
};

} // namespace

TFrmExibeModelosRotulosEncontrados::TFrmExibeModelosRotulosEncontrados(db::DataSet *Dados, db::DataSet *Copia,
                                                                       QWidget *parent)
    : QDialog(parent), FDados(Dados)
{
    Q_UNUSED(Copia);
    setObjectName(QStringLiteral("FrmExibeModelosRotulosEncontrados"));
    setWindowTitle(QStringLiteral("Visualizar Modelos de Rótulos Encontrados"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    lblSelecione = new QLabel(QStringLiteral("Selecione o registro que deseja imprimir:"), this);
    QFont negrito = lblSelecione->font();
    negrito.setBold(true);
    lblSelecione->setFont(negrito);
    lblSelecione->setGeometry(8, 8, 400, 16);

    // Starts on the first row, so the grid opens with it selected; an inactive dataset is left as
    // it is.
    if (FDados && FDados->isActive())
        FDados->first();
    // The listed fields of the dataset, by name; a memo's line breaks shown as blanks.
    FColunas = new db::DataSetModel(FDados, this);
    QList<db::DataSetModel::Column> colunas;
    for (const Coluna &c : ColunasGrade)
        colunas.append({QLatin1String(c.campo), QString::fromUtf8(c.titulo), {}});
    FColunas->setColumns(colunas);
    for (const Coluna &c : ColunasGrade) {
        const QString nome = QLatin1String(c.campo);
        // The field is looked up by name on every call, so a name the dataset lacks shows an empty
        // text.
        FColunas->setFieldText(nome, [this, nome](const QVariant &valor) {
            const db::Field *f = FDados ? FDados->findField(nome) : nullptr;
            return f ? f->displayTextOf(valor).replace(QLatin1String("\r\n"), QLatin1String(" ")) : QString();
        });
    }
    dbgSelecionaModeloRotulo = new QTableView(this);
    dbgSelecionaModeloRotulo->setObjectName(QStringLiteral("dbgSelecionaModeloRotulo"));
    dbgSelecionaModeloRotulo->move(8, 28);
    dbgSelecionaModeloRotulo->setModel(FColunas);
    dbgSelecionaModeloRotulo->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSelecionaModeloRotulo->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSelecionaModeloRotulo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSelecionaModeloRotulo->verticalHeader()->setDefaultSectionSize(20);
    // Each column as wide as its title and its texts, at least its width of the layout.
    dbgSelecionaModeloRotulo->ensurePolished();
    dbgSelecionaModeloRotulo->verticalHeader()->ensurePolished();
    int larguraColunas = 0;
    for (int i = 0; i < int(std::size(ColunasGrade)); ++i) {
        const int largura = std::max(ColunasGrade[i].largura, LarguraParaTextos(dbgSelecionaModeloRotulo, i));
        dbgSelecionaModeloRotulo->setColumnWidth(i, largura);
        larguraColunas += largura;
    }
    // The grid shows every column (up to the screen's width) and the window holds the grid.
    const int larguraGrade =
        larguraColunas + dbgSelecionaModeloRotulo->verticalHeader()->sizeHint().width() +
        2 * dbgSelecionaModeloRotulo->frameWidth() +
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dbgSelecionaModeloRotulo);
    // The window is at least 755 wide and is 16 pixels wider than the grid. Take the layout widths
    // summing to 708, a 30-pixel row header, a 1-pixel frame and a 17-pixel scroll bar: the grid
    // needs 757 and the window 773. A narrower screen caps the width, though never below 755.
    int largura = std::max(755, larguraGrade + 16);
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        largura = std::min(largura, std::max(755, tela->availableGeometry().width()));
    setFixedSize(largura, 209);
    dbgSelecionaModeloRotulo->resize(largura - 16, 140);

    // The grid's current row is the dataset's current row.
    connect(dbgSelecionaModeloRotulo->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                // Comparing first skips moving the dataset when it is already on that row, as when
                // the constructor selects the current row below.
                if (FDados && atual.isValid() && atual.row() != FDados->currentRow())
                    FDados->setCurrentRow(atual.row());
            });
    if (FDados && FDados->currentRow() >= 0)
        dbgSelecionaModeloRotulo->setCurrentIndex(FColunas->index(FDados->currentRow(), 0));
    // btnSelecionar is read only when the double click happens, so creating it after this
    // connection is enough.
    connect(dbgSelecionaModeloRotulo, &QTableView::doubleClicked, this, [this] { btnSelecionar->click(); });

    btnSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    btnSelecionar->setObjectName(QStringLiteral("btnSelecionar"));
    btnSelecionar->setDefault(true);
    connect(btnSelecionar, &QPushButton::clicked, this, &QDialog::accept);
    btnSair = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Right-aligned, each at least 79 pixels and as wide as its caption.
    int direita = width() - 8;
    for (QPushButton *b : {btnSair, btnSelecionar}) {
        const int larguraBotao = std::max(79, b->sizeHint().width());
        b->setGeometry(direita - larguraBotao, 176, larguraBotao, 25);
        direita -= larguraBotao + 5;
    }

    dbgSelecionaModeloRotulo->setFocus();
}

TFrmExibeModelosRotulosEncontrados::~TFrmExibeModelosRotulosEncontrados() = default;

void TFrmExibeModelosRotulosEncontrados::setGancho(Gancho gancho)
{
    gGancho = std::move(gancho);
}

int TFrmExibeModelosRotulosEncontrados::executa()
{
    // With a hook the window is never shown, and its result is whatever the hook returns.
    if (gGancho)
        return gGancho(*this);
    return exec();
}

void TFrmExibeModelosRotulosEncontrados::keyPressEvent(QKeyEvent *event)
{
    // Esc without modifiers goes through btnSair, so it ends the dialog the same way a click on
    // Cancelar does. Other keys keep QDialog's handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnSair->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
