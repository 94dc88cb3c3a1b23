#include "search/GradeDados.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QHeaderView>
#include <QPixmap>
#include <QSet>
#include <QSignalBlocker>

namespace
{

constexpr int PacoteLinhas = 100; // rows read each time the view scrolls to the end of what it has

// What sets the size of a grid cell: its value, whose text the model shows, and its pixmap.
struct ChaveCelula {
    int tipo; // -1: the text shown
    QString texto;
    qint64 figura;
    bool operator==(const ChaveCelula &) const = default;
};

size_t qHash(const ChaveCelula &c, size_t semente = 0)
{
    return qHashMulti(semente, c.tipo, c.texto, c.figura);
}

// Text, numbers and nothing have one text per value: the value stands for the text without making it.
// Other types are told apart by the text itself.
ChaveCelula chaveDe(const QModelIndex &celula, const QVariant &figura)
{
    const QVariant valor = celula.data(Qt::EditRole);
    const int tipo = valor.userType();
    const qint64 pixmap = figura.isValid() ? figura.value<QPixmap>().cacheKey() : 0;
    if (tipo == QMetaType::QString || tipo == QMetaType::Double || tipo == QMetaType::Int ||
        tipo == QMetaType::LongLong || tipo == QMetaType::UnknownType)
        return {tipo, valor.toString(), pixmap};
    return {-1, celula.data(Qt::DisplayRole).toString(), pixmap};
}

} // namespace

GradeDados::GradeDados(QWidget *parent) : QTableView(parent), m_modelo(new db::DataSetModel(nullptr, this))
{
    m_modelo->setFetchSize(PacoteLinhas);
    setModel(m_modelo);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(m_modelo, &QAbstractItemModel::modelReset, this, &GradeDados::aposReinicio);
    // A column the user resizes keeps its width (the grid's own changes go through mudaColunas).
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int i, int, int largura) { guardaLargura(i, largura); });
}

void GradeDados::setDataSet(db::DataSet *dataSet)
{
    if (db::DataSet *antes = m_modelo->dataSet())
        disconnect(antes, nullptr, this, nullptr);
    if (dataSet)
        connect(dataSet, &db::DataSet::currentRowChanged, this, &GradeDados::seguirCursor);
    m_modelo->setDataSet(dataSet);
}

ColunaGrade GradeDados::colunaExibida(int i) const
{
    if (!m_colunas.isEmpty() && i >= 0 && i < m_colunas.size())
        return m_colunas.at(i);
    const db::DataSetModel::Column c = m_modelo->column(i);
    ColunaGrade coluna;
    coluna.campo = c.field;
    coluna.largura = m_largurasAutomaticas.value(c.field.toUpper(), -1);
    return coluna;
}

void GradeDados::guardaLargura(int i, int largura)
{
    if (i < 0 || i >= colunasExibidas())
        return;
    if (!m_colunas.isEmpty()) {
        if (i < m_colunas.size())
            m_colunas[i].largura = largura;
    } else {
        m_largurasAutomaticas.insert(m_modelo->column(i).field.toUpper(), largura);
    }
}

void GradeDados::setLarguraColuna(int i, int largura)
{
    guardaLargura(i, largura);
    mudaColunas([&] {
        const bool muda = columnWidth(i) != largura;
        setColumnWidth(i, largura);
        return muda;
    });
}

void GradeDados::mudaColunas(const std::function<bool()> &mudancas)
{
    {
        const QSignalBlocker bloqueio(horizontalHeader());
        if (mudancas())
            scheduleDelayedItemsLayout();
    }
    executeDelayedItemsLayout();
}

int GradeDados::larguraParaTextos(int i)
{
    // As QTableView::sizeHintForColumn over every row read. The model gives the cells of a column one
    // font, alignment and check state, and their texts from their values: cells with the same value
    // and picture are measured once.
    ensurePolished();
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    QSet<ChaveCelula> medidos;
    int largura = 0;
    for (int linha = 0; linha < m_modelo->rowCount(); ++linha) {
        if (isRowHidden(linha))
            continue;
        const QModelIndex indice = m_modelo->index(linha, i);
        const QVariant figura = indice.data(Qt::DecorationRole);
        // A picture other than a pixmap is measured in every cell.
        if (!figura.isValid() || figura.userType() == QMetaType::QPixmap) {
            const ChaveCelula chave = chaveDe(indice, figura);
            if (medidos.contains(chave))
                continue;
            medidos.insert(chave);
        }
        largura = std::max(largura, itemDelegateForIndex(indice)->sizeHint(opcao, indice).width());
    }
    if (showGrid())
        ++largura;
    if (!horizontalHeader()->isHidden())
        largura = std::max(largura, horizontalHeader()->sectionSizeHint(i));
    return largura;
}

