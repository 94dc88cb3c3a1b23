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

const std::array<ColunaRotulo, 25> colunasProdCorvelin = {{
    {"CODPROD", FieldType::FixedChar, 6},
    {"MODELOROTULO", FieldType::Integer, 0},
    {"NOMEPRODUTO", FieldType::String, 50},
    {"DESCRESUMIDA1", FieldType::String, 155},
    {"DESCRESUMIDA2", FieldType::String, 30},
    {"DESCRESUMIDA3", FieldType::String, 50},
    {"DESCRESUMIDA4", FieldType::FixedChar, 15},
    {"DETALHESPRODUTO", FieldType::String, 150},
    {"PESOLIQUI", FieldType::FixedChar, 20},
    {"PESOVOLUMEVALOR", FieldType::Float, 0},
    {"PESOVOLUMESIMBOLO", FieldType::String, 5},
    {"CODFORNEC", FieldType::String, 6},
    {"CONTEMGLUTEN", FieldType::String, 1},
    {"INGREDIENTES", FieldType::Memo, 0},
    {"MODOPREPARO", FieldType::Memo, 0},
    {"CONTEM", FieldType::String, 100},
    {"DOSAGEM", FieldType::String, 100},
    {"QTDETOTALPORCAO", FieldType::Float, 0},
    {"PORCAO", FieldType::String, 30},
    {"FABRICACAO", FieldType::DateTime, 0},
    {"VALIDADE", FieldType::DateTime, 0},
    {"LOTE", FieldType::FixedChar, 20},
    {"OBS", FieldType::String, 100},
    {"SEGUNDAFRASE", FieldType::String, 50},
    {"VALORESDIARIO", FieldType::String, 200}, // read by the label templates only
}};

const std::array<ColunaRotulo, 5> colunasProdNutrientes = {{
    {"CODPROD", FieldType::FixedChar, 6},
    {"DESCRICAO", FieldType::String, 30},
    {"QUANTIDADE", FieldType::String, 15},
    {"ID_PRODNUTRIENTES", FieldType::Integer, 0},
    {"PERCVD", FieldType::String, 6},
}};

int tamanhoEm(std::span<const ColunaRotulo> colunas, const QString &coluna)
{
    for (const ColunaRotulo &c : colunas)
        if (coluna.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return c.tamanho;
    return 0;
}

void gravaData(db::DataSet &rotulos, const char *coluna, const QString &texto)
{
    db::Field &campo = rotulos.fieldByName(QLatin1String(coluna));
    const QDateTime data = RegistroRotulo::dataDoTexto(texto);
    if (data.isNull())
        campo.clear();
    else
        campo.setAsDateTime(data);
}

QString texto(const db::DataSet &rotulos, const char *coluna)
{
    const db::Field &campo = rotulos.fieldByName(QLatin1String(coluna));
    return campo.type() == FieldType::FixedChar ? semBrancosFinais(campo.asString()) : campo.asString();
}

QString numero(const db::DataSet &rotulos, const char *coluna)
{
    const db::Field &campo = rotulos.fieldByName(QLatin1String(coluna));
    return campo.isNull() ? QString() : rtl::floatToStr(campo.asFloat());
}

QString data(const db::DataSet &rotulos, const char *coluna)
{
    const db::Field &campo = rotulos.fieldByName(QLatin1String(coluna));
    return campo.isNull() ? QString() : rtl::dateToStr(campo.asDateTime().date());
}

} // namespace

