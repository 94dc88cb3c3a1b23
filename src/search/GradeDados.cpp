#include "search/GradeDados.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Format.h"

#include <QHeaderView>

namespace
{

constexpr int PacoteLinhas = 100; // rows read each time the view scrolls to the end of what it has

} // namespace

// --- ModeloGrade ---------------------------------------------------------------------------------

ModeloGrade::ModeloGrade(GradeDados *grade) : QAbstractTableModel(grade), m_grade(grade) {}

void ModeloGrade::setDataSet(db::DataSet *dataSet)
{
    beginResetModel();
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &db::DataSet::aboutToReset, this, [this] { beginResetModel(); });
        connect(dataSet, &db::DataSet::dataReset, this, [this] {
            montaColunas();
            endResetModel();
            m_grade->aposReinicio();
        });
        connect(dataSet, &db::DataSet::fieldsChanged, this, &ModeloGrade::recarregaColunas);
        connect(dataSet, &db::DataSet::rowAboutToBeInserted, this,
                [this](int row) { beginInsertRows({}, row, row); });
        connect(dataSet, &db::DataSet::rowInserted, this, [this] { endInsertRows(); });
        connect(dataSet, &db::DataSet::rowAboutToBeRemoved, this,
                [this](int row) { beginRemoveRows({}, row, row); });
        connect(dataSet, &db::DataSet::rowRemoved, this, [this] { endRemoveRows(); });
        connect(dataSet, &db::DataSet::rowsAboutToBeAppended, this,
                [this](int first, int last) { beginInsertRows({}, first, last); });
        connect(dataSet, &db::DataSet::rowsAppended, this, [this] { endInsertRows(); });
        connect(dataSet, &db::DataSet::rowChanged, this, [this](int row) { linhasMudaram(row, row); });
        connect(dataSet, &db::DataSet::currentRowChanged, m_grade, &GradeDados::seguirCursor);
        connect(dataSet, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_colunas.clear();
            m_campos.clear();
            endResetModel();
        });
    }
    montaColunas();
    endResetModel();
}

void ModeloGrade::montaColunas()
{
    m_colunas.clear();
    m_campos.clear();
    const QList<ColunaGrade> &proprias = m_grade->Columns();
    if (!proprias.isEmpty()) {
        for (const ColunaGrade &c : proprias) {
            m_colunas << c;
            m_campos << (m_dataSet ? m_dataSet->fieldIndex(c.campo) : -1);
        }
        return;
    }
    if (!m_dataSet)
        return;
    for (int i = 0; i < m_dataSet->fieldCount(); ++i) {
        const db::Field &f = m_dataSet->field(i);
        if (!f.isVisible())
            continue;
        ColunaGrade c;
        c.campo = f.name();
        m_colunas << c;
        m_campos << i;
    }
}

void ModeloGrade::recarregaColunas()
{
    beginResetModel();
    montaColunas();
    endResetModel();
    m_grade->aposReinicio();
}

db::Field *ModeloGrade::campoDaColuna(int i) const
{
    if (!m_dataSet || i < 0 || i >= m_campos.size() || m_campos[i] < 0 ||
        m_campos[i] >= m_dataSet->fieldCount())
        return nullptr;
    return &m_dataSet->field(m_campos[i]);
}

int ModeloGrade::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->rowCount();
}

int ModeloGrade::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

QVariant ModeloGrade::data(const QModelIndex &index, int role) const
{
    if (!m_dataSet || index.row() >= m_dataSet->rowCount() || index.column() >= m_colunas.size())
        return QVariant();
    const ColunaGrade &coluna = m_colunas[index.column()];
    db::Field *f = campoDaColuna(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (!f)
            return QVariant();
        const QVariant v = m_dataSet->valueAt(index.row(), f->index());
        if (!m_grade->m_textos.isEmpty())
            if (const auto t = m_grade->m_textos.constFind(f->name().toUpper());
                t != m_grade->m_textos.constEnd())
                return (*t)(v);
        if (f->type() == db::FieldType::Float && !f->editMask().isEmpty())
            return rtl::formatFloat(f->editMask(), v.toDouble());
        return f->displayTextOf(v);
    }
    case Qt::TextAlignmentRole: {
        const Qt::Alignment a =
            coluna.alinhamento ? coluna.alinhamento : (f ? f->alignment() : Qt::Alignment());
        return QVariant::fromValue(a | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        if (m_grade->corDeFundo) {
            const QColor cor = m_grade->corDeFundo(index.row());
            if (cor.isValid())
                return cor;
        }
        return QVariant();
    case Qt::DecorationRole:
        return m_grade->figura ? m_grade->figura(index.row(), coluna.campo) : QVariant();
    default:
        return QVariant();
    }
}

QVariant ModeloGrade::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical || section < 0 || section >= m_colunas.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ColunaGrade &coluna = m_colunas[section];
    if (role == Qt::DisplayRole) {
        if (!coluna.titulo.isEmpty())
            return coluna.titulo;
        db::Field *f = campoDaColuna(section);
        return f && m_grade->Columns().isEmpty() ? f->displayLabel() : coluna.campo;
    }
    return QVariant();
}

