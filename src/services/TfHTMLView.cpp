#include "services/TfHTMLView.h"

#include "framework/Mensagens.h"
#include "framework/TLogBO.h"
#include "framework/TSessao.h"
#include "framework/widgets/MensagensQt.h"
#include "services/THTMLRecurso.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

static void carregaRecursosAvisos()
{
    // A function-local static runs Q_INIT_RESOURCE on the first call only, however many browsers
    // are built.
    static const bool carregados = [] {
        Q_INIT_RESOURCE(AvisosHtml);
        return true;
    }();
    Q_UNUSED(carregados);
}

// Points to the most recently built window. The destructor clears it only when it still points to
// that window.
TfHTMLView *fHTMLView = nullptr;

namespace
{

// A file of the notices' resources for a URL under "qrc:/html/"; empty for any other URL.
QString arquivoDoAviso(const QUrl &url)
{
    // Only "qrc" URLs without a host are served, so pages cannot pull anything from the disk or
    // the network.
    if (url.scheme() != QLatin1String("qrc") || !url.host().isEmpty())
        return QString();
    const QString caminho = url.path();
    // Rejecting "/.." keeps a relative link from climbing out of "/html/".
    if (!caminho.startsWith(QLatin1String("/html/")) || caminho.contains(QLatin1String("/..")))
        return QString();
    return QLatin1Char(':') + caminho;
}

} // namespace

// --- browser ---------------------------------------------------------------------------------------

NavegadorAvisos::NavegadorAvisos(QWidget *parent) : QTextBrowser(parent)
{
    carregaRecursosAvisos();
    // Clicked links do not navigate the browser.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void NavegadorAvisos::Navega(const QString &Endereco)
{
    const QString recurso = THTMLRecurso::RecursoDaURL(Endereco);
    // An unknown or absent page leaves the view blank instead of showing an error.
    if (recurso.isEmpty() || !QFile::exists(recurso)) {
        clear();
        return;
    }
    // "qrc" + ":/html/AVISO" gives "qrc:/html/AVISO".
    setSource(QUrl(QStringLiteral("qrc") + recurso), QTextDocument::HtmlResource);
}

QVariant NavegadorAvisos::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type);
    // Relative names resolve against the current page: "img/logo.png" from "qrc:/html/AVISO"
    // becomes "qrc:/html/img/logo.png".
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    const QString arquivo = arquivoDoAviso(url);
    // An empty QVariant makes the browser show nothing for that resource.
    if (arquivo.isEmpty())
        return QVariant();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QVariant();
    return f.readAll();
}

// --- window ----------------------------------------------------------------------------------------

