// The login window: controls, keys, and the mapping of the field checks and the login core.
#include "login/TTelaSenha.h"

#include "framework/TTempoOcioso.h"
#include "framework/funcoes.h"
#include "framework/widgets/EdicaoMaiuscula.h"
#include "login/Log.h"
#include "login/TSenhaBiometrica.h"
#include "login/VerificaVersaoBanco.h"
#include "platform/db/Connection.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Trim.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <utility>

// The window while it exists. The constructor sets it and the destructor clears it only while it
// still points to that window.
TTelaSenha *TelaSenha = nullptr;

namespace
{

// The branch list: a lookup list whose drop-down and close-up the window watches.
class ListaFiliais : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // aoAbrir runs before the list drops down, so a row can be chosen beforehand; aoFechar runs
    // after it has closed.
    std::function<void()> aoAbrir, aoFechar;

    void showPopup() override
    {
        if (aoAbrir)
            aoAbrir();
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (aoFechar)
            aoFechar();
    }
};

// The generic picture of this program's system: its code on a rounded tile.
QPixmap figuraSistema(const QSize &tamanho)
{
    QPixmap figura(tamanho);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    // The tile is inset 8 px on every side, and the text is one third of the tile's height. For a
    // 200 x 200 picture the tile is 184 px high and the text 61 px.
    const QRectF area = QRectF(figura.rect()).adjusted(8, 8, -8, -8);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 4));
    p.setBrush(QColor(0xde, 0xeb, 0xf7));
    p.drawRoundedRect(area, 24, 24);
    QFont fonte = p.font();
    fonte.setBold(true);
    fonte.setPixelSize(int(area.height() / 3));
    p.setFont(fonte);
    p.drawText(area, Qt::AlignCenter, QStringLiteral("CRV"));
    return figura;
}

} // namespace

TGanchosLogin &TTelaSenha::Ganchos()
{
    // Function-local static shared by every window. An unset hook means its action is skipped,
    // except EncerraAplicacao, whose absence falls back to QCoreApplication::exit(0).
    static TGanchosLogin g;
    return g;
}

RoteiroLogin &TTelaSenha::Passos()
{
    // The steps run at each MomentoLogin, shared by every window like the hooks.
    static RoteiroLogin r;
    return r;
}

// A new snapshot on each call, read from the boxes and the login core at that moment.
ContextoLogin TTelaSenha::Contexto() const
{
    ContextoLogin c;
    c.conexao = P.CnQuorian;
    c.usuario = UsuarioLogado;
    c.codEmpresa = CodEmpresaLogada;
    // The branch typed in the code box, trimmed; filialEscolhida is looked up from it.
    c.codEmpresaEscolhida = rtl::trim(FCodEmpresa->text());
    for (const FilialLogin &f : FLogin->ListaFiliais())
        c.filiaisAtivas << f.codigo;
    c.filialEscolhida = FLogin->Filial(c.codEmpresaEscolhida);
    // Last: Filiais stays on the logged branch's row.
    c.filialLogada = FLogin->Filial(c.codEmpresa);
    // A date box that does not parse as dd/MM/yyyy gives an invalid QDate.
    c.dataMovimento = QDate::fromString(DataMovimento, QStringLiteral("dd/MM/yyyy"));
    c.codCliente = CodCliente;
    c.empresaSistema = EmpresaSistema;
    c.codSistema = CodSistema;
    c.versaoSistema = VersaoSistema;
    // The title is empty when there is no main window.
    c.titulo = P.janela ? P.janela->windowTitle() : QString();
    return c;
}

// Returns true when the program is ending, and callers stop on true. Each step's message is shown
// as it comes. The run continues only while no step has asked to end and the window is not ending.
bool TTelaSenha::executaPassos(MomentoLogin Momento)
{
    if (FEncerrando)
        return true;
    const ResultadoPasso r = Passos().executa(Momento, Contexto(), [this](const ResultadoPasso &passo) {
        if (!passo.mensagem.vazia())
            mostra(passo.mensagem);
        return !passo.encerra && !FEncerrando;
    });
    if (r.encerra)
        PEncerraSistema();
    return FEncerrando;
}

TTelaSenha::TTelaSenha(const TJanelaPrincipalLogin &principal, QWidget *parent)
    : QDialog(parent), P(principal), FLogin(std::make_unique<AutenticacaoLogin>(principal.CnQuorian))
{
    TelaSenha = this;
    criaControles();
    // With a deferred start, the creation work waits for ConcluiInicio, which runs after the first
    // paint or one second after the window is shown.
    if (P.InicioAdiado) {
        FInicioAdiado = true;
        return;
    }
    executaCriacao();
}

TTelaSenha::~TTelaSenha()
{
    // The list's callbacks capture this window. They are cleared because the list, a child widget,
    // is destroyed after this body has run.
    auto *lista = static_cast<ListaFiliais *>(FMostraEmpresa);
    lista->aoAbrir = nullptr;
    lista->aoFechar = nullptr;
    liberaLeitorBiometrico();
    if (TelaSenha == this)
        TelaSenha = nullptr;
}

