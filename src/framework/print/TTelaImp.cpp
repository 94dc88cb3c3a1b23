/*
 * Runs the modal print-choice dialog. The user prints, previews, cancels or opens the print
 * settings, and in the expanded part picks a file to save to or a saved file to print, plus a page
 * list. The print and preview buttons store "I" or "V" in OpcaoImpressao and publish Escolhas()
 * through ResultadoImpressao before closing; any other close leaves "C". Keys and focus changes
 * arrive through an application-wide event filter, and leaving an edit box is handled on a
 * zero-delay timer once the focus has moved. FIgnoraEventos, set through Liga, marks changes the
 * code makes itself, so the control handlers then neither move the focus nor untick boxes.
 */
#include "framework/print/TTelaImp.h"

#include "framework/Mensagens.h"
#include "framework/TeclasWindows.h"
#include "framework/funcoes.h"
#include "framework/print/JanelaImpressao.h"
#include "framework/print/TConfigImp.h"
#include "framework/print/TDadosConfigImp.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Trim.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Points at the first dialog created while none is registered, and goes back to null when that
// dialog is destroyed.
TTelaImp *TelaImp = nullptr;

namespace
{

// Shared by every dialog; when set, escolhe calls it instead of showing a file dialog.
TTelaImp::TEscolheArquivo gEscolheArquivo;

// The picture of the "&Arquivo/Pag(s)" button: 0 for the collapsed dialog, 1 for the expanded one.
QIcon imagemArqPag(const QWidget *w, int indice)
{
    return w->style()->standardIcon(indice == 0 ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp);
}

void alerta(const QString &texto)
{
    msg::dialogo(texto, msg::Tipo::Alerta);
}

// Sets a flag for the lifetime of the object and puts its old value back.
class Liga
{
public:
    // Nested objects unwind in order: a Liga made while the flag is already true restores true,
    // and only the outermost one puts back false.
    Liga(bool &flag, bool valor) : m_flag(flag), m_antes(flag) { m_flag = valor; }
    ~Liga() { m_flag = m_antes; }
    Liga(const Liga &) = delete;
    Liga &operator=(const Liga &) = delete;

private:
    bool &m_flag;
    bool m_antes;
};

} // namespace

