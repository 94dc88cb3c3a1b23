/*
 * Lets the user choose which fields of the search table are shown and in what order, the decimals
 * of value fields and whether products are limited to the active branch. The left list holds the
 * source's fields not yet chosen and the right list the chosen ones; buttons, double-clicks and
 * keys move fields between them, and the left list is always rebuilt as the source's fields minus
 * those on the right. A ConfiguracaoPesquisa owned by the dialog is opened in FormCreate, receives
 * the choice on Ok and is closed in done, after which the dialog deletes itself. Key and focus
 * events reach filtraEvento through the filter given to registraJanela; they enable the buttons of
 * the focused list and route Enter, Delete and the arrows. A 150 ms timer scrolls the warning
 * label, which is shown only for product tables.
 */
#include "search/TFConfPesq.h"

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/funcoes.h"
#include "framework/widgets/TNumEdit.h"
#include "search/JanelaPesquisa.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace JanelaPesquisa;

namespace
{

// The status bar shows one text or the other by the focused list; FormCreate widens the dialog to
// fit the longer of the two.
const char *const TextoIncluir = "P/ Incluir o campo tecle <ENTER> ou dê um duplo Click c/ mouse";
const char *const TextoRetirar = "P/ Retirar o campo tecle <ENTER> ou dê um duplo Click c/ mouse";

QToolButton *botaoPequeno(const QString &texto, const QString &dica, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setText(texto);
    b->setToolTip(dica);
    // As wide as its text needs (at least the design's 26 pixels), 24 pixels high.
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setMinimumHeight(24);
    return b;
}

} // namespace

// The configuration object is parented to the dialog, and the fields it reads are copied before
// the controls exist.
TFConfPesq::TFConfPesq(db::ConnectionBase *DbQuorian, db::Connection *CnQuorian, QWidget *parent)
    : QDialog(parent),
      FConfiguracao(new ConfiguracaoPesquisa(TabelaPesquisa.toString(), DbQuorian, CnQuorian, this))
{
    setObjectName(QStringLiteral("FConfPesq"));
    setWindowTitle(QStringLiteral("Configuração de Pesquisa"));
    ConfPesquisa = FConfiguracao->ConfPesquisa();
    CamposTabela = FConfiguracao->CamposTabela();
    ParaTlm = FConfiguracao->ParaTlm();
    ParaCad = FConfiguracao->ParaCad();

    // The controls must exist before FormCreate fills them from the opened configuration.
    criaControles();
    FormCreate();

    // Activation.
    LbTabela->setText(Tabela());
    StatusBar1->showMessage(QString::fromUtf8(TextoIncluir));
    registraJanela(this, [this](QObject *destino, QEvent *evento) { return filtraEvento(destino, evento); });
}

void TFConfPesq::Executa(db::ConnectionBase *DbQuorian, db::Connection *CnQuorian)
{
    // An open instance is reused; otherwise a new dialog without a parent is made, and done
    // deletes it after it closes.
    TFConfPesq *dialogo = instancia();
    if (!dialogo)
        dialogo = new TFConfPesq(DbQuorian, CnQuorian);
    dialogo->exec();
}

