#pragma once

#include <QList>
#include <QString>

// The product search's state file "RareviVU.ini": criterion, order, the two product-state radio
// groups, the window's size and the result grid's column widths. It lives in the program's folder
// when that folder is writable and the program is not installed (rtl::isInstalled), otherwise in the
// user's configuration folder (~/.config/zirovuzur).
struct EstadoPesqProduto {
    int criterio = 0; // 0..7 (criterion 8 is never stored)
    int ordem = 0;
    int produtosBloqueados = 2;
    int produtosAtivos = 2;
    int largura = 800;
    int altura = 476;

    // The stored state; missing or unreadable values give the defaults. `Ordens` is the number of
    // order items the window has (an index beyond them gives 0).
    static EstadoPesqProduto Le(int Ordens);
    // Writes the state; criterion 8 leaves the stored criterion as it was.
    void Grava(int CriterioAtual) const;

    // Column widths by position (80 when missing).
    static QList<int> LeLarguras(int Colunas);
    static void GravaLarguras(const QList<int> &Larguras);

    // The file in use.
    static QString Arquivo();
    // Tests put the file elsewhere; an empty path goes back to the rule above.
    static void DefineArquivo(const QString &Caminho);

    // The letter stored for a criterion ("" for 8) and the criterion of a stored letter (0 for others).
    static QString LetraDoCriterio(int Criterio);
    static int CriterioDaLetra(const QString &Letra);
};