TTelaImp::TTelaImp(const TAmbienteImpressao &Ambiente, QWidget *parent) : QDialog(parent), FAmbiente(Ambiente)
{
    // Only the first dialog registers; a second dialog made while the first still exists leaves
    // TelaImp as it is.
    if (!TelaImp)
        TelaImp = this;
    setObjectName(QStringLiteral("TelaImp"));
    setWindowTitle(QStringLiteral("Você Deseja?"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    criaControles();

    // FormCreate.
    OpcaoImpressao = QStringLiteral("C");
    FPaginasIniciais.clear();
    FOpcaoMenu.clear();
    FBloqueiaConfiguracao = false;
    ajustaTamanho();
    // The filter sees events for every object in the application, and filtraEvento narrows them to
    // this dialog. The destructor drops it first, so it stops calling in before the dialog is torn
    // down.
    FTeclas = std::make_unique<FiltroAplicacao::Inscricao>(
        this, [this](QObject *destino, QEvent *evento) { return filtraEvento(destino, evento); });
}

TTelaImp::~TTelaImp()
{
    FTeclas.reset();
    if (TelaImp == this)
        TelaImp = nullptr;
}

void TTelaImp::setEscolheArquivo(TEscolheArquivo Escolhe)
{
    // Replaces the hook for every dialog, including ones already open.
    gEscolheArquivo = std::move(Escolhe);
}

void TTelaImp::criaControles()
{
    // Two parts stacked with no margins: FTopo is always shown, FFundo only when expanded.
    // ajustaTamanho sizes the window from both.
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // The buttons and the picture: all the collapsed dialog shows.
    FTopo = new QWidget(this);
    auto *topo = new QHBoxLayout(FTopo);
    auto *coluna = new QVBoxLayout;
    auto botao = [this, coluna](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, FTopo);
        b->setObjectName(QLatin1String(nome));
        // Not auto-default, so Return is never taken by a button; FormKeyDown turns it into a move
        // to the next control.
        b->setAutoDefault(false);
        coluna->addWidget(b);
        return b;
    };
    BtImprimir = botao("BtImprimir", QStringLiteral("&Imprimir"));
    BtConfigurar = botao("BtConfigurar", QStringLiteral("C&onfigurar"));
    BtVisualizar = botao("BtVisualizar", QStringLiteral("&Visualizar"));
    BtArqPag = botao("BtArqPag", QStringLiteral("&Arquivo/Pag(s)"));
    BtCancelar = botao("BtCancelar", QStringLiteral("&Cancelar"));
    BtArqPag->setIcon(imagemArqPag(this, 0));
    coluna->addStretch();
    topo->addLayout(coluna);
    Shape1 = new QFrame(FTopo);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    auto *moldura = new QVBoxLayout(Shape1);
    Image1 = new QLabel(Shape1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(64));
    moldura->addWidget(Image1);
    topo->addWidget(Shape1, 1);
    raiz->addWidget(FTopo);

    // The file and page choices of the expanded dialog.
    FFundo = new QWidget(this);
    auto *fundo = new QVBoxLayout(FFundo);
    GroupBox2 = new QGroupBox(QStringLiteral("Arquivo"), FFundo);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *arquivo = new QGridLayout(GroupBox2);
    // Each file choice takes two grid rows: the checkbox and its caption at linha, the edit and
    // its "..." button at linha + 1. That is why the two calls use rows 0 and 2.
    auto linhaArquivo = [this, arquivo](int linha, const char *nomeCaixa, const char *nomeRotulo,
                                        const QString &texto, const char *nomeEdit, const char *nomeBotao,
                                        QCheckBox *&caixa, QLabel *&rotulo, QLineEdit *&edit,
                                        QToolButton *&procura) {
        caixa = new QCheckBox(GroupBox2);
        caixa->setObjectName(QLatin1String(nomeCaixa));
        rotulo = new QLabel(texto, GroupBox2);
        rotulo->setObjectName(QLatin1String(nomeRotulo));
        // The caption's mnemonic focuses the checkbox; a mouse click on the caption becomes a
        // toggle in filtraEvento.
        rotulo->setBuddy(caixa);
        auto *cabeca = new QHBoxLayout;
        cabeca->addWidget(caixa);
        cabeca->addWidget(rotulo, 1);
        arquivo->addLayout(cabeca, linha, 0, 1, 2);
        edit = new QLineEdit(GroupBox2);
        edit->setObjectName(QLatin1String(nomeEdit));
        arquivo->addWidget(edit, linha + 1, 0);
        procura = new QToolButton(GroupBox2);
        procura->setObjectName(QLatin1String(nomeBotao));
        procura->setText(QStringLiteral("..."));
        arquivo->addWidget(procura, linha + 1, 1);
    };
    linhaArquivo(0, "cbSalvarArq", "Label2", QStringLiteral("&Salvar Arquivo p/ imprimir posteriormente"),
                 "edSalvarArq", "btMostrarArq1", cbSalvarArq, Label2, edSalvarArq, btMostrarArq1);
    linhaArquivo(2, "cbImprimirArq", "Label3", QStringLiteral("Im&primir um Arquivo já salvo"),
                 "edImprimirArq", "btMostrarArq2", cbImprimirArq, Label3, edImprimirArq, btMostrarArq2);
    fundo->addWidget(GroupBox2);

    GroupBox1 = new QGroupBox(QStringLiteral("Intervalo de Páginas"), FFundo);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *paginas = new QGridLayout(GroupBox1);
    pgTodas = new QRadioButton(QStringLiteral("&Todas"), GroupBox1);
    pgTodas->setObjectName(QStringLiteral("pgTodas"));
    paginas->addWidget(pgTodas, 0, 0);
    pgPaginas = new QRadioButton(QStringLiteral("Pá&ginas:"), GroupBox1);
    pgPaginas->setObjectName(QStringLiteral("pgPaginas"));
    paginas->addWidget(pgPaginas, 1, 0);
    edPaginas = new QLineEdit(GroupBox1);
    edPaginas->setObjectName(QStringLiteral("edPaginas"));
    paginas->addWidget(edPaginas, 1, 1);
    Label1 =
        new QLabel(QStringLiteral("Separe com ponto-e-vírgula os números e/ou intervalos de páginas a serem "
                                  "impressos.  Ex.: 1;3;5-12;4"),
                   GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    paginas->addWidget(Label1, 2, 0, 1, 2);
    pgTodas->setChecked(true);
    fundo->addWidget(GroupBox1);
    raiz->addWidget(FFundo);

    connect(BtImprimir, &QPushButton::clicked, this, &TTelaImp::BtImprimirClick);
    connect(BtVisualizar, &QPushButton::clicked, this, &TTelaImp::BtVisualizarClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TTelaImp::BtCancelarClick);
    connect(BtConfigurar, &QPushButton::clicked, this, &TTelaImp::BtConfigurarClick);
    connect(BtArqPag, &QPushButton::clicked, this, &TTelaImp::BtArqPagClick);
    // Both radios emit toggled on every change; reacting only to the one being checked runs a
    // single handler per change.
    connect(pgTodas, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado)
            pgTodasClick();
    });
    connect(pgPaginas, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado)
            pgPaginasClick();
    });
    connect(edPaginas, &QLineEdit::textChanged, this, &TTelaImp::edPaginasChange);
    // Both checkboxes share one handler that is told which box changed, so ticks made by code also
    // run it.
    connect(cbSalvarArq, &QCheckBox::toggled, this, [this] { cbSalvarArqClick(cbSalvarArq); });
    connect(cbImprimirArq, &QCheckBox::toggled, this, [this] { cbSalvarArqClick(cbImprimirArq); });
    connect(btMostrarArq1, &QToolButton::clicked, this, &TTelaImp::btMostrarArq1Click);
    connect(btMostrarArq2, &QToolButton::clicked, this, &TTelaImp::btMostrarArq2Click);
    connect(edSalvarArq, &QLineEdit::textChanged, this, &TTelaImp::edSalvarArqChange);
    connect(edImprimirArq, &QLineEdit::textChanged, this, &TTelaImp::edImprimirArqChange);
}

