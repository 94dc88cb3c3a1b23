/*
 * Lists the open bills that a `TBoletosQel` model loads into its dataset, lets the user mark rows
 * in the first column, and downloads the marked ones as a zip archive that is unpacked into a
 * folder the user picks. Every request is an asynchronous `net::Call`. An explicit show starts the
 * list request. "Baixar" asks for a file, makes a working folder, sends the request, then writes,
 * unpacks and moves the boletos, and may open them one by one on a timer. `FCarregando` and
 * `FBaixando` keep requests from overlapping, and `FChamada` holds the call under way. One
 * instance lives in a file-level `QPointer`, and an event filter on the owner moves the window
 * when the owner hides.
 */
#include "services/TfrmBolQEL.h"

#include "framework/Mensagens.h"
#include "framework/TFuncoes.h"
#include "framework/widgets/FuncoesJanela.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Field.h"
#include "platform/net/HttpClient.h"
#include "platform/os/ChildProcess.h"
#include "platform/rtl/Exception.h"
#include "services/Log.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QUrl>

namespace
{

// Shown when the list answer cannot be loaded; the window closes after it. The "\r" characters are
// the message box's line breaks.
const QString kFalhaLista = QStringLiteral(
    "Não foi possível consultar os boletos devido a problemas de comunicação com nossos servidores.\r"
    "Tente novamente mais tarde.\r\rCaso o problema persista entre em contato com a Central de Atendimento.");
const QString kFalhaDownload = QStringLiteral(
    "Não foi possível baixar os boletos devido a problemas de comunicação com nossos servidores.\r"
    "Tente novamente mais tarde.\r\rCaso o problema persista entre em contato com a Central de Atendimento.");

// The one message for any exception while preparing or saving a download; the details go only to
// the log, through `registraFalha`.
const QString kFalhaServidor = QStringLiteral("Houve um problema de comunicação com o servidor QEL.");

// A `QPointer`, so it turns null once the closed window is deleted, and `Abre` then makes a new
// one.
QPointer<TfrmBolQEL> frmBolQEL;

// The user sees the window's one message; the log keeps what happened.
void registraFalha(const std::exception &e)
{
    qCWarning(lcServices).noquote() << "boletos QEL:" << rtl::Exception::messageOf(e);
}

// The default `EscolheArquivo`. It opens in the proposed file's folder with its name preselected,
// adds ".zip" when the user types no suffix, and returns empty on Cancel or when nothing is
// selected.
QString escolheArquivoPadrao(QWidget *pai, const QString &titulo, const QString &proposto,
                             const QString &filtro)
{
    QFileDialog d(pai, titulo);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setNameFilter(filtro);
    d.setDefaultSuffix(QStringLiteral("zip"));
    d.setDirectory(QFileInfo(proposto).absolutePath());
    d.selectFile(QFileInfo(proposto).fileName());
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().constFirst();
}

// Selected or focused cells white with black text; the "Baixar?" cell shows the check pictures.
class DelegateGrade : public QStyledItemDelegate
{
public:
    DelegateGrade(const QList<QPixmap> &imagens, QObject *pai) : QStyledItemDelegate(pai), m_imagens(imagens)
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        // A selected or focused row keeps a white background and black text in every column, not
        // the style's highlight.
        if (opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
            p->fillRect(opt.rect, Qt::white);
            opt.palette.setColor(QPalette::Text, Qt::black);
            opt.palette.setColor(QPalette::HighlightedText, Qt::black);
            opt.palette.setColor(QPalette::Highlight, Qt::white);
        }
        // Only column 0 is painted here; every other column gets the standard painting with the
        // adjusted palette.
        if (index.column() != 0) {
            QStyledItemDelegate::paint(p, opt, index);
            return;
        }
        // The base painting is skipped for column 0, so its background has to be filled here.
        p->fillRect(opt.rect, (opt.state & QStyle::State_Selected) ? QColor(Qt::white)
                                                                   : opt.palette.color(QPalette::Base));
        const QPoint canto = opt.rect.topLeft() + QPoint(10, 1);
        // The unmarked picture is always drawn, and the marked one is drawn over it when the field
        // is true. The cell therefore shows the marked box exactly when the value is true.
        p->drawPixmap(canto, m_imagens.at(1));
        if (index.data(Qt::EditRole).toBool())
            p->drawPixmap(canto, m_imagens.at(0));
    }

private:
    QList<QPixmap> m_imagens;
};

