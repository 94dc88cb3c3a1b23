#pragma once

#include "labels/RegistroRotulo.h"

#include <QList>
#include <QString>
#include <array>

// The rows of the nutrition-facts grid and its cursor, without the widget: three columns (nutrient name,
// quantity per portion, % of daily value), at most nine rows added by hand, never fewer than one row.
// The operations do not check the window's operation: callers act only while inserting or altering.
class GradeNutrientes
{
public:
    static constexpr int MaximoLinhas = 9;
    static constexpr int Colunas = 3;
    static constexpr int ColunaDescricao = 0;
    static constexpr int ColunaQuantidade = 1;
    static constexpr int ColunaPercVD = 2;
    // The most characters each column takes (the sizes of PRODNUTRIENTES' columns).
    static constexpr std::array<int, Colunas> TamanhoColuna = {30, 15, 6};

    enum class Resultado {
        Feito,
        Nada,         // the operation did not apply here
        LimiteLinhas, // the grid already has nine rows: "Tabela nutricional aceita no máximo 9 itens."
    };

    GradeNutrientes() { limpa(); }

    int linhas() const { return int(m_linhas.size()); }
    int linha() const { return m_linha; }
    int coluna() const { return m_coluna; }
    void posiciona(int linha, int coluna);

    QString celula(int linha, int coluna) const;
    void setCelula(int linha, int coluna, const QString &texto); // cut to the column's size
    // The most characters each column takes: TamanhoColuna unless the database's columns are narrower.
    const std::array<int, Colunas> &tamanhos() const { return m_tamanhos; }
    void defineTamanhos(const std::array<int, Colunas> &tamanhos) { m_tamanhos = tamanhos; }

    // Empties every cell and leaves one row (PLimpaGradeNutrientes).
    void limpa();
    // One row per nutrient, in order, every one of them (a product may have more than nine); nothing
    // changes for an empty list (PCarregaGradeNutrientes).
    void carrega(const QList<Nutriente> &nutrientes);
    // The rows as nutrients, an empty row included.
    QList<Nutriente> nutrientes() const;
    // A single row without a nutrient name: the table counts as blank.
    bool emBranco() const;

    // Adds an empty row after a last row that has a name and goes to its first column (PIncluiNutriente).
    Resultado inclui();
    // Removes the current row; the only row is emptied instead (PExcluiNutriente). Always done.
    Resultado exclui();
    // Swaps the current row with the one above / below; the cursor moves with it.
    Resultado sobe();
    Resultado desce();
    // Enter: next column; from the last column, the first column of the next row; on the last row, a new
    // row when that row has a name.
    Resultado enter();
    // Up arrow: one row up when not on the first.
    Resultado acima();

private:
    std::vector<std::array<QString, Colunas>> m_linhas;
    int m_linha = 0;
    int m_coluna = 0;
    std::array<int, Colunas> m_tamanhos = TamanhoColuna;
};