namespace ProdCorvelin
{
std::span<const ColunaRotulo> colunas()
{
    return colunasProdCorvelin;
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
    return valor ? QStringLiteral("S") : QStringLiteral("N");
}

bool FSNParaBool(const QString &valor)
{
    return valor == QLatin1String("S");
}

QString memoParaColuna(const QString &textoMemo)
{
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
    static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
    QStringList linhas = coluna.split(quebra);
    if (linhas.last().isEmpty())
        linhas.removeLast(); // the break after the last line
    QString texto = linhas.join(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        texto += QLatin1Char('\n'); // an empty last line is shown as a final line break
    return texto;
}

double numeroDoTexto(const QString &texto)
{
    return texto.isEmpty() ? 0.0 : rtl::strToFloat(texto);
}

bool dataVazia(const QString &texto)
{
    return texto.isEmpty() || texto == DataEmBranco;
}

QDateTime dataDoTexto(const QString &texto)
{
    if (dataVazia(texto))
        return QDateTime();
    QDate data;
    if (!rtl::tryStrToDate(texto, &data))
        throw rtl::Exception(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return QDateTime(data, QTime(0, 0));
}

QList<TextoColuna> textos(const CamposRotulo &c)
{
    return {
        {"CODPROD", c.codProd},
        {"NOMEPRODUTO", c.nome},
        {"CODFORNEC", c.codFornec},
        {"DESCRESUMIDA1", memoParaColuna(c.denominacao)},
        {"DESCRESUMIDA2", c.sabor},
        {"DESCRESUMIDA3", c.descComplementar1},
        {"DESCRESUMIDA4", c.descComplementar2},
        {"DETALHESPRODUTO", memoParaColuna(c.detalhes)},
        {"PESOLIQUI", c.pesoVolumeTipo},
        {"PESOVOLUMESIMBOLO", c.pesoVolumeSimbolo},
        {"CONTEMGLUTEN", FBoolParaSN(c.contemGluten)},
        {"INGREDIENTES", memoParaColuna(c.ingredientes)},
        {"MODOPREPARO", memoParaColuna(c.modoPreparo)},
        {"CONTEM", c.contem},
        {"DOSAGEM", c.dosagem},
        {"PORCAO", c.porcao},
        {"LOTE", c.lote},
        {"OBS", c.obs},
        {"SEGUNDAFRASE", c.segundaFrase},
    };
}

void preenche(db::DataSet &rotulos, const CamposRotulo &c)
{
    rotulos.fieldByName(QStringLiteral("MODELOROTULO")).setAsInteger(c.modelo);
    for (const TextoColuna &t : textos(c))
        rotulos.fieldByName(QLatin1String(t.coluna)).setAsString(t.texto);
    rotulos.fieldByName(QStringLiteral("PESOVOLUMEVALOR")).setAsFloat(numeroDoTexto(c.pesoVolumeValor));
    rotulos.fieldByName(QStringLiteral("QTDETOTALPORCAO")).setAsFloat(numeroDoTexto(c.qtdeTotalPorcao));
    gravaData(rotulos, "FABRICACAO", c.fabricacao);
    gravaData(rotulos, "VALIDADE", c.validade);
}

CamposRotulo le(const db::DataSet &rotulos)
{
    CamposRotulo c;
    c.codProd = texto(rotulos, "CODPROD");
    c.modelo = rotulos.fieldByName(QStringLiteral("MODELOROTULO")).asInteger();
    c.nome = texto(rotulos, "NOMEPRODUTO");
    c.denominacao = colunaParaMemo(texto(rotulos, "DESCRESUMIDA1"));
    c.sabor = texto(rotulos, "DESCRESUMIDA2");
    c.descComplementar1 = texto(rotulos, "DESCRESUMIDA3");
    c.descComplementar2 = texto(rotulos, "DESCRESUMIDA4");
    c.detalhes = colunaParaMemo(texto(rotulos, "DETALHESPRODUTO"));
    c.pesoVolumeTipo = texto(rotulos, "PESOLIQUI");
    c.pesoVolumeValor = numero(rotulos, "PESOVOLUMEVALOR");
    c.pesoVolumeSimbolo = texto(rotulos, "PESOVOLUMESIMBOLO");
    c.codFornec = texto(rotulos, "CODFORNEC");
    c.contemGluten = FSNParaBool(texto(rotulos, "CONTEMGLUTEN"));
    c.ingredientes = colunaParaMemo(texto(rotulos, "INGREDIENTES"));
    c.modoPreparo = colunaParaMemo(texto(rotulos, "MODOPREPARO"));
    c.contem = texto(rotulos, "CONTEM");
    c.dosagem = texto(rotulos, "DOSAGEM");
    c.qtdeTotalPorcao = numero(rotulos, "QTDETOTALPORCAO");
    c.porcao = texto(rotulos, "PORCAO");
    c.fabricacao = data(rotulos, "FABRICACAO");
    c.validade = data(rotulos, "VALIDADE");
    c.lote = texto(rotulos, "LOTE");
    c.obs = texto(rotulos, "OBS");
    c.segundaFrase = texto(rotulos, "SEGUNDAFRASE");
    return c;
}

} // namespace RegistroRotulo
