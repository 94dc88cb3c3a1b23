#pragma once

#include <QString>

namespace report
{
class Report;
}

// The built-in reports of the packaging labels (models 5 to 10). Each is one page with one master
// band over "FRDBProdutos" (the chosen label row: every column of PRODUTO and PRODCORVELIN, plus
// CGCCPF of the product's manufacturer); "Caixa" and "Dulvix" also read the current row of
// "FRDBFiliais" (the logged branch). The label owner's data comes from the report variables
// "EnvasadorNome", "EnvasadorMarca", "EnvasadorCidadeUF", "EnvasadorCNPJ" and "EnvasadorFones", which
// must be set before the report is prepared. Texts use MS Gothic, the barcodes' digits Arial; every
// barcode encodes the product's REFERENCIA.
namespace RelatoriosEmbalagem
{

void montaFRCaixa(report::Report &r);              // model 5, "Caixa"
void montaFRDulvix(report::Report &r);             // model 6, "Dulvix"
void montaFRLeiteChocolateEmPo(report::Report &r); // model 7, "Leite ou chocolate em pó"
void montaFROutros(report::Report &r);             // model 8, "Outros"
void montaFRPasta(report::Report &r);              // model 9, "Pasta"
void montaFRPo1Kg(report::Report &r);              // model 10, "Pó 1Kg"

// The report of a packaging model (5 to 10); throws std::out_of_range for any other index.
void monta(int modelo, report::Report &r);

} // namespace RelatoriosEmbalagem
