#pragma once

#include "platform/db/DataSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace net
{
class Call;
class Client;
struct Response;
} // namespace net

// The open bills of the installation's client at the maker's REST service: the list, the marks, the
// download of the marked bills' boletos as one ZIP archive, its unpacking and the boletos moved to the
// folder the user chose. The window "Boletos QEL" (TfrmBolQEL) maps its widgets to this class.
class TBoletosQel : public QObject
{
    Q_OBJECT
public:
    explicit TBoletosQel(QObject *parent = nullptr);
    ~TBoletosQel() override;

    QString CodCliente;                 // the installation's client code
    QString CgcFilial;                  // CGC of the chosen branch, as stored
    QString EnderecoBase;               // the bills service's base address ([ServicosWeb] EnderecoBoletos)
    int TempoLimite;                    // milliseconds ([ServicosWeb] TempoLimite)
    int PrazoTotal;                     // milliseconds for a whole request ([ServicosWeb] PrazoTotal)
    qint64 TamanhoMaximoLista;          // bytes ([ServicosWeb] TamanhoMaximoListaKB)
    qint64 TamanhoMaximoArquivo;        // bytes of the archive ([ServicosWeb] TamanhoMaximoBoletosKB)
    std::function<QDateTime()> Relogio; // the current local date and time

    // One row per open bill, ordered by CODDOCTO; the first six fields are the grid's columns.
    db::DataSet &cdsTitulosAbertos() { return FTitulos; }

    // MD5 of CodCliente + CgcFilial + the current date and hour ("ddMMyyyyHH"), 32 upper-case
    // hexadecimal digits; made anew for every request.
    QString Token() const;
    // Base address + "/wsBoletoQelJava/rest/titulos/" + Recurso + client code (one percent-encoded path
    // segment) + "/" + token. Recurso is "" (list) or "baixarboletos/" (download).
    QUrl Endereco(const QString &Recurso) const;

    // Empties the list and asks the service for it; the answer goes to CarregaTitulos.
    net::Call *PedeTitulos();
    // Fills the list from the service's answer: a JSON array of bills with every key. Anything else
    // throws rtl::Exception and leaves the list empty.
    void CarregaTitulos(const net::Response &resposta);

    void InverteMarca(int linha);
    int QuantidadeMarcada() const;
    // The download body: a JSON array of the marked bills, the keys in the service's order.
    QByteArray FMontaJson() const;
    // POSTs the body with a client of its own.
    net::Call *PedeBoletos(const QByteArray &corpo);

    // The chosen name with ".zip" appended unless it ends in ".zip" (in any case).
    static QString NomeArquivoZip(const QString &escolhido);
    // The file's folder is the file-system root.
    static bool NaRaiz(const QString &arquivo);
    // "ddMMyyyy" + "hhmmss" of the moment.
    static QString NomePastaTrabalho(const QDateTime &agora);
    // Creates the working folder Nome in Pasta for this download only (rwx------): an entry of that name
    // that exists already (a folder, a file, a link) is refused, never used. Returns its path; throws
    // rtl::Exception.
    static QString CriaPastaTrabalho(const QString &Pasta, const QString &Nome);
    // Unpacks the archive into its own folder (entries confined there, regular files and folders only),
    // then deletes it. Throws rtl::Exception.
    static void FDescompacta(const QString &arquivo);
    // Moves the ".html" files directly in Origem to Destino, replacing files of the same name; returns
    // their names. Each gets the permissions of a new file of the user (its umask), whatever the
    // archive said. Throws rtl::Exception at the first one that cannot be moved.
    static QStringList PMoveBoletos(const QString &Origem, const QString &Destino);

private:
    db::DataSet FTitulos;
    net::Client *FCliente; // the list's client (keeps its cookies)
};
