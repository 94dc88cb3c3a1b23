/*
 * Validating setters for the two records of the invoice-availability service, JSON conversion of
 * its error detail, and their registration. Each setter trims, then checks with exige, which
 * throws rtl::Exception before the field is assigned, so a refused value leaves the old one. The
 * Serie, NumeroNFSe, Chave and XML setters of TDadosNFe read TipoNFe and TipoSincNFe, so those two
 * must be set first. RegistraDisponibilizaNFe registers the interface, both record types and a
 * factory for TDetalheErro; RemoveDetalheErro removes only that factory.
 */
#include "services/DisponibilizaNFe.h"

#include "platform/rtl/Exception.h"

namespace
{

// Namespace under which both record types are registered.
const QString kEspacoRegistros = QStringLiteral("urn:ClassesDisponibilizaNFe");

// Raises the message unless the condition holds.
void exige(bool condicao, const QString &mensagem)
{
    if (!condicao)
        throw rtl::Exception(mensagem);
}

bool dataVazia(const QDateTime &data)
{
    // An invalid date and entidade::dataZero() both count as blank.
    return !data.isValid() || data == entidade::dataZero();
}

bool soDigitos(const QString &texto)
{
    // Empty text does not count as digits, so in setSerie it gives numero -1 and is never
    // stripped.
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// --- TLoginSinc -----------------------------------------------------------------------------------

const QStringList &TLoginSinc::Propriedades()
{
    static const QStringList p{QStringLiteral("CNPJ"), QStringLiteral("DataMov"),
                               QStringLiteral("SenhaAcesso")};
    return p;
}

void TLoginSinc::setCNPJ(const QString &Valor)
{
    const QString v = Valor.trimmed();
    exige(!v.isEmpty(), QStringLiteral("O CNPJ do emissor não pode ficar em branco!"));
    // Only the length after trimming is checked, not whether the characters are digits.
    exige(v.size() == 14, QStringLiteral("O CNPJ do emissor deve possuir 14 caracteres!"));
    FCNPJ = v;
}

void TLoginSinc::setDataMov(const QDateTime &Valor)
{
    exige(!dataVazia(Valor), QStringLiteral("A data de movimentação não pode ficar em branco!"));
    FDataMov = Valor;
}

void TLoginSinc::setSenhaAcesso(const QString &Valor)
{
    const QString v = Valor.trimmed();
    exige(!v.isEmpty(), QStringLiteral("A senha de acesso não pode ficar em branco!"));
    FSenhaAcesso = v;
}

// --- TDadosNFe ------------------------------------------------------------------------------------

const QStringList &TDadosNFe::Propriedades()
{
    static const QStringList p{
        QStringLiteral("TipoAmbiente"), QStringLiteral("TipoNFe"),         QStringLiteral("TipoSincNFe"),
        QStringLiteral("CodEmpresa"),   QStringLiteral("NumNF"),           QStringLiteral("Serie"),
        QStringLiteral("DataEmissao"),  QStringLiteral("NumeroNFSe"),      QStringLiteral("Chave"),
        QStringLiteral("XML"),          QStringLiteral("XML_CANCELAMENTO")};
    return p;
}

QString TDadosNFe::Tipo() const
{
    // An NFC-e also reads "NF-e" in messages.
    return FTipoNFe == tpNFSe ? QStringLiteral("NFS-e") : QStringLiteral("NF-e");
}

void TDadosNFe::setCodEmpresa(const QString &Valor)
{
    const QString v = Valor.trimmed();
    exige(!v.isEmpty(), QStringLiteral("O código da empresa da NF não pode ficar em branco!"));
    exige(v.size() == 2, QStringLiteral("O código da empresa da NF deve possuir 2 caracteres!"));
    FCodEmpresa = v;
}

void TDadosNFe::setNumNF(const QString &Valor)
{
    const QString v = Valor.trimmed();
    exige(!v.isEmpty(), QStringLiteral("O número da NF não pode ficar em branco!"));
    exige(v.size() == 8, QStringLiteral("O número da NF deve possuir 8 caracteres!"));
    FNumNF = v;
}

void TDadosNFe::setSerie(const QString &Valor)
{
    QString v = Valor.trimmed();
    exige(!v.isEmpty(), QStringLiteral("A série da NF não pode ficar em branco!"));
    // "007" becomes "7"; "0" stays "0" because one character is always kept; "A1" is left as it
    // is.
    if (soDigitos(v)) {
        // Its integer value written back: no leading zeros.
        while (v.size() > 1 && v.front() == QLatin1Char('0'))
            v.remove(0, 1);
    }
    // Checked after stripping: "10" and "79" pass, "05" becomes "5" and is refused for having one
    // character, "80" is out of range.
    if (FTipoNFe == tpNFCe) {
        const int numero = soDigitos(v) ? v.toInt() : -1;
        exige(v.size() == 2 && numero >= 10 && numero <= 79,
              QStringLiteral("A série da NFC-e deve possuir 2 caracteres entre 10 e 79!"));
    } else {
        // Any length other than 2 passes; a two-character series passes only when it starts with
        // 9, so "91" passes and "12" is refused.
        exige(v.size() != 2 || v.front() == QLatin1Char('9'),
              QStringLiteral("A série da NF deve possuir 1 caracter!"));
    }
    FSerie = v;
}

void TDadosNFe::setDataEmissao(const QDateTime &Valor)
{
    exige(!dataVazia(Valor), QStringLiteral("A data de emissão não pode ficar em branco!"));
    FDataEmissao = Valor;
}

void TDadosNFe::setNumeroNFSe(const QString &Valor)
{
    const QString v = Valor.trimmed();
    // Checked only for an NFS-e being issued; a cancellation or another invoice type accepts any
    // value, empty included.
    if (FTipoNFe == tpNFSe && !Cancelamento()) {
        exige(!v.isEmpty(), QStringLiteral("O número da NFS-e não pode ficar em branco!"));
        exige(v.size() <= 15, QStringLiteral("O número da NFS-e não pode conter mais de 15 caracteres!"));
    }
    FNumeroNFSe = v;
}

void TDadosNFe::setChave(const QString &Valor)
{
    const QString v = Valor.trimmed();
    // A cancellation accepts any key, empty included.
    if (!Cancelamento()) {
        exige(!v.isEmpty(),
              QStringLiteral("A chave da ") + Tipo() + QStringLiteral(" não pode ficar em branco!"));
        exige(v.size() <= 44, QStringLiteral("A chave da ") + Tipo() +
                                  QStringLiteral(" não pode conter mais de 44 caracteres!"));
    }
    FChave = v;
}

void TDadosNFe::setXML(const QString &Valor)
{
    const QString v = Valor.trimmed();
    // A cancellation accepts an empty XML.
    if (!Cancelamento())
        exige(!v.isEmpty(), QStringLiteral("O XML do tipo de sincronização da ") + Tipo() +
                                QStringLiteral(" não pode ficar em branco!"));
    FXML = v;
}

// --- TDetalheErro ---------------------------------------------------------------------------------

QJsonObject TDetalheErro::ParaJson() const
{
    return QJsonObject{{QStringLiteral("nomeObjeto"), nomeObjeto},
                       {QStringLiteral("nomeCampo"), nomeCampo},
                       {QStringLiteral("mensagem"), mensagem}};
}

void TDetalheErro::DeJson(const QJsonObject &Json)
{
    // A missing key leaves the field unchanged, so DeJson on a reused object keeps its earlier
    // values; a value that is not a string reads as an empty string.
    const auto le = [&Json](const char *chave, QString &destino) {
        const QString nome = QString::fromLatin1(chave);
        if (Json.contains(nome))
            destino = Json.value(nome).toString();
    };
    le("nomeObjeto", nomeObjeto);
    le("nomeCampo", nomeCampo);
    le("mensagem", mensagem);
}

// --- registrations --------------------------------------------------------------------------------

void RegistraDisponibilizaNFe()
{
    const QString espaco = QStringLiteral("urn:UDisponibilizaNFeIntf-IDisponibilizaNFe");
    // The action of each operation is the namespace followed by "#%operationName%"; the two
    // operations listed are those of IDisponibilizaNFe.
    registro::registraInterface({QStringLiteral("IDisponibilizaNFe"),
                                 espaco,
                                 QStringLiteral("utf-8"),
                                 espaco + QStringLiteral("#%operationName%"),
                                 {QStringLiteral("FVerificaAtividade"), QStringLiteral("FSincronizaNFe")}});
    registro::registraTipo({kEspacoRegistros, QStringLiteral("TLoginSinc"), TLoginSinc::Propriedades()});
    registro::registraTipo({kEspacoRegistros, QStringLiteral("TDadosNFe"), TDadosNFe::Propriedades()});
    // The factory builds a new TDetalheErro on every call and hands its ownership to the caller.
    registro::registraClasse(QStringLiteral("TDetalheErro"), [] { return std::make_unique<TDetalheErro>(); });
}

void RemoveDetalheErro()
{
    // Only the TDetalheErro class is removed; the interface and both record types stay registered.
    registro::removeClasse(QStringLiteral("TDetalheErro"));
}