void TTelaSenha::criaControles()
{
    setObjectName(QStringLiteral("TelaSenha"));
    setWindowTitle(QStringLiteral("Senha Inicial"));
    // Frameless and fixed in size. The raised panel below covers the whole window and draws its
    // border.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(682, 418);

    auto *fundo = new QFrame(this);
    fundo->setFrameShape(QFrame::Panel);
    fundo->setFrameShadow(QFrame::Raised);
    fundo->setLineWidth(2);
    fundo->setGeometry(0, 0, 682, 418);

    auto rotulo = [this](const char *nome, const QString &texto, const QRect &r) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setGeometry(r);
        return l;
    };
    QFont negrito = font();
    negrito.setBold(true);

    FLbEmpresa = rotulo("LbEmpresa", QString(), QRect(20, 16, 642, 28));
    FLbEmpresa->setFont(negrito);
    FLbEmpresa->setAlignment(Qt::AlignCenter);

    FImgSistema = rotulo("imgSistema", QString(), QRect(36, 70, 220, 220));
    FImgSistema->setAlignment(Qt::AlignCenter);
    FImgSistema->setPixmap(figuraSistema(QSize(200, 200)));

    // A box with its label on the left, on the line at `y`.
    auto caixa = [this, &rotulo](const char *nomeRotulo, const QString &texto, const char *nome, int y,
                                 int largura, QLabel *&lb) {
        // Example: the user box at y 82 gives the label (300, 84, 90 x 24) and the box (400, 82,
        // 140 x 28).
        lb = rotulo(nomeRotulo, texto, QRect(300, y + 2, 90, 24));
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setGeometry(400, y, largura, 28);
        return e;
    };

    FUsuario = caixa("LbUsuario", QStringLiteral("Usuário"), "Usuario", 82, 140, FLbUsuario);
    FUsuario->setMaxLength(10);
    EdicaoMaiuscula(FUsuario);

    FSenha = caixa("LbSenha", QStringLiteral("Senha"), "Senha", 122, 140, FLbSenha);
    FSenha->setMaxLength(8);
    FSenha->setEchoMode(QLineEdit::Password);
    FSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    EdicaoMaiuscula(FSenha);

    FImage1 = rotulo("Image1", QString(), QRect(552, 118, 36, 36));
    FImage1->setPixmap(style()->standardIcon(QStyle::SP_DialogResetButton).pixmap(32, 32));
    FImage1->setToolTip(QStringLiteral("Alterar senha"));
    FImage1->setCursor(Qt::PointingHandCursor);

    FDataMov = caixa("LbDataMov", QStringLiteral("Data mov.:"), "DataMov", 162, 110, FLbDataMov);
    // Eight required digits shown as dd/dd/dddd. Untyped digits display as '_', which textoDataMov
    // turns into blanks.
    FDataMov->setInputMask(QStringLiteral("00/00/0000;_"));
    // Stays disabled until UsuarioExit2 enables it for users allowed to change the date.
    FDataMov->setEnabled(false);

    FCodEmpresa = caixa("LbFilial", QStringLiteral("Filial:"), "CodEmpresa", 202, 40, FLbFilial);
    FCodEmpresa->setMaxLength(2);
    FCodEmpresa->setEnabled(false);
    auto *lista = new ListaFiliais(this);
    lista->setObjectName(QStringLiteral("MostraEmpresa"));
    lista->setGeometry(446, 202, 216, 28);
    lista->setEnabled(false);
    lista->aoAbrir = [this] { MostraEmpresaDropDown(); };
    lista->aoFechar = [this] { MostraEmpresaCloseUp(); };
    FMostraEmpresa = lista;
    // CodEmpresaChange: the list follows the code typed; MostraEmpresaClick: the code follows the choice.
    connect(FCodEmpresa, &QLineEdit::textChanged, this,
            [this](const QString &t) { selecionaFilialNaLista(t); });
    // Qt emits activated only for a choice made by the user. Setting the code then fires
    // textChanged, which reselects the same row.
    connect(FMostraEmpresa, &QComboBox::activated, this,
            [this](int i) { FCodEmpresa->setText(FMostraEmpresa->itemData(i).toString()); });

    FLbAguardaLeitor = rotulo("LbAguardaLeitor", QStringLiteral("Aguarde..."), QRect(300, 244, 200, 24));
    FLbAguardaLeitor->setFont(negrito);
    FLbAguardaLeitor->setVisible(false);

    FBtReativarLeitor = new QPushButton(QStringLiteral("F2 - Reativar Leitor"), this);
    FBtReativarLeitor->setObjectName(QStringLiteral("BtReativarLeitor"));
    FBtReativarLeitor->setGeometry(400, 270, 200, 30);
    FBtReativarLeitor->setVisible(false);
    connect(FBtReativarLeitor, &QPushButton::clicked, this, &TTelaSenha::BtReativarLeitorClick);

    FBtOk = new QPushButton(QStringLiteral("&Ok"), this);
    FBtOk->setObjectName(QStringLiteral("BtOk"));
    FBtOk->setGeometry(400, 320, 120, 34);
    connect(FBtOk, &QPushButton::clicked, this, &TTelaSenha::BtOkClick);
    FBtCancelar = new QPushButton(QStringLiteral("&Sair"), this);
    FBtCancelar->setObjectName(QStringLiteral("BtCancelar"));
    FBtCancelar->setToolTip(QStringLiteral("Sair"));
    FBtCancelar->setGeometry(530, 320, 120, 34);
    connect(FBtCancelar, &QPushButton::clicked, this, &TTelaSenha::BtCancelarClick);
    // No button is a default button, so Enter never presses one by itself; Enter is handled by
    // FormKeyDown.
    for (QPushButton *b : {FBtOk, FBtCancelar, FBtReativarLeitor}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    FBtBoletoQel = new QToolButton(this);
    FBtBoletoQel->setObjectName(QStringLiteral("BtBoletoQel"));
    FBtBoletoQel->setAutoRaise(true);
    // The tool button never takes focus, so it stays out of the Enter and Tab chain.
    FBtBoletoQel->setFocusPolicy(Qt::NoFocus);
    FBtBoletoQel->setCursor(Qt::PointingHandCursor);
    FBtBoletoQel->setToolTip(QStringLiteral("Baixar boletos"));
    FBtBoletoQel->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    FBtBoletoQel->setGeometry(20, 366, 36, 36);
    connect(FBtBoletoQel, &QToolButton::clicked, this, [this] {
        if (Ganchos().BtBoletoQelClick)
            Ganchos().BtBoletoQelClick(this, [this]() -> std::optional<ContextoLogin> {
                if (!FPermiteBaixarBoletos())
                    return std::nullopt;
                return Contexto();
            });
    });

    FLblInformacoes =
        rotulo("lblinformacoes", QStringLiteral("Requisitos Técnicos"), QRect(64, 374, 200, 24));
    FLblInformacoes->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    FLblInformacoes->setCursor(Qt::PointingHandCursor);

    // Every input control is hidden until the start timer shows it.
    for (QWidget *w : std::initializer_list<QWidget *>{FLbEmpresa, FLbUsuario, FUsuario, FLbSenha, FSenha,
                                                       FLbDataMov, FDataMov, FLbFilial, FCodEmpresa,
                                                       FMostraEmpresa, FBtOk, FBtCancelar})
        w->setVisible(false);

    setTabOrder(FUsuario, FSenha);
    setTabOrder(FSenha, FDataMov);
    setTabOrder(FDataMov, FCodEmpresa);
    setTabOrder(FCodEmpresa, FMostraEmpresa);
    setTabOrder(FMostraEmpresa, FBtOk);
    setTabOrder(FBtOk, FBtCancelar);
    setTabOrder(FBtCancelar, FBtReativarLeitor);

    // Key preview: the window sees the keys of its controls first.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // The open list's view gets the filter as well, so FormKeyDown can tell keys typed on the open
    // list (naLista).
    FMostraEmpresa->view()->installEventFilter(this);

    FTempoOcioso1 = new TTempoOcioso(this);
    FTempoOcioso1->setObjectName(QStringLiteral("TempoOcioso1"));
    // Created inactive, with no idle time set.
    FTempoOcioso1->setTempoOcioso(0);
    FTempoOcioso1->setActive(false);
    FTempoOcioso1->setOnOcioso([this](QObject *) { TempoOcioso1Ocioso(); });

    FTimer1 = new QTimer(this);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    // A single 150 ms shot started by iniciaAtivacao; its Timer1Timer brings up the boxes.
    FTimer1->setInterval(150);
    FTimer1->setSingleShot(true);
    connect(FTimer1, &QTimer::timeout, this, &TTelaSenha::Timer1Timer);
}

