/*
 * Implements the "Configurar Impressão" dialog, building its controls in code. Values and
 * MostraValores convert between the controls and a TValoresConfigImp, and the data object
 * TDadosConfigImp works only on those values. When the dialog is shown it loads the report's row.
 * OK either writes the values to the database or hands them to this run only, then reloads. An
 * application-wide filter sees the dialog's keys first: Enter and Up move the focus, and Esc
 * closes an open list or cancels the dialog.
 */
#include "framework/print/TConfigImp.h"

#include "framework/Mensagens.h"
#include "framework/TeclasWindows.h"
#include "framework/print/JanelaImpressao.h"
#include "framework/print/TTelaImp.h"
#include "framework/widgets/TNumEdit.h"
#include "platform/rtl/Exception.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// Set by each constructor, and cleared by the destructor only while it still points at that
// instance.
TConfigImp *ConfigImp = nullptr;

namespace
{

const QString TituloPainel = QStringLiteral("Opcões de Impressão para o : ");

void mostraErro(const std::exception &e)
{
    msg::dialogo(rtl::Exception::messageOf(e), msg::Tipo::Erro);
}

} // namespace

TConfigImp::TConfigImp(const TAmbienteImpressao &Ambiente, QWidget *parent)
    : QDialog(parent), FAmbiente(Ambiente),
      FDados(std::make_unique<TDadosConfigImp>(Ambiente.CnQuorian, Ambiente.DbQuorian, Ambiente.RelatorP))
{
    ConfigImp = this;
    setObjectName(QStringLiteral("ConfigImp"));
    // Closing the dialog destroys it, so no caller may keep the pointer after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Configurar Impressão"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    criaControles();
    // The combo boxes' list views are stored so the filter can recognise events sent to an open
    // list, which is a separate window.
    FListaImpressoras = MostraImpressoras->view();
    FListaPortas = MostraPorta->view();
    // The subscription passes every application event to filtraEvento while it exists. The
    // destructor drops it first, so the filter stops before the rest of the dialog is torn down.
    FTeclas = std::make_unique<FiltroAplicacao::Inscricao>(
        this, [this](QObject *destino, QEvent *evento) { return filtraEvento(destino, evento); });
}

TConfigImp::~TConfigImp()
{
    FTeclas.reset();
    if (ConfigImp == this)
        ConfigImp = nullptr;
}

