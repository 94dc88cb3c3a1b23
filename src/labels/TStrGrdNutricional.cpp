/*
 * Shows a GradeNutrientes table of nutrients in a three-column editable grid; the table holds the
 * data. Cell edits and cursor moves reach the table through itemChanged and currentCellChanged.
 * Each command commits any open editor, runs an operation on the table and redraws the whole grid
 * with mostra. While redrawing, m_mostrando silences those two signals so the table is not written
 * back from its own copy.
 */
#include "labels/TStrGrdNutricional.h"

#include "framework/widgets/FuncoesJanela.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cmath>
#include <numeric>

// Cell editors limited to their column's size.
class TStrGrdNutricional::Delegado : public QStyledItemDelegate
{
public:
    explicit Delegado(TStrGrdNutricional *grade) : QStyledItemDelegate(grade), m_grade(grade) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        // The editor takes no more characters than the table's size for that column.
        editor->setMaxLength(m_grade->m_dados.tamanhos()[size_t(index.column())]);
        // Remembered so confirmaEdicao can commit the text still being typed.
        m_grade->m_editor = editor;
        return editor;
    }

private:
    TStrGrdNutricional *m_grade;
};

TStrGrdNutricional::TStrGrdNutricional(QWidget *parent) : QTableWidget(1, GradeNutrientes::Colunas, parent)
{
    setObjectName(QStringLiteral("StrGrdNutricional"));
    setItemDelegate(new Delegado(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    setShowGrid(true);
    setTabKeyNavigation(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Disabled (the window idle or consulting), the current cell looks like the others: the style's
    // disabled selection colour is a dark bar over it.
    QPalette cores = palette();
    cores.setColor(QPalette::Disabled, QPalette::Highlight, cores.color(QPalette::Disabled, QPalette::Base));
    cores.setColor(QPalette::Disabled, QPalette::HighlightedText,
                   cores.color(QPalette::Disabled, QPalette::Text));
    setPalette(cores);

    // An edited cell is stored in the table, then the columns are refitted to the new text.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_mostrando)
            return;
        m_dados.setCelula(item->row(), item->column(), item->text());
        ajustaColunas();
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna) {
        if (!m_mostrando && linha >= 0 && coluna >= 0)
            m_dados.posiciona(linha, coluna);
    });
    mostra();
}

const GradeNutrientes &TStrGrdNutricional::dados()
{
    confirmaEdicao();
    return m_dados;
}

// True for the grid itself and for any widget inside it, such as an open cell editor; false for
// null.
bool TStrGrdNutricional::contem(const QWidget *w) const
{
    return w && (w == this || isAncestorOf(w));
}

// Committing writes the editor's text into its item. That raises itemChanged, which stores the
// text in the table before the table is read or replaced.
void TStrGrdNutricional::confirmaEdicao()
{
    if (m_editor && state() == QAbstractItemView::EditingState) {
        QLineEdit *editor = m_editor;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_editor = nullptr;
    }
}

void TStrGrdNutricional::mostra()
{
    m_mostrando = true;
    // The row count and every cell come from the table, and items are created for new rows. The
    // current cell is then put back where the table says it is.
    setRowCount(m_dados.linhas());
    for (int l = 0; l < m_dados.linhas(); ++l)
        for (int c = 0; c < GradeNutrientes::Colunas; ++c) {
            QTableWidgetItem *it = item(l, c);
            if (!it) {
                it = new QTableWidgetItem;
                setItem(l, c, it);
            }
            it->setText(m_dados.celula(l, c));
        }
    setCurrentCell(m_dados.linha(), m_dados.coluna());
    m_mostrando = false;
    // Widths are fitted once here, since the guarded itemChanged handler skipped the refit for
    // each cell.
    ajustaColunas();
}

void TStrGrdNutricional::ajustaColunas()
{
    // Each column is at least its least width and what LarguraParaTextos gives for it, and any
    // viewport width left over goes to the description column. With a 400-pixel viewport and short
    // texts, 138+62+60=260 leaves 140, so the description column gets 278.
    static constexpr std::array<int, GradeNutrientes::Colunas> Minimas = {138, 62, 60};
    std::array<int, GradeNutrientes::Colunas> larguras = Minimas;
    for (int c = 0; c < GradeNutrientes::Colunas; ++c)
        larguras[size_t(c)] = std::max(larguras[size_t(c)], LarguraParaTextos(this, c));
    const int sobra = maximumViewportSize().width() - std::accumulate(larguras.begin(), larguras.end(), 0);
    if (sobra > 0)
        larguras[GradeNutrientes::ColunaDescricao] += sobra;
    // Only widths that changed are set.
    for (int c = 0; c < GradeNutrientes::Colunas; ++c)
        if (columnWidth(c) != larguras[size_t(c)])
            setColumnWidth(c, larguras[size_t(c)]);
}

void TStrGrdNutricional::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    ajustaColunas();
}

