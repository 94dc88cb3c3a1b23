/*
 * Keeps the nutrition grid's rows as a vector of three-string arrays plus a cursor (row, column).
 * Each editing command moves the cursor or the rows and reports Feito, Nada or LimiteLinhas for
 * the caller to act on. limpa, run by the constructor, leaves one empty row, and exclui puts an
 * empty row back when it removes the last one, so the methods below may read front() and back().
 * carrega and nutrientes convert between rows and Nutriente values in column order.
 */
#include "labels/GradeNutrientes.h"

#include <algorithm>

void GradeNutrientes::posiciona(int linha, int coluna)
{
    // clamp needs linhas() - 1 to be at least 0, which the one-row minimum keeps; e.g.
    // posiciona(12, 5) on four rows lands on row 3, column 2.
    m_linha = std::clamp(linha, 0, linhas() - 1);
    m_coluna = std::clamp(coluna, 0, Colunas - 1);
}

QString GradeNutrientes::celula(int linha, int coluna) const
{
    // Reads outside the grid return an empty string instead of failing.
    if (linha < 0 || linha >= linhas() || coluna < 0 || coluna >= Colunas)
        return QString();
    return m_linhas[size_t(linha)][size_t(coluna)];
}

void GradeNutrientes::setCelula(int linha, int coluna, const QString &texto)
{
    if (linha < 0 || linha >= linhas() || coluna < 0 || coluna >= Colunas)
        return;
    // Cut to the column's current limit; with the default sizes a 20-character quantity keeps its
    // first 15 characters.
    m_linhas[size_t(linha)][size_t(coluna)] = texto.left(m_tamanhos[size_t(coluna)]);
}

void GradeNutrientes::limpa()
{
    // Replaces every row with a single row of empty strings and keeps the one-row minimum.
    m_linhas.assign(1, {});
    m_linha = 0;
    m_coluna = 0;
}

void GradeNutrientes::carrega(const QList<Nutriente> &nutrientes)
{
    // Returning before clear keeps the current rows, so loading nothing never leaves the grid with
    // zero rows.
    if (nutrientes.isEmpty())
        return;
    m_linhas.clear();
    for (const Nutriente &n : nutrientes)
        m_linhas.push_back({n.descricao, n.quantidade, n.percVD});
    m_linha = 0;
    m_coluna = 0;
}

QList<Nutriente> GradeNutrientes::nutrientes() const
{
    QList<Nutriente> lista;
    for (const auto &l : m_linhas)
        lista.append({l[ColunaDescricao], l[ColunaQuantidade], l[ColunaPercVD]});
    return lista;
}

bool GradeNutrientes::emBranco() const
{
    return linhas() == 1 && m_linhas.front()[ColunaDescricao].isEmpty();
}

GradeNutrientes::Resultado GradeNutrientes::inclui()
{
    // The limit is tested before the empty-name test, so a full grid reports LimiteLinhas even
    // when its last row has no name.
    if (linhas() >= MaximoLinhas)
        return Resultado::LimiteLinhas;
    // While the last row has no name no row is added, so only one unnamed row can be added at the
    // end this way.
    if (m_linhas.back()[ColunaDescricao].isEmpty())
        return Resultado::Nada;
    m_linhas.push_back({});
    m_linha = linhas() - 1;
    m_coluna = 0;
    return Resultado::Feito;
}

GradeNutrientes::Resultado GradeNutrientes::exclui()
{
    // Removes the cursor's row; when it was the only row the vector empties and the push below
    // restores one empty row.
    m_linhas.erase(m_linhas.begin() + m_linha);
    if (m_linhas.empty())
        m_linhas.push_back({});
    // Removing the last of three rows (index 2) gives min(2, 1) = 1; otherwise the index stays and
    // now points at the row that followed.
    m_linha = std::min(m_linha, linhas() - 1);
    return Resultado::Feito;
}

GradeNutrientes::Resultado GradeNutrientes::sobe()
{
    if (m_linha == 0)
        return Resultado::Nada;
    // The rows trade places and the cursor follows the moved row, so repeated calls keep moving
    // the same nutrient upward.
    std::swap(m_linhas[size_t(m_linha)], m_linhas[size_t(m_linha - 1)]);
    --m_linha;
    return Resultado::Feito;
}

GradeNutrientes::Resultado GradeNutrientes::desce()
{
    // On the last row there is nothing below to swap with.
    if (m_linha >= linhas() - 1)
        return Resultado::Nada;
    std::swap(m_linhas[size_t(m_linha)], m_linhas[size_t(m_linha) + 1]);
    ++m_linha;
    return Resultado::Feito;
}

GradeNutrientes::Resultado GradeNutrientes::enter()
{
    // From column 2 of row 1 in a three-row grid, Enter goes to column 0 of row 2.
    if (m_coluna < Colunas - 1) {
        ++m_coluna;
        return Resultado::Feito;
    }
    if (m_linha < linhas() - 1) {
        ++m_linha;
        m_coluna = 0;
        return Resultado::Feito;
    }
    // Unlike inclui, the empty-name test comes first here, so Enter on a full grid whose last row
    // has no name returns Nada.
    if (m_linhas.back()[ColunaDescricao].isEmpty())
        return Resultado::Nada;
    if (linhas() >= MaximoLinhas)
        return Resultado::LimiteLinhas;
    m_linhas.push_back({});
    m_linha = linhas() - 1;
    m_coluna = 0;
    return Resultado::Feito;
}

GradeNutrientes::Resultado GradeNutrientes::acima()
{
    // The column is left as it is; only the row changes.
    if (m_linha == 0)
        return Resultado::Nada;
    --m_linha;
    return Resultado::Feito;
}