void TConfigImp::criaControles()
{
    auto *raiz = new QVBoxLayout(this);
    // The dialog takes exactly its layout's size and cannot be resized.
    raiz->setSizeConstraint(QLayout::SetFixedSize);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette cores = Panel1->palette();
    cores.setColor(QPalette::Window, QColor(128, 0, 0));
    cores.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(cores);
    QFont negrito = Panel1->font();
    negrito.setBold(true);
    Panel1->setFont(negrito);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setMargin(6);
    raiz->addWidget(Panel1);

    auto *grade = new QGridLayout;
    auto rotulo = [this, grade](int linha, const QString &texto, QWidget *controle) {
        auto *l = new QLabel(texto, this);
        l->setBuddy(controle);
        grade->addWidget(l, linha, 0);
        grade->addWidget(controle, linha, 1);
    };
    MostraImpressoras = new QComboBox(this);
    MostraImpressoras->setObjectName(QStringLiteral("MostraImpressoras"));
    // Item order follows ListaImpressoras, because Valores stores only the index.
    for (const TOpcaoImpressao &o : ListaImpressoras())
        MostraImpressoras->addItem(o.Legenda);
    MostraImpressoras->setMaxVisibleItems(9);
    rotulo(0, QStringLiteral("Impressora"), MostraImpressoras);
    MostraPorta = new QComboBox(this);
    MostraPorta->setObjectName(QStringLiteral("MostraPorta"));
    // The user can type a port that is not listed. NoInsert keeps typed text out of the list, and
    // with no completer the typing is not auto-filled.
    MostraPorta->setEditable(true);
    MostraPorta->setInsertPolicy(QComboBox::NoInsert);
    MostraPorta->setCompleter(nullptr);
    for (const TOpcaoImpressao &o : ListaPortas())
        MostraPorta->addItem(o.Legenda);
    // Every port is visible at once, so the list never scrolls.
    MostraPorta->setMaxVisibleItems(int(ListaPortas().size()));
    // No port is chosen at start, so the text is empty until a row is loaded.
    MostraPorta->setCurrentIndex(-1);
    rotulo(1, QStringLiteral("Porta"), MostraPorta);

    auto numero = [this](const char *nome) {
        auto *n = new TNumEdit(this);
        n->setObjectName(QLatin1String(nome));
        n->setDecimals(0);
        n->setShowSeparator(true);
        n->setAlignment(Qt::AlignRight);
        n->setMaxLength(9); // an INTEGER column
        // The minimum width fits the widest separator-formatted 9-digit value, plus a margin.
        n->setMinimumWidth(n->fontMetrics().horizontalAdvance(QStringLiteral("999.999.999")) + 16);
        // Any edit of the three numbers enables CheckLocal, except while MostraValores is filling
        // them.
        connect(n, &QLineEdit::textChanged, this, &TConfigImp::NumeroChange);
        return n;
    };
    Linhas = numero("Linhas");
    rotulo(2, QStringLiteral("Número de Linhas .............................."), Linhas);
    Cabecalho = numero("Cabecalho");
    Cabecalho->setToolTip(QStringLiteral("Em número de linhas"));
    rotulo(3, QStringLiteral("Margem Superior ................................"), Cabecalho);
    Rodape = numero("Rodape");
    Rodape->setToolTip(QStringLiteral("Em número de linhas"));
    rotulo(4, QStringLiteral("Margem Inferior .................................."), Rodape);
    raiz->addLayout(grade);

    auto *meio = new QHBoxLayout;
    auto *marcas = new QVBoxLayout;
    auto marca = [this, marcas](const char *nome, const QString &texto) {
        auto *c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nome));
        marcas->addWidget(c);
        return c;
    };
    CheckNegrito = marca("CheckNegrito", QStringLiteral("Negrito"));
    CheckExpandido = marca("CheckExpandido", QStringLiteral("Expandido"));
    Check8Linhas = marca("Check8Linhas", QStringLiteral("8 Linhas Por Polegada"));
    ChkImpWindows = marca("ChkImpWindows", QStringLiteral("Impressão Windows"));
    ckImprimePaisagem = marca("ckImprimePaisagem", QStringLiteral("Impressão em Paisagem"));
    marcas->addStretch();
    meio->addLayout(marcas);
    RGCompressao = new QGroupBox(QStringLiteral("Compressão"), this);
    RGCompressao->setObjectName(QStringLiteral("RGCompressao"));
    auto *opcoes = new QVBoxLayout(RGCompressao);
    // Radio buttons with the same parent are mutually exclusive. Index i matches
    // ListaCompressoes()[i], and the first one is the default.
    for (int i = 0; i < 4; ++i) {
        Compressoes[i] = new QRadioButton(ListaCompressoes()[i].Legenda, RGCompressao);
        opcoes->addWidget(Compressoes[i]);
    }
    Compressoes[0]->setChecked(true);
    meio->addWidget(RGCompressao);
    raiz->addLayout(meio);

    auto *gravacao = new QHBoxLayout;
    CheckPadrao = new QCheckBox(QStringLiteral("Salva Alterações Como Padrão"), this);
    CheckPadrao->setObjectName(QStringLiteral("CheckPadrao"));
    gravacao->addWidget(CheckPadrao);
    CheckLocal = new QCheckBox(QStringLiteral("Configuração Local"), this);
    CheckLocal->setObjectName(QStringLiteral("CheckLocal"));
    gravacao->addWidget(CheckLocal);
    raiz->addLayout(gravacao);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto botao = [this, botoes](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // Enter never presses a button. FormKeyDown uses it to move the focus instead.
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    BtOK = botao("BtOK", QStringLiteral("&OK"));
    BtCancelar = botao("BtCancelar", QStringLiteral("&Cancelar"));
    BtPadrao = botao("BtPadrao", QStringLiteral("&Restaura Padrão"));
    raiz->addLayout(botoes);
    connect(BtOK, &QPushButton::clicked, this, &TConfigImp::BtOKClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TConfigImp::BtCancelarClick);
    connect(BtPadrao, &QPushButton::clicked, this, &TConfigImp::BtPadraoClick);
}

QString TConfigImp::OpcaoMenu() const
{
    // With no print-choice dialog open, the report key is empty.
    return TelaImp ? TelaImp->OpcaoMenu() : QString();
}

