// The login window: controls, keys, field checks and the login core.
#include "login/TTelaSenha.h"

#include "framework/Configuracao.h"
#include "framework/TSessao.h"
#include "framework/TTempoOcioso.h"
#include "framework/funcoes.h"
#include "login/EdicaoMaiuscula.h"
#include "login/VerificaVersaoBanco.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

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

TTelaSenha *TelaSenha = nullptr;

namespace
{

const QString kMascaraVazia = QStringLiteral("  /  /    ");
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// The branch list: a lookup list whose drop-down and close-up the window watches.
class ListaFiliais : public QComboBox
{
public:
    using QComboBox::QComboBox;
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

// "dd/mm/yyyy" with digits only, read as a date (a short year is taken as written).
QDate leData(const QString &texto)
{
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3)
        return {};
    int valores[3];
    for (int i = 0; i < 3; ++i) {
        const QString parte = partes[i].trimmed();
        bool ok = !parte.isEmpty();
        for (QChar c : parte)
            ok = ok && c.isDigit();
        if (!ok)
            return {};
        valores[i] = parte.toInt();
    }
    return QDate(valores[2], valores[1], valores[0]);
}

} // namespace

TGanchosLogin &TTelaSenha::Ganchos()
{
    static TGanchosLogin g;
    return g;
}

TTelaSenha::TTelaSenha(const TJanelaPrincipalLogin &principal, QWidget *parent)
    : QDialog(parent), P(principal)
{
    TelaSenha = this;
    criaControles();
    try {
        FormCreate();
    } catch (const std::exception &e) {
        // The window comes up without the remaining start-up steps.
        if (Ganchos().MostraExcecao)
            Ganchos().MostraExcecao(e);
        else
            msg::caixa(rtl::Exception::messageOf(e), QGuiApplication::applicationDisplayName(),
                       msg::Icone::Erro);
    }
}

TTelaSenha::~TTelaSenha()
{
    auto *lista = static_cast<ListaFiliais *>(FMostraEmpresa);
    lista->aoAbrir = nullptr;
    lista->aoFechar = nullptr;
    if (Ganchos().LiberaLeitorBiometrico)
        Ganchos().LiberaLeitorBiometrico(*this);
    if (TelaSenha == this)
        TelaSenha = nullptr;
}