void TFConfPesq::criaControles()
{
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 0);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tabela........:"), this));
    LbTabela = new QLabel(this);
    LbTabela->setStyleSheet(QStringLiteral("color: blue"));
    topo->addWidget(LbTabela);
    topo->addStretch(1);
    lbObservacao = new QLabel(this);
    lbObservacao->setObjectName(QStringLiteral("lbObservacao"));
    lbObservacao->setFixedWidth(160);
    lbObservacao->setStyleSheet(QStringLiteral("color: red"));
    lbObservacao->setText(
        QStringLiteral("Atenção: Ao incluir campos que fazem integração com outras tabelas (Ex: Código do "
                       "Grupo) o sistema irá mostrar o código e a descrição ou nome do registro da outra "
                       "tabela.") +
        QString(23, QLatin1Char(' ')));
    lbObservacao->setVisible(false);
    topo->addWidget(lbObservacao);
    principal->addLayout(topo);

    auto *listas = new QGridLayout;
    listas->addWidget(new QLabel(QStringLiteral("Campos da Tabela"), this), 0, 0);
    listas->addWidget(new QLabel(QStringLiteral("Campos Selecionados"), this), 0, 2);
    ListaCamposTabela = new QListWidget(this);
    ListaCamposTabela->setObjectName(QStringLiteral("ListaCamposTabela"));
    ListaCamposSelecionados = new QListWidget(this);
    ListaCamposSelecionados->setObjectName(QStringLiteral("ListaCamposSelecionados"));
    listas->addWidget(ListaCamposTabela, 1, 0);
    listas->addWidget(ListaCamposSelecionados, 1, 2);
    auto *meio = new QVBoxLayout;
    Subir = botaoPequeno(QStringLiteral("▲"), QStringLiteral("Subir"), this);
    Descer = botaoPequeno(QStringLiteral("▼"), QStringLiteral("Descer"), this);
    LancarTodos = botaoPequeno(QStringLiteral(">>"), QStringLiteral("Lançar todos"), this);
    Lancar = botaoPequeno(QStringLiteral(">"), QStringLiteral("Lançar"), this);
    Voltar = botaoPequeno(QStringLiteral("<"), QStringLiteral("Voltar"), this);
    VoltarTodos = botaoPequeno(QStringLiteral("<<"), QStringLiteral("Voltar todos"), this);
    for (QToolButton *b : {Subir, Descer, LancarTodos, Lancar, Voltar, VoltarTodos})
        meio->addWidget(b);
    meio->addStretch(1);
    // Only the inclusion buttons start enabled; focoNaLista swaps the two sets as focus moves
    // between the lists.
    for (QToolButton *b : {Subir, Descer, Voltar, VoltarTodos})
        b->setEnabled(false);
    listas->addLayout(meio, 1, 1);
    principal->addLayout(listas, 1);

    auto *decimais = new QHBoxLayout;
    decimais->addWidget(new QLabel(QStringLiteral("Decimais nos campos de valor"), this));
    Decimais = new TNumEdit(this);
    Decimais->setObjectName(QStringLiteral("Decimais"));
    Decimais->setDecimals(0);
    Decimais->setAlignment(Qt::AlignRight);
    Decimais->setFixedWidth(50);
    decimais->addWidget(Decimais);
    decimais->addStretch(1);
    principal->addLayout(decimais);

    CkSomenteFilialAtiva = new QCheckBox(QStringLiteral("Mostrar Produtos Somente da Filial Ativa"), this);
    principal->addWidget(CkSomenteFilialAtiva);

    auto *ordem = new QGroupBox(QStringLiteral("Campos em ordem"), this);
    rbOrdemCriacao = new QRadioButton(QStringLiteral("de criação"), ordem);
    rbOrdemAlfabetica = new QRadioButton(QStringLiteral("alfabetica"), ordem);
    rbOrdemCriacao->setChecked(true);
    auto *ordemLayout = new QHBoxLayout(ordem);
    ordemLayout->addWidget(rbOrdemCriacao);
    ordemLayout->addWidget(rbOrdemAlfabetica);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(ordem, 1);
    BtOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtOk->setAutoDefault(false);
    BtSair->setAutoDefault(false);
    rodape->addWidget(BtOk);
    rodape->addWidget(BtSair);
    principal->addLayout(rodape);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    principal->addWidget(StatusBar1);

    Tempo = new QTimer(this);
    Tempo->setInterval(150);
    connect(Tempo, &QTimer::timeout, this, &TFConfPesq::TempoTimer);
    Tempo->start();

    // A list without a current row (-1) is treated as pointing at its first row.
    auto indice = [](QListWidget *l) { return std::max(l->currentRow(), 0); };
    connect(Lancar, &QToolButton::clicked, this, [=, this] { PIncluiCampo(indice(ListaCamposTabela)); });
    connect(Voltar, &QToolButton::clicked, this, [=, this] { PVoltaCampo(indice(ListaCamposSelecionados)); });
    connect(LancarTodos, &QToolButton::clicked, this, &TFConfPesq::PIncluiTodos);
    connect(VoltarTodos, &QToolButton::clicked, this, &TFConfPesq::PVoltaTodos);
    connect(Subir, &QToolButton::clicked, this, &TFConfPesq::SubirClick);
    connect(Descer, &QToolButton::clicked, this, &TFConfPesq::DescerClick);
    connect(ListaCamposTabela, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { PIncluiCampo(ListaCamposTabela->row(item)); });
    connect(ListaCamposSelecionados, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { PVoltaCampo(ListaCamposSelecionados->row(item)); });
    // Checking either radio button toggles this one, so any change of order rebuilds the left
    // list.
    connect(rbOrdemCriacao, &QRadioButton::toggled, this, [this] { PMontaListaTabela(); });
    connect(BtOk, &QPushButton::clicked, this, [this] { BtOkClick(); });
    connect(BtSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TFConfPesq::FormCreate()
{
    const ConfiguracaoPesquisa::Abertura abertura = FConfiguracao->Abre();
    // The result of opening decides whether the branch box is shown and its state.
    CkSomenteFilialAtiva->setVisible(abertura.mostraFilialAtiva);
    CkSomenteFilialAtiva->setChecked(abertura.somenteFilialAtiva);
    // The design's size is a minimum: the controls and the status bar's texts fit with this platform's fonts.
    ensurePolished();
    const QFontMetrics fonte(StatusBar1->font());
    const int status = std::max(fonte.horizontalAdvance(QString::fromUtf8(TextoIncluir)),
                                fonte.horizontalAdvance(QString::fromUtf8(TextoRetirar))) +
                       2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + 8;
    // The design's height is 313 with the branch box and 294 without it; both grow to the layout's
    // minimum and the status text's width.
    setFixedSize(QSize(354, abertura.mostraFilialAtiva ? 313 : 294)
                     .expandedTo(layout()->totalMinimumSize())
                     .expandedTo(QSize(status, 0)));
    if (abertura.atualizada)
        msg::dialogo(
            QStringLiteral("Atenção: a sua tabela de configurações foi atualizada\r"
                           "Após terminar a operação reinicie o sistema para salvar as atualizações."),
            msg::Tipo::Informacao);
    // Only tables whose name contains PRODUTO show the warning that TempoTimer scrolls.
    lbObservacao->setVisible(Tabela().contains(QLatin1String("PRODUTO")));
    PMontaListaSelecionados();
    PMontaListaTabela();
}

QStringList TFConfPesq::itens(const QListWidget *lista) const
{
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        r << lista->item(i)->text();
    return r;
}

void TFConfPesq::PMontaListaSelecionados()
{
    ListaCamposSelecionados->clear();
    // The stored selection is read before the local field is adjusted and added to the list
    // afterwards.
    const QStringList lidos = FConfiguracao->CamposSelecionados();
    PAcertaCampoLocal(Tabela());
    ListaCamposSelecionados->addItems(lidos);
}

void TFConfPesq::PMontaListaTabela()
{
    PAcertaCampoLocal(Tabela());
    // Sorting is switched off before refilling, so fields keep the source's order unless
    // alphabetical order is chosen.
    ListaCamposTabela->setSortingEnabled(false);
    ListaCamposTabela->clear();
    const QStringList selecionados = itens(ListaCamposSelecionados);
    for (const QString &campo : CamposDaFonte())
        if (!selecionados.contains(campo))
            ListaCamposTabela->addItem(campo);
    if (rbOrdemAlfabetica->isChecked())
        ListaCamposTabela->sortItems();
    // Each rebuild also sets the decimals box from the configuration when it holds a value.
    if (const std::optional<int> decimais = FConfiguracao->Decimais())
        Decimais->setValue(*decimais);
}

void TFConfPesq::PIncluiCampo(int Indice)
{
    if (ListaCamposTabela->count() == 0 || Indice < 0 || Indice >= ListaCamposTabela->count())
        return;
    // The field is appended to the end of the chosen list. The current row then stays at the same
    // index or moves to the last one: taking row 4 of 5 leaves row 3 current.
    ListaCamposSelecionados->addItem(ListaCamposTabela->item(Indice)->text());
    delete ListaCamposTabela->takeItem(Indice);
    if (ListaCamposTabela->count() > 0)
        ListaCamposTabela->setCurrentRow(std::min(Indice, ListaCamposTabela->count() - 1));
}

void TFConfPesq::PVoltaCampo(int Indice)
{
    if (Indice < 0 || Indice >= ListaCamposSelecionados->count())
        return;
    delete ListaCamposSelecionados->takeItem(Indice);
    // The whole left list is rebuilt, so the returned field appears in source or alphabetical
    // order, not where it was taken from.
    PMontaListaTabela();
    if (ListaCamposSelecionados->count() > 0)
        ListaCamposSelecionados->setCurrentRow(std::min(Indice, ListaCamposSelecionados->count() - 1));
}

void TFConfPesq::PIncluiTodos()
{
    // Appends in the order the left list shows them.
    ListaCamposSelecionados->addItems(itens(ListaCamposTabela));
    ListaCamposTabela->clear();
}

void TFConfPesq::PVoltaTodos()
{
    ListaCamposSelecionados->clear();
    PMontaListaTabela();
}

void TFConfPesq::SubirClick()
{
    const int i = ListaCamposSelecionados->currentRow();
    // Nothing moves when the first row, or no row, is current.
    if (ListaCamposSelecionados->count() == 0 || i <= 0)
        return;
    QListWidgetItem *item = ListaCamposSelecionados->takeItem(i);
    ListaCamposSelecionados->insertItem(i - 1, item);
    ListaCamposSelecionados->setCurrentRow(i - 1);
}

void TFConfPesq::DescerClick()
{
    const int i = ListaCamposSelecionados->currentRow();
    // With 3 items and row 2 current, 2 >= 2 and nothing moves, as the last row cannot go lower.
    if (i < 0 || i >= ListaCamposSelecionados->count() - 1)
        return;
    QListWidgetItem *item = ListaCamposSelecionados->takeItem(i);
    ListaCamposSelecionados->insertItem(i + 1, item);
    ListaCamposSelecionados->setCurrentRow(i + 1);
}

void TFConfPesq::PAcertaCampoLocal(const QString &Chave)
{
    FConfiguracao->AcertaCampoLocal(Chave);
}

void TFConfPesq::BtOkClick()
{
    // The chosen fields are recorded in the list's order together with the branch flag and the
    // decimals, truncated to an integer.
    try {
        FConfiguracao->Grava(itens(ListaCamposSelecionados), CkSomenteFilialAtiva->isChecked(),
                             int(Decimais->Value()));
    } catch (const std::exception &e) {
        // On failure the error is shown and focus stays where it was; the dialog never closes on
        // Ok, success only moves focus to the exit button.
        ErroNaoTratado::mostra(e);
        return;
    }
    FocaSePuder(BtSair);
}

void TFConfPesq::TempoTimer()
{
    if (!lbObservacao->isVisible())
        return;
    const QString texto = lbObservacao->text();
    // Rotates one character per tick from the front to the back, so "abc" becomes "bca".
    if (!texto.isEmpty())
        lbObservacao->setText(texto.mid(1) + texto.left(1));
}

void TFConfPesq::focoNaLista(QListWidget *lista, bool entrou)
{
    if (!entrou) {
        // Leaving a list clears the status text but leaves the buttons as they were.
        StatusBar1->clearMessage();
        return;
    }
    const bool tabela = lista == ListaCamposTabela;
    LancarTodos->setEnabled(tabela);
    Lancar->setEnabled(tabela);
    for (QToolButton *b : {VoltarTodos, Voltar, Subir, Descer})
        b->setEnabled(!tabela);
    StatusBar1->showMessage(QString::fromUtf8(tabela ? TextoIncluir : TextoRetirar));
}

bool TFConfPesq::filtraEvento(QObject *watched, QEvent *event)
{
    // Once closing has begun, every event passes through untouched.
    if (FFechando)
        return false;
    // A target from AlvoDaTecla is handled as a key press and consumed only if teclaPressionada
    // acts on it.
    if (QWidget *alvo = AlvoDaTecla(this, watched, event))
        return teclaPressionada(alvo, static_cast<QKeyEvent *>(event));
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched == ListaCamposTabela || watched == ListaCamposSelecionados) {
            const auto motivo = static_cast<QFocusEvent *>(event)->reason();
            // Focus lost to another window or a popup is ignored, so the status text stays while a
            // menu or another window is active.
            if (event->type() == QEvent::FocusIn ||
                (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason))
                focoNaLista(static_cast<QListWidget *>(watched), event->type() == QEvent::FocusIn);
        }
        break;
    default:
        break;
    }
    return false;
}