TValoresConfigImp TConfigImp::Valores() const
{
    TValoresConfigImp v;
    // TNumEdit holds a double, which is rounded half away from zero: 9.5 gives 10.
    v.Linhas = int(std::lround(Linhas->Value()));
    v.Cabecalho = int(std::lround(Cabecalho->Value()));
    v.Rodape = int(std::lround(Rodape->Value()));
    v.IndiceImpressora = MostraImpressoras->currentIndex();
    v.IndicePorta = MostraPorta->currentIndex();
    v.TextoPorta = MostraPorta->currentText();
    // Stays -1 when no radio button is checked.
    v.IndiceCompressao = -1;
    for (int i = 0; i < 4; ++i)
        if (Compressoes[i]->isChecked())
            v.IndiceCompressao = i;
    v.Negrito = CheckNegrito->isChecked();
    v.Expandido = CheckExpandido->isChecked();
    v.OitoLinhas = Check8Linhas->isChecked();
    v.ImpWindows = ChkImpWindows->isChecked();
    v.Paisagem = ckImprimePaisagem->isChecked();
    v.Padrao = CheckPadrao->isChecked();
    v.Local = CheckLocal->isChecked();
    // Whether CheckLocal is enabled travels with the values, so a load can set it.
    v.LocalHabilitado = CheckLocal->isEnabled();
    return v;
}

void TConfigImp::MostraValores(const TValoresConfigImp &Valores)
{
    // The previous flag is restored rather than cleared, so a nested fill keeps NumeroChange quiet
    // until the outer fill ends.
    const bool mostrando = FMostrando;
    FMostrando = true;
    Linhas->setValue(Valores.Linhas);
    Cabecalho->setValue(Valores.Cabecalho);
    Rodape->setValue(Valores.Rodape);
    MostraImpressoras->setCurrentIndex(Valores.IndiceImpressora);
    MostraPorta->setCurrentIndex(Valores.IndicePorta);
    // Setting the edit text after the index lets a typed, unlisted port be shown.
    MostraPorta->setEditText(Valores.TextoPorta);
    // An index outside 0..3 leaves whichever radio button was checked before.
    if (Valores.IndiceCompressao >= 0 && Valores.IndiceCompressao < 4)
        Compressoes[Valores.IndiceCompressao]->setChecked(true);
    CheckNegrito->setChecked(Valores.Negrito);
    CheckExpandido->setChecked(Valores.Expandido);
    Check8Linhas->setChecked(Valores.OitoLinhas);
    ChkImpWindows->setChecked(Valores.ImpWindows);
    ckImprimePaisagem->setChecked(Valores.Paisagem);
    CheckPadrao->setChecked(Valores.Padrao);
    CheckLocal->setChecked(Valores.Local);
    CheckLocal->setEnabled(Valores.LocalHabilitado);
    FMostrando = mostrando;
}

void TConfigImp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events sent by the window system, such as restoring a minimised window, skip loading
    // and centring. Only the program's own show loads the row.
    if (event->spontaneous())
        return;
    impressao::CentraNaTela(this);
    FormActivate();
    MostraImpressoras->setFocus(Qt::OtherFocusReason);
}

void TConfigImp::FormActivate()
{
    try {
        // A load failure is reported, and the panel title is still set below.
        FDados->AbrePadroes();
        PCarregaDados();
    } catch (const std::exception &e) {
        mostraErro(e);
    }
    // The title names the main window's active child window. The row's ConfigLocal is added unless
    // it is the shared default row.
    QWidget *ativa = FAmbiente.JanelaAtiva ? FAmbiente.JanelaAtiva() : nullptr;
    QString titulo = TituloPainel + (ativa ? ativa->windowTitle() : QString());
    if (!FConfigLocal.isEmpty() && FConfigLocal != TDadosConfigImp::ConfigPadrao)
        titulo += QStringLiteral(" (") + FConfigLocal + QLatin1Char(')');
    Panel1->setText(titulo);
}

void TConfigImp::PCarregaDados()
{
    // Carrega starts from the current controls, fills the values from the report's row, and
    // returns that row's ConfigLocal.
    TValoresConfigImp v = Valores();
    FConfigLocal = FDados->Carrega(OpcaoMenu(), v);
    MostraValores(v);
    // The port box takes no more than its column holds.
    if (const int porta = FDados->TamanhoPorta(); porta > 0)
        MostraPorta->lineEdit()->setMaxLength(porta);
}

