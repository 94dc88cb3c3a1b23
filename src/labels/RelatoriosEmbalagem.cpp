#include "labels/RelatoriosEmbalagem.h"

#include "platform/report/Report.h"

#include <stdexcept>

using namespace report;

namespace RelatoriosEmbalagem
{

namespace
{

const QString Produtos = QStringLiteral("FRDBProdutos");

Font fonte(double tamanho, bool negrito)
{
    return Font{QStringLiteral("MS Gothic"), tamanho, negrito};
}

// [FRDBProdutos."CAMPO"]
QString campo(const char *nome)
{
    return QStringLiteral("[FRDBProdutos.\"%1\"]").arg(QLatin1String(nome));
}

// [FRDBFiliais."CAMPO"]
QString filial(const char *nome)
{
    return QStringLiteral("[FRDBFiliais.\"%1\"]").arg(QLatin1String(nome));
}

// Characters `inicio` to `inicio + quantidade - 1` of a field.
QString trecho(const char *nome, int inicio, int quantidade)
{
    return QStringLiteral("[Copy(FRDBProdutos.\"%1\", %2, %3)]")
        .arg(QLatin1String(nome))
        .arg(inicio)
        .arg(quantidade);
}

TextObject &texto(Band &banda, const QString &nome, const QRectF &r, const QString &t, const Font &f)
{
    TextObject &o = banda.addText(nome, r, t, f);
    o.vAlign = VAlign::Top;
    return o;
}

// One line that never wraps (what does not fit is cut at the right).
TextObject &linha(Band &banda, const QString &nome, const QRectF &r, const QString &t, const Font &f)
{
    TextObject &o = texto(banda, nome, r, t, f);
    o.wordWrap = false;
    return o;
}

TextObject &centrado(Band &banda, const QString &nome, const QRectF &r, const QString &t, const Font &f)
{
    TextObject &o = texto(banda, nome, r, t, f);
    o.hAlign = HAlign::Center;
    return o;
}

BarcodeObject &codigoBarras(Band &banda, const QRectF &r, BarcodeType tipo)
{
    BarcodeObject &b = banda.addBarcode(QStringLiteral("CodigoBarras"), r, tipo, campo("REFERENCIA"));
    b.font = Font{QStringLiteral("Arial"), 7, false};
    return b;
}

Band &inicia(Report &r, const QString &nome, double largura, double altura, double margem, double alturaBanda)
{
    r.clear();
    r.setName(nome);
    Page &p = r.page();
    p.setSize(largura, altura);
    p.setMargins(margem);
    return p.addBand(BandKind::MasterData, alturaBanda, Produtos);
}

// The right-hand block of the two landscape labels, from x = 134 mm of the band: barcode, ingredients,
// net weight, expiry date, batch and dosage.
void blocoDireito(Band &b)
{
    const double x = 134, w = 62;
    codigoBarras(b, {x + 20.5, 8, 21, 15}, BarcodeType::C25Matrix);
    texto(b, QStringLiteral("Ingredientes"), {x, 27, 50, 18},
          QStringLiteral("Ingredientes: ") + campo("INGREDIENTES"), fonte(7, true));
    linha(b, QStringLiteral("PesoLiquido"), {x, 47, w, 5},
          QStringLiteral("Peso Líquido: ") + campo("PESOLIQUI"), fonte(9, true));
    linha(b, QStringLiteral("Validade"), {x, 53, w, 5}, QStringLiteral("Válido até: ") + campo("VALIDADE"),
          fonte(9, true));
    linha(b, QStringLiteral("Lote"), {x, 59, w, 5}, QStringLiteral("Lote: ") + campo("LOTE"), fonte(9, true));
    texto(b, QStringLiteral("Dosagem"), {x, 65, w, 16}, QStringLiteral("Dosagem: ") + campo("DOSAGEM"),
          fonte(8, true));
}

} // namespace

void montaFRCaixa(Report &r)
{
    Band &b = inicia(r, QStringLiteral("FRCaixa"), 96, 96, 5, 81);
    TextObject &empresa =
        centrado(b, QStringLiteral("Empresa"), {0, 0, 86, 17}, filial("NOMEEMPRESA"), fonte(20, true));
    empresa.vAlign = VAlign::Center;
    b.addLine(QStringLiteral("Linha1"), {0, 17.5}, {86, 17.5}, 0.3);
    texto(b, QStringLiteral("Produto"), {0, 18.5, 86, 9},
          QStringLiteral("Nome do Produto: ") + campo("DESCRESUMIDA1"), fonte(10, true));
    b.addLine(QStringLiteral("Linha2"), {0, 28}, {86, 28}, 0.3);
    const struct {
        const char *nome;
        const char *rotulo;
        const char *campo;
    } linhas[] = {
        {"Contem", "Contem:", "CONTEM"},
        {"PesoTotal", "Peso Total:", "PESOLIQUI"},
        {"Validade", "Validade:", "VALIDADE"},
        {"Lote", "Lote:", "LOTE"},
    };
    double y = 29;
    for (const auto &l : linhas) {
        // The label's text starts at the band's edge; the value at 22 mm.
        linha(b, QStringLiteral("Rotulo") + QLatin1String(l.nome), {-0.5, y, 23, 5},
              QString::fromUtf8(l.rotulo), fonte(10, true));
        linha(b, QLatin1String(l.nome), {22, y, 64, 5}, campo(l.campo), fonte(10, true));
        y += 5;
    }
    b.addLine(QStringLiteral("Linha3"), {0, 49.5}, {86, 49.5}, 0.3);
    linha(b, QStringLiteral("CNPJ"), {0, 50.5, 86, 5}, QStringLiteral("CNPJ Fabricante: ") + campo("CGCCPF"),
          fonte(10, true));
    texto(b, QStringLiteral("Cidade"), {0, 62, 62, 9},
          filial("CIDADE") + QStringLiteral("   ") + filial("ESTADO"), fonte(10, true));
    codigoBarras(b, {65, 62, 21, 19}, BarcodeType::C25Matrix);
}

void montaFRDulvix(Report &r)
{
    Band &b = inicia(r, QStringLiteral("FRDulvix"), 110, 88, 5, 81);
    centrado(b, QStringLiteral("Denominacao"), {0, 0, 100, 9}, campo("DESCRESUMIDA1"), fonte(11, true));
    centrado(b, QStringLiteral("Empresa"), {0, 9, 100, 7}, filial("NOMEEMPRESA"), fonte(16, true));
    centrado(b, QStringLiteral("Sabor"), {0, 16, 100, 7}, campo("DESCRESUMIDA2"), fonte(16, true));

    // Left column.
    texto(b, QStringLiteral("Ingredientes"), {0, 24, 54, 27},
          QStringLiteral("Ingredientes: ") + campo("INGREDIENTES"), fonte(8, true));
    linha(b, QStringLiteral("Dosagem"), {0, 52, 56, 4},
          QStringLiteral("Dosagem: ") + trecho("DOSAGEM", 1, 15), fonte(9, true));
    linha(b, QStringLiteral("Dosagem2"), {0, 56, 56, 4}, trecho("DOSAGEM", 16, 25), fonte(9, true));
    texto(b, QStringLiteral("Obs"), {0, 60, 56, 8}, campo("OBS"), fonte(9, true));
    linha(b, QStringLiteral("PesoLiquido"), {0, 68.5, 56, 4},
          QStringLiteral("Peso Líquido: ") + campo("PESOLIQUI"), fonte(9, true));

    // Right column.
    const double x = 58, w = 42;
    linha(b, QStringLiteral("RotuloCNPJ"), {x, 24, w, 3.5}, QStringLiteral("CNPJ Fabricante:"),
          fonte(8, true));
    linha(b, QStringLiteral("CNPJ"), {x, 27.5, w, 3.5}, campo("CGCCPF"), fonte(8, true));
    texto(b, QStringLiteral("Cidade"), {x, 31, w, 7},
          filial("CIDADE") + QStringLiteral(" -") + filial("ESTADO"), fonte(8, true));
    linha(b, QStringLiteral("Lote"), {x, 38.5, w, 3.5}, QStringLiteral("Lote: ") + campo("LOTE"),
          fonte(8, true));
    linha(b, QStringLiteral("Validade"), {x, 42, w, 3.5}, QStringLiteral("Validade: ") + campo("VALIDADE"),
          fonte(8, true));
    codigoBarras(b, {x + 12, 50, 17, 16}, BarcodeType::C25Interleaved);
}

void montaFRLeiteChocolateEmPo(Report &r)
{
    Band &b = inicia(r, QStringLiteral("FRLeiteChocolateEmPo"), 200, 102, 2, 93);
    const double x = 45, w = 86;
    centrado(b, QStringLiteral("Denominacao"), {x, 24, w, 14}, campo("DESCRESUMIDA1"), fonte(16, true));
    centrado(b, QStringLiteral("Sabor"), {x, 39, w, 11}, campo("DESCRESUMIDA2"), fonte(24, true));
    centrado(b, QStringLiteral("Complemento"), {x, 52, w, 14}, campo("DESCRESUMIDA3"), fonte(16, true));
    blocoDireito(b);
}

void montaFROutros(Report &r)
{
    Band &b = inicia(r, QStringLiteral("FROutros"), 96, 96, 5, 81);
    b.addRect(QStringLiteral("Moldura"), {0, 0, 86, 81}, 0.3);
    b.addLine(QStringLiteral("Divisao"), {71, 0}, {71, 81}, 0.3);

    // Main area: labels at the left, values (and their second lines) from xv (xv8 for the 8 pt lines).
    const double x = 0.5, xv = 16.5, wv = 71 - xv, xv8 = 18, wv8 = 71 - xv8;
    // 8.5 pt: 25 capitals at 9 pt of the MS Gothic substitute are wider than the main area.
    linha(b, QStringLiteral("RotuloProduto"), {x, 1, xv - x, 4.5}, QStringLiteral("Produto:"),
          fonte(8.5, true));
    linha(b, QStringLiteral("Produto"), {xv, 1, wv, 4.5}, trecho("DESCRESUMIDA2", 1, 25), fonte(8.5, true));
    linha(b, QStringLiteral("Produto2"), {xv, 5.5, wv, 4.5}, trecho("DESCRESUMIDA2", 26, 30),
          fonte(8.5, true));
    linha(b, QStringLiteral("RotuloPeso"), {x, 10, xv - x, 4.5}, QStringLiteral("Peso:"), fonte(9, true));
    linha(b, QStringLiteral("Peso"), {xv, 10, wv, 4.5}, campo("PESOLIQUI"), fonte(9, true));
    const struct {
        const char *nome;
        const char *rotulo;
        QString valor;
    } linhas[] = {
        {"Fabricacao", "Fabricação:", campo("FABRICACAO")},
        {"Validade", "Validade:", campo("VALIDADE")},
        {"Lote", "Lote:", campo("LOTE")},
        {"Dosagem", "Dosagem:", trecho("DOSAGEM", 1, 25)},
    };
    double y = 15;
    for (const auto &l : linhas) {
        linha(b, QStringLiteral("Rotulo") + QLatin1String(l.nome), {x, y, xv8 - x, 3.5},
              QString::fromUtf8(l.rotulo), fonte(8, false));
        linha(b, QLatin1String(l.nome), {xv8, y, wv8, 3.5}, l.valor, fonte(8, false));
        y += 3.5;
    }
    linha(b, QStringLiteral("Dosagem2"), {xv8, y, wv8, 3.5}, trecho("DOSAGEM", 26, 30), fonte(8, false));
    b.addLine(QStringLiteral("Linha1"), {0, 33.5}, {71, 33.5}, 0.3);
    texto(b, QStringLiteral("Ingredientes"), {x, 34.5, 68, 26},
          QStringLiteral("Ingredientes: ") + campo("INGREDIENTES"), fonte(8, false));
    b.addLine(QStringLiteral("Linha2"), {0, 61}, {71, 61}, 0.3);
    texto(b, QStringLiteral("Obs"), {x, 62, 50, 18}, QStringLiteral("Obs: ") + campo("OBS"), fonte(8, false));
    codigoBarras(b, {52.5, 62.5, 17, 16}, BarcodeType::C25Interleaved);

    // Side strip, read from the bottom up.
    const QString lateral[] = {
        QStringLiteral("Envasador: [EnvasadorNome]"),
        QStringLiteral("[EnvasadorCidadeUF]  -  CNPJ: [EnvasadorCNPJ]"),
        QStringLiteral("Fone/Fax: [EnvasadorFones]"),
    };
    double xl = 72.5;
    for (int i = 0; i < 3; ++i) {
        TextObject &t =
            linha(b, QStringLiteral("Envasador%1").arg(i + 1), {xl, 1, 4.2, 79}, lateral[i], fonte(7, true));
        t.rotation = 90;
        t.hAlign = HAlign::Center;
        xl += 4.5;
    }
}

void montaFRPasta(Report &r)
{
    Band &b = inicia(r, QStringLiteral("FRPasta"), 200, 102, 2, 93);
    const double x = 31.5, w = 100;
    centrado(b, QStringLiteral("Denominacao"), {x, 17, w, 12}, campo("DESCRESUMIDA1"), fonte(14, true));
    centrado(b, QStringLiteral("Sabor"), {x, 30, w, 9}, campo("DESCRESUMIDA2"), fonte(18, true));
    centrado(b, QStringLiteral("Complemento"), {x, 40, w, 14}, campo("DESCRESUMIDA3"), fonte(16, true));
    centrado(b, QStringLiteral("Obs"), {x, 55, w, 28}, campo("OBS"), fonte(16, true));
    blocoDireito(b);
}

void montaFRPo1Kg(Report &r)
{
    Band &b = inicia(r, QStringLiteral("FRPo1Kg"), 95, 42, 2, 32);
    Page &p = r.page();
    // Above the band, outside it: the denomination.
    TextObject &denominacao =
        p.addText(QStringLiteral("Denominacao"), {0, 0, 91, 5}, campo("DESCRESUMIDA1"), fonte(11, true));
    denominacao.wordWrap = false;
    p.setBandsTop(5.5);

    BarcodeObject &barras = codigoBarras(b, {0, 1, 17, 17}, BarcodeType::C25Interleaved);
    barras.rotation = 90;
    const double x = 18.5, w = 72.5;
    linha(b, QStringLiteral("Marca"), {x, 0, w, 3.5}, QStringLiteral("[UpperCase(EnvasadorMarca)]"),
          fonte(8, true));
    linha(b, QStringLiteral("CNPJ"), {x, 3.5, w, 3.5}, campo("CGCCPF"), fonte(8, true));
    linha(b, QStringLiteral("CidadeFones"), {x, 7, w, 3.5},
          QStringLiteral("[EnvasadorCidadeUF] [EnvasadorFones]"), fonte(8, true));
    texto(b, QStringLiteral("Dosagem"), {x, 10.5, w, 6}, QStringLiteral("Dosagem: ") + campo("DOSAGEM"),
          fonte(7, true));
    texto(b, QStringLiteral("Ingredientes"), {x, 16.5, 70, 8},
          QStringLiteral("Ingredientes: ") + campo("INGREDIENTES"), fonte(6, true));
    b.addLine(QStringLiteral("Linha"), {x, 25}, {91, 25}, 0.3);
    linha(b, QStringLiteral("Lote"), {x, 25.5, 32, 3.5}, QStringLiteral("Lote: ") + campo("LOTE"),
          fonte(7, true));
    linha(b, QStringLiteral("Validade"), {x + 33, 25.5, w - 33, 3.5},
          QStringLiteral("Validade: ") + campo("VALIDADE"), fonte(7, true));
}

void monta(int modelo, Report &r)
{
    switch (modelo) {
    case 5:
        montaFRCaixa(r);
        break;
    case 6:
        montaFRDulvix(r);
        break;
    case 7:
        montaFRLeiteChocolateEmPo(r);
        break;
    case 8:
        montaFROutros(r);
        break;
    case 9:
        montaFRPasta(r);
        break;
    case 10:
        montaFRPo1Kg(r);
        break;
    default:
        throw std::out_of_range("not a packaging label model");
    }
}

} // namespace RelatoriosEmbalagem