QPixmap caixaDeMarcar(QWidget *w, bool marcada)
{
    // The side comes from the current style, so the grid's pictures match the size and look of
    // real check boxes.
    const int lado = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.rect = QRect(0, 0, lado, lado);
    opt.state = QStyle::State_Enabled | (marcada ? QStyle::State_On : QStyle::State_Off);
    w->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, w);
    return pm;
}

} // namespace

// `EscolheArquivo` and `AbreArquivo` are public members that can be replaced after construction.
// `FBoletos` is a child of the window, so it is freed with it.
TfrmBolQEL::TfrmBolQEL(QWidget *dono)
    : QWidget(dono, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      EscolheArquivo(escolheArquivoPadrao),
      AbreArquivo([](const QString &arquivo) { return os::openUrl(QUrl::fromLocalFile(arquivo)); }),
      FBoletos(new TBoletosQel(this))
{
    setObjectName(QStringLiteral("frmBolQEL"));
    setWindowTitle(QStringLiteral("Boletos QEL"));
    criaControles();
}

TfrmBolQEL::~TfrmBolQEL()
{
    // Deleting the call means `boletosRecebidos` never runs for it. `encerraDownload` then removes
    // the working folder this download made and resets the controls.
    if (FBaixando) {
        delete FChamada; // aborted, without an answer
        encerraDownload();
    }
}

TfrmBolQEL *TfrmBolQEL::Abre(QWidget *Dono, const QString &CodCliente, const QString &CgcFilial)
{
    // When the window already exists, the current window flags are passed along with the new
    // parent; `setParent` without flags would turn it into a child widget instead of a window.
    if (!frmBolQEL)
        frmBolQEL = new TfrmBolQEL(Dono);
    else if (frmBolQEL->parentWidget() != Dono)
        frmBolQEL->setParent(Dono, frmBolQEL->windowFlags()); // under a modal login only its own windows work
    // The filter moves from the old owner to the new one, so only the current owner's Hide event
    // can trigger `mudaDono`.
    if (frmBolQEL->FDono != Dono) {
        if (frmBolQEL->FDono)
            frmBolQEL->FDono->removeEventFilter(frmBolQEL);
        frmBolQEL->FDono = Dono;
        if (Dono)
            Dono->installEventFilter(frmBolQEL);
    }
    // Set before `show()`, so they are in place when `showEvent` starts the list request.
    frmBolQEL->Boletos().CodCliente = CodCliente;
    frmBolQEL->Boletos().CgcFilial = CgcFilial;
    frmBolQEL->show();
    frmBolQEL->raise();
    frmBolQEL->activateWindow();
    return frmBolQEL;
}

TfrmBolQEL *TfrmBolQEL::Instancia()
{
    return frmBolQEL;
}

void TfrmBolQEL::criaControles()
{
    FImagens = {caixaDeMarcar(this, true), caixaDeMarcar(this, false)};

    // The background picture: a soft gradient over the whole window.
    QLinearGradient fundo(0, 0, 0, 549);
    // The gradient runs from 0 to 549, the fixed height set at the end of this method, so it spans
    // exactly the window.
    fundo.setColorAt(0, QColor(235, 241, 250));
    fundo.setColorAt(1, QColor(196, 211, 235));
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, fundo);
    setPalette(pal);
    setAutoFillBackground(true);

    FGrade = new QTableView(this);
    FGrade->setObjectName(QStringLiteral("grdTitulosAbertos"));
    // The model shows `FBoletos`' dataset, so `InverteMarca` and `CarregaTitulos` appear in the
    // grid through it.
    FModelo = new db::DataSetModel(&FBoletos->cdsTitulosAbertos(), this);
    FGrade->setModel(FModelo);
    FGrade->setItemDelegate(new DelegateGrade(FImagens, FGrade));
    FGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; a mark changes only through `grdTitulosAbertosCellClick`.
    FGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrade->setShowGrid(true);
    FGrade->verticalHeader()->hide();
    // Rows are at least the picture's height plus 4, since the delegate draws the picture 1 px
    // below the cell's top.
    FGrade->verticalHeader()->setDefaultSectionSize(
        qMax(FGrade->verticalHeader()->defaultSectionSize(), FImagens.at(0).height() + 4));
    FGrade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    int larguraGrade = 0;
    for (int c = 0; c < FModelo->columnCount(); ++c) {
        // Each column gets the larger of the field's display width and `LarguraParaTextos`; the
        // sum feeds the window width.
        const int largura = qMax(FModelo->fieldAt(c)->displayWidth(), LarguraParaTextos(FGrade, c));
        FGrade->setColumnWidth(c, largura);
        larguraGrade += largura;
    }
    connect(FGrade, &QTableView::clicked, this, &TfrmBolQEL::grdTitulosAbertosCellClick);

    FBtnBaixar = new QPushButton(QStringLiteral("Baixar"), this);
    FBtnBaixar->setObjectName(QStringLiteral("btnBaixar"));
    connect(FBtnBaixar, &QPushButton::clicked, this, &TfrmBolQEL::btnBaixarClick);

    FLblInformacao = new QLabel(QStringLiteral("Baixando Boletos. Aguarde..."), this);
    FLblInformacao->setObjectName(QStringLiteral("lblInformacao"));
    FLblInformacao->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    FLblInformacao->hide();

    FBarra = new QProgressBar(this);
    FBarra->setObjectName(QStringLiteral("barraDownload"));
    // Three steps: 1 when the request is sent, 2 once the answer is handled (archive written or
    // download failed), 3 once the boletos are moved.
    FBarra->setRange(0, 3);
    FBarra->setTextVisible(false);
    FBarra->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: navy; }"));
    FBarra->hide();

    // The window is at least 726 wide. Example: columns summing to 800 with a 1 px frame give
    // 800+2+40 = 842, leaving the grid 822 wide at x 10.
    const int largura = qMax(726, larguraGrade + 2 * FGrade->frameWidth() + 40);
    const int botao = qMax(100, FBtnBaixar->sizeHint().width());
    FGrade->setGeometry(10, 10, largura - 20, 440);
    FLblInformacao->setGeometry(10, 462, largura - botao - 40, FLblInformacao->sizeHint().height());
    FBarra->setGeometry(10, 490, largura - botao - 40, 22);
    FBtnBaixar->setGeometry(largura - botao - 10, 480, botao, 34);
    setFixedSize(largura, 549);

    // The window sees Esc before its controls.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // `close()` goes through `closeEvent`, so Esc also gets the abort question.
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

