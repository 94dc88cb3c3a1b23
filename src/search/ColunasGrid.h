#pragma once

#include <QString>

class GradeDados;
namespace db
{
class DataSet;
class SqlQuery;
} // namespace db

// The column set-up of the search grids: columns from the stored field list of `TabelaPesquisa`,
// titles of special fields, number formats, widths of date columns and the installation's own
// titles of the free-text columns.

// Rebuilds the grid's columns from the stored list of `TabelaPesquisa` (read through ConfPesquisa,
// "Select * From ConfPesquisa" + line break + "Where Tabela = :Tabela"). An empty list leaves the grid
// showing every column of its dataset. Any error reading the configuration leaves the grid as it was.
void PMontaColunasGrid(db::SqlQuery &ConfPesquisa, db::DataSet *Resultado, GradeDados *Grid);

// The title the product search's configuration gives a field ("PROD" for CODPROD, "AT" for ATIVO, "BL"
// for PRODBLOQUEADO, "CODFORNEC" for PRINCIPALFORNEC); empty for any other field.
QString TituloEspecial(const QString &Campo);
// For the key "COMBOPRODUTO": every shown column of such a field whose title is still its field's name
// takes that title, also when the grid shows every column of its result.
void PTitulosEspeciais(GradeDados *Grid);

// Float columns right-aligned, shown with the format "##0." plus one "0" per decimal.
void PFormataCamposValor(GradeDados *Grid, int Decimais);
QString FormatoCamposValor(int Decimais);

// Date and date-time columns as wide as " 99/99/9999 " in the grid's font.
void PAjustaLarguraDatas(GradeDados *Grid);

// Every column whose field name holds "CAMPOLIVRE" is titled with the column "CampoLivre" + Prefixo +
// the number after CAMPOLIVRE of Titulos (its current row); a missing column raises the dataset's error.
void PTituloCamposLivres(GradeDados *Grid, db::DataSet &Titulos, const QString &Prefixo);