void GradeDados::ajustaLargurasAosTextos()
{
    mudaColunas([this] {
        bool mudou = false;
        for (int i = 0; i < colunasExibidas(); ++i) {
            if (isColumnHidden(i))
                continue;
            const int largura = larguraParaTextos(i);
            if (largura > columnWidth(i)) {
                setColumnWidth(i, largura);
                guardaLargura(i, largura); // the width the column took stays with it
                mudou = true;
            }
        }
        return mudou;
    });
}

void GradeDados::limpaColunas()
{
    m_colunas.clear();
}

ColunaGrade &GradeDados::adicionaColuna(const QString &campo)
{
    ColunaGrade c;
    c.campo = campo;
    m_colunas << c;
    return m_colunas.last();
}

void GradeDados::atualizaColunas()
{
    QList<db::DataSetModel::Column> colunas;
    for (const ColunaGrade &c : std::as_const(m_colunas))
        colunas << db::DataSetModel::Column{c.campo, c.titulo, c.alinhamento};
    m_modelo->setColumns(colunas);
}

int GradeDados::linhaAtual() const
{
    db::DataSet *ds = dataSet();
    return ds && ds->isActive() ? ds->currentRow() : -1;
}

void GradeDados::aposReinicio()
{
    mudaColunas([this] {
        for (int i = 0; i < colunasExibidas(); ++i) {
            const ColunaGrade c = colunaExibida(i);
            setColumnHidden(i, !c.visivel);
            setColumnWidth(i, c.largura >= 0 ? c.largura : horizontalHeader()->defaultSectionSize());
        }
        return colunasExibidas() > 0;
    });
    posicionaVista(linhaAtual());
}

void GradeDados::seguirCursor(int linha)
{
    posicionaVista(linha);
    emit linhaMudou(linha);
}

void GradeDados::posicionaVista(int linha)
{
    if (!m_sincronizando && linha != currentIndex().row()) {
        m_sincronizando = true;
        int coluna = std::max(currentIndex().column(), 0);
        while (coluna < colunasExibidas() && isColumnHidden(coluna))
            ++coluna;
        if (linha >= 0 && coluna < colunasExibidas())
            setCurrentIndex(m_modelo->index(linha, coluna));
        else
            selectionModel()->clearCurrentIndex();
        m_sincronizando = false;
    }
}

void GradeDados::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_sincronizando || !current.isValid())
        return;
    db::DataSet *ds = dataSet();
    if (ds && ds->isActive() && current.row() != ds->currentRow())
        ds->setCurrentRow(current.row()); // emits currentRowChanged: seguirCursor tells the others
}

void GradeDados::setTituloColuna(int i, const QString &titulo)
{
    if (i < 0 || i >= colunasExibidas())
        return;
    if (!m_colunas.isEmpty() && i < m_colunas.size())
        m_colunas[i].titulo = titulo;
    // Set again each search: an unchanged title would make the view lay itself out again.
    if (m_modelo->column(i).title != titulo)
        m_modelo->setColumnTitle(i, titulo);
}

QString GradeDados::tituloColuna(int i) const
{
    return m_modelo->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
}

void GradeDados::setAlinhamentoColuna(int i, Qt::Alignment alinhamento)
{
    if (i < 0 || i >= colunasExibidas())
        return;
    if (!m_colunas.isEmpty() && i < m_colunas.size())
        m_colunas[i].alinhamento = alinhamento;
    if (m_modelo->column(i).alignment != alinhamento) // as a title
        m_modelo->setColumnAlignment(i, alinhamento);
}

void GradeDados::setTextoDoCampo(const QString &campo, TextoCampo texto)
{
    m_modelo->setFieldText(campo, std::move(texto));
}

void GradeDados::setCorDeFundo(std::function<QColor(int linha)> cor)
{
    m_modelo->setRowBackground(std::move(cor));
}

void GradeDados::setFigura(std::function<QVariant(int linha, const QString &campo)> figura)
{
    m_modelo->setDecoration(std::move(figura));
}
