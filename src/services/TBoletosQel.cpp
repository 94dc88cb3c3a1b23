/*
 * Fetches the client's open bills from the bills service and keeps them in a data set whose first
 * six fields are the grid. PedeTitulos asks for the list, and CarregaTitulos parses it, checking
 * every element against kColunas before any row is added. InverteMarca and QuantidadeMarcada work
 * on the marks, FMontaJson builds the download body from the marked rows, and PedeBoletos sends
 * it. The archive that comes back then goes through NomeArquivoZip, CriaPastaTrabalho,
 * FDescompacta and PMoveBoletos. kColunas drives both the field definitions and the parsing, and
 * every URL gets a token computed anew from Relogio.
 */
#include "services/TBoletosQel.h"

#include "framework/Configuracao.h"
#include "framework/TFuncoes.h"
#include "platform/db/Field.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SafeWrite.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{

// One field of the data set. Its name in lower case is the JSON key, its type chooses how the
// value is parsed and written, tamanho sizes string fields, and a null titulo hides the field from
// the grid.
struct Coluna {
    const char *campo;
    db::FieldType tipo;
    int tamanho;
    const char *titulo; // grid columns only
    int largura;
};

// The grid's columns first, then the other fields of a bill.
const Coluna kColunas[] = {
    {"MARCAR", db::FieldType::Boolean, 0, "Baixar?", 40},
    {"CODDOCTO", db::FieldType::String, 15, "Documento", 110},
    {"DT_VENCIMENTOOLD", db::FieldType::DateTime, 0, "Vencimento", 110},
    {"DT_VENCIMENTO", db::FieldType::DateTime, 0, "Vencimento Atualizado", 120},
    {"NOSSONUMERO", db::FieldType::String, 20, "Nosso Numero", 170},
    {"VALORDOCTO", db::FieldType::Float, 0, "Valor Atualizado", 90},
    {"CODCLIENTE", db::FieldType::String, 8, nullptr, 0},
    {"CGCCPF", db::FieldType::String, 18, nullptr, 0},
    {"NOME", db::FieldType::String, 60, nullptr, 0},
    {"ENDERECOCOB", db::FieldType::String, 60, nullptr, 0},
    {"BAIRROCOB", db::FieldType::String, 30, nullptr, 0},
    {"CIDADE", db::FieldType::String, 60, nullptr, 0},
    {"ESTADO", db::FieldType::String, 2, nullptr, 0},
    {"CEPCOB", db::FieldType::String, 8, nullptr, 0},
    {"DT_EMISSAO", db::FieldType::DateTime, 0, nullptr, 0},
    {"NAOCOBRARTARIFABOLETO", db::FieldType::String, 1, nullptr, 0},
    {"EMAIL", db::FieldType::String, 60, nullptr, 0},
    {"CODEMPRESA", db::FieldType::String, 2, nullptr, 0},
    {"CODBANCO", db::FieldType::String, 4, nullptr, 0},
    {"CODCART", db::FieldType::String, 3, nullptr, 0},
};

// The download body's keys, in the service's order.
const char *const kChavesDownload[] = {"codcliente",  "nome",
                                       "cgccpf",      "enderecocob",
                                       "bairrocob",   "cidade",
                                       "estado",      "cepcob",
                                       "dt_emissao",  "dt_vencimento",
                                       "nossonumero", "coddocto",
                                       "valordocto",  "naocobrartarifaboleto",
                                       "email",       "codempresa",
                                       "codbanco",    "codcart"};

// Every parsing failure of a bill goes through this, so the message names the key that failed and
// why.
rtl::Exception invalido(const QString &chave, const QString &motivo)
{
    return rtl::Exception(QStringLiteral("Lista de boletos inválida: \"%1\" %2.").arg(chave, motivo));
}