// The login window hides after a login: the window moves over the login's parent, where the window
// manager keeps it in front of the main window instead of leaving it behind.
bool TfrmBolQEL::eventFilter(QObject *watched, QEvent *event)
{
    // This acts only while the window is still parented to this owner and visible. It moves to the
    // top-level window of the owner's parent.
    if (watched == FDono && event->type() == QEvent::Hide && parentWidget() == FDono && isVisible())
        if (QWidget *acima = FDono->parentWidget())
            mudaDono(acima->window());
    return QWidget::eventFilter(watched, event);
}

void TfrmBolQEL::mudaDono(QWidget *dono)
{
    // The position is kept because `setParent` hides the widget. `FMudandoDono` tells `showEvent`
    // not to recenter the window or reload the list.
    const QPoint lugar = pos();
    FMudandoDono = true;
    setParent(dono, windowFlags());
    move(lugar);
    show();
    raise();
    FMudandoDono = false;
}

void TfrmBolQEL::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show, such as restoring from minimized, neither recenters nor reloads; only
    // `show()` from code does.
    if (event->spontaneous() || FMudandoDono)
        return;
    if (QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    PCarregaTitulos();
}

void TfrmBolQEL::closeEvent(QCloseEvent *event)
{
    // With its owner gone the program is ending: the window goes without a question (asking would
    // hold the program's end, again at every answer).
    const bool donoFechado = parentWidget() && !parentWidget()->isVisible();
    // The question is asked only while the list has rows. The closes in `titulosRecebidos` happen
    // after the list came back empty, so they ask nothing there.
    if (!donoFechado && !FBoletos->cdsTitulosAbertos().isEmpty() &&
        msg::dialogo(QStringLiteral("Deseja abortar esta operação?"), msg::Tipo::Confirmacao,
                     msg::Sim | msg::Nao) != msg::Sim) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing always frees the window, and `frmBolQEL` becomes null.
    deleteLater();
}

// --- the list ----------------------------------------------------------------------------------

void TfrmBolQEL::PCarregaTitulos()
{
    // No reload during a download: the `delete FChamada` below would drop the download's call.
    if (FBaixando)
        return;
    // Any pending list call is deleted so that at most one is under way; its `finished` signal
    // then never arrives.
    delete FChamada;
    FCarregando = true;
    net::Call *chamada = FBoletos->PedeTitulos();
    FChamada = chamada;
    // The call is freed with `deleteLater`, since this runs inside its own signal.
    connect(chamada, &net::Call::finished, this, [this, chamada](const net::Response &resposta) {
        chamada->deleteLater();
        titulosRecebidos(resposta);
    });
}

