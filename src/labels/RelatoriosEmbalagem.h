#pragma once

#include <QString>

namespace report
{
class Report;
}

// The reports of the packaging labels (models 5 to 10), templates built into the program as Qt
// resources (resources/reports). Each is one page with one master band over "FRDBProdutos" (the chosen
// label row: every column of PRODUTO and PRODCORVELIN, plus CGCCPF of the product's manufacturer);
// "Caixa" and "Dulvix" also read the current row of "FRDBFiliais" (the logged branch). The label
// owner's data comes from the report variables "EnvasadorNome", "EnvasadorMarca", "EnvasadorCidadeUF",
// "EnvasadorCNPJ" and "EnvasadorFones", which must be set before the report is prepared. Texts use
// MS Gothic, the barcodes' digits Arial; every barcode encodes the product's REFERENCIA.
namespace RelatoriosEmbalagem
{

// Loads the template of a packaging model (5 "Caixa", 6 "Dulvix", 7 "Leite ou chocolate em pó",
// 8 "Outros", 9 "Pasta", 10 "Pó 1Kg") into `r`, ":/relatorios/<report name>.xml"; throws
// std::out_of_range for any other index.
void monta(int modelo, report::Report &r);

} // namespace RelatoriosEmbalagem