// Creation, once per run.
void TTelaSenha::FormCreate()
{
    // Abre returns the server's date, which becomes the date box's starting text.
    const QString dataServidor = FLogin->Abre();
    FLbEmpresa->setText(EmpresaSistema);
    FDataMov->setText(dataServidor);
    // The list is filled before the branch rules below, so the local branch can find its row.
    preencheListaFiliais(FLogin->ListaFiliais());

    aplicaAbrirComboFiliais();
    PAplicaFilialLocal();

    FLerDigitalAoAbrir = true;
    if (Ganchos().EnderecoManual)
        FLblInformacoes->setToolTip(Ganchos().EnderecoManual());
}

// --- window life ---------------------------------------------------------------------------------

void TTelaSenha::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show coming from the window system, such as a restore, skips the start-up work.
    if (event->spontaneous())
        return;
    if (!FCentralizada) {
        // The window is centred once, on its own screen or else on the primary screen.
        FCentralizada = true;
        if (QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen())
            move(tela->geometry().center() - rect().center());
    }
    if (FInicioAdiado) // also where the window system never exposes the window
        QTimer::singleShot(1000, this, &TTelaSenha::ConcluiInicio);
    FormShow();
}

// The first paint of a window whose creation work waits: that work runs once the painted window is on
// the screen (its input controls are still hidden then).
void TTelaSenha::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // Queued so that the paint completes before the creation work starts.
    if (FInicioAdiado)
        QMetaObject::invokeMethod(this, &TTelaSenha::ConcluiInicio, Qt::QueuedConnection);
}

