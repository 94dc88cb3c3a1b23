/*
 * Describes the columns of the label record and of the nutrients in two fixed tables, and uses
 * them to move a CamposRotulo between the editing form and a dataset row. Each column entry
 * carries a pointer to member and a form. preenche writes each column through textoGravado or a
 * numeric, date or index branch, le reads it back by the same form, and textos lists only the
 * values stored as text. The helpers store memo line breaks as CRLF in the column and LF in the
 * editor, booleans as S/N, and empty or DataEmBranco dates as nulls.
 */
#include "labels/RegistroRotulo.h"

#include "framework/TextoColuna.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <QRegularExpression>
#include <array>

using db::FieldType;

namespace
{

using C = CamposRotulo;
using enum FormaCampo;
using enum ModelosRotulo::Campo;

// The label record's columns, in the order the fields fill a row; with each its member, its form, the
// control that edits it, its caption in messages and, where the control takes more or less than the
// column, its typing limit.
// clang-format off
const std::array<ColunaRotulo, 25> colunasProdCorvelin = {{
    {"CODPROD",           FieldType::FixedChar, 6,   &C::codProd,           Codigo, "EditCodigoProduto",      "Produto", 20},
    {"MODELOROTULO",      FieldType::Integer,   0,   &C::modelo,            Indice, "ComboBoxModeloRotulo",   "Modelo do rótulo"},
    {"NOMEPRODUTO",       FieldType::String,    50,  &C::nome,              Texto,  "EditNome",               "Nome", 0, Nome},
    {"CODFORNEC",         FieldType::String,    6,   &C::codFornec,         Codigo, "EditCodigoFabricante",   "Fabricante", 8, Fabricante},
    {"DESCRESUMIDA1",     FieldType::String,    155, &C::denominacao,       Memo,   "MemoDenominacao",        "Denominação", 90, Denominacao},
    {"DESCRESUMIDA2",     FieldType::String,    30,  &C::sabor,             Texto,  "EditSabor",              "Sabor", 100, Sabor},
    {"DESCRESUMIDA3",     FieldType::String,    50,  &C::descComplementar1, Texto,  "edtDescComplementar01",  "Descrição Complementar 1", 0, DescComplementar1},
    {"DESCRESUMIDA4",     FieldType::FixedChar, 15,  &C::descComplementar2, Texto,  "edtDescComplementar02",  "Descrição Complementar 2", 0, DescComplementar2},
    {"DETALHESPRODUTO",   FieldType::String,    150, &C::detalhes,          Memo,   "MemoDetalhes",           "Detalhes", 0, Detalhes},
    {"PESOLIQUI",         FieldType::FixedChar, 20,  &C::pesoVolumeTipo,    Texto,  "EditPesoVolumeTipo",     "Peso/Volume Líquido: Tipo", 0, PesoVolumeTipo},
    {"PESOVOLUMEVALOR",   FieldType::Float,     0,   &C::pesoVolumeValor,   Numero, "EditPesoVolumeValor",    "Valor", 9, PesoVolumeValorSimbolo},
    {"PESOVOLUMESIMBOLO", FieldType::String,    5,   &C::pesoVolumeSimbolo, Texto,  "EditPesoVolumeSimbolo",  "Símbolo", 0, PesoVolumeValorSimbolo},
    {"CONTEMGLUTEN",      FieldType::String,    1,   &C::contemGluten,      SimNao, "CheckBoxContemGluten",   "Contém Glúten", 0, ContemGluten},
    {"INGREDIENTES",      FieldType::Memo,      0,   &C::ingredientes,      Memo,   "MemoIngredientes",       "Ingredientes", 450, Ingredientes},
    {"MODOPREPARO",       FieldType::Memo,      0,   &C::modoPreparo,       Memo,   "MemoModoPreparo",        "Modo de preparo", 250, ModoPreparo},
    {"CONTEM",            FieldType::String,    100, &C::contem,            Texto,  "EditContem",             "Contém", 0, Contem},
    {"DOSAGEM",           FieldType::String,    100, &C::dosagem,           Texto,  "EditDosagem",            "Dosagem", 0, Dosagem},
    {"QTDETOTALPORCAO",   FieldType::Float,     0,   &C::qtdeTotalPorcao,   Numero, "EditQtdeTotalPorcao",    "Porçao de", 3, PorcaoGramas},
    {"PORCAO",            FieldType::String,    30,  &C::porcao,            Texto,  "EditPorcao",             "Porção", 0, PorcaoMedida},
    {"FABRICACAO",        FieldType::DateTime,  0,   &C::fabricacao,        Data,   "MaskEditDataFabricacao", "Fabricação", 0, Fabricacao},
    {"VALIDADE",          FieldType::DateTime,  0,   &C::validade,          Data,   "MaskEditDataValidade",   "Validade", 0, Validade},
    {"LOTE",              FieldType::FixedChar, 20,  &C::lote,              Texto,  "EditLote",               "Lote", 0, Lote},
    {"OBS",               FieldType::String,    100, &C::obs,               Texto,  "EditObservacao",         "Observação", 0, Observacao},
    {"SEGUNDAFRASE",      FieldType::String,    50,  &C::segundaFrase,      Texto,  "EditSEGUNDAFRASE",       "2ª Frase texto rodapé", 100, SegundaFrase},
    {"VALORESDIARIO",     FieldType::String,    200}, // read by the label templates only
}};
// clang-format on

// The nutrients' columns; the three a nutrient holds are edited in the nutrition grid.
// clang-format off
const std::array<ColunaRotulo, 5> colunasProdNutrientes = {{
    {"CODPROD",           FieldType::FixedChar, 6},
    {"DESCRICAO",         FieldType::String,    30, {}, Texto, "StrGrdNutricional", "Nutriente"},
    {"QUANTIDADE",        FieldType::String,    15, {}, Texto, "StrGrdNutricional", "Quantidade"},
    {"ID_PRODNUTRIENTES", FieldType::Integer,   0},
    {"PERCVD",            FieldType::String,    6,  {}, Texto, "StrGrdNutricional", "% VD*"},
}};
// clang-format on

int tamanhoEm(std::span<const ColunaRotulo> colunas, const QString &coluna)
{
    // Names match ignoring case, so "codprod" finds CODPROD; an unknown name gives 0, as does a
    // column declared without a size, such as INGREDIENTES.
    for (const ColunaRotulo &c : colunas)
        if (coluna.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return c.tamanho;
    return 0;
}

void gravaData(db::Field &campo, const QString &texto)
{
    // dataDoTexto throws rtl::Exception for text that is not empty, not DataEmBranco and not a
    // date, so a bad date stops preenche with the earlier columns already written.
    const QDateTime data = RegistroRotulo::dataDoTexto(texto);
    // A blank date clears the field instead of storing a zero date.
    if (data.isNull())
        campo.clear();
    else
        campo.setAsDateTime(data);
}

QString texto(const db::Field &campo)
{
    return campo.type() == FieldType::FixedChar ? semBrancosFinais(campo.asString()) : campo.asString();
}

QString numero(const db::Field &campo)
{
    // A null number reads as empty text rather than "0"; writing back, numeroDoTexto turns that
    // empty text into 0.0.
    return campo.isNull() ? QString() : rtl::floatToStr(campo.asFloat());
}

QString data(const db::Field &campo)
{
    // Only the date part is shown; the time stored with it is dropped.
    return campo.isNull() ? QString() : rtl::dateToStr(campo.asDateTime().date());
}

// The text a column of the fields stores; only for the forms stored as text.
std::optional<QString> textoGravado(const CamposRotulo &c, const ColunaRotulo &coluna)
{
    // Numero, Data and Indice give nullopt: preenche writes them with typed setters and textos
    // leaves them out.
    switch (coluna.forma) {
    case Texto:
    case Codigo:
        return RegistroRotulo::valor<QString>(c, coluna);
    case Memo:
        // The editor's LF breaks become CRLF before the text is stored.
        return RegistroRotulo::memoParaColuna(RegistroRotulo::valor<QString>(c, coluna));
    case SimNao:
        // true is stored as "S", false as "N".
        return RegistroRotulo::FBoolParaSN(RegistroRotulo::valor<bool>(c, coluna));
    case Nenhuma:
    case Numero:
    case Data:
    case Indice:
        break;
    }
    return std::nullopt;
}

} // namespace

namespace ProdCorvelin
{
std::span<const ColunaRotulo> colunas()
{
    // A view of the static table, valid for the whole run.
    return colunasProdCorvelin;
}
const ColunaRotulo *coluna(const QString &nome)
{
    // Returns a pointer into the static table, or nullptr for an unknown name; the match ignores
    // case.
    for (const ColunaRotulo &c : colunasProdCorvelin)
        if (nome.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}
int tamanho(const QString &coluna)
{
    return tamanhoEm(colunasProdCorvelin, coluna);
}
} // namespace ProdCorvelin

namespace ProdNutrientes
{
std::span<const ColunaRotulo> colunas()
{
    return colunasProdNutrientes;
}
int tamanho(const QString &coluna)
{
    return tamanhoEm(colunasProdNutrientes, coluna);
}
} // namespace ProdNutrientes

namespace RegistroRotulo
{

QString FBoolParaSN(bool valor)
{
    // FSNParaBool reads back only "S" as true.
    return valor ? QStringLiteral("S") : QStringLiteral("N");
}

bool FSNParaBool(const QString &valor)
{
    // Anything but exactly "S" reads as false, including "s" and an empty string.
    return valor == QLatin1String("S");
}

QString memoParaColuna(const QString &textoMemo)
{
    // E.g. "a\nb\n" splits into "a", "b", "" and gives "a\r\nb\r\n"; an empty memo gives an empty
    // string, because split returns one empty piece and it is removed.
    QStringList linhas = textoMemo.split(QLatin1Char('\n'));
    if (linhas.last().isEmpty())
        linhas.removeLast(); // a final line break opens no new line
    QString resultado;
    for (const QString &linha : std::as_const(linhas))
        resultado += linha + QLatin1String("\r\n");
    return resultado;
}

QString colunaParaMemo(const QString &coluna)
{
    // Built once; CRLF is listed first so it counts as one break, not two.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
    QStringList linhas = coluna.split(quebra);
    // E.g. "a\r\nb\r\n" splits into "a", "b", "" and becomes "a\nb"; an empty column leaves an
    // empty list, so the test below checks isEmpty first.
    if (linhas.last().isEmpty())
        linhas.removeLast(); // the break after the last line
    QString texto = linhas.join(QLatin1Char('\n'));
    // For "a\r\n\r\n" the pieces left are "a", "", so the join gives "a\n" and the added break
    // makes "a\n\n"; memoParaColuna turns that back into "a\r\n\r\n".
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        texto += QLatin1Char('\n'); // an empty last line is shown as a final line break
    return texto;
}

double numeroDoTexto(const QString &texto)
{
    // Empty text stands for zero; other text goes through rtl::strToFloat.
    return texto.isEmpty() ? 0.0 : rtl::strToFloat(texto);
}

bool dataVazia(const QString &texto)
{
    return texto.isEmpty() || texto == DataEmBranco;
}

QDateTime dataDoTexto(const QString &texto)
{
    // Empty and DataEmBranco both give a null QDateTime, which gravaData stores by clearing the
    // field.
    if (dataVazia(texto))
        return QDateTime();
    QDate data;
    if (!rtl::tryStrToDate(texto, &data))
        throw rtl::Exception(QStringLiteral("'%1' não é uma data válida").arg(texto));
    // The date is stored at midnight, since only the date part is read back.
    return QDateTime(data, QTime(0, 0));
}

QList<TextoColuna> textos(const CamposRotulo &c)
{
    QList<TextoColuna> lista;
    // Only Texto, Codigo, Memo and SimNao columns appear, in table order, with memos already in
    // CRLF and booleans as S/N.
    for (const ColunaRotulo &coluna : colunasProdCorvelin)
        if (auto texto = textoGravado(c, coluna))
            lista.append({coluna.nome, *texto});
    return lista;
}

void preenche(db::DataSet &rotulos, const CamposRotulo &c)
{
    for (const ColunaRotulo &coluna : colunasProdCorvelin) {
        // Columns with form Nenhuma, such as VALORESDIARIO, keep whatever value the row already
        // holds.
        if (coluna.forma == Nenhuma)
            continue;
        db::Field &campo = rotulos.fieldByName(QLatin1String(coluna.nome));
        // Text forms are written as strings; an empty Numero text writes 0.0 rather than null, so
        // a cleared weight reads back through floatToStr instead of as empty.
        if (auto texto = textoGravado(c, coluna))
            campo.setAsString(*texto);
        else if (coluna.forma == Numero)
            campo.setAsFloat(numeroDoTexto(valor<QString>(c, coluna)));
        else if (coluna.forma == Data)
            gravaData(campo, valor<QString>(c, coluna));
        else if (coluna.forma == Indice)
            campo.setAsInteger(valor<int>(c, coluna));
    }
}

CamposRotulo le(const db::DataSet &rotulos)
{
    CamposRotulo c;
    for (const ColunaRotulo &coluna : colunasProdCorvelin) {
        if (coluna.forma == Nenhuma)
            continue;
        // Each column is read with the same form preenche used to write it, so a row saved from a
        // CamposRotulo reads back as the same values.
        const db::Field &campo = rotulos.fieldByName(QLatin1String(coluna.nome));
        switch (coluna.forma) {
        case Texto:
        case Codigo:
            // FixedChar columns pass through semBrancosFinais before they reach the member.
            valor<QString>(c, coluna) = texto(campo);
            break;
        case Memo:
            // Stored CRLF breaks become LF for the editor.
            valor<QString>(c, coluna) = colunaParaMemo(texto(campo));
            break;
        case Numero:
            // A null column gives empty text; any other value is formatted by rtl::floatToStr.
            valor<QString>(c, coluna) = numero(campo);
            break;
        case Data:
            valor<QString>(c, coluna) = data(campo);
            break;
        case SimNao:
            // Any stored value other than "S" unchecks the box.
            valor<bool>(c, coluna) = FSNParaBool(texto(campo));
            break;
        case Indice:
            // The stored model index goes straight into the member, without checking it against
            // ModelosRotulo::valido.
            valor<int>(c, coluna) = campo.asInteger();
            break;
        case Nenhuma:
            break;
        }
    }
    // Members for Nenhuma columns keep CamposRotulo's initial values.
    return c;
}

} // namespace RegistroRotulo