void TfrmBolQEL::titulosRecebidos(const net::Response &resposta)
{
    // Cleared before loading, so "Baixar" is not blocked after either outcome.
    FCarregando = false;
    try {
        FBoletos->CarregaTitulos(resposta);
    } catch (const std::exception &) {
        msg::dialogo(kFalhaLista, msg::Tipo::Alerta);
        close();
        return;
    }
    if (FBoletos->cdsTitulosAbertos().isEmpty()) {
        msg::dialogo(QStringLiteral("Não há boletos disponíveis para baixar no momento!"),
                     msg::Tipo::Informacao);
        close();
    }
}

void TfrmBolQEL::grdTitulosAbertosCellClick(const QModelIndex &indice)
{
    // Only a valid index in column 0 toggles a mark, and never while a download runs.
    if (indice.isValid() && indice.column() == 0 && !FBaixando)
        FBoletos->InverteMarca(indice.row());
}

// --- the download ------------------------------------------------------------------------------

void TfrmBolQEL::btnBaixarClick()
{
    TFuncoes::VerificaInternet(true);
    if (FBaixando || FCarregando)
        return;
    if (FBoletos->QuantidadeMarcada() == 0) {
        msg::dialogo(QStringLiteral("Nenhum boleto selecionado!"), msg::Tipo::Informacao);
        return;
    }
    FGrade->setEnabled(false);
    FBaixando = true;
    // The previous download's paths and flags are cleared, so `encerraDownload` can only remove a
    // folder made by this download.
    FPastaTrabalho.clear();
    FArquivo.clear();
    FPastaCriada = FArquivoGravado = false;
    try {
        // The body is built before the dialog; if building it throws, the catch below ends the
        // download before any file is chosen.
        const QByteArray corpo = FBoletos->FMontaJson();
        QString arquivo;
        // The dialog repeats until the user cancels or picks a file that `NaRaiz` does not reject.
        for (;;) {
            arquivo =
                EscolheArquivo(this, QStringLiteral("Salvar (Informe o local para salvar o seu boleto)"),
                               QDir::home().filePath(QStringLiteral("BoletosQEL.zip")),
                               QStringLiteral("Arquivos ZIP (*.zip)"));
            if (arquivo.isEmpty()) {
                encerraDownload();
                return;
            }
            if (!TBoletosQel::NaRaiz(arquivo))
                break;
            msg::dialogo(QStringLiteral("Não é possível salvar o(s) Boleto(s) na raiz de uma partição.\r"
                                        "Aponte uma outra pasta para o download do(s) Boleto(s)."),
                         msg::Tipo::Alerta);
        }
        arquivo = TBoletosQel::NomeArquivoZip(arquivo);
        FPastaEscolhida = QFileInfo(arquivo).absolutePath();
        const QString nomeTrabalho = TBoletosQel::NomePastaTrabalho(FBoletos->Relogio());
        FPastaTrabalho = TBoletosQel::CriaPastaTrabalho(FPastaEscolhida, nomeTrabalho);
        // Set only after `CriaPastaTrabalho` returns. If it throws, `encerraDownload` has no
        // folder to remove.
        FPastaCriada = true;
        // The archive goes inside the working folder under the chosen file's name, not at the
        // chosen path itself.
        FArquivo = QDir(FPastaTrabalho).filePath(QFileInfo(arquivo).fileName());

        FLblInformacao->show();
        FBarra->show();
        FBtnBaixar->setEnabled(false);
        FBarra->setValue(0);
        FBarra->setValue(1);

        net::Call *chamada = FBoletos->PedeBoletos(corpo);
        FChamada = chamada;
        connect(chamada, &net::Call::finished, this, [this, chamada](const net::Response &resposta) {
            chamada->deleteLater();
            boletosRecebidos(resposta);
        });
    } catch (const std::exception &e) {
        registraFalha(e);
        msg::dialogo(kFalhaServidor, msg::Tipo::Alerta);
        encerraDownload();
    }
}

