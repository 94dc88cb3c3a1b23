#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <functional>

#include "platform/db/DataSet.h"

// One column of a data grid: bound to a field by name (a field the dataset lacks leaves it empty).
// A float field with an edit mask shows its value formatted with that mask (NULL as 0), the shared
// text handler of the searches' value columns.
struct ColunaGrade {
    QString campo;
    QString titulo; // empty: the field's name
    bool visivel = true;
    Qt::Alignment alinhamento; // empty: the field's alignment
    int largura = -1;          // pixels; -1: the grid's default
};

class GradeDados;

// The table model of a GradeDados: its columns over the dataset's rows, fetching more rows of an
// on-demand query when the view asks.
class ModeloGrade : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloGrade(GradeDados *grade);

    void setDataSet(db::DataSet *dataSet);
    db::DataSet *dataSet() const { return m_dataSet; }

    // The columns shown: the grid's own, or one per visible field when it has none.
    int colunaCount() const { return int(m_colunas.size()); }
    const ColunaGrade &coluna(int i) const { return m_colunas.at(i); }
    db::Field *campoDaColuna(int i) const;
    void recarregaColunas();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

    // Every cell of these rows is drawn again.
    void linhasMudaram(int primeira, int ultima);
    // A changed title or alignment of a shown column.
    void colunaMudou(int i, const ColunaGrade &coluna);

private:
    void montaColunas();
    GradeDados *m_grade;
    QPointer<db::DataSet> m_dataSet;
    QList<ColunaGrade> m_colunas;
    QList<int> m_campos; // field index per column, -1 when the dataset lacks it
};

// A read-only grid over a dataset, with columns bound to fields by name (the data grid of the
// search windows). Its current row follows the dataset's cursor and moves it.
class GradeDados : public QTableView
{
    Q_OBJECT
public:
    explicit GradeDados(QWidget *parent = nullptr);

    void setDataSet(db::DataSet *dataSet);
    db::DataSet *dataSet() const { return m_modelo->dataSet(); }
    ModeloGrade *modelo() const { return m_modelo; }

    // --- the grid's own columns (none: one column per visible field, default titles) ---
    QList<ColunaGrade> &Columns() { return m_colunas; }
    const QList<ColunaGrade> &Columns() const { return m_colunas; }
    void limpaColunas();
    ColunaGrade &adicionaColuna(const QString &campo);
    // Call after changing the columns.
    void atualizaColunas();

    // The columns as shown (the grid's own or the automatic ones).
    int colunasExibidas() const { return m_modelo->colunaCount(); }
    const ColunaGrade &colunaExibida(int i) const { return m_modelo->coluna(i); }
    db::Field *campoDaColuna(int i) const { return m_modelo->campoDaColuna(i); }
    // Widths stay with their column when the dataset is opened again.
    int larguraColuna(int i) const { return columnWidth(i); }
    void setLarguraColuna(int i, int largura);
    // Title and alignment of a shown column: of the grid's own column, or of the field behind an
    // automatic one.
    void setTituloColuna(int i, const QString &titulo);
    QString tituloColuna(int i) const;
    void setAlinhamentoColuna(int i, Qt::Alignment alinhamento);

    // The displayed text of a field's values instead of the field's own (a field's OnGetText); an
    // empty function gives the field its own text back.
    using TextoCampo = std::function<QString(const QVariant &valor)>;
    void setTextoDoCampo(const QString &campo, TextoCampo texto);

    // Row colours and pictures: asked for each painted cell; they must not query the database.
    std::function<QColor(int linha)> corDeFundo;
    std::function<QVariant(int linha, const QString &campo)> figura; // Qt::DecorationRole

    // The number of the current row (0-based), -1 when none.
    int linhaAtual() const;

signals:
    // The current row moved (also when the dataset was opened, reopened or emptied).
    void linhaMudou(int linha);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class ModeloGrade;
    void seguirCursor(int linha);   // the dataset's cursor moved
    void posicionaVista(int linha); // the view's current row, without telling anyone
    void aposReinicio();

    void guardaLargura(int i, int largura);

    ModeloGrade *m_modelo;
    QList<ColunaGrade> m_colunas;
    QHash<QString, int> m_largurasAutomaticas; // by field name, for automatic columns
    QHash<QString, TextoCampo> m_textos;       // by field name, upper-cased
    bool m_aplicandoLarguras = false;
    bool m_sincronizando = false;
};