// Only LimiteLinhas is reported, through the limiteLinhas signal; other results pass silently.
void TStrGrdNutricional::resultado(GradeNutrientes::Resultado r)
{
    if (r == GradeNutrientes::Resultado::LimiteLinhas)
        emit limiteLinhas();
}

void TStrGrdNutricional::PLimpaGradeNutrientes()
{
    confirmaEdicao();
    m_dados.limpa();
    mostra();
}

void TStrGrdNutricional::PCarregaGradeNutrientes(const QList<Nutriente> &nutrientes)
{
    confirmaEdicao();
    m_dados.carrega(nutrientes);
    mostra();
}

template <class Operacao> void TStrGrdNutricional::comando(Operacao operacao, bool focaGrade)
{
    // Commands do nothing while podeEditar() is false. Otherwise the editor is committed first, so
    // the operation sees the typed text.
    if (!podeEditar())
        return;
    confirmaEdicao();
    const GradeNutrientes::Resultado r = operacao();
    mostra();
    // Insert, Enter and up-arrow take focus back to the grid; delete and the moves leave focus
    // where it is.
    if (focaGrade)
        setFocus();
    resultado(r);
}

void TStrGrdNutricional::PIncluiNutriente()
{
    comando([this] { return m_dados.inclui(); }, true);
}

void TStrGrdNutricional::PExcluiNutriente()
{
    comando([this] { return m_dados.exclui(); }, false);
}

void TStrGrdNutricional::sobeNutriente()
{
    comando([this] { return m_dados.sobe(); }, false);
}

void TStrGrdNutricional::desceNutriente()
{
    comando([this] { return m_dados.desce(); }, false);
}

void TStrGrdNutricional::teclaEnter()
{
    comando([this] { return m_dados.enter(); }, true);
}

void TStrGrdNutricional::teclaAcima()
{
    comando([this] { return m_dados.acima(); }, true);
}

bool TStrGrdNutricional::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // No editor opens while podeEditar() is false, whatever the trigger.
    if (!podeEditar())
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void TStrGrdNutricional::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Insert and Delete run the insert and delete commands instead of the view's own key handling.
    case Qt::Key_Insert:
        PIncluiNutriente();
        return;
    case Qt::Key_Delete:
        PExcluiNutriente();
        return;
    default:
        QTableWidget::keyPressEvent(event);
    }
}

QModelIndex TStrGrdNutricional::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex atual = currentIndex();
    // Tab at the last cell, or Shift+Tab at the first, gets no index, so the grid does not use the
    // key and focus can pass to the neighbouring control.
    if (cursorAction == MoveNext && atual.row() == rowCount() - 1 && atual.column() == columnCount() - 1)
        return QModelIndex();
    if (cursorAction == MovePrevious && atual.row() == 0 && atual.column() == 0)
        return QModelIndex();
    return QTableWidget::moveCursor(cursorAction, modifiers);
}
