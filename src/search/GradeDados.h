#pragma once

#include <QHash>
#include <QList>
#include <QTableView>
#include <functional>

#include "platform/db/DataSetModel.h"

namespace db
{
class DataSet;
class Field;
} // namespace db

// One column of a data grid: bound to a field by name (a field the dataset lacks leaves it empty).
struct ColunaGrade {
    QString campo;
    QString titulo; // empty: the field's name
    bool visivel = true;
    Qt::Alignment alinhamento; // empty: the field's alignment
    int largura = -1;          // pixels; -1: the grid's default
};

// A read-only grid over a dataset (through db::DataSetModel), with columns bound to fields by name
// (the data grid of the search windows). Its current row follows the dataset's cursor and moves it.
class GradeDados : public QTableView
{
    Q_OBJECT
public:
    explicit GradeDados(QWidget *parent = nullptr);

    void setDataSet(db::DataSet *dataSet);
    db::DataSet *dataSet() const { return m_modelo->dataSet(); }
    db::DataSetModel *modelo() const { return m_modelo; }

    // --- the grid's own columns (none: one column per visible field, default titles) ---
    QList<ColunaGrade> &Columns() { return m_colunas; }
    const QList<ColunaGrade> &Columns() const { return m_colunas; }
    void limpaColunas();
    ColunaGrade &adicionaColuna(const QString &campo);
    // Call after changing the columns.
    void atualizaColunas();

    // The columns as shown (the grid's own or the automatic ones).
    int colunasExibidas() const { return m_modelo->columnCount(); }
    ColunaGrade colunaExibida(int i) const;
    db::Field *campoDaColuna(int i) const { return m_modelo->fieldAt(i); }
    // Widths stay with their column when the dataset is opened again.
    int larguraColuna(int i) const { return columnWidth(i); }
    void setLarguraColuna(int i, int largura);
    // Widens every shown column whose title or texts (of the rows read so far) do not fit it with
    // this platform's fonts; no column gets narrower.
    void ajustaLargurasAosTextos();
    // The width a shown column needs for its title and the texts of the rows read so far: the same
    // as LarguraParaTextos, each distinct value and picture of the column measured once.
    int larguraParaTextos(int i);
    // Title and alignment of a shown column: of the grid's own column, or of the field behind an
    // automatic one.
    void setTituloColuna(int i, const QString &titulo);
    QString tituloColuna(int i) const;
    void setAlinhamentoColuna(int i, Qt::Alignment alinhamento);

    // The displayed text of a field's values instead of the field's own (a field's OnGetText); an
    // empty function gives the field its own text back.
    using TextoCampo = db::DataSetModel::FieldText;
    void setTextoDoCampo(const QString &campo, TextoCampo texto);

    // Row colours and pictures: asked for each painted cell; they must not query the database.
    void setCorDeFundo(std::function<QColor(int linha)> cor);
    void setFigura(std::function<QVariant(int linha, const QString &campo)> figura);

    // The number of the current row (0-based), -1 when none.
    int linhaAtual() const;

signals:
    // The current row moved (also when the dataset was opened, reopened or emptied).
    void linhaMudou(int linha);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void seguirCursor(int linha);   // the dataset's cursor moved
    void posicionaVista(int linha); // the view's current row, without telling anyone
    void aposReinicio();
    void guardaLargura(int i, int largura);
    // Widths and hidden columns set together (true when one changed), then the grid laid out with
    // everything pending (titles and alignments too). Left to the view, the header's signals lay it
    // out on a zero timer that fires after the next paint, and a layout pending at a paint is done
    // inside it: either way what it changes (scroll bars, margins) paints the grid a second time.
    void mudaColunas(const std::function<bool()> &mudancas);

    db::DataSetModel *m_modelo;
    QList<ColunaGrade> m_colunas;
    QHash<QString, int> m_largurasAutomaticas; // by field name, for automatic columns
    bool m_sincronizando = false;
};