// The main window's start-up, then this window's creation and activation work. Stops when the program
// ends at one of their messages.
void TTelaSenha::ConcluiInicio()
{
    if (!FInicioAdiado)
        return;
    // Cleared first, so the paint and the one-second timer that both call here run the work only
    // once.
    FInicioAdiado = false;
    // The main window's start-up is taken out of P, so it can never run twice.
    const std::function<void()> inicioPrincipal = std::exchange(P.InicioAdiado, nullptr);
    inicioPrincipal();
    // The main window's start-up may have ended the program or closed either window.
    if (FEncerrando || !isVisible() || (P.janela && !P.janela->isVisible()))
        return;
    // The main window may have come up over this one.
    raise();
    activateWindow();
    executaCriacao();
    if (isVisible())
        iniciaAtivacao();
}

bool TTelaSenha::executaCriacao()
{
    // Without the main window's connection nothing can be read: no try before "&Ok".
    FCriacaoPendente = semConexao();
    if (FCriacaoPendente)
        return false;
    try {
        FormCreate();
        return true;
    } catch (const std::exception &e) {
        // The window comes up without the remaining start-up steps.
        falhaAoIniciar(e);
        return false;
    }
}

bool TTelaSenha::retomaInicio()
{
    // Returns true when the caller must stop; false when there was nothing pending or the retry
    // succeeded.
    if (!FCriacaoPendente)
        return false;
    // A main window that cannot reconnect keeps the creation pending.
    if (P.RetomaInicio && !P.RetomaInicio())
        return true; // the main window said why
    // What was typed stays: the activation work empties the boxes.
    const QString usuario = FUsuario->text();
    const QString senha = FSenha->text();
    if (!executaCriacao() || FEncerrando || !isVisible())
        return true;
    // The activation clears the user and password boxes, so the saved texts are put back only
    // after every step has passed.
    if (!executaAtivacao() || FEncerrando || !isVisible() || !preparaCampos())
        return true;
    FUsuario->setText(usuario);
    FSenha->setText(senha);
    return false;
}

void TTelaSenha::FormShow()
{
    setWindowTitle(QStringLiteral("Senha Inicial"));
    // With a deferred start, the activation waits for ConcluiInicio.
    if (!FInicioAdiado)
        iniciaAtivacao();
}

// The reader is started, and the activation work runs, once the window is up inside its own modal
// loop: a reader that reads at once may log a user in and close the window.
void TTelaSenha::iniciaAtivacao()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The pending flag is read when the queued call runs, not when it was queued.
            if (!FCriacaoPendente)
                executaAtivacao();
        },
        Qt::QueuedConnection);
    // Started right away, so the boxes appear about 150 ms later whatever the activation does.
    FTimer1->start();
}

bool TTelaSenha::executaAtivacao()
{
    try {
        // The reader may log a user in and close the window, so each step first checks that the
        // window is still shown.
        if (isVisible())
            PIniciaLeitorBiometrico();
        if (isVisible())
            FormActivate();
        return true;
    } catch (const std::exception &e) {
        // Only an error makes the result false.
        falhaAoIniciar(e);
        return false;
    }
}

// The activation work: at every showing and after each message of a failed check.
void TTelaSenha::FormActivate()
{
    if (FCriacaoPendente)
        return; // nothing to read before the connection is made
    // Access rights are reread on each activation, before the steps run.
    FLogin->Direitos().ReabreAcessos();
    FImgSistema->setVisible(true);
    if (FEncerrando)
        return;
    if (executaPassos(MomentoLogin::Ativacao))
        return;
    // In re-login mode the boxes are neither enabled nor cleared.
    if (!FLogin->ModoRelogin())
        PLiberaCampos();
}

void TTelaSenha::Timer1Timer()
{
    FTimer1->stop();
    if (FCriacaoPendente) {
        // With the creation still pending, the branch list cannot be read: the boxes come up as
        // they are.
        mostraCaixas(); // "&Ok" tries the connection again; Esc and "&Sair" end the program
        return;
    }
    if (preparaCampos())
        QCoreApplication::processEvents();
}

bool TTelaSenha::preparaCampos()
{
    QList<FilialLogin> filiais;
    try {
        filiais = FLogin->ReabreFiliais();
    } catch (const std::exception &e) {
        // Without the branches (no database) the boxes and "&Sair" come all the same: the user can leave.
        mostraCaixas();
        falhaAoIniciar(e);
        return false;
    }
    preencheListaFiliais(filiais);
    const bool comFiliais = !filiais.isEmpty();
    // With no branches, the branch controls are hidden and disabled and the code becomes "00".
    // Outside re-login mode they follow the branch count; in re-login mode with branches they are
    // left as they are.
    if (!comFiliais || !FLogin->ModoRelogin()) {
        for (QWidget *w : std::initializer_list<QWidget *>{FLbFilial, FCodEmpresa, FMostraEmpresa}) {
            w->setEnabled(comFiliais);
            w->setVisible(comFiliais);
        }
        if (!comFiliais)
            FCodEmpresa->setText(QStringLiteral("00"));
        AutenticacaoLogin::LimpaFilialLogada();
    }
    PAplicaFilialLocal();
    mostraCaixas();
    return true;
}