// A date as the service may write it: "dd/mm/yyyy" (with a time), ISO 8601, or a day count from
// 30/12/1899 with a fraction of the day.
QDateTime leData(const QString &chave, const QJsonValue &v)
{
    // 01/01/0001 to 31/12/9999; outside, no date (nor a whole count of milliseconds).
    if (v.isDouble() && v.toDouble() >= -693593.0 && v.toDouble() < 2958466.0) {
        // The count becomes whole milliseconds, rounded half away from zero. For example, 1.25
        // gives the base plus one day and six hours, and -0.5 gives the base minus twelve hours.
        const double dias = v.toDouble();
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
        const QDateTime dt = base.addMSecs(qint64(dias * 86400000.0 + (dias < 0 ? -0.5 : 0.5)));
        if (dt.isValid())
            return dt;
    } else if (v.isString()) {
        const QString t = v.toString().trimmed();
        // Both 10-character formats ("dd/MM/yyyy" and "yyyy-MM-dd") are parsed as a plain date set
        // to midnight. A text that carries a time fails them and reaches the formats with a time.
        for (const QString &formato : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd/MM/yyyy HH:mm:ss"),
                                       QStringLiteral("dd/MM/yyyy HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
            const QDateTime dt = formato.size() == 10 ? QDateTime(QDate::fromString(t, formato), QTime(0, 0))
                                                      : QDateTime::fromString(t, formato);
            if (dt.isValid())
                return dt;
        }
        // Any text not matched above is tried as ISO 8601. A value with an offset or "Z" is
        // converted to local time.
        const QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (iso.isValid())
            return iso.toLocalTime();
    }
    // Reached for booleans, arrays, objects, null, counts out of range, and texts that match no
    // format.
    throw invalido(chave, QStringLiteral("não é uma data"));
}

// Strings pass unchanged. A number becomes its shortest text, so a numeric code 1234 gives "1234"
// and 0.1 gives "0.1". Null gives an empty string, and any other JSON type throws.
QString leTexto(const QString &chave, const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (v.isNull())
        return QString();
    throw invalido(chave, QStringLiteral("não é um texto"));
}

// Numbers pass unchanged. A string is trimmed and its commas become points, so " 12,50" gives
// 12.5, while "1.234,56" becomes "1.234.56", fails to convert and throws.
double leNumero(const QString &chave, const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (v.isString() && ok)
        return d;
    throw invalido(chave, QStringLiteral("não é um número"));
}

void escreveTextoJson(QByteArray &saida, const QString &texto)
{
    QString t;
    t.reserve(texto.size() + 2);
    t += QLatin1Char('"');
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '"':
            t += QLatin1String("\\\"");
            break;
        case '\\':
            t += QLatin1String("\\\\");
            break;
        case '\n':
            t += QLatin1String("\\n");
            break;
        case '\r':
            t += QLatin1String("\\r");
            break;
        case '\t':
            t += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                t += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                t += c;
        }
    }
    t += QLatin1Char('"');
    saida += t.toUtf8();
}

} // namespace

// The address and the limits are read from the configuration once, here. Later changes to the
// public fields take effect at the next request.
TBoletosQel::TBoletosQel(QObject *parent)
    : QObject(parent), EnderecoBase(Configuracao::instancia().enderecoBoletos()),
      TempoLimite(Configuracao::instancia().tempoLimiteServicos()),
      PrazoTotal(Configuracao::instancia().prazoTotalServicos()),
      TamanhoMaximoLista(Configuracao::instancia().tamanhoMaximoListaBoletos()),
      TamanhoMaximoArquivo(Configuracao::instancia().tamanhoMaximoArquivoBoletos()),
      Relogio([] { return QDateTime::currentDateTime(); }), FCliente(new net::Client(this))
{
    for (const Coluna &c : kColunas)
        FTitulos.addFieldDef(QString::fromLatin1(c.campo), c.tipo, c.tamanho);
    FTitulos.createDataSet();
    // This second pass runs after createDataSet. It labels and sizes the grid's columns and hides
    // every field that has no titulo.
    for (const Coluna &c : kColunas) {
        db::Field &f = FTitulos.fieldByName(QString::fromLatin1(c.campo));
        if (c.titulo) {
            f.setDisplayLabel(QString::fromUtf8(c.titulo));
            f.setDisplayWidth(c.largura);
        } else {
            f.setVisible(false);
        }
    }
    FTitulos.fieldByName(QStringLiteral("VALORDOCTO")).setDisplayFormat(QStringLiteral("#,##0.00"));
    // The index on CODDOCTO keeps the rows ordered by document, whatever order the service sends.
    FTitulos.setIndexFieldNames(QStringLiteral("CODDOCTO"));
}