bool ModeloGrade::canFetchMore(const QModelIndex &parent) const
{
    auto *query = qobject_cast<db::SqlQuery *>(m_dataSet.data());
    return !parent.isValid() && query && query->canFetchMore();
}

void ModeloGrade::fetchMore(const QModelIndex &parent)
{
    if (auto *query = qobject_cast<db::SqlQuery *>(m_dataSet.data()); query && !parent.isValid())
        query->fetchMore(PacoteLinhas);
}

void ModeloGrade::colunaMudou(int i, const ColunaGrade &coluna)
{
    if (i < 0 || i >= m_colunas.size())
        return;
    m_colunas[i] = coluna;
    emit headerDataChanged(Qt::Horizontal, i, i);
    if (rowCount() > 0)
        emit dataChanged(index(0, i), index(rowCount() - 1, i));
}

void ModeloGrade::linhasMudaram(int primeira, int ultima)
{
    if (primeira < 0 || m_colunas.isEmpty())
        return;
    emit dataChanged(index(primeira, 0), index(ultima, int(m_colunas.size()) - 1));
}

// --- GradeDados ----------------------------------------------------------------------------------

GradeDados::GradeDados(QWidget *parent) : QTableView(parent), m_modelo(new ModeloGrade(this))
{
    setModel(m_modelo);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int largura) {
        if (!m_aplicandoLarguras)
            guardaLargura(i, largura);
    });
}

void GradeDados::guardaLargura(int i, int largura)
{
    if (i < 0 || i >= colunasExibidas())
        return;
    if (!m_colunas.isEmpty()) {
        if (i < m_colunas.size())
            m_colunas[i].largura = largura;
        ColunaGrade c = m_modelo->coluna(i);
        c.largura = largura;
        m_modelo->colunaMudou(i, c);
    } else {
        m_largurasAutomaticas.insert(m_modelo->coluna(i).campo.toUpper(), largura);
    }
}

void GradeDados::setLarguraColuna(int i, int largura)
{
    guardaLargura(i, largura);
    m_aplicandoLarguras = true;
    setColumnWidth(i, largura);
    m_aplicandoLarguras = false;
}

void GradeDados::setDataSet(db::DataSet *dataSet)
{
    m_modelo->setDataSet(dataSet);
    aposReinicio();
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
    m_modelo->recarregaColunas();
}

int GradeDados::linhaAtual() const
{
    db::DataSet *ds = dataSet();
    return ds && ds->isActive() ? ds->currentRow() : -1;
}

void GradeDados::aposReinicio()
{
    m_aplicandoLarguras = true;
    for (int i = 0; i < m_modelo->colunaCount(); ++i) {
        const ColunaGrade &c = m_modelo->coluna(i);
        setColumnHidden(i, !c.visivel);
        const int largura =
            m_colunas.isEmpty() ? m_largurasAutomaticas.value(c.campo.toUpper(), -1) : c.largura;
        setColumnWidth(i, largura >= 0 ? largura : horizontalHeader()->defaultSectionSize());
    }
    m_aplicandoLarguras = false;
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
        while (coluna < m_modelo->colunaCount() && isColumnHidden(coluna))
            ++coluna;
        if (linha >= 0 && coluna < m_modelo->colunaCount())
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
    if (!m_colunas.isEmpty()) {
        m_colunas[i].titulo = titulo;
        m_modelo->colunaMudou(i, m_colunas[i]);
    } else if (db::Field *f = campoDaColuna(i)) {
        f->setDisplayLabel(titulo);
        m_modelo->colunaMudou(i, m_modelo->coluna(i));
    }
}

QString GradeDados::tituloColuna(int i) const
{
    return m_modelo->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
}

void GradeDados::setAlinhamentoColuna(int i, Qt::Alignment alinhamento)
{
    if (i < 0 || i >= colunasExibidas())
        return;
    if (!m_colunas.isEmpty()) {
        m_colunas[i].alinhamento = alinhamento;
        m_modelo->colunaMudou(i, m_colunas[i]);
    } else if (db::Field *f = campoDaColuna(i)) {
        f->setAlignment(alinhamento);
        m_modelo->colunaMudou(i, m_modelo->coluna(i));
    }
}

void GradeDados::setTextoDoCampo(const QString &campo, TextoCampo texto)
{
    if (texto)
        m_textos.insert(campo.toUpper(), std::move(texto));
    else
        m_textos.remove(campo.toUpper());
    m_modelo->linhasMudaram(0, m_modelo->rowCount() - 1);
}