TfHTMLView::TfHTMLView(bool MostraCiencia, bool ExigeLiberacao, QWidget *parent)
    : QDialog(parent), FExigeLiberacao(ExigeLiberacao)
{
    fHTMLView = this;
    setObjectName(QStringLiteral("fHTMLView"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto *painel = new QFrame(this);
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Sunken);
    FWebBrowser1 = new NavegadorAvisos(painel);
    FWebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    FWebBrowser1->setFrameShape(QFrame::NoFrame);
    auto *dentro = new QVBoxLayout(painel);
    dentro->setContentsMargins(1, 1, 1, 1);
    dentro->addWidget(FWebBrowser1);
    // Each new page renames the window after its HTML title.
    connect(FWebBrowser1, &QTextBrowser::sourceChanged, this, &TfHTMLView::WebBrowser1TitleChange);

    FchkCiencia = new QCheckBox(
        QStringLiteral(
            "Confirmo que estou ciente das informações e não quero que seja apresentada novamente"),
        this);
    FchkCiencia->setObjectName(QStringLiteral("chkCiencia"));
    FchkCiencia->setVisible(MostraCiencia);
    FbtnOk = new QPushButton(QStringLiteral("&OK"), this);
    FbtnOk->setObjectName(QStringLiteral("btnOk"));
    FbtnOk->setToolTip(QStringLiteral("OK"));
    connect(FbtnOk, &QPushButton::clicked, this, &TfHTMLView::btnOkClick);

    auto *baixo = new QHBoxLayout;
    baixo->addWidget(FchkCiencia);
    baixo->addStretch();
    baixo->addWidget(FbtnOk);
    auto *janela = new QVBoxLayout(this);
    janela->addWidget(painel, 1);
    janela->addLayout(baixo);

    // Uses 771 by 442 unless the layout asks for more.
    const QSize minimo = QSize(771, 442).expandedTo(sizeHint());
    setMinimumSize(minimo);
    resize(minimo);
}

TfHTMLView::~TfHTMLView()
{
    if (fHTMLView == this)
        fHTMLView = nullptr;
}

std::function<bool(QWidget *, QString &)> &TfHTMLView::PedeLiberacao()
{
    // Empty until set elsewhere. While it is empty, a release cannot be given and OK does nothing
    // in that case.
    static std::function<bool(QWidget *, QString &)> pede;
    return pede;
}

void TfHTMLView::Exibir(const QString &Pagina, bool MostraCiencia, bool ExigeLiberacao,
                        const QString &ChaveLog)
{
    // The window is deleted when Exibir returns, after exec has ended.
    const std::unique_ptr<TfHTMLView> janela(new TfHTMLView(MostraCiencia, ExigeLiberacao));
    janela->setWindowTitle(QString());
    janela->Navega(Pagina);
    // Centred on the main window.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            janela->move(w->geometry().center() - janela->rect().center());
            break;
        }
    }
    // Logs only after an accepted close and only when a key is given.
    if (janela->exec() == QDialog::Accepted && !ChaveLog.isEmpty())
        TLogBO::getInstancia()->RegistraLog(ChaveLog, QStringLiteral("X"), janela->ObservacaoCiencia(),
                                            TLogBO::Inclusao);
}

void TfHTMLView::Navega(const QString &Pagina)
{
    FWebBrowser1->Navega(THTMLRecurso::URLRecurso(Pagina));
}

void TfHTMLView::WebBrowser1TitleChange()
{
    setWindowTitle(FWebBrowser1->documentTitle());
}

QString TfHTMLView::ObservacaoCiencia() const
{
    return QStringLiteral("Registrado ciência de informação para ") + windowTitle() +
           QStringLiteral(" através do login de usuário: ") +
           TSessao::getInstancia()->getUsuarioLogado()->Usuario;
}

void TfHTMLView::btnOkClick()
{
    // isHidden reflects the explicit setVisible(false) from the constructor, even before the
    // dialog is shown.
    const bool ciencia = !FchkCiencia->isHidden();
    const bool marcada = FchkCiencia->isChecked();
    // Visible box, no release required, box unticked: the user is told to tick it and the dialog
    // stays open.
    if (ciencia && !FExigeLiberacao && !marcada) {
        TMessageUtil::Alerta(QStringLiteral("Favor confirmar que está ciente das informações apresentadas."));
        return;
    }
    if (ciencia && marcada && FExigeLiberacao) {
        // ADMIN closes at once, and no release entry is logged.
        if (TSessao::getInstancia()->getUsuarioLogado()->Usuario == QLatin1String("ADMIN")) {
            done(QDialog::Accepted);
            return;
        }
        QString aprovador;
        // When the approver callback is missing or returns false, the dialog stays open.
        if (!PedeLiberacao() || !PedeLiberacao()(this, aprovador))
            return;
        TLogBO::getInstancia()->RegistraLog(
            kChaveLiberacao, QStringLiteral("X"),
            ObservacaoCiencia() + QStringLiteral(" e liberação do usuário: ") + aprovador, TLogBO::Inclusao);
    }
    done(QDialog::Accepted);
}

void TfHTMLView::done(int r)
{
    // Closing with Esc or the title bar, while the box is shown and no release is required, is
    // refused with a message.
    if (r != QDialog::Accepted && !FchkCiencia->isHidden() && !FExigeLiberacao) {
        msg::dialogo(QStringLiteral("É obrigatório confirmar a ciência das informações apresentadas."),
                     msg::Tipo::Alerta);
        return;
    }
    QDialog::done(r);
}