// Collapsed: the buttons and the picture only; expanded: the file and page choices below them.
void TTelaImp::ajustaTamanho()
{
    // The width accounts for the expanded part even when collapsed, so expanding changes only the
    // height. When FExpandido is set, the height is the larger of AlturaExpandida and the top
    // part's height plus the file and page part's.
    const int largura = std::max({Largura, FTopo->sizeHint().width(), FFundo->sizeHint().width()});
    const int alturaTopo = std::max(AlturaRecolhida, FTopo->sizeHint().height());
    int altura = alturaTopo;
    if (FExpandido) {
        const int fundo =
            FFundo->hasHeightForWidth() ? FFundo->heightForWidth(largura) : FFundo->sizeHint().height();
        altura = std::max(AlturaExpandida, alturaTopo + fundo);
    }
    FFundo->setVisible(FExpandido);
    // A fixed size: the user cannot resize, and each ArqPag toggle recomputes it.
    setFixedSize(largura, altura);
}

// --- showing, activation, closing ---------------------------------------------------------------

void TTelaImp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimized, keeps the choices already made.
    if (event->spontaneous())
        return;
    FormShow();
    impressao::CentraNaTela(this);
    // FormActivate runs once the show has finished; the guard skips it if the dialog was closed
    // first.
    QTimer::singleShot(0, this, [this] {
        if (FExibindo && isVisible())
            FormActivate();
    });
}

void TTelaImp::FormShow()
{
    // Resetting the controls fires their handlers; with events ignored, those handlers move the
    // focus neither to edPaginas nor to a file box.
    const Liga ignora(FIgnoraEventos, true);
    // Cleared so that FormClose can recognise a close with no button and set "C".
    OpcaoImpressao.clear();
    FExibindo = true;
    FExpandido = false;
    ajustaTamanho();
    BtArqPag->setIcon(imagemArqPag(this, 0));
    cbSalvarArq->setChecked(false);
    cbImprimirArq->setChecked(false);
    edSalvarArq->clear();
    edImprimirArq->clear();
    pgTodas->setChecked(true);
    // Cleared before the initial text is set, so textChanged fires even when the box already held
    // that text. edPaginasChange then picks the radio: pgPaginas for a given page list, pgTodas
    // for none.
    edPaginas->clear();
    edPaginas->setText(FPaginasIniciais);
    // The file boxes and their buttons stay disabled until EnabledArq enables them on a tick.
    for (QWidget *w : {static_cast<QWidget *>(edSalvarArq), static_cast<QWidget *>(edImprimirArq),
                       static_cast<QWidget *>(btMostrarArq1), static_cast<QWidget *>(btMostrarArq2)})
        w->setEnabled(false);
}