bool TFConfPesq::teclaPressionada(QWidget *alvo, QKeyEvent *event)
{
    const quint16 tecla = CodigoTecla(event);
    auto indice = [](QListWidget *l) { return std::max(l->currentRow(), 0); };
    // Escape closes the dialog from any control.
    if (tecla == VK_ESCAPE) {
        reject();
        return true;
    }
    if (alvo == ListaCamposTabela) {
        if (tecla == VK_RETURN) {
            PIncluiCampo(indice(ListaCamposTabela));
            return true;
        }
        // The right and left arrows hop between the two lists instead of moving within them.
        if (tecla == VK_RIGHT) {
            ListaCamposSelecionados->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else if (alvo == ListaCamposSelecionados) {
        if (tecla == VK_RETURN || tecla == VK_DELETE) {
            PVoltaCampo(indice(ListaCamposSelecionados));
            return true;
        }
        if (tecla == VK_LEFT) {
            ListaCamposTabela->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else if (alvo == Decimais && (tecla == VK_RETURN || tecla == VK_UP)) {
        FocaProximo(this, tecla == VK_RETURN);
        return true;
    }
    return false;
}

void TFConfPesq::done(int r)
{
    // done can be reached again while closing; the flag makes the clean-up run once.
    if (FFechando)
        return;
    FFechando = true;
    Tempo->stop();
    // The timer stops before the configuration is closed, and deleteLater removes the dialog, so
    // the next Executa builds a new one.
    FConfiguracao->Fecha();
    encerraJanela();
    QDialog::done(r);
    deleteLater();
}