void TfrmBolQEL::boletosRecebidos(const net::Response &resposta)
{
    try {
        // An answer without a body brings no boletos: a failed download, not a silent one.
        if (!resposta.ok() || resposta.body.isEmpty()) {
            // Only an OK answer with an empty body is logged here; both cases show the download
            // failure, and the bar still advances.
            if (resposta.ok())
                qCWarning(lcServices) << "boletos QEL: o download respondeu sem conteúdo";
            msg::dialogo(kFalhaDownload, msg::Tipo::Alerta);
            FBarra->setValue(FBarra->value() + 1);
        } else {
            QFile arquivo(FArquivo);
            // `NewOnly` refuses an existing file. `FArquivoGravado` is set only after the open
            // succeeds, so the catch removes only a file this download created.
            if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw rtl::Exception(arquivo.errorString());
            FArquivoGravado = true;
            // A short write or a failed flush throws with the file's error text.
            if (arquivo.write(resposta.body) != resposta.body.size() || !arquivo.flush())
                throw rtl::Exception(arquivo.errorString());
            arquivo.close();
            FBarra->setValue(FBarra->value() + 1);
            descompactaEMove();
        }
    } catch (const std::exception &e) {
        registraFalha(e);
        msg::dialogo(kFalhaServidor, msg::Tipo::Alerta);
        // The partial archive is removed here, and the working folder goes in `encerraDownload`,
        // which runs on every path below.
        if (FArquivoGravado)
            QFile::remove(FArquivo);
        FArquivoGravado = false;
    }
    encerraDownload();
}

void TfrmBolQEL::descompactaEMove()
{
    try {
        TBoletosQel::FDescompacta(FArquivo);
        // After a successful unpack the archive is no longer removed on its own; whatever remains
        // in the working folder goes with it.
        FArquivoGravado = false;
    } catch (const std::exception &e) {
        msg::dialogo(QStringLiteral("Erro ao descompactar os arquivos!\rMotivo: ") +
                         rtl::Exception::messageOf(e),
                     msg::Tipo::Informacao);
        // The caller's `encerraDownload` still cleans up after this return.
        return;
    }
    QStringList movidos;
    QString motivo;
    try {
        movidos = TBoletosQel::PMoveBoletos(FPastaTrabalho, FPastaEscolhida);
        // An empty list of moved files counts as a failure, shown the same way as an exception
        // from `PMoveBoletos`.
        if (movidos.isEmpty())
            motivo = QStringLiteral("o arquivo recebido não contém boletos.");
    } catch (const std::exception &e) {
        motivo = rtl::Exception::messageOf(e);
    }
    if (!motivo.isEmpty()) {
        msg::dialogo(
            QStringLiteral("Não foi possível voltar os arquivos para o diretório original! Motivo: ") +
                motivo,
            msg::Tipo::Alerta);
        return;
    }
    FBarra->setValue(FBarra->value() + 1);
    if (msg::dialogo(QStringLiteral("Boleto(s) baixado(s) com sucesso no diretório ") +
                         QDir::toNativeSeparators(FPastaEscolhida) +
                         QStringLiteral(".\r\rDeseja visualizar o(s) boleto(s)?"),
                     msg::Tipo::Confirmacao, msg::Sim | msg::Nao) == msg::Sim) {
        QStringList caminhos;
        for (const QString &nome : movidos)
            caminhos << QDir(FPastaEscolhida).filePath(nome);
        PAbreBoletos(caminhos, 0);
    }
}

void TfrmBolQEL::PAbreBoletos(const QStringList &arquivos, int indice)
{
    // With `IntervaloAbertura` above 0, one file opens per call and the next is scheduled.
    // Example: three files at 1000 ms open at 0 s, 1 s and 2 s. With 0, all open in one loop.
    for (; indice < arquivos.size(); ++indice) {
        if (!AbreArquivo(arquivos[indice])) {
            msg::dialogo(QStringLiteral("Não foi possível abrir o(s) boleto(s)! Motivo: ") +
                             QStringLiteral("o arquivo %1 não pôde ser aberto.")
                                 .arg(QDir::toNativeSeparators(arquivos[indice])),
                         msg::Tipo::Alerta);
            // The first file that cannot be opened stops the rest.
            return;
        }
        if (IntervaloAbertura > 0 && indice + 1 < arquivos.size()) {
            // The next one after a pause, without blocking the window.
            QTimer::singleShot(IntervaloAbertura, this,
                               [this, arquivos, indice] { PAbreBoletos(arquivos, indice + 1); });
            return;
        }
    }
}

void TfrmBolQEL::encerraDownload()
{
    // What this download wrote and did not move out: the archive, the other entries of the archive.
    if (FPastaCriada && !FPastaTrabalho.isEmpty())
        QDir(FPastaTrabalho).removeRecursively(); // links inside are removed, never followed
    // The visible controls are reset and `FBaixando` is cleared, so the grid and "Baixar" work
    // again.
    FPastaCriada = false;
    FLblInformacao->hide();
    FBarra->hide();
    FBtnBaixar->setEnabled(true);
    FGrade->setEnabled(true);
    FBaixando = false;
}