void TTelaImp::FormActivate()
{
    if (!FExibindo)
        return;
    BtImprimir->setEnabled(true);
    BtVisualizar->setEnabled(true);
    BtCancelar->setEnabled(true);
    // FBloqueiaConfiguracao locks both the settings button and the file and page part.
    BtConfigurar->setEnabled(!FBloqueiaConfiguracao);
    BtArqPag->setEnabled(!FBloqueiaConfiguracao);

    // The report key is at most 8 characters long. With none given, the first 8 characters of the
    // active window's object name are used.
    FOpcaoMenu = FOpcaoMenu.left(8);
    if (FOpcaoMenu.isEmpty() && FAmbiente.JanelaAtiva)
        if (QWidget *ativa = FAmbiente.JanelaAtiva())
            FOpcaoMenu = ativa->objectName().left(8);
    // Without a settings query there is nothing to look up, and no message appears.
    if (!FAmbiente.RelatorP)
        return;
    try {
        // Missing settings only produce an informative message, and the dialog stays usable. Any
        // error from the lookup is shown and not raised further.
        if (!TDadosConfigImp::Procura(*FAmbiente.RelatorP, FAmbiente.RlPadrao, FAmbiente.DbQuorian,
                                      FOpcaoMenu))
            msg::dialogo(
                QStringLiteral("Relatório não configurado.\rClique no botão CONFIGURAR para configurá-lo."),
                msg::Tipo::Informacao);
    } catch (const std::exception &e) {
        msg::dialogo(rtl::Exception::messageOf(e), msg::Tipo::Erro);
    }
}

void TTelaImp::done(int r)
{
    // Every way of closing passes here (accept, reject, Escape and the title bar's close), so
    // FormClose always runs after the dialog has closed.
    QDialog::done(r);
    FormClose();
}

void TTelaImp::FormClose()
{
    // A close with no choice counts as cancel.
    if (OpcaoImpressao.isEmpty())
        OpcaoImpressao = QStringLiteral("C");
    // The initial pages and the report key are dropped, so the next showing starts without them.
    FPaginasIniciais.clear();
    FOpcaoMenu.clear();
    FExibindo = false;
    // The focus goes back to the program's main window.
    if (FAmbiente.JanelaPrincipal)
        FAmbiente.JanelaPrincipal->activateWindow();
}

// --- buttons ------------------------------------------------------------------------------------

void TTelaImp::fechaCom(const QString &Opcao)
{
    // The wait cursor is restored by seta's destructor, also when PPropriedadesImp throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Seta {
        ~Seta() { QApplication::restoreOverrideCursor(); }
    } seta;
    OpcaoImpressao = Opcao;
    PPropriedadesImp();
}

void TTelaImp::BtImprimirClick()
{
    fechaCom(QStringLiteral("I"));
    // Cleared before accept, so leaving an edit box as the dialog closes neither queues nor runs
    // its check.
    FExibindo = false;
    accept();
}

void TTelaImp::BtVisualizarClick()
{
    fechaCom(QStringLiteral("V"));
    FExibindo = false;
    accept();
}

void TTelaImp::BtCancelarClick()
{
    // Cancel publishes nothing; only print and preview go through PPropriedadesImp.
    OpcaoImpressao = QStringLiteral("C");
    FExibindo = false;
    reject();
}

void TTelaImp::BtConfigurarClick()
{
    // A settings dialog is made only when ConfigImp is null. The QPointer turns null if that
    // dialog is deleted while it runs.
    if (!ConfigImp)
        new TConfigImp(FAmbiente);
    QPointer<TConfigImp> configuracao = ConfigImp;
    configuracao->exec();
    // Repeats the lookup afterwards, so a report configured just now no longer brings up the "not
    // configured" message.
    if (FExibindo && isVisible())
        FormActivate();
}

void TTelaImp::BtArqPagClick()
{
    // The icon points down when collapsed and up when expanded; opening sends the focus to the
    // save checkbox.
    FExpandido = !FExpandido;
    BtArqPag->setIcon(imagemArqPag(this, FExpandido ? 1 : 0));
    ajustaTamanho();
    if (FExpandido)
        impressao::FocaSePuder(cbSalvarArq);
}