TBoletosQel::~TBoletosQel() = default;

QString TBoletosQel::Token() const
{
    // The date and hour are part of the hashed text, so the token changes every hour. A URL built
    // just before the hour turns over carries the earlier hour's token.
    const QString texto = CodCliente + CgcFilial + Relogio().toString(QStringLiteral("ddMMyyyyHH"));
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex())
        .toUpper();
}

QUrl TBoletosQel::Endereco(const QString &Recurso) const
{
    // Trailing slashes are dropped so that a base ending in "/" does not produce "//" before the
    // fixed path.
    QByteArray base = EnderecoBase.trimmed().toUtf8();
    while (base.endsWith('/'))
        base.chop(1);
    // Recurso keeps its "/", so "baixarboletos/" stays its own segment. CodCliente is fully
    // encoded, so a "/" inside it becomes %2F and the code stays one segment.
    const QByteArray caminho = "/wsBoletoQelJava/rest/titulos/" + QUrl::toPercentEncoding(Recurso, "/") +
                               QUrl::toPercentEncoding(CodCliente) + '/' + Token().toLatin1();
    // In strict mode a malformed base gives an invalid URL instead of a repaired one.
    return QUrl::fromEncoded(base + caminho, QUrl::StrictMode);
}

net::Call *TBoletosQel::PedeTitulos()
{
    // The list is emptied before the request, so nothing from the last load shows while it runs or
    // after it fails.
    FTitulos.emptyDataSet();
    FCliente->setTimeout(TempoLimite);
    FCliente->setDeadline(PrazoTotal);
    FCliente->setMaxBodySize(TamanhoMaximoLista);
    net::Request pedido;
    pedido.url = Endereco(QString());
    // The token is the path's last segment, and it is handed to the client as a secret.
    pedido.secrets << pedido.url.path().section(QLatin1Char('/'), -1); // the token
    pedido.headers = {{"Content-Type", "text/html"}, {"Accept", "text/html, */*"}};
    return FCliente->start(pedido);
}

void TBoletosQel::CarregaTitulos(const net::Response &resposta)
{
    // Emptied first, and rows are added only after every element has parsed, so any error leaves
    // the list empty, never partly filled.
    FTitulos.emptyDataSet();
    if (!resposta.ok())
        throw rtl::Exception(resposta.error);
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(resposta.body, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isArray())
        throw rtl::Exception(QStringLiteral("A lista de boletos não é um vetor JSON."));

    // Every bill is read before the first goes into the list.
    QList<QList<QVariant>> linhas;
    for (const auto &elemento : doc.array()) {
        if (!elemento.isObject())
            throw rtl::Exception(QStringLiteral("A lista de boletos tem um elemento que não é um objeto."));
        const QJsonObject o = elemento.toObject();
        QList<QVariant> valores;
        for (const Coluna &c : kColunas) {
            const QString campo = QString::fromLatin1(c.campo);
            // MARCAR has no key in the answer; a null value leaves the mark unset.
            if (campo == QLatin1String("MARCAR")) {
                valores << QVariant();
                continue;
            }
            // The key is the field's name in lower case (DT_VENCIMENTOOLD gives
            // "dt_vencimentoold"). Every key must be present, though it may hold null where the
            // parser accepts null.
            const QString chave = campo.toLower();
            if (!o.contains(chave))
                throw invalido(chave, QStringLiteral("não foi informado"));
            const QJsonValue v = o.value(chave);
            if (c.tipo == db::FieldType::DateTime)
                valores << leData(chave, v);
            else if (c.tipo == db::FieldType::Float)
                valores << leNumero(chave, v);
            else
                valores << leTexto(chave, v);
        }
        linhas << valores;
    }
    // Position i in valores matches field i, because fields were defined in kColunas order. Null
    // values are skipped and leave the field unset.
    for (const QList<QVariant> &valores : linhas) {
        FTitulos.append();
        for (int i = 0; i < valores.size(); ++i)
            if (!valores[i].isNull())
                FTitulos.field(i).setValue(valores[i]);
        FTitulos.post();
    }
    FTitulos.first();
}