void TTelaSenha::mostraCaixas()
{
    for (QWidget *w : std::initializer_list<QWidget *>{FLbEmpresa, FLbDataMov, FDataMov, FLbUsuario, FUsuario,
                                                       FLbSenha, FSenha, FBtOk, FBtCancelar})
        w->setVisible(true);
    // Focus lands on the user box only while it is enabled.
    if (FUsuario->isEnabled())
        FUsuario->setFocus();
}

void TTelaSenha::done(int r)
{
    // Visibility is read before QDialog::done hides the window, so the reader is closed only when
    // this call closed a shown window.
    const bool visivel = isVisible();
    // Stopping the timer keeps Timer1Timer from showing the boxes again after the window has
    // closed.
    FTimer1->stop();
    QDialog::done(r);
    if (visivel)
        fechaLeitorBiometrico();
}

void TTelaSenha::closeEvent(QCloseEvent *event)
{
    // A request of the window system (Alt+F4) ends the program; the program itself closes the window
    // only through done().
    if (event->spontaneous() && !FEncerrando) {
        event->accept();
        PEncerraSistema();
        return;
    }
    // Any other close is refused.
    event->ignore();
}

void TTelaSenha::keyPressEvent(QKeyEvent *event)
{
    // A key that reaches the window itself, no control having the focus (its boxes not up), goes through the
    // key preview all the same: Esc ends the program.
    if (FKeyPreview && !focusWidget() && FormKeyDown(this, event))
        return;
    // Enter and Esc never press a default button or close the window by themselves.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// --- keys ---------------------------------------------------------------------------------------

bool TTelaSenha::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *tecla = static_cast<QKeyEvent *>(event);
        // With key preview on, Enter, Esc, Up, F2 and Alt+F4 are handled before the control sees
        // them.
        if (FKeyPreview && FormKeyDown(watched, tecla))
            return true;
        // CodEmpresaKeyPress: digits, backspace and "." only.
        if (watched == FCodEmpresa && !tecla->text().isEmpty()) {
            const QChar c = tecla->text().at(0);
            // Only printable characters are filtered, so Backspace and other control keys pass.
            // Example: "a" is dropped; "7" and "." pass.
            if (c.isPrint() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.'))
                return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        // The last key is forgotten on release, so a later close of the list by mouse is not taken
        // for Enter or Esc. Auto-repeat releases are skipped because the key is still held.
        if (FKeyPreview && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            FUltimaTecla = 0;
        break;
    case QEvent::MouseButtonRelease:
        // A left-button release on the picture or the information label acts as its click, and the
        // event is consumed.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (watched == FImage1) {
                Image1Click();
                return true;
            }
            if (watched == FLblInformacoes) {
                if (Ganchos().lblinformacoesClick)
                    Ganchos().lblinformacoesClick();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool TTelaSenha::FormKeyDown(QObject *watched, QKeyEvent *event)
{
    // Recorded for MostraEmpresaCloseUp, which ignores a list close caused by Enter or Esc.
    FUltimaTecla = event->key();
    const bool naLista = watched == FMostraEmpresa->view();
    const bool listaAberta = FMostraEmpresa->view()->isVisible();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the open list is left to the list, so it picks the highlighted row.
        if (naLista)
            return false;
        teclaEnter(qobject_cast<QWidget *>(watched));
        return true;
    case Qt::Key_Escape:
        // The list closes itself on the key's shortcut check, before the key reaches it.
        if (naLista || listaAberta) {
            FCodEmpresa->clear();
            FMostraEmpresa->hidePopup();
            foca(FCodEmpresa);
        } else {
            PEncerraSistema();
        }
        return true;
    case Qt::Key_Up:
        // Up is left to the list while the list is open; otherwise it moves to the previous
        // control.
        if (naLista || listaAberta)
            return false;
        focusNextPrevChild(false);
        return true;
    case Qt::Key_F2:
        // A disabled button: a reactivation is under way.
        if (!FBtReativarLeitor->isHidden() && FBtReativarLeitor->isEnabled()) {
            BtReativarLeitorClick();
            return true;
        }
        return false;
    case Qt::Key_F4:
        if (event->modifiers() & Qt::AltModifier) {
            PEncerraSistema();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Enter moves to the next control, also from a button (Space presses it); leaving a field with Enter
// checks it.
void TTelaSenha::teclaEnter(QWidget *atual)
{
    // The focus moves before the check, so a refused check can pull it back through aplica's
    // focus.
    focusNextPrevChild(true);
    if (FCriacaoPendente)
        return; // nothing to check against before the connection is made
    if (atual == FUsuario)
        UsuarioExit2();
    else if (atual == FDataMov)
        DataMovExit2();
    else if (atual == FCodEmpresa || atual == FMostraEmpresa)
        CodEmpresaExit2();
    // MostraEmpresaEnter: entered with Enter and no code typed, the list drops down.
    if (!FEncerrando && focusWidget() == FMostraEmpresa && FCodEmpresa->text().isEmpty())
        FMostraEmpresa->showPopup();
}

// --- branch list ------------------------------------------------------------------------------

void TTelaSenha::preencheListaFiliais(const QList<FilialLogin> &filiais)
{
    // Blocks the list's signals while it is cleared and refilled.
    const QSignalBlocker bloqueio(FMostraEmpresa);
    FMostraEmpresa->clear();
    for (const FilialLogin &f : filiais)
        FMostraEmpresa->addItem(f.nome, f.codigo);
    // An unknown or empty code leaves no row selected (index -1).
    FMostraEmpresa->setCurrentIndex(FMostraEmpresa->findData(FCodEmpresa->text()));
}

void TTelaSenha::selecionaFilialNaLista(const QString &codigo)
{
    // Example: an empty code clears the selection; "03" selects the row whose data is "03", or
    // none if there is no such row.
    FMostraEmpresa->setCurrentIndex(codigo.isEmpty() ? -1 : FMostraEmpresa->findData(codigo));
}

void TTelaSenha::MostraEmpresaDropDown()
{
    // Dropping the list down with no code and nothing selected highlights the first branch.
    if (FCodEmpresa->text().isEmpty() && FMostraEmpresa->currentIndex() < 0 && FMostraEmpresa->count() > 0)
        FMostraEmpresa->setCurrentIndex(0);
}

void TTelaSenha::MostraEmpresaCloseUp()
{
    // A close by Enter or Esc has already moved the focus in FormKeyDown; a close by mouse moves
    // it on here.
    if (FUltimaTecla == Qt::Key_Return || FUltimaTecla == Qt::Key_Enter || FUltimaTecla == Qt::Key_Escape)
        return;
    if (focusWidget() == FMostraEmpresa)
        focusNextPrevChild(true);
}

// --- messages -----------------------------------------------------------------------------------

void TTelaSenha::falha(const QString &texto, msg::Tipo tipo)
{
    msg::dialogo(texto, tipo);
    // A message of a failed check reruns the activation work, which, outside re-login mode,
    // empties the user and password boxes.
    if (isVisible() && !FEncerrando)
        FormActivate();
}

void TTelaSenha::falhaAoIniciar(const std::exception &e)
{
    // A connection failure the window already knows about is not shown a second time.
    if (semConexao() && rtl::Exception::messageOf(e) == P.FalhaConexao())
        return;
    mostraExcecao(e);
}

bool TTelaSenha::semConexao() const
{
    return P.FalhaConexao && !P.FalhaConexao().isEmpty();
}

void TTelaSenha::mostra(const MensagemLogin &mensagem)
{
    if (mensagem.vazia())
        return;
    // caixaSistema chooses a plain system box, shown without rerunning the activation work.
    if (mensagem.caixaSistema)
        msg::caixa(mensagem.texto, mensagem.titulo, mensagem.icone);
    else
        falha(mensagem.texto, mensagem.tipo);
}

bool TTelaSenha::aplica(const ResultadoLogin &resultado)
{
    // Warnings are shown first, whether or not the result is accepted.
    for (const MensagemLogin &aviso : resultado.avisos)
        mostra(aviso);
    if (resultado.aceito())
        return true;
    if (resultado.contaTentativa) {
        // When this attempt was the last, the program is ending and nothing more is shown.
        if (PContaTentativa())
            return false; // the fifth: the program ends without the attempt's own message
        QApplication::beep();
    }
    mostra(resultado.mensagem);
    // The listed boxes are cleared after the message, and focus goes to the field the result
    // names; CampoLogin::Nenhum moves nothing.
    for (CampoLogin campo : resultado.limpa)
        if (auto *caixa = qobject_cast<QLineEdit *>(controle(campo)))
            caixa->clear();
    if (QWidget *c = controle(resultado.foco))
        foca(c);
    return false;
}

QWidget *TTelaSenha::controle(CampoLogin campo) const
{
    switch (campo) {
    case CampoLogin::Usuario:
        return FUsuario;
    case CampoLogin::Senha:
        return FSenha;
    case CampoLogin::DataMov:
        return FDataMov;
    case CampoLogin::CodEmpresa:
        return FCodEmpresa;
    case CampoLogin::Nenhum:
        break;
    }
    return nullptr;
}

void TTelaSenha::foca(QWidget *controle)
{
    // isHidden checks only the control's own flag, so a control can take focus even before the
    // window is on the screen.
    if (controle->isEnabled() && !controle->isHidden())
        controle->setFocus();
}

// --- field checks -------------------------------------------------------------------------------

bool TTelaSenha::UsuarioExit2()
{
    // A disabled user box skips the check and counts as passed.
    if (FUsuario->isEnabled()) {
        const UsuarioLido lido = FLogin->LeUsuario(FUsuario->text());
        if (!aplica(lido.resultado))
            return false;
        if (lido.regraFilial) {
            // A user bound to a branch gets that code with both branch controls locked. A user
            // without a branch gets the code box enabled and the list rule applied.
            if (!lido.filial.trimmed().isEmpty()) {
                // The user is bound to that branch.
                FCodEmpresa->setText(lido.filial);
                FCodEmpresa->setEnabled(false);
                FMostraEmpresa->setEnabled(false);
            } else {
                FCodEmpresa->setEnabled(true);
                aplicaAbrirComboFiliais();
            }
        }
        PDefineDataMovimento();
        FDataMov->setEnabled(lido.podeMudarData);
    }
    // The computer's branch is applied last, so it overrides the user's.
    PAplicaFilialLocal();
    return true;
}

// The movement date: users who may not change it get the server's date of this moment.
void TTelaSenha::PDefineDataMovimento()
{
    // Only users who may not change the date get a value here.
    if (const std::optional<QString> servidor = FLogin->DataImposta(FUsuario->text()))
        FDataMov->setText(*servidor);
    AutenticacaoLogin::DefineDataMovimento(textoDataMov());
}

// The date box as typed, with a blank where no digit was typed.
QString TTelaSenha::textoDataMov() const
{
    // A date with only some digits typed returns its missing digits as blanks instead of '_'.
    return FDataMov->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
}

bool TTelaSenha::DataMovExit2()
{
    // A disabled date box is not checked.
    if (!FDataMov->isEnabled())
        return true;
    const ResultadoLogin r = AutenticacaoLogin::VerificaDataMov(textoDataMov());
    if (r.aceito())
        FDataMov->setText(r.texto);
    return aplica(r);
}

bool TTelaSenha::CodEmpresaExit2()
{
    if (!FCodEmpresa->isEnabled() || FCodEmpresa->isHidden())
        return true;
    // The check is told whether the focus is on the list. A non-null text from the check replaces
    // the code typed.
    const ResultadoLogin r = FLogin->VerificaFilial(FCodEmpresa->text(), focusWidget() == FMostraEmpresa);
    if (!r.texto.isNull())
        FCodEmpresa->setText(r.texto);
    return aplica(r);
}

// The computer's installation may be bound to one branch.
void TTelaSenha::PAplicaFilialLocal()
{
    const QString local = FLogin->FilialLocal();
    // With no local branch, the branch controls are left unchanged.
    if (local.isEmpty())
        return;
    FCodEmpresa->setText(local);
    FCodEmpresa->setEnabled(false);
    selecionaFilialNaLista(local);
    FMostraEmpresa->setEnabled(false);
}

// PARACAD.AbrirComboFiliais "S" opens the branch list; any other value leaves the local branch rule.
void TTelaSenha::aplicaAbrirComboFiliais()
{
    // No value leaves the branch controls unchanged.
    if (const std::optional<bool> abre = FLogin->AbreListaFiliais()) {
        if (*abre)
            FMostraEmpresa->setEnabled(true);
        else
            PAplicaFilialLocal();
    }
}

void TTelaSenha::PLiberaCampos()
{
    // Unlike PBloqueiaCampos, this also empties the user and password boxes.
    habilitaCampos(true);
    FUsuario->clear();
    FSenha->clear();
    PAplicaFilialLocal();
}

void TTelaSenha::PBloqueiaCampos()
{
    habilitaCampos(false);
    PAplicaFilialLocal();
}

// Key preview and every input control and button on or off; the boxes keep their text.
void TTelaSenha::habilitaCampos(bool habilitados)
{
    // Turning key preview off also stops Esc and Alt+F4 from ending the program.
    FKeyPreview = habilitados;
    for (QWidget *w : std::initializer_list<QWidget *>{FUsuario, FSenha, FDataMov, FCodEmpresa,
                                                       FMostraEmpresa, FBtOk, FBtReativarLeitor, FBtCancelar})
        w->setEnabled(habilitados);
}

// --- buttons ------------------------------------------------------------------------------------

void TTelaSenha::BtOkClick()
{
    // With the creation still pending, "&Ok" first retries it; a failed retry stops here.
    if (retomaInicio())
        return;
    const VerificaVersaoBanco::Resultado versoes = VerificaVersaoBanco::Confere(*P.CnQuorian);
    for (const VerificaVersaoBanco::Mensagem &m : versoes.mensagens)
        msg::dialogo(m.texto, m.tipo);
    if (versoes.encerra) {
        PEncerraSistema();
        return;
    }
    {
        // "&Ok" is enabled again when the login core returns, also on an error.
        struct Reabilita {
            QPointer<QPushButton> botao;
            ~Reabilita()
            {
                if (botao)
                    botao->setEnabled(true);
            }
        } reabilita{FBtOk};
        // Disabled so that "&Ok" cannot start a second login from inside a message box's loop. The
        // guard's QPointer skips the re-enable if the button has been destroyed in the meantime.
        FBtOk->setEnabled(false);
        PEfetuaLogin();
    }
    if (FEncerrando)
        return;
    PAplicaFilialLocal();
    executaPassos(MomentoLogin::FimOk);
}

void TTelaSenha::Image1Click()
{
    if (retomaInicio() || !UsuarioExit2())
        return;
    // The administrator's password cannot be changed here; the click only returns focus to the
    // user box.
    if (rtl::trim(FUsuario->text()) == QLatin1String("ADMIN")) {
        FUsuario->setFocus();
        return;
    }
    if (!FLogin->SenhaConfere(FSenha->text())) {
        falha(QStringLiteral("Senha inválida!"));
        foca(FSenha);
        return;
    }
    if (!Ganchos().TrocaSenha)
        return;
    // After a change made by the hook, the activation reruns and empties the boxes.
    if (Ganchos().TrocaSenha(Contexto(), this, FUsuario, FSenha) && isVisible())
        FormActivate();
}

bool TTelaSenha::FPermiteBaixarBoletos()
{
    if (retomaInicio())
        return false;
    // User and branch must be non-blank, and the password non-empty; a password of only spaces
    // passes this test.
    if (rtl::isBlank(FUsuario->text()) || FSenha->text().isEmpty() || rtl::isBlank(FCodEmpresa->text())) {
        falha(QStringLiteral(
            "Para baixar os boletos é necessário informar todos os dados de acesso ao sistema."));
        return false;
    }
    if (!UsuarioExit2() || !CodEmpresaExit2())
        return false;
    switch (FLogin->PermiteBaixarBoletos(FSenha->text())) {
    case AutenticacaoLogin::PermissaoBoletos::Permitida:
        return true;
    case AutenticacaoLogin::PermissaoBoletos::SenhaInvalida:
        if (PContaTentativa())
            return false; // the fifth failure of the run: the program ends
        falha(QStringLiteral("Senha inválida!"));
        foca(FSenha);
        return false;
    case AutenticacaoLogin::PermissaoBoletos::SemDireito:
        falha(
            QStringLiteral("Apenas usuários gerente ou com acesso total a rotina Boleto QEL podem baixar os "
                           "boletos."));
        return false;
    }
    return false;
}

// --- login core ---------------------------------------------------------------------------------

bool TTelaSenha::PContaTentativa(const QString &Usuario)
{
    // Counts the failure in the login core, which answers whether it was the last one allowed.
    const bool encerra = FLogin->ContaTentativa();
    // The log names the trimmed user name, which is the typed name when `Usuario` is null,
    // together with the current count and AutenticacaoLogin::MaximoTentativas.
    qCWarning(lcLogin).noquote() << QStringLiteral(
                                        "login recusado para o usuário \"%1\" (tentativa %2 de %3)")
                                        .arg(rtl::trim(Usuario.isNull() ? FUsuario->text() : Usuario))
                                        .arg(FLogin->Tentativas())
                                        .arg(AutenticacaoLogin::MaximoTentativas);
    if (encerra) {
        QApplication::beep();
        msg::dialogo(AutenticacaoLogin::MensagemSemPermissao, msg::Tipo::Alerta);
        PEncerraSistema();
        return true;
    }
    // When the program goes on, the computer's branch is applied again.
    PAplicaFilialLocal();
    return false;
}

void TTelaSenha::PEncerraSistema()
{
    if (FEncerrando)
        return;
    // Set before done(), so closeEvent and every later check treat the window as ending; the guard
    // above makes this run only once.
    FEncerrando = true;
    done(QDialog::Rejected);
    if (Ganchos().EncerraAplicacao)
        Ganchos().EncerraAplicacao();
    else
        QCoreApplication::exit(0);
}

void TTelaSenha::PEfetuaLogin()
{
    efetuaLogin(std::nullopt);
}

void TTelaSenha::efetuaLogin(const std::optional<QString> &usuarioDigital)
{
    // The three field checks run in order and stop at the first refusal.
    if (!UsuarioExit2() || !DataMovExit2() || !CodEmpresaExit2())
        return;

    if (P.BtSenhaIni)
        P.BtSenhaIni->setEnabled(true);
    const ResultadoLogin r =
        FLogin->Autentica({FUsuario->text(), FSenha->text(), FCodEmpresa->text(), usuarioDigital});
    if (!r.texto.isNull())
        FUsuario->setText(r.texto);
    if (!aplica(r))
        return;

    // A step at this moment that ends the program stops the login.
    if (executaPassos(MomentoLogin::AposFilial))
        return;

    PDefineDataMovimento();

    const QString codCliente = AutenticacaoLogin::CodigoCliente();
    try {
        PConfiguraSessao(codCliente);
        if (FEncerrando)
            return;
        if (P.FormActivate)
            P.FormActivate();
    } catch (const std::exception &e) {
        if (FEncerrando)
            return;
        // A session error is reported as a message, but the login goes on to fill the session
        // unless the program is ending.
        mostra(AutenticacaoLogin::ProblemaAoIniciar(rtl::Exception::messageOf(e)));
    }
    if (FEncerrando)
        return;

    // The session object and the module links.
    FLogin->PreencheSessao();
    executaPassos(MomentoLogin::AposSessao);
    FLogin->LigaModulos();

    executaPassos(MomentoLogin::AposModulos);
    PAplicaFilialLocal();
    POrdenaMenus();
    FLogin->ContaLogin();
    executaPassos(MomentoLogin::PosLogin);
}