void TTelaImp::PPropriedadesImp()
{
    // Reads the controls through Escolhas, turns them into a result with ResultadoImpressao and
    // hands that result to PublicaResultado.
    PublicaResultado(ResultadoImpressao(Escolhas()));
}

TEscolhasImpressao TTelaImp::Escolhas() const
{
    TEscolhasImpressao e;
    e.Todas = pgTodas->isChecked();
    e.Paginas = pgPaginas->isChecked();
    e.TextoPaginas = edPaginas->text();
    e.Salvar = cbSalvarArq->isChecked();
    e.ArquivoSalvar = edSalvarArq->text();
    e.ImprimirSalvo = cbImprimirArq->isChecked();
    e.ArquivoImprimir = edImprimirArq->text();
    return e;
}

// --- page choice --------------------------------------------------------------------------------

void TTelaImp::pgTodasClick()
{
    // Clearing edPaginas fires edPaginasChange, which leaves pgTodas checked.
    if (!pgPaginas->isChecked())
        edPaginas->clear();
}

void TTelaImp::pgPaginasClick()
{
    // The focus moves only on a user's choice, not while FormShow or EnabledArq are setting
    // controls.
    if (pgPaginas->isChecked() && !FIgnoraEventos)
        impressao::FocaSePuder(edPaginas);
}

void TTelaImp::edPaginasChange()
{
    // The text drives the radios: typing checks pgPaginas and emptying the box checks pgTodas, so
    // the box and the radios never disagree.
    if (edPaginas->text().isEmpty())
        pgTodas->setChecked(true);
    else
        pgPaginas->setChecked(true);
}

void TTelaImp::edPaginasClick()
{
    // Called on a mouse press in the box, so clicking it selects page ranges before anything is
    // typed.
    pgPaginas->setChecked(true);
}

void TTelaImp::edPaginasExit(QWidget *Destino)
{
    // Runs on a zero-delay timer after the focus has left; returns at once if the dialog was
    // closed meanwhile.
    if (!FExibindo || !isVisible())
        return;
    // Destino is where the focus went. Moving to pgTodas skips the check, because checking pgTodas
    // clears the box anyway through pgTodasClick. Invalid text is cleared, which checks pgTodas,
    // and the focus goes back to the box.
    if (!edPaginas->text().isEmpty() && Destino != pgTodas) {
        if (!PaginasValidas(edPaginas->text())) {
            alerta(QStringLiteral("Intervalo de páginas inválido!"));
            edPaginas->clear();
            impressao::FocaSePuder(edPaginas);
        }
    } else if (edPaginas->text().isEmpty()) {
        pgTodas->setChecked(true);
    }
}

// --- file choice --------------------------------------------------------------------------------

QCheckBox *TTelaImp::outraCaixa(QCheckBox *caixa) const
{
    // The two file choices mirror each other: in these helpers, any box other than cbSalvarArq is
    // treated as cbImprimirArq.
    return caixa == cbSalvarArq ? cbImprimirArq : cbSalvarArq;
}

QLineEdit *TTelaImp::editDe(QCheckBox *caixa) const
{
    return caixa == cbSalvarArq ? edSalvarArq : edImprimirArq;
}

QToolButton *TTelaImp::botaoDe(QCheckBox *caixa) const
{
    return caixa == cbSalvarArq ? btMostrarArq1 : btMostrarArq2;
}

// Example: ticking cbSalvarArq enables edSalvarArq and btMostrarArq1, unticks cbImprimirArq and
// clears edImprimirArq, so only one file choice is active at a time. The other pair's enabled
// state changes only when this box's edit already has text.
void TTelaImp::EnabledArq(QCheckBox *Sender)
{
    QCheckBox *outra = outraCaixa(Sender);
    QLineEdit *edit = editDe(Sender);
    const bool marcada = Sender->isChecked();
    edit->setEnabled(marcada);
    botaoDe(Sender)->setEnabled(marcada);
    if (!edit->text().isEmpty()) {
        editDe(outra)->setEnabled(!marcada);
        botaoDe(outra)->setEnabled(!marcada);
    }
    if (marcada) {
        // With events ignored, unticking the other box runs its own EnabledArq without moving the
        // focus or clearing this edit.
        const Liga ignora(FIgnoraEventos, true);
        outra->setChecked(false);
        editDe(outra)->clear();
    }
    // After a user's tick the focus goes to the edit, and an edit that cannot take the focus is
    // emptied.
    if (!FIgnoraEventos && !impressao::FocaSePuder(edit))
        edit->clear();
}