void TBoletosQel::InverteMarca(int linha)
{
    // An index outside the rows is ignored.
    if (linha < 0 || linha >= FTitulos.recordCount())
        return;
    FTitulos.setCurrentRow(linha);
    FTitulos.edit();
    db::Field &marcar = FTitulos.fieldByName(QStringLiteral("MARCAR"));
    marcar.setAsBoolean(!marcar.asBoolean());
    FTitulos.post();
}

// A mark that was never set reads as false and is not counted.
int TBoletosQel::QuantidadeMarcada() const
{
    const int marcar = FTitulos.fieldIndex(QStringLiteral("MARCAR"));
    int n = 0;
    for (int i = 0; i < FTitulos.rowCount(); ++i)
        n += FTitulos.valueAt(i, marcar).toBool() ? 1 : 0;
    return n;
}

// Each marked row becomes one object with the keys of kChavesDownload, in that order. Each field
// is found by the key in upper case. Floats are written as bare shortest numbers
// ("valordocto":12.5), dates as "dd/MM/yyyy" without the time, and everything else as strings.
// MARCAR and DT_VENCIMENTOOLD are never sent, and with nothing marked the body is "[]".
QByteArray TBoletosQel::FMontaJson() const
{
    const int marcar = FTitulos.fieldIndex(QStringLiteral("MARCAR"));
    QByteArray saida = "[";
    bool primeiro = true;
    for (int i = 0; i < FTitulos.rowCount(); ++i) {
        if (!FTitulos.valueAt(i, marcar).toBool())
            continue;
        saida += primeiro ? "{" : ",{";
        primeiro = false;
        bool primeiraChave = true;
        for (const char *chave : kChavesDownload) {
            if (!primeiraChave)
                saida += ',';
            primeiraChave = false;
            escreveTextoJson(saida, QString::fromLatin1(chave));
            saida += ':';
            const db::Field &f = FTitulos.fieldByName(QString::fromLatin1(chave).toUpper());
            const QVariant v = FTitulos.valueAt(i, f.index());
            if (f.type() == db::FieldType::Float)
                saida += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
            else if (f.type() == db::FieldType::DateTime)
                escreveTextoJson(saida, v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")));
            else
                escreveTextoJson(saida, v.toString());
        }
        saida += '}';
    }
    saida += ']';
    return saida;
}

net::Call *TBoletosQel::PedeBoletos(const QByteArray &corpo)
{
    // Each download gets its own client, with the archive's size limit in place of the list's, so
    // FCliente and its cookies are untouched. The connect below deletes this client once the call
    // object is destroyed.
    auto *cliente = new net::Client(this);
    cliente->setTimeout(TempoLimite);
    cliente->setDeadline(PrazoTotal);
    cliente->setMaxBodySize(TamanhoMaximoArquivo);
    net::Request pedido;
    pedido.method = "POST";
    pedido.url = Endereco(QStringLiteral("baixarboletos/"));
    // As in PedeTitulos, the token in the last path segment is passed as a secret.
    pedido.secrets << pedido.url.path().section(QLatin1Char('/'), -1); // the token
    pedido.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
    pedido.body = corpo;
    net::Call *chamada = cliente->start(pedido);
    connect(chamada, &QObject::destroyed, cliente, &QObject::deleteLater);
    return chamada;
}

QString TBoletosQel::NomeArquivoZip(const QString &escolhido)
{
    // The suffix check ignores case. "boletos.ZIP" is kept as it is, "boletos" gives
    // "boletos.zip", and "a.zip.bak" gives "a.zip.bak.zip".
    return escolhido.right(4).toLower() == QLatin1String(".zip") ? escolhido
                                                                 : escolhido + QStringLiteral(".zip");
}

bool TBoletosQel::NaRaiz(const QString &arquivo)
{
    // True when the file's absolute folder is the file-system root, such as a file directly in
    // "/".
    return QDir(QFileInfo(arquivo).absolutePath()).isRoot();
}

QString TBoletosQel::NomePastaTrabalho(const QDateTime &agora)
{
    // Day, month and year followed by hour, minute and second, 14 digits in all. A moment at
    // 14:07:09 ends in "140709".
    return agora.toString(QStringLiteral("ddMMyyyy")) + agora.toString(QStringLiteral("HHmmss"));
}

QString TBoletosQel::CriaPastaTrabalho(const QString &Pasta, const QString &Nome)
{
    // A relative Pasta is resolved against the current folder.
    const QString caminho = QDir(Pasta).absoluteFilePath(Nome);
    const QByteArray nativo = QFile::encodeName(caminho);
    // mkdir(2) fails on any existing entry, a link included; lstat(2) then sees the folder itself.
    if (::mkdir(nativo.constData(), S_IRWXU) != 0)
        throw rtl::Exception(
            QStringLiteral("Não foi possível criar a pasta %1: %2")
                .arg(QDir::toNativeSeparators(caminho), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat info {
    };
    // The new entry must be a folder (not a link), checked with lstat, and must be owned by the
    // effective user. Otherwise the path is refused even though mkdir succeeded.
    if (::lstat(nativo.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw rtl::Exception(
            QStringLiteral("A pasta %1 não é a que foi criada.").arg(QDir::toNativeSeparators(caminho)));
    return caminho;
}

void TBoletosQel::FDescompacta(const QString &arquivo)
{
    // The archive is unpacked into its own folder, the working folder. If deleting it then fails,
    // the error is raised after the files have already been unpacked.
    TFuncoes::DescompactaZip(arquivo, QFileInfo(arquivo).absolutePath());
    if (!QFile::remove(arquivo))
        throw rtl::Exception(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(arquivo));
}

QStringList TBoletosQel::PMoveBoletos(const QString &Origem, const QString &Destino)
{
    // A file whose name matches the running program's, ignoring case, is never moved.
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QStringList movidos;
    // Only regular files and hidden ones match the filter, never folders. Sorting by name means
    // that an error leaves the files before it in name order already moved.
    const QFileInfoList arquivos =
        QDir(Origem).entryInfoList({QStringLiteral("*.html")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &a : arquivos) {
        // Links are skipped, so no file outside the working folder is moved or has its permissions
        // changed.
        if (a.isSymLink() || a.fileName().compare(programa, Qt::CaseInsensitive) == 0)
            continue;
        // The working folder is this download's own: the permissions are set there, before the move.
        if (!QFile::setPermissions(a.absoluteFilePath(), rtl::userFilePermissions()))
            throw rtl::Exception(a.fileName() + QStringLiteral(": não foi possível ajustar as permissões."));
        std::error_code erro;
        // rename replaces a file of the same name already in Destino.
        std::filesystem::rename(QFile::encodeName(a.absoluteFilePath()).toStdString(),
                                QFile::encodeName(QDir(Destino).filePath(a.fileName())).toStdString(), erro);
        if (erro)
            throw rtl::Exception(a.fileName() + QStringLiteral(": ") +
                                 QString::fromLocal8Bit(erro.message()));
        movidos << a.fileName();
    }
    return movidos;
}
