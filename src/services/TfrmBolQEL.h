#pragma once

#include "services/TBoletosQel.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTableView;

namespace db
{
class DataSetModel;
}
namespace net
{
class Call;
struct Response;
} // namespace net

// "Boletos QEL": the open bills of the installation's client, marked with a click on "Baixar?" and
// downloaded into a folder the user picks, where their boletos (HTML pages) are unpacked and, on
// request, opened. The requests never block the window. One instance at a time, owned by the login
// window; while the login window is hidden it stays over the login's own parent (the main window). It
// frees itself when it closes with an empty list or after the user confirms.
class TfrmBolQEL : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmBolQEL(QWidget *dono = nullptr);
    ~TfrmBolQEL() override;

    // Makes the window when none exists (or takes it back from the main window), gives it the client code
    // and the branch's CGC and shows it without blocking.
    static TfrmBolQEL *Abre(QWidget *Dono, const QString &CodCliente, const QString &CgcFilial);
    static TfrmBolQEL *Instancia();

    TBoletosQel &Boletos() { return *FBoletos; }

    // The save dialog: (parent, title, proposed file, filter) -> the chosen file, empty on Cancel.
    std::function<QString(QWidget *, const QString &, const QString &, const QString &)> EscolheArquivo;
    // Opens a boleto with the desktop's handler for local files; false when it could not.
    std::function<bool(const QString &)> AbreArquivo;
    int IntervaloAbertura = 1000; // milliseconds between two boletos opened

    QTableView *grdTitulosAbertos() const { return FGrade; }
    QPushButton *btnBaixar() const { return FBtnBaixar; }
    QLabel *lblInformacao() const { return FLblInformacao; }
    QProgressBar *barraDownload() const { return FBarra; }
    // The two check-box pictures: 0 marked, 1 not marked.
    const QList<QPixmap> &imglistGrid() const { return FImagens; }

    bool Carregando() const { return FCarregando; } // the list request is under way
    bool Baixando() const { return FBaixando; }     // a download is under way

    void PCarregaTitulos();
    void btnBaixarClick();
    void grdTitulosAbertosCellClick(const QModelIndex &indice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void criaControles();
    // Makes `dono` the window's owner (and so its transient parent), keeping place, state and list.
    void mudaDono(QWidget *dono);
    void titulosRecebidos(const net::Response &resposta);
    void boletosRecebidos(const net::Response &resposta);
    void descompactaEMove();
    void PAbreBoletos(const QStringList &arquivos, int indice);
    void encerraDownload();

    TBoletosQel *FBoletos;
    db::DataSetModel *FModelo = nullptr;
    QTableView *FGrade = nullptr;
    QPushButton *FBtnBaixar = nullptr;
    QLabel *FLblInformacao = nullptr;
    QProgressBar *FBarra = nullptr;
    QList<QPixmap> FImagens;

    QPointer<QWidget> FDono; // the login window that opened it
    bool FMudandoDono = false;
    bool FCarregando = false;
    bool FBaixando = false;
    QPointer<net::Call> FChamada; // the request under way
    // The download under way: the chosen folder, the working folder (made by this download, removed
    // with what it holds at the end), the archive and whether this download wrote it.
    QString FPastaEscolhida, FPastaTrabalho, FArquivo;
    bool FPastaCriada = false, FArquivoGravado = false;
};