void TTelaImp::cbSalvarArqClick(QCheckBox *Sender)
{
    EnabledArq(Sender);
}

void TTelaImp::Label2Click()
{
    cbSalvarArq->toggle();
}

void TTelaImp::Label3Click()
{
    cbImprimirArq->toggle();
}

void TTelaImp::mudaArquivo(QCheckBox *caixa)
{
    {
        const Liga ignora(FIgnoraEventos, true);
        EnabledArq(caixa);
    }
    if (!editDe(caixa)->text().isEmpty())
        caixa->setChecked(true);
    else if (!FIgnoraEventos)
        caixa->setChecked(false);
}

void TTelaImp::edSalvarArqChange()
{
    mudaArquivo(cbSalvarArq);
}

void TTelaImp::edImprimirArqChange()
{
    mudaArquivo(cbImprimirArq);
}

QString TTelaImp::escolhe(bool salvar)
{
    // Returns the chosen path, or an empty string when the dialog is cancelled; when the hook is
    // set, it answers instead.
    if (gEscolheArquivo)
        return gEscolheArquivo(this, salvar);
    QFileDialog dialogo(this, salvar
                                  ? QStringLiteral("Indique o local e digite o nome do arquivo a ser salvo.")
                                  : QStringLiteral("Selecione o arquivo que deve ser impresso."));
    dialogo.setNameFilter(QStringLiteral("*.txt (*.txt)"));
    dialogo.setDefaultSuffix(QStringLiteral("txt"));
    dialogo.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialogo.setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The save dialog itself asks nothing: the dialog's own check asks before replacing a file.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    return dialogo.selectedFiles().first();
}

void TTelaImp::btMostrarArq1Click()
{
    const QString nome = escolhe(true);
    if (nome.isEmpty())
        return;
    // Setting the text runs edSalvarArqChange, which ticks cbSalvarArq. The check is skipped while
    // the edit has the focus, because leaving the edit runs the same check through saiDoArquivo.
    edSalvarArq->setText(nome);
    if (!edSalvarArq->hasFocus() && !FValidaArquivo(edSalvarArq->text(), QLatin1Char('S'))) {
        edSalvarArq->clear();
        impressao::FocaSePuder(edSalvarArq);
    }
}

void TTelaImp::btMostrarArq2Click()
{
    const QString nome = escolhe(false);
    if (nome.isEmpty())
        return;
    edImprimirArq->setText(nome);
    // A rejected name is cleared, and the focus goes back to the box.
    if (!FValidaArquivo(edImprimirArq->text(), QLatin1Char('I'))) {
        edImprimirArq->clear();
        impressao::FocaSePuder(edImprimirArq);
    }
}

void TTelaImp::saiDoArquivo(QCheckBox *caixa, QChar tipo, quint16 tecla)
{
    // Queued when the focus left; does nothing once the dialog is closed or hidden.
    if (!FExibindo || !isVisible())
        return;
    QLineEdit *edit = editDe(caixa);
    if (!FValidaArquivo(edit->text(), tipo)) {
        edit->clear();
        impressao::FocaSePuder(edit);
    }
    // Blanks at both ends are removed, and a box left empty means no file was chosen.
    edit->setText(rtl::trim(edit->text()));
    if (!edit->text().isEmpty())
        return;
    // Example: Enter in an empty save box records vk::RETURN in FormKeyDown, which moves the
    // focus, and the queued exit sees that key and opens the file browser. Leaving the box empty
    // any other way unticks the checkbox and disables the box.
    if (tecla == vk::RETURN) {
        if (caixa == cbSalvarArq)
            btMostrarArq1Click();
        else
            btMostrarArq2Click();
    } else {
        caixa->setChecked(false);
        EnabledArq(caixa);
    }
}

void TTelaImp::edSalvarArqExit(quint16 Tecla)
{
    saiDoArquivo(cbSalvarArq, QLatin1Char('S'), Tecla);
}

