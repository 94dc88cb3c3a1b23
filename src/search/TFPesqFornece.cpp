/*
 * Drives the supplier search window. The constructor builds the controls, takes the result and
 * configuration queries from its PesquisaFornecedor, shows four default columns, and then swaps in
 * the configured columns when there are any. A search passes the combo index, the "Contendo"
 * switch and the typed text to PesquisaFornecedor::Pesquisa. Every close goes through done, which
 * hands back the current row as the choice only when FUltimaTecla is VK_RETURN. The key handling
 * sets FUltimaTecla, and key releases and grid focus reset it. FFechando stops all further event
 * work once closing has begun. After each of its own message boxes, aposDialogo runs the
 * activation again.
 */
#include "search/TFPesqFornece.h"

#include "framework/Configuracao.h"
#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/funcoes.h"
#include "framework/widgets/EdicaoMaiuscula.h"
#include "platform/db/SqlQuery.h"
#include "search/GradeDados.h"
#include "search/JanelaPesquisa.h"
#include "search/TFConfPesq.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace JanelaPesquisa;

namespace
{

// These titled columns stay in place until PMontaSqlFornecedor gets a non-empty configured list.
void colunasPadrao(GradeDados *grade)
{
    grade->limpaColunas();
    grade->adicionaColuna(QStringLiteral("NOME")).titulo = QStringLiteral("Nome");
    grade->adicionaColuna(QStringLiteral("NOMEFANTASIA")).titulo = QStringLiteral("Nome Fantasia");
    grade->adicionaColuna(QStringLiteral("CODFORNEC")).titulo = QStringLiteral("Código");
    grade->adicionaColuna(QStringLiteral("CGCCPF")).titulo = QStringLiteral("CGC/CPF");
    grade->atualizaColunas();
}

} // namespace

TFPesqFornece::TFPesqFornece(db::ConnectionBase *DbQuorian, db::Connection *CnQuorian, QWidget *parent)
    : QDialog(parent), FDbQuorian(DbQuorian), FCnQuorian(CnQuorian),
      FPesquisa(new PesquisaFornecedor(DbQuorian, CnQuorian, this))
{
    setObjectName(QStringLiteral("FPesqFornece"));
    setWindowTitle(QStringLiteral("Pesquisa de Fornecedores"));
    criaControles();
    // The size is fixed, and the window is centred on the available area of its screen.
    setFixedSize(713, 293);
    if (QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());

    Fornece = FPesquisa->Fornece();
    ConfPesquisa = FPesquisa->ConfPesquisa();
    GridPesquisa->setDataSet(Fornece);
    colunasPadrao(GridPesquisa);

    // "Contendo" starts checked only when the configured company filter is non-empty and equals
    // EmpresaSistema; otherwise "Iniciado por" stays checked.
    const QString contendo = Configuracao::instancia().empresaFiltroContendo();
    if (!contendo.isEmpty() && EmpresaSistema == contendo)
        rbContendo->setChecked(true);
    PMontaSqlFornecedor();
    // Passes the window's events to filtraEvento, where keys and focus decide what FUltimaTecla
    // holds.
    registraJanela(this, [this](QObject *destino, QEvent *evento) { return filtraEvento(destino, evento); });
}

