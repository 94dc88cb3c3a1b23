#pragma once

#include "labels/ModelosRotulo.h"
#include "platform/db/Field.h"

#include <QList>
#include <QString>
#include <optional>
#include <span>
#include <variant>

namespace db
{
class DataSet;
}

// The label tables of the ERP database and the mapping between a label record and the fields of the
// registration window.
//
// PRODCORVELIN holds one label record per product and label model; PRODNUTRIENTES the nutrition facts of a
// product (shared by every label of the product), one row per nutrient numbered 1, 2, 3... without gaps.

// One nutrient of a product (a row of PRODNUTRIENTES; its ID_PRODNUTRIENTES is its position).
struct Nutriente {
    QString descricao;  // DESCRICAO
    QString quantidade; // QUANTIDADE, free text with its unit
    QString percVD;     // PERCVD, "% VD*"
    bool operator==(const Nutriente &) const = default;
};

// What the registration window's fields hold for one label record, as texts the way the edits show them.
// Each member is one column of ProdCorvelin::colunas(), which says how it is stored and which control edits
// it. Memo texts are their lines joined by "\n"; dates are the masked edits' texts ("dd/mm/yyyy", blanks
// where nothing was typed).
struct CamposRotulo {
    QString codProd;           // EditCodigoProduto
    int modelo = 0;            // ComboBoxModeloRotulo
    QString nome;              // EditNome
    QString denominacao;       // MemoDenominacao
    QString sabor;             // EditSabor
    QString descComplementar1; // edtDescComplementar01
    QString descComplementar2; // edtDescComplementar02
    QString detalhes;          // MemoDetalhes
    QString pesoVolumeTipo;    // EditPesoVolumeTipo
    QString pesoVolumeValor;   // EditPesoVolumeValor
    QString pesoVolumeSimbolo; // EditPesoVolumeSimbolo
    QString codFornec;         // EditCodigoFabricante
    bool contemGluten = false; // CheckBoxContemGluten
    QString ingredientes;      // MemoIngredientes
    QString modoPreparo;       // MemoModoPreparo
    QString contem;            // EditContem
    QString dosagem;           // EditDosagem
    QString qtdeTotalPorcao;   // EditQtdeTotalPorcao
    QString porcao;            // EditPorcao
    QString fabricacao;        // MaskEditDataFabricacao
    QString validade;          // MaskEditDataValidade
    QString lote;              // EditLote
    QString obs;               // EditObservacao
    QString segundaFrase;      // EditSEGUNDAFRASE
    bool operator==(const CamposRotulo &) const = default;
};

// How a column's value travels between the database and the field that edits it.
enum class FormaCampo : quint8 {
    Nenhuma, // not edited: offered to the label templates only
    Texto,   // the text as it stands (a CHAR column's padding dropped when read)
    Codigo,  // a text typed to be looked up: the field keeps its own limit, whatever the column holds
    Memo,    // a memo's lines, each stored followed by CR LF
    Numero,  // a number edit's text: decimal comma, an empty edit stores 0; read in its plain form
    Data,    // a date edit's text "dd/mm/yyyy": empty or blank stores null; read as that text
    SimNao,  // a check box stored "S" or "N" (only "S" reads as checked)
    Indice,  // a list's index stored as an integer
};

// One column of a label table, in the manner of entidade::Coluna: its declared type and size and, for
// PRODCORVELIN, the member of CamposRotulo it holds, how the value is converted, and the registration
// window's control that edits it. The sizes, the reads and writes, the window's mapping (values, typing
// limits, captions in messages, the fields each model enables) all come from this one table; the database's
// own sizes decide what a text may hold (an ERP may have wider columns).
struct ColunaRotulo {
    using Membro =
        std::variant<std::monostate, QString CamposRotulo::*, int CamposRotulo::*, bool CamposRotulo::*>;

    const char *nome;
    db::FieldType tipo;
    int tamanho;     // characters of a text column; 0 otherwise
    Membro membro{}; // none for a column the window does not edit
    FormaCampo forma = FormaCampo::Nenhuma;
    const char *controle = nullptr;              // the window's control that edits it (its object name)
    const char *legenda = nullptr;               // the field's name in messages (UTF-8)
    int limite = 0;                              // what the control takes when typed, where not `tamanho`
    std::optional<ModelosRotulo::Campo> campo{}; // the field as the models enable it; none: always
};

namespace ProdCorvelin
{
// Every column, in the order the fields fill a row.
std::span<const ColunaRotulo> colunas();
// The column of that name (not case-sensitive); nullptr for an unknown one.
const ColunaRotulo *coluna(const QString &nome);
// The size of a text column; 0 for other and unknown columns.
int tamanho(const QString &coluna);
} // namespace ProdCorvelin

namespace ProdNutrientes
{
std::span<const ColunaRotulo> colunas();
int tamanho(const QString &coluna);
} // namespace ProdNutrientes

namespace RegistroRotulo
{

// The date edits' text when nothing was typed.
inline const QString DataEmBranco = QStringLiteral("  /  /    ");
// The text an empty number edit is given before saving.
inline const QString NumeroVazio = QStringLiteral("0,000");

// The gluten flag as stored ("S" or "N") and as read (only "S" is true).
QString FBoolParaSN(bool valor);
bool FSNParaBool(const QString &valor);

// A memo's text as stored: every line followed by CR LF, where a final line break opens no new line
// ("a\n" stores "a\r\n"); an empty memo stores an empty text.
QString memoParaColuna(const QString &textoMemo);
// A stored text as a memo shows it: lines broken at CR LF, LF or CR; the break after the last line is
// dropped, so memoParaColuna gives the stored text back.
QString colunaParaMemo(const QString &coluna);

// A number edit's text as a value (decimal comma; an empty edit is 0). Throws rtl::Exception
// "'x' não é um valor de ponto flutuante válido" when the text is no number (a "." included).
double numeroDoTexto(const QString &texto);
// A date edit's text as a value: null for an empty or blank text; throws rtl::Exception
// "'x' não é uma data válida" for a text that is no date.
QDateTime dataDoTexto(const QString &texto);
bool dataVazia(const QString &texto);

// The member of `campos` that a column holds; T is its type (std::bad_variant_access otherwise).
template <class T> T &valor(CamposRotulo &campos, const ColunaRotulo &coluna)
{
    return campos.*std::get<T CamposRotulo::*>(coluna.membro);
}
template <class T> const T &valor(const CamposRotulo &campos, const ColunaRotulo &coluna)
{
    return campos.*std::get<T CamposRotulo::*>(coluna.membro);
}

// A text column of PRODCORVELIN and the text the fields give it, as stored.
struct TextoColuna {
    const char *coluna;
    QString texto;
};
// Every text column the fields fill, in the order they are filled.
QList<TextoColuna> textos(const CamposRotulo &campos);

// Fills the current row of `rotulos` (in Edit or Insert state) from the fields; texts are written whole.
// Throws rtl::Exception when a number or a date does not convert; the row may then hold part of the
// values.
void preenche(db::DataSet &rotulos, const CamposRotulo &campos);
// The fields for the current row of `rotulos`: numbers in their plain text form ("2,5", "0"; empty when
// null), dates "dd/mm/yyyy" (empty when null), the gluten box checked only for "S", fixed-length texts
// without their padding.
CamposRotulo le(const db::DataSet &rotulos);

} // namespace RegistroRotulo