void TTelaImp::edImprimirArqExit(quint16 Tecla)
{
    saiDoArquivo(cbImprimirArq, QLatin1Char('I'), Tecla);
}

bool TTelaImp::FValidaArquivo(const QString &Nome, QChar Tipo)
{
    // VerificaArquivo decides the outcome; this method shows the matching message and reports
    // whether the name may stay.
    const TArquivoVerificado v = VerificaArquivo(Nome, Tipo);
    QLineEdit *edit = Tipo == QLatin1Char('S') ? edSalvarArq : edImprimirArq;
    switch (v.Resultado) {
    case TVerificacaoArquivo::Aceito:
        return true;
    // The corrected name is put in the box and kept.
    case TVerificacaoArquivo::ExtensaoTrocada:
        alerta(QStringLiteral("Os Arquivos devem ser do Tipo Texto (.txt)!"));
        edit->setText(v.Nome);
        impressao::FocaSePuder(edit);
        return true;
    case TVerificacaoArquivo::PastaInexistente:
        alerta(QStringLiteral("Nome de arquivo inválido!\rVerifique se o caminho informado existe."));
        return false;
    case TVerificacaoArquivo::JaExiste:
        // Either answer keeps the name accepted: Yes sends the focus to pgTodas, and No empties
        // the save box.
        if (msg::dialogo(QStringLiteral("Arquivo já existente. Deseja substituí-lo ?"),
                         msg::Tipo::Confirmacao, msg::Sim | msg::Nao) == msg::Sim)
            impressao::FocaSePuder(pgTodas);
        else
            edSalvarArq->clear();
        return true;
    case TVerificacaoArquivo::NaoExiste:
        alerta(QStringLiteral("Este arquivo não existe no diretório atual!"));
        return false;
    }
    // Reached only for a result outside the cases listed above.
    return false;
}

// --- keys and focus -----------------------------------------------------------------------------

bool TTelaImp::filtraEvento(QObject *watched, QEvent *event)
{
    // Key events of this window: presses go to FormKeyDown, and a release that is not a repeat
    // resets FUltimaTecla. So the saved key is the one held when the focus left a box.
    if (impressao::TeclaDaJanela(this, watched, event)) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress)
            return FormKeyDown(tecla);
        if (!tecla->isAutoRepeat())
            FUltimaTecla = 0;
        return false;
    }
    if (impressao::SaidaDoUsuario(event) && FExibindo) {
        // The focus target is read now, as a QPointer that turns null if that widget is deleted.
        // The check runs on the next pass of the event loop.
        if (watched == edPaginas) {
            QPointer<QWidget> destino = QApplication::focusWidget();
            QTimer::singleShot(0, this, [this, destino] { edPaginasExit(destino); });
        } else if ((watched == edSalvarArq || watched == edImprimirArq) &&
                   static_cast<QWidget *>(watched)->isEnabled()) {
            // A box that loses the focus because it was disabled was not left by the user.
            const quint16 tecla = FUltimaTecla;
            // The key is copied now, since a key release before the timer fires resets
            // FUltimaTecla.
            QTimer::singleShot(0, this, [this, watched, tecla] {
                if (watched == edSalvarArq)
                    edSalvarArqExit(tecla);
                else
                    edImprimirArqExit(tecla);
            });
        }
    }
    // A mouse release on a caption toggles its checkbox; disabled captions are ignored.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label2 && Label2->isEnabled())
            Label2Click();
        else if (watched == Label3 && Label3->isEnabled())
            Label3Click();
    } else if (event->type() == QEvent::MouseButtonPress && watched == edPaginas && edPaginas->isEnabled()) {
        edPaginasClick();
    }
    // These events are never consumed, so the controls still get them.
    return false;
}

bool TTelaImp::FormKeyDown(QKeyEvent *event)
{
    // Saved for every key before the switch, so saiDoArquivo can tell an exit by Enter from an
    // exit by Tab or a mouse click.
    FUltimaTecla = vk::codigo(event);
    switch (event->key()) {
    case Qt::Key_Escape:
        // click() runs BtCancelarClick just as pressing the button would.
        BtCancelar->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: // also on a button: Space presses it
        // Enter and Return act as Tab, and the event is consumed so no button sees it.
        focusNextPrevChild(true);
        return true;
    default:
        // Other keys go on to their target.
        return false;
    }
}