void TFPesqFornece::criaControles()
{
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 0);

    auto *topo = new QHBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Pesquisar:"), this);
    Texto = new QLineEdit(this);
    Texto->setObjectName(QStringLiteral("Texto"));
    EdicaoMaiuscula(Texto);
    rotulo->setBuddy(Texto);
    cbTipoPesq = new QComboBox(this);
    cbTipoPesq->setObjectName(QStringLiteral("cbTipoPesq"));
    cbTipoPesq->addItems({QStringLiteral("Nome Fornecedor"), QStringLiteral("Nome Fantasia"),
                          QStringLiteral("CPF/CNPJ Fornecedor")});
    rgTipoFiltro = new QGroupBox(QStringLiteral("Tipo de filtro"), this);
    rgTipoFiltro->setObjectName(QStringLiteral("rgTipoFiltro"));
    rbIniciadoPor = new QRadioButton(QStringLiteral("&Iniciado por"), rgTipoFiltro);
    rbContendo = new QRadioButton(QStringLiteral("&Contendo"), rgTipoFiltro);
    rbIniciadoPor->setChecked(true);
    auto *filtro = new QHBoxLayout(rgTipoFiltro);
    filtro->addWidget(rbIniciadoPor);
    filtro->addWidget(rbContendo);
    topo->addWidget(rotulo);
    topo->addWidget(Texto, 1);
    topo->addWidget(cbTipoPesq);
    topo->addWidget(rgTipoFiltro);
    principal->addLayout(topo);

    GridPesquisa = new GradeDados(this);
    GridPesquisa->setObjectName(QStringLiteral("GridPesquisa"));
    GridPesquisa->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu = new QMenu(this);
    ConfigurarPesquisa = PopupMenu->addAction(QStringLiteral("Configurar Pesquisa"));
    // Wrapping the handler in protegido shows any error in a box and then runs the activation
    // again.
    connect(ConfigurarPesquisa, &QAction::triggered, this,
            [this] { protegido([this] { ConfigurarPesquisaClick(); }); });
    connect(GridPesquisa, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(GridPesquisa->viewport()->mapToGlobal(p)); });
    // A double-click picks a row only while a result is open. VK_RETURN is what makes done treat
    // the close as a choice.
    connect(GridPesquisa, &QAbstractItemView::doubleClicked, this, [this] {
        if (!Fornece->isActive())
            return;
        FUltimaTecla = VK_RETURN;
        FechaComEscolha();
    });
    principal->addWidget(GridPesquisa, 1);

    auto *botoes = new QHBoxLayout;
    btPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BitBtn1 = new QPushButton(QStringLiteral("&Sair"), this);
    // With auto-default off, a focused button never becomes the dialog's default, so Enter stays
    // with teclaPressionada.
    for (QPushButton *b : {btPesquisar, btLimpar, BitBtn1}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    // The stretch at position 0 pushes the three buttons to the right edge.
    botoes->insertStretch(0, 1);
    connect(btPesquisar, &QPushButton::clicked, this, [this] { protegido([this] { btPesquisarClick(); }); });
    connect(btLimpar, &QPushButton::clicked, this, [this] { btLimparClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    principal->addLayout(botoes);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    principal->addWidget(StatusBar1);
}

void TFPesqFornece::PMontaSqlFornecedor()
{
    const QStringList colunas = FPesquisa->MontaSqlFornecedor();
    if (colunas.isEmpty())
        return; // the grid keeps its columns
    // The configured field names become the columns in their stored order, and the default titles
    // are dropped.
    GridPesquisa->limpaColunas();
    for (const QString &nome : colunas)
        GridPesquisa->adicionaColuna(nome);
    GridPesquisa->atualizaColunas();
}

void TFPesqFornece::btPesquisarClick()
{
    // Clears the last key so the search itself is never read as a pick when the window later
    // closes.
    FUltimaTecla = 0;
    // On a hit, the widths follow the texts and the focus moves to the grid. On a miss, an alert
    // appears, the activation runs again and the text is cleared.
    if (FPesquisa->Pesquisa(cbTipoPesq->currentIndex(), rbContendo->isChecked(), Texto->text())) {
        GridPesquisa->ajustaLargurasAosTextos();
        FocaSePuder(GridPesquisa);
        return;
    }
    msg::dialogo(QStringLiteral("Não existem fornecedores cadastrados com essas iniciais."),
                 msg::Tipo::Alerta);
    aposDialogo();
    Texto->clear();
    FocaSePuder(Texto);
}

void TFPesqFornece::btLimparClick()
{
    FPesquisa->Limpa();
    Texto->clear();
    FocaSePuder(Texto);
}

void TFPesqFornece::BitBtn1Click()
{
    FUltimaTecla = 0;
    reject();
}

void TFPesqFornece::ConfigurarPesquisaClick()
{
    // Without permission, only the alert is shown and the columns stay as they are.
    if (!FPesquisa->PodeConfigurar()) {
        msg::dialogo(QStringLiteral("Você não tem acesso a configuração dos campos de pesquisa."),
                     msg::Tipo::Alerta);
        aposDialogo();
        return;
    }
    // TFConfPesq edits the row under this key, so it has to be set before Executa. The columns are
    // then rebuilt from the saved result.
    TabelaPesquisa = QStringLiteral("COMBOFORNECE");
    TFConfPesq::Executa(FDbQuorian, FCnQuorian);
    aposDialogo();
    PMontaSqlFornecedor();
}

void TFPesqFornece::FechaComEscolha()
{
    // Closing goes through reject, so the result code is the same with or without a choice; done
    // reads VK_RETURN and hands back the row.
    FUltimaTecla = VK_RETURN;
    reject();
}

void TFPesqFornece::done(int r)
{
    // Guards against a second done, for example from events raised while the first one is tearing
    // down.
    if (FFechando)
        return;
    std::optional<PesquisaFornecedor::Fornecedor> escolhido;
    if (FUltimaTecla == VK_RETURN) {
        escolhido = FPesquisa->Atual();
        // With no current row, the window stays open: the key is reset, the box is shown and the
        // activation repeats.
        if (!escolhido) {
            FUltimaTecla = 0;
            msg::caixa(QStringLiteral("Nenhum fornecedor foi selecionado!"), QStringLiteral("Atenção! "),
                       msg::Icone::Alerta);
            aposDialogo();
            return;
        }
    }
    // A close without Enter hands back an empty optional, which means no supplier was chosen.
    PesquisaFornecedor::Devolve(escolhido);
    // The flag is set before the clean-up, so the event filter and showEvent ignore whatever the
    // clean-up and the close set off. deleteLater then frees the window.
    FFechando = true;
    FPesquisa->Limpa();
    encerraJanela();
    QDialog::done(r);
    deleteLater();
}

// The activation work runs when the window is shown and after its own dialogs and message boxes, not
// whenever the window becomes active again: coming back from another window keeps the typed text.
void TFPesqFornece::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from the window system, leave the typed text alone.
    if (!event->spontaneous() && !FFechando)
        FormActivate();
}

void TFPesqFornece::aposDialogo()
{
    // Runs only while the window is visible and not closing.
    if (!FFechando && isVisible())
        FormActivate();
}

bool TFPesqFornece::protegido(const std::function<void()> &Tratador)
{
    // Returns true when the handler finished without an error.
    if (ErroNaoTratado::protegido(Tratador))
        return true;
    aposDialogo();
    return false;
}

void TFPesqFornece::FormActivate()
{
    Texto->clear();
    FocaSePuder(Texto);
    FUltimaTecla = 0;
}

bool TFPesqFornece::filtraEvento(QObject *watched, QEvent *event)
{
    if (FFechando)
        return false;
    // When AlvoDaTecla names a target, the event is taken as a key press and handled there.
    if (QWidget *alvo = AlvoDaTecla(this, watched, event))
        return teclaPressionada(alvo, static_cast<QKeyEvent *>(event));
    switch (event->type()) {
    case QEvent::KeyRelease:
        // Releasing a key on the focused control ends its effect, so a later close does not count
        // as a choice.
        if (watched == FocoEm(this))
            FUltimaTecla = 0;
        break;
    case QEvent::FocusIn:
        // Focus arriving in the grid by mouse or tab starts with no key recorded.
        if (watched == GridPesquisa)
            FUltimaTecla = 0;
        break;
    default:
        break;
    }
    return false;
}

bool TFPesqFornece::teclaPressionada(QWidget *alvo, QKeyEvent *event)
{
    FUltimaTecla = CodigoTecla(event);
    // Enter picks in the grid, searches from the text field or the filter radios, and moves the
    // focus forward anywhere else. Each case consumes the key.
    if (FUltimaTecla == VK_RETURN) {
        if (alvo == GridPesquisa) {
            FechaComEscolha();
        } else if (alvo == Texto || rgTipoFiltro->isAncestorOf(alvo)) {
            protegido([this] { btPesquisarClick(); });
        } else {
            FocaProximo(this, true);
        }
        return true;
    }
    if (FUltimaTecla == VK_ESCAPE) {
        // The first Escape clears the text and the result; an Escape with nothing left closes the
        // window without a choice.
        if (!Texto->text().isEmpty() || Fornece->isActive()) {
            btLimparClick();
        } else {
            FUltimaTecla = 0;
            reject();
        }
        return true;
    }
    return false;
}