void TTelaSenha::criaControles()
{
    setObjectName(QStringLiteral("TelaSenha"));
    setWindowTitle(QStringLiteral("Senha Inicial"));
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
    FDataMov->setInputMask(QStringLiteral("00/00/0000;_"));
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
    for (QPushButton *b : {FBtOk, FBtCancelar, FBtReativarLeitor}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    FBtBoletoQel = new QToolButton(this);
    FBtBoletoQel->setObjectName(QStringLiteral("BtBoletoQel"));
    FBtBoletoQel->setAutoRaise(true);
    FBtBoletoQel->setFocusPolicy(Qt::NoFocus);
    FBtBoletoQel->setCursor(Qt::PointingHandCursor);
    FBtBoletoQel->setToolTip(QStringLiteral("Baixar boletos"));
    FBtBoletoQel->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    FBtBoletoQel->setGeometry(20, 366, 36, 36);
    connect(FBtBoletoQel, &QToolButton::clicked, this, [this] {
        if (Ganchos().BtBoletoQelClick)
            Ganchos().BtBoletoQelClick(*this);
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
    FMostraEmpresa->view()->installEventFilter(this);

    auto criaConsulta = [this](const char *nome, const QStringList &sql) {
        auto *q = new db::SqlQuery(this);
        q->setObjectName(QString::fromLatin1(nome));
        q->setSql(sql);
        return q;
    };
    FCadUsua = criaConsulta(
        "CadUsua", {QStringLiteral("Select * from CadUsua"), QStringLiteral("Where Usuario = :PUsuario")});
    FEmpresa = criaConsulta("Empresa", {QStringLiteral("Select * from Empresa")});
    FParacad = criaConsulta("Paracad", {QStringLiteral("Select * from ParaCad")});
    FFiliais = criaConsulta(
        "Filiais", {QStringLiteral("Select * From Filiais where FilialAtiva = 'S' order by CodEmpresa")});
    FAcessos = criaConsulta("Acessos", {QStringLiteral("select * from Acessos where SistemaC = :PSistema")});
    FHoraServ =
        criaConsulta("HoraServ", {QStringLiteral("SELECT CAST('TODAY' AS DATE )DATASERVIDOR FROM EMPRESA")});

    FTempoOcioso1 = new TTempoOcioso(this);
    FTempoOcioso1->setObjectName(QStringLiteral("TempoOcioso1"));
    FTempoOcioso1->setTempoOcioso(0);
    FTempoOcioso1->setActive(false);
    FTempoOcioso1->setOnOcioso([this](QObject *) { TempoOcioso1Ocioso(); });

    FTimer1 = new QTimer(this);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    FTimer1->setInterval(150);
    FTimer1->setSingleShot(true);
    connect(FTimer1, &QTimer::timeout, this, &TTelaSenha::Timer1Timer);
}

// Creation, once per run.
void TTelaSenha::FormCreate()
{
    FModoRelogin = false;
    ConectaDataSets(this, P.CnQuorian);

    FEmpresa->open();
    EmpresaSistema = FEmpresa->fieldByName(QStringLiteral("Empresa")).asString();
    FLbEmpresa->setText(EmpresaSistema);

    FTentativas = 0;
    FQtdeLogins = 0;

    FDataMov->setText(dataServidor());

    FFiliais->open();
    preencheListaFiliais();
    FAcessos->paramByName(QStringLiteral("PSistema")).setAsString(CodSistema);
    FAcessos->open();
    FParacad->open();

    FLoginEfetuado = false;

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
    if (event->spontaneous())
        return;
    if (!FCentralizada) {
        FCentralizada = true;
        if (QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen())
            move(tela->geometry().center() - rect().center());
    }
    FormShow();
    // The activation work runs once the window is up, inside its own modal loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible())
                FormActivate();
        },
        Qt::QueuedConnection);
}

void TTelaSenha::FormShow()
{
    setWindowTitle(QStringLiteral("Senha Inicial"));
    if (Ganchos().IniciaLeitorBiometrico)
        Ganchos().IniciaLeitorBiometrico(*this);
    FTimer1->start();
}

// The activation work: at every showing and after each message of a failed check.
void TTelaSenha::FormActivate()
{
    FAcessos->close();
    FAcessos->paramByName(QStringLiteral("PSistema")).setAsString(CodSistema);
    FAcessos->open();
    FImgSistema->setVisible(true);
    if (FEncerrando)
        return;
    if (Ganchos().TriggersDesativados && Ganchos().TriggersDesativados(*this)) {
        PEncerraSistema();
        return;
    }
    if (!FModoRelogin)
        PLiberaCampos();
}

void TTelaSenha::Timer1Timer()
{
    FTimer1->stop();
    FFiliais->close();
    FFiliais->open();
    preencheListaFiliais();
    const bool comFiliais = !FFiliais->isEmpty();
    if (!comFiliais || !FModoRelogin) {
        for (QWidget *w : std::initializer_list<QWidget *>{FLbFilial, FCodEmpresa, FMostraEmpresa}) {
            w->setEnabled(comFiliais);
            w->setVisible(comFiliais);
        }
        if (!comFiliais)
            FCodEmpresa->setText(QStringLiteral("00"));
        CodEmpresaLogada = QStringLiteral("00");
    }
    for (QWidget *w : std::initializer_list<QWidget *>{FLbEmpresa, FLbDataMov, FDataMov, FLbUsuario, FUsuario,
                                                       FLbSenha, FSenha, FBtOk, FBtCancelar})
        w->setVisible(true);
    PAplicaFilialLocal();
    if (FUsuario->isEnabled())
        FUsuario->setFocus();
    QCoreApplication::processEvents();
}

void TTelaSenha::done(int r)
{
    const bool visivel = isVisible();
    FTimer1->stop();
    QDialog::done(r);
    if (visivel && Ganchos().FechaLeitorBiometrico)
        Ganchos().FechaLeitorBiometrico(*this);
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
    event->ignore();
}

void TTelaSenha::keyPressEvent(QKeyEvent *event)
{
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
        if (FKeyPreview && FormKeyDown(watched, tecla))
            return true;
        // CodEmpresaKeyPress: digits, backspace and "." only.
        if (watched == FCodEmpresa && !tecla->text().isEmpty()) {
            const QChar c = tecla->text().at(0);
            if (c.isPrint() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.'))
                return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        if (FKeyPreview && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            FUltimaTecla = 0;
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (watched == FImage1) {
                Image1Click();
                return true;
            }
            if (watched == FLblInformacoes) {
                if (Ganchos().lblinformacoesClick)
                    Ganchos().lblinformacoesClick(*this);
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
    FUltimaTecla = event->key();
    const bool naLista = watched == FMostraEmpresa->view();
    const bool listaAberta = FMostraEmpresa->view()->isVisible();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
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
        if (naLista || listaAberta)
            return false;
        focusNextPrevChild(false);
        return true;
    case Qt::Key_F2:
        if (!FBtReativarLeitor->isHidden()) {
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

// Enter moves to the next control; leaving a field with Enter checks it. A button takes Enter as a press.
void TTelaSenha::teclaEnter(QWidget *atual)
{
    if (auto *botao = qobject_cast<QAbstractButton *>(atual)) {
        botao->click();
        return;
    }
    focusNextPrevChild(true);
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

void TTelaSenha::preencheListaFiliais()
{
    const QSignalBlocker bloqueio(FMostraEmpresa);
    FMostraEmpresa->clear();
    if (FFiliais->isActive()) {
        for (FFiliais->first(); !FFiliais->eof(); FFiliais->next())
            FMostraEmpresa->addItem(FFiliais->fieldByName(QStringLiteral("NomeEmpresa")).asString(),
                                    FFiliais->fieldByName(QStringLiteral("CodEmpresa")).asString());
        FFiliais->first();
    }
    FMostraEmpresa->setCurrentIndex(FMostraEmpresa->findData(FCodEmpresa->text()));
}

void TTelaSenha::selecionaFilialNaLista(const QString &codigo)
{
    FMostraEmpresa->setCurrentIndex(codigo.isEmpty() ? -1 : FMostraEmpresa->findData(codigo));
}

void TTelaSenha::MostraEmpresaDropDown()
{
    if (FCodEmpresa->text().isEmpty() && FMostraEmpresa->currentIndex() < 0 && FMostraEmpresa->count() > 0)
        FMostraEmpresa->setCurrentIndex(0);
}

void TTelaSenha::MostraEmpresaCloseUp()
{
    if (FUltimaTecla == Qt::Key_Return || FUltimaTecla == Qt::Key_Enter || FUltimaTecla == Qt::Key_Escape)
        return;
    if (focusWidget() == FMostraEmpresa)
        focusNextPrevChild(true);
}

// --- messages -----------------------------------------------------------------------------------

void TTelaSenha::falha(const QString &texto, msg::Tipo tipo)
{
    msg::dialogo(texto, tipo);
    if (isVisible() && !FEncerrando)
        FormActivate();
}

void TTelaSenha::foca(QWidget *controle)
{
    if (controle->isEnabled() && !controle->isHidden())
        controle->setFocus();
}

// --- field checks -------------------------------------------------------------------------------

bool TTelaSenha::usuarioMestre() const
{
    const QString usuario = FUsuario->text().trimmed();
    return usuario == QLatin1String("MESTRE") || usuario == QLatin1String("ADMIN");
}

bool TTelaSenha::UsuarioExit2()
{
    if (FUsuario->isEnabled()) {
        if (FUsuario->text().trimmed().isEmpty()) {
            falha(QStringLiteral("O usuário não pode ficar em branco!"));
            foca(FUsuario);
            return false;
        }
        FCadUsua->close();
        FCadUsua->paramByName(QStringLiteral("PUsuario")).setAsString(FUsuario->text());
        FCadUsua->open();
        if (FCadUsua->isEmpty()) {
            falha(QStringLiteral("Usuário inválido."));
            foca(FUsuario);
            return false;
        }
        FPodeMexerData.clear();
        if (const db::Field *pode = FCadUsua->findField(QStringLiteral("PodeMexerData"))) {
            FPodeMexerData = pode->asString().left(1);
            const QString filial = FCadUsua->fieldByName(QStringLiteral("CodEmpresa")).asString();
            if (!filial.trimmed().isEmpty()) {
                // The user is bound to that branch.
                FCodEmpresa->setText(filial);
                FCodEmpresa->setEnabled(false);
                FMostraEmpresa->setEnabled(false);
            } else {
                FCodEmpresa->setEnabled(true);
                aplicaAbrirComboFiliais();
            }
        }
        PDefineDataMovimento();
        FDataMov->setEnabled(usuarioMestre() || FPodeMexerData == QLatin1String("S"));
    }
    PAplicaFilialLocal();
    return true;
}

// The movement date: users who may not change it get the server's date of this moment.
void TTelaSenha::PDefineDataMovimento()
{
    const QString pode = FCadUsua->fieldByName(QStringLiteral("PodeMexerData")).asString().left(1);
    if (!usuarioMestre() && pode != QLatin1String("S"))
        FDataMov->setText(dataServidor());
    DataMovimento = textoDataMov();
}

// The server's date of this moment.
QString TTelaSenha::dataServidor()
{
    FHoraServ->close();
    FHoraServ->open();
    return FHoraServ->fieldByName(QStringLiteral("DATASERVIDOR")).asDateTime().date().toString(kFormatoData);
}

// The date box as typed, with a blank where no digit was typed.
QString TTelaSenha::textoDataMov() const
{
    return FDataMov->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
}

bool TTelaSenha::DataMovExit2()
{
    if (!FDataMov->isEnabled())
        return true;
    const QString texto = textoDataMov();
    const QDate data = leData(CompletaData(texto));
    if (data.isValid()) {
        FDataMov->setText(data.toString(kFormatoData));
        return true;
    }
    if (texto != kMascaraVazia) {
        falha(QStringLiteral("Data de movimento inválida!"));
        FDataMov->clear();
        foca(FDataMov);
    } else {
        falha(QStringLiteral("Data de movimento não pode ficar em branco!"));
        foca(FDataMov);
    }
    return false;
}

bool TTelaSenha::CodEmpresaExit2()
{
    if (!FCodEmpresa->isEnabled() || FCodEmpresa->isHidden())
        return true;
    QString codigo = FCodEmpresa->text();
    if (!codigo.trimmed().isEmpty()) {
        codigo = ZerosEsquerda(codigo, 2);
        FCodEmpresa->setText(codigo);
        if (!FFiliais->locate(QStringLiteral("CodEmpresa"), codigo)) {
            falha(QStringLiteral("Código de filial inválido."));
            foca(FCodEmpresa);
            FCodEmpresa->clear();
            return false;
        }
    }
    if (FFiliais->isEmpty() || !codigo.isEmpty() || focusWidget() == FMostraEmpresa)
        return true;
    falha(QStringLiteral("Filial não pode ficar em branco."));
    FCodEmpresa->clear();
    foca(FCodEmpresa);
    return false;
}

// The computer's installation may be bound to one branch.
void TTelaSenha::PAplicaFilialLocal()
{
    if (!ExisteCampo(P.CnQuorian, QStringLiteral("PARACAD"), QStringLiteral("ACESSOFILIALLOCAL")))
        return;
    db::SqlQuery q(P.CnQuorian);
    q.setSql(QStringLiteral("SELECT PARACAD.ACESSOFILIALLOCAL, PARACAD.FILIALLOCAL FROM PARACAD "));
    q.open();
    const QString local = q.fieldByName(QStringLiteral("FILIALLOCAL")).asString().trimmed();
    if (q.fieldByName(QStringLiteral("ACESSOFILIALLOCAL")).asInteger() == 1 && !local.isEmpty()) {
        FCodEmpresa->setText(local);
        FCodEmpresa->setEnabled(false);
        selecionaFilialNaLista(local);
        FMostraEmpresa->setEnabled(false);
    }
}

// PARACAD.AbrirComboFiliais "S" opens the branch list; any other value leaves the local branch rule.
void TTelaSenha::aplicaAbrirComboFiliais()
{
    if (const db::Field *abrir = FParacad->findField(QStringLiteral("AbrirComboFiliais"))) {
        if (abrir->asString() == QLatin1String("S"))
            FMostraEmpresa->setEnabled(true);
        else
            PAplicaFilialLocal();
    }
}

void TTelaSenha::PLiberaCampos()
{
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
    FKeyPreview = habilitados;
    for (QWidget *w : std::initializer_list<QWidget *>{FUsuario, FSenha, FDataMov, FCodEmpresa,
                                                       FMostraEmpresa, FBtOk, FBtReativarLeitor, FBtCancelar})
        w->setEnabled(habilitados);
}

// --- buttons ------------------------------------------------------------------------------------

void TTelaSenha::BtOkClick()
{
    if (!VerificaVersaoBanco::Verifica(*P.CnQuorian)) {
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
        FBtOk->setEnabled(false);
        PEfetuaLogin();
    }
    if (FEncerrando)
        return;
    PAplicaFilialLocal();
    if (Ganchos().IdentidadeBanco)
        Ganchos().IdentidadeBanco(*this);
    if (!FEncerrando && Ganchos().RelatorioVersao)
        Ganchos().RelatorioVersao(*this);
}

void TTelaSenha::Image1Click()
{
    if (!UsuarioExit2())
        return;
    if (FUsuario->text().trimmed() == QLatin1String("ADMIN")) {
        FUsuario->setFocus();
        return;
    }
    const QString armazenada =
        DecodificaCodigos(FCadUsua->fieldByName(QStringLiteral("Senha")).asString(), 8).trimmed();
    if (armazenada != FSenha->text()) {
        falha(QStringLiteral("Senha inválida!"));
        foca(FSenha);
        return;
    }
    if (Ganchos().TrocaSenha)
        Ganchos().TrocaSenha(*this);
}

void TTelaSenha::BtReativarLeitorClick()
{
    if (Ganchos().ReativaLeitorBiometrico)
        Ganchos().ReativaLeitorBiometrico(*this);
}

void TTelaSenha::PDigitalCapturada(const QString &Usuario, const QString &SenhaArmazenada)
{
    // In re-login mode the rows read are those of the previous user: nobody else gets in on them.
    if (FModoRelogin && Usuario.trimmed() != FUsuario->text().trimmed()) {
        falha(QStringLiteral("Permissão não concedida."));
        return;
    }
    FUsuario->setText(Usuario);
    FSenha->setText(DecodificaCodigos(SenhaArmazenada, 8).trimmed());
    PEfetuaLogin();
}

// --- login core ---------------------------------------------------------------------------------

bool TTelaSenha::PContaTentativa()
{
    ++FTentativas;
    if (FTentativas >= 5) {
        QApplication::beep();
        msg::dialogo(QStringLiteral("Você não tem permissão para usar o sistema!"), msg::Tipo::Alerta);
        PEncerraSistema();
        return true;
    }
    PAplicaFilialLocal();
    return false;
}

// Counts a failed attempt of the login core: false when it was the fifth (the program ends); otherwise
// the beep, before the failure's own message.
bool TTelaSenha::contaFalha()
{
    if (PContaTentativa())
        return false;
    QApplication::beep();
    return true;
}

// After a failure's message: the user and password boxes, or only the password box, emptied and focused.
void TTelaSenha::recomecaEm(QLineEdit *caixa)
{
    if (caixa == FUsuario)
        FUsuario->clear();
    FSenha->clear();
    foca(caixa);
}

void TTelaSenha::PEncerraSistema()
{
    if (FEncerrando)
        return;
    FEncerrando = true;
    done(QDialog::Rejected);
    if (Ganchos().EncerraAplicacao)
        Ganchos().EncerraAplicacao();
    else
        QCoreApplication::exit(0);
}

void TTelaSenha::PEfetuaLogin()
{
    if (!UsuarioExit2() || !DataMovExit2() || !CodEmpresaExit2())
        return;

    if (P.BtSenhaIni)
        P.BtSenhaIni->setEnabled(true);
    if (TabelaAcessos)
        TabelaAcessos->emptyDataSet();

    if (FCadUsua->isEmpty()) {
        if (contaFalha()) {
            falha(QStringLiteral("Usuário inválido!"));
            recomecaEm(FUsuario);
        }
        return;
    }

    // The stored password is decoded only to be compared.
    const QString armazenada =
        DecodificaCodigos(FCadUsua->fieldByName(QStringLiteral("Senha")).asString(), 8).trimmed();
    if (armazenada != FSenha->text().trimmed()) {
        if (contaFalha()) {
            falha(QStringLiteral("Senha inválida!"));
            recomecaEm(FSenha);
        }
        return;
    }

    const QString tituloInformacao = QStringLiteral("Informação! ");
    if (const db::Field *ativo = FCadUsua->findField(QStringLiteral("Ativo"))) {
        if (ativo->asString() == QLatin1String("N")) {
            if (contaFalha()) {
                msg::caixa(QStringLiteral("Usuário desativado!"), tituloInformacao, msg::Icone::Informacao);
                recomecaEm(FUsuario);
            }
            return;
        }
    } else {
        msg::caixa(QStringLiteral(
                       "Atualize a base de dados!\rO campo ativo do cadastro de usuários não foi criado!"),
                   tituloInformacao, msg::Icone::Informacao);
    }

    FUsuario->setText(FUsuario->text().trimmed());
    UsuarioLogado = FUsuario->text();

    if (FCodEmpresa->text().isEmpty()) {
        falha(QStringLiteral("Filial não pode ficar em branco."));
        foca(FCodEmpresa);
        return;
    }
    CodEmpresaLogada = FCodEmpresa->text();
    if (!FFiliais->locate(QStringLiteral("CodEmpresa"), CodEmpresaLogada)) {
        falha(QStringLiteral("Código de filial inválido."), msg::Tipo::Informacao);
        FCodEmpresa->clear();
        foca(FCodEmpresa);
        return;
    }
    // Filiais stays on the logged branch's row.

    if (Ganchos().AtualizacaoEmAndamento && Ganchos().AtualizacaoEmAndamento(*this)) {
        PEncerraSistema();
        return;
    }

    PDefineDataMovimento();

    const QString codCliente = Configuracao::instancia().codigoCliente();
    try {
        PConfiguraSessao(codCliente);
        if (FEncerrando)
            return;
        if (P.FormActivate)
            P.FormActivate();
    } catch (const std::exception &e) {
        if (FEncerrando)
            return;
        falha(QStringLiteral("Foram identificados problemas ao iniciar o sistema.\rProblema: ") +
              rtl::Exception::messageOf(e) + QLatin1Char('\r') +
              QStringLiteral("Atualizar a base de dados pode solucionar o problema."));
    }
    if (FEncerrando)
        return;

    // The session object and the module links.
    TSessao *sessao = TSessao::getInstancia();
    sessao->setFilialLogada(CodEmpresaLogada);
    sessao->setEmpresa(EmpresaSistema);
    const QDate data = leData(DataMovimento);
    sessao->setDataSessao(QDateTime(data.isValid() ? data : QDate::currentDate(), QTime(0, 0)));
    sessao->setUsuarioLogado(UsuarioLogado);
    sessao->setSistema(CodSistema);
    sessao->setVersao(VersaoSistema);
    if (Ganchos().VerificaAlertaFiscal)
        Ganchos().VerificaAlertaFiscal(*this, FCodEmpresa->text().trimmed());
    for (const ModuloSistema &m : ModulosSistema())
        sessao->Links.setLigado(QString::fromLatin1(m.codigo), *m.ativo);
    sessao->setCodCliente(CodCliente);

    if (Ganchos().TratamentoOffline)
        Ganchos().TratamentoOffline(*this);
    PAplicaFilialLocal();
    POrdenaMenus();
    ++FQtdeLogins;
    for (const auto &passo :
         {Ganchos().AlteraContexto, Ganchos().AtualizaArquivosNFe, Ganchos().VerificaCodigoBeneficio}) {
        if (FEncerrando)
            return;
        if (passo)
            passo(*this);
    }
}