void TConfigImp::BtPadraoClick()
{
    try {
        TValoresConfigImp v = Valores();
        // The same round trip as loading: the controls go in, the restored values come back out
        // and are shown.
        FDados->RestauraPadrao(OpcaoMenu(), v);
        MostraValores(v);
    } catch (const std::exception &e) {
        mostraErro(e);
    }
}

bool TConfigImp::FValidaLinhas()
{
    // On failure the message gives 10 as the minimum, and the focus returns to Linhas if it can.
    if (TDadosConfigImp::LinhasValidas(int(std::lround(Linhas->Value()))))
        return true;
    msg::dialogo(QStringLiteral("A quantidade mínima permitida para o número de linhas é 10!"),
                 msg::Tipo::Informacao);
    impressao::FocaSePuder(Linhas);
    return false;
}

void TConfigImp::LinhasExit()
{
    // Lines are validated on exit only when the last key was Return.
    if (FTeclaPressionada == vk::RETURN)
        FValidaLinhas();
}

void TConfigImp::BtOKClick()
{
    if (!FValidaLinhas())
        return;
    // Writing to the database also clears the run's vector, so the stored row is what applies
    // afterwards. Otherwise the values go only to the vector, for this run.
    if (CheckPadrao->isChecked() || CheckLocal->isChecked()) {
        PGravaDados();
        PLimpaVetor();
    } else {
        PGravaVetor();
    }
    try {
        // The row is reloaded before accept, so FConfigLocal matches what was just written.
        PCarregaDados();
    } catch (const std::exception &e) {
        mostraErro(e);
    }
    accept();
}

void TConfigImp::BtCancelarClick()
{
    reject();
}

void TConfigImp::PGravaDados()
{
    try {
        FDados->Grava(OpcaoMenu(), Valores());
    } catch (const std::exception &e) {
        msg::dialogo(QStringLiteral("Ocorreu um erro durante a gravação dos dados:\r") +
                         rtl::Exception::messageOf(e),
                     msg::Tipo::Alerta);
    }
}

void TConfigImp::PGravaVetor()
{
    TDadosConfigImp::GravaVetor(Valores());
}

void TConfigImp::PLimpaVetor()
{
    TDadosConfigImp::LimpaVetor();
}

void TConfigImp::NumeroChange()
{
    if (!FMostrando)
        CheckLocal->setEnabled(true);
}

bool TConfigImp::filtraEvento(QObject *watched, QEvent *event)
{
    const bool naLista = watched == FListaImpressoras || watched == FListaPortas;
    // An open list would close itself on Esc before the key reaches it.
    if (naLista && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    // A key press for one of the dialog's controls goes to FormKeyDown, while key releases pass
    // through untouched.
    if (impressao::TeclaDaJanela(this, watched, event)) {
        if (event->type() == QEvent::KeyPress)
            return FormKeyDown(static_cast<QKeyEvent *>(event));
        return false;
    }
    // Leaving Linhas with Enter is validated on the next event-loop pass. This lets the focus
    // change finish before a message box opens and moves the focus back.
    if (watched == Linhas && impressao::SaidaDoUsuario(event) && FTeclaPressionada == vk::RETURN)
        QTimer::singleShot(0, this, [this] { FValidaLinhas(); });
    return false;
}

bool TConfigImp::FormKeyDown(QKeyEvent *event)
{
    // The last key is kept for LinhasExit and for the focus-out check in the filter.
    FTeclaPressionada = vk::codigo(event);
    QComboBox *listaAberta = FListaImpressoras->isVisible() ? MostraImpressoras
                             : FListaPortas->isVisible()    ? MostraPorta
                                                            : nullptr;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With a list open, Enter goes to the list so it picks the highlighted item.
        if (listaAberta)
            return false;
        focusNextPrevChild(true); // also on a button: Space presses it
        return true;
    case Qt::Key_Escape:
        if (listaAberta) {
            // Esc on an open list selects its first item, closes the list and refocuses the box.
            // It does not close the dialog.
            listaAberta->setCurrentIndex(0);
            listaAberta->hidePopup();
            listaAberta->setFocus(Qt::OtherFocusReason);
        } else {
            reject();
        }
        return true;
    case Qt::Key_Up:
        // With a list open, Up moves within the list. Otherwise it moves the focus to the previous
        // control.
        if (listaAberta)
            return false;
        focusNextPrevChild(false);
        return true;
    default:
        return false;
    }
}
