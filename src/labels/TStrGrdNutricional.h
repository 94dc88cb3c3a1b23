#pragma once

#include "labels/GradeNutrientes.h"

#include <QPointer>
#include <QTableWidget>
#include <functional>

class QLineEdit;

// The nutrition-facts grid of the label registration window: three columns (nutrient name at least 138
// pixels, quantity per portion 62, % of daily value 60, each as wide as its texts), rows 20 pixels high, no
// fixed rows or columns, cells limited to 30, 15 and 6 characters. Cells can be edited and rows added,
// removed and moved only while `podeEditar` says so (the window's operation is insert or alter).
class TStrGrdNutricional : public QTableWidget
{
    Q_OBJECT
public:
    explicit TStrGrdNutricional(QWidget *parent = nullptr);

    void setPodeEditar(std::function<bool()> podeEditar) { m_podeEditar = std::move(podeEditar); }
    bool podeEditar() const { return !m_podeEditar || m_podeEditar(); }

    // The rows as they stand, with a cell being typed in taken in.
    const GradeNutrientes &dados();
    QList<Nutriente> nutrientes() { return dados().nutrientes(); }

    // The most characters each column takes (see GradeNutrientes::defineTamanhos).
    void defineTamanhos(const std::array<int, GradeNutrientes::Colunas> &tamanhos)
    {
        m_dados.defineTamanhos(tamanhos);
    }

    void PLimpaGradeNutrientes();
    // One row per nutrient; nothing changes for an empty list.
    void PCarregaGradeNutrientes(const QList<Nutriente> &nutrientes);

    // The grid's commands (they do nothing unless editing is allowed). The ones that can meet the
    // nine-row limit emit limiteLinhas() when they do.
    void PIncluiNutriente();
    void PExcluiNutriente();
    void sobeNutriente();
    void desceNutriente();
    // Enter and the up arrow as the window hands them on.
    void teclaEnter();
    void teclaAcima();

    // Each column as wide as its widest text, at least its width of 138, 62 or 60 pixels; room left in
    // view goes to the nutrient name.
    void ajustaColunas();

    // The cell editor open now, or nullptr.
    QLineEdit *editor() const { return m_editor; }
    // Whether `w` is the grid or a part of it (its cell editor, its viewport).
    bool contem(const QWidget *w) const;

signals:
    // "Tabela nutricional aceita no máximo 9 itens." is due.
    void limiteLinhas();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab from the last cell (Shift+Tab from the first) leaves the grid instead of wrapping around.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    class Delegado;
    friend class Delegado;

    // Runs a grid command when editing is allowed: the cell being typed in is taken in first, the grid
    // shows the result, and a row-limit result is signalled.
    template <class Operacao> void comando(Operacao operacao, bool focaGrade);
    void confirmaEdicao();
    void mostra();
    void resultado(GradeNutrientes::Resultado r);

    GradeNutrientes m_dados;
    std::function<bool()> m_podeEditar;
    QPointer<QLineEdit> m_editor;
    bool m_mostrando = false;
};
