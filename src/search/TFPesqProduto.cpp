/*
 * Drives the product search window. The constructor takes the result and helper queries from its
 * PesquisaProduto, builds the controls, and lets FormCreate open the search and restore the stored
 * criterion, order, filters and size. FormActivate runs on the first show and after the window's
 * own boxes. It rebuilds the result columns from CONFPESQUISA, restores their widths and shows the
 * stock and lot panels as the parameters ask. Each search builds a PedidoPesquisa from the
 * controls. Each row change refreshes stock, grade, picture, applications and purchased
 * quantities. The global UltimaTecla holds the last key: done hands back the pick unless it is
 * Escape, then saves the state. FFechando blocks event work once closing has begun.
 */
#include "search/TFPesqProduto.h"

#include "framework/ErroNaoTratado.h"
#include "framework/Mensagens.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "framework/widgets/EdicaoMaiuscula.h"
#include "framework/widgets/TClassCarregaImagem.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Trim.h"
#include "search/ColunasGrid.h"
#include "search/EstadoPesqProduto.h"
#include "search/GradeDados.h"
#include "search/JanelaPesquisa.h"
#include "search/TColorBtn.h"
#include "search/TFConfPesq.h"
#include "search/TFrmLocalProduto.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace JanelaPesquisa;

// This is a global. done reads it (Escape means no pick), saiuDaGrade reads it (Enter closes the
// window) and criterioMudou reads it (arrow keys are ignored). Many handlers set it back to 0 once
// a key has been used.
quint16 UltimaTecla = 0;

namespace
{

// The row colours, which the legend swatches also show.
const QColor CorPromocional(184, 235, 204);
const QColor CorSimilar(Qt::yellow);
const QColor CorSimilarPromocional(174, 255, 255);
const QColor CorBloqueado(211, 211, 211);

// A criterion's position is its button id, 0 to 8. criterioMudou treats ids 0 and 1 as "Nome" and
// "Referência", barcode mode uses id 1, and FormActivate disables every id except 1 and 8 in that
// mode.
const char *const Criterios[] = {"No&me",
                                 "&Referência",
                                 "Ref. Fa&bricante",
                                 "&Contendo",
                                 "R&eferência do Fornecedor",
                                 "&Descrição 2 ",
                                 "Descr&ição 3",
                                 "C&ontendo, em todas as descrições",
                                 "&NCM"};
// Ids 0 to 6. FormCreate adds id 7 for the free product field when one is configured.
const char *const Ordens[] = {"Código",     "Descrição",      "Descrição 2", "Descrição 3",
                              "Referência", "Ref.Fabricante", "NCM"};

// The promotion picture of the PR column.
const QPixmap &figuraPromocao()
{
    // Built once on first use: a 12×12 green disc with a white "%" in the middle.
    static const QPixmap figura = [] {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setBrush(QColor(0, 128, 0));
        pintor.setPen(Qt::NoPen);
        pintor.drawEllipse(0, 0, 12, 12);
        pintor.setPen(Qt::white);
        QFont fonte = pintor.font();
        fonte.setPixelSize(9);
        fonte.setBold(true);
        pintor.setFont(fonte);
        pintor.drawText(QRect(0, 0, 12, 12), Qt::AlignCenter, QStringLiteral("%"));
        return p;
    }();
    return figura;
}

QGroupBox *grupoRadio(const QString &titulo, const QStringList &itens, QButtonGroup *&grupo, QWidget *pai,
                      int colunas)
{
    auto *caixa = new QGroupBox(titulo, pai);
    auto *layout = new QGridLayout(caixa);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(1);
    grupo = new QButtonGroup(caixa);
    // The rows are the count divided by the columns, rounded up, and buttons fill each column from
    // top to bottom. For example, 9 criteria in 3 columns give 3 rows, and id 4 lands at row 1,
    // column 1. The 7 orders in 2 columns give 4 rows, which leaves cell (3,1) free for the eighth
    // order.
    const int linhas = (int(itens.size()) + colunas - 1) / colunas;
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens[i], caixa);
        grupo->addButton(b, i);
        layout->addWidget(b, i % linhas, i / linhas);
    }
    return caixa;
}

// A panel at least as high as its design height and never lower than its contents need: the layout
// neither squeezes nor stretches it.
template <class Base> class PainelFixo : public Base
{
public:
    // A fixed vertical policy makes the layout use sizeHint as the height. The hint's height is
    // the larger of the base hint and m_altura.
    PainelFixo(int altura, QWidget *pai) : Base(pai), m_altura(altura)
    {
        this->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // updateGeometry makes the layout pick up the new height. FormActivate lowers the footer this
    // way after hiding one legend entry.
    void setAlturaMinima(int altura)
    {
        m_altura = altura;
        this->updateGeometry();
    }
    QSize sizeHint() const override { return comAltura(Base::sizeHint()); }
    QSize minimumSizeHint() const override { return comAltura(Base::minimumSizeHint()); }

private:
    QSize comAltura(QSize s) const
    {
        s.setHeight(std::max(s.height(), m_altura));
        return s;
    }
    int m_altura;
};

// The rows the result grid shows at the window's default height, as at design.
constexpr int LinhasPadrao = 8;
// The Part's default height: a stored height above it is the user's.
constexpr int AlturaPadrao = 476;

// The wait cursor is restored when the object leaves scope, including when the search throws.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFPesqProduto::TFPesqProduto(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian, QWidget *parent)
    : QDialog(parent), FCnQuorian(CnQuorian), FDbQuorian(DbQuorian),
      FPesquisa(new PesquisaProduto(CnQuorian, this))
{
    setObjectName(QStringLiteral("FPesqProduto"));
    setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    // The queries are taken before criaControles because the grids bind to them as they are
    // created.
    CdsPesquisa = FPesquisa->Resultado();
    ConfPesquisa = FPesquisa->ConfPesquisa();
    QryParaCad = FPesquisa->ParaCad();
    CdsEstoqueFiliais = FPesquisa->EstoqueFiliais();
    CdsLotes = FPesquisa->Lotes();
    CdsQtdComprada = FPesquisa->QtdComprada();
    CdsAplicacoes = FPesquisa->Aplicacoes();
    criaControles();
    FormCreate();
    registraJanela(this, [this](QObject *destino, QEvent *evento) { return filtraEvento(destino, evento); });
}

// --- creation ------------------------------------------------------------------------------------

void TFPesqProduto::criaControles()
{
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(2, 2, 2, 0);
    principal->setSpacing(2);

    // Search controls and the picture.
    // The sizes of the layout are minimums: with this platform's fonts the texts may need more.
    PanelPesq = new PainelFixo<QWidget>(173, this);
    auto *topo = new QGridLayout(PanelPesq);
    topo->setContentsMargins(2, 2, 2, 2);
    auto *rotulo = new QLabel(QStringLiteral("Pesquisar:"), PanelPesq);
    EdtDescProd = new QLineEdit(PanelPesq);
    EdtDescProd->setObjectName(QStringLiteral("EdtDescProd"));
    rotulo->setBuddy(EdtDescProd);
    EdicaoMaiuscula(EdtDescProd);
    // Any edit of the search text clears the product picture.
    connect(EdtDescProd, &QLineEdit::textChanged, this, [this] { mostraFiguraVazia(); });
    QStringList criterios, ordens;
    for (const char *c : Criterios)
        criterios << QString::fromUtf8(c);
    for (const char *o : Ordens)
        ordens << QString::fromUtf8(o);
    ProcuraPor = grupoRadio(QStringLiteral("Procurar por"), criterios, FProcuraPor, PanelPesq, 3);
    Ordenar = grupoRadio(QStringLiteral("Ordernar por"), ordens, FOrdenar, PanelPesq, 2);
    FProcuraPor->button(0)->setChecked(true);
    FOrdenar->button(0)->setChecked(true);
    connect(FProcuraPor, &QButtonGroup::idClicked, this, [this](int id) { criterioMudou(id); });

    auto *aplicacao = new QHBoxLayout;
    aplicacao->addWidget(new QLabel(QStringLiteral("Aplicação:"), PanelPesq));
    edAplicacao = new QLineEdit(PanelPesq);
    edAplicacao->setObjectName(QStringLiteral("edAplicacao"));
    // The code is at most four characters. Each edit passes the text through ZerosEsquerda with
    // width 4 and selects the combo entry whose data matches; with no match, the selection stays
    // as it was.
    edAplicacao->setMaxLength(4);
    edAplicacao->setFixedWidth(50);
    cbbMostraAplic = new QComboBox(PanelPesq);
    cbbMostraAplic->setObjectName(QStringLiteral("cbbMostraAplic"));
    aplicacao->addWidget(edAplicacao);
    aplicacao->addWidget(cbbMostraAplic, 1);
    connect(edAplicacao, &QLineEdit::textChanged, this, [this](const QString &t) {
        const int i = cbbMostraAplic->findData(ZerosEsquerda(t, 4));
        if (i >= 0)
            cbbMostraAplic->setCurrentIndex(i);
    });
    // Picking an entry copies its code into the field. The field's textChanged then selects the
    // same entry again.
    connect(cbbMostraAplic, &QComboBox::activated, this,
            [this](int i) { edAplicacao->setText(cbbMostraAplic->itemData(i).toString()); });

    pnlBloqDesativados = new QWidget(PanelPesq);
    auto *estados = new QHBoxLayout(pnlBloqDesativados);
    estados->setContentsMargins(0, 0, 0, 0);
    const QStringList simNao{QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Ambos")};
    rdgProdBloqueados =
        grupoRadio(QStringLiteral(" Produtos bloqueados"), simNao, FProdBloqueados, pnlBloqDesativados, 3);
    rdgProdDesativados =
        grupoRadio(QStringLiteral(" Produtos ativos"), simNao, FProdDesativados, pnlBloqDesativados, 3);
    // Id 2 is "Ambos", so neither filter excludes anything until a choice or a stored state
    // changes it.
    FProdBloqueados->button(2)->setChecked(true);
    FProdDesativados->button(2)->setChecked(true);
    estados->addWidget(rdgProdBloqueados);
    estados->addWidget(rdgProdDesativados);

    Imagem1 = new QLabel(PanelPesq);
    Imagem1->setFixedSize(169, 129);
    Imagem1->setAlignment(Qt::AlignCenter);
    Imagem1->setScaledContents(false);

    topo->addWidget(rotulo, 0, 0);
    topo->addWidget(EdtDescProd, 0, 1, 1, 2);
    topo->addWidget(ProcuraPor, 1, 0, 1, 2);
    topo->addWidget(Ordenar, 1, 2);
    topo->addLayout(aplicacao, 2, 0, 1, 2);
    topo->addWidget(pnlBloqDesativados, 2, 2);
    // The picture spans the three rows of the search area at the right.
    topo->addWidget(Imagem1, 0, 3, 3, 1);
    topo->setColumnStretch(1, 1);
    principal->addWidget(PanelPesq);

    // The result and the applications.
    auto *grpCorpoPesq = new QWidget(this);
    auto *corpo = new QHBoxLayout(grpCorpoPesq);
    corpo->setContentsMargins(0, 0, 0, 0);
    DbGridPesquisaProd = new GradeDados(grpCorpoPesq);
    DbGridPesquisaProd->setObjectName(QStringLiteral("DbGridPesquisaProd"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSize(8);
    DbGridPesquisaProd->setFont(courier);
    QFont titulo = DbGridPesquisaProd->horizontalHeader()->font();
    titulo.setBold(true);
    DbGridPesquisaProd->horizontalHeader()->setFont(titulo);
    DbGridPesquisaProd->verticalHeader()->setVisible(false);
    DbGridPesquisaProd->horizontalHeader()->setDefaultSectionSize(80);
    DbGridPesquisaProd->setContextMenuPolicy(Qt::CustomContextMenu);
    DbGridPesquisaProd->setDataSet(CdsPesquisa);
    // The rest of the rows, read when the search's snapshot reached its bound: a failure shows as any other.
    connect(CdsPesquisa, &db::SqlQuery::backgroundFetchFailed, this,
            [this](const std::exception_ptr &erro) { protegido([erro] { std::rethrow_exception(erro); }); });
    // Both callbacks are asked per row while painting. The figure appears only in the PR column,
    // and only for promotional rows.
    DbGridPesquisaProd->setCorDeFundo([this](int linha) { return CorDaLinha(linha); });
    DbGridPesquisaProd->setFigura([this](int linha, const QString &campo) -> QVariant {
        if (campo.compare(QLatin1String("PR"), Qt::CaseInsensitive) != 0)
            return QVariant();
        return FPesquisa->EstadoDaLinha(linha).promocional ? QVariant(figuraPromocao()) : QVariant();
    });
    // The promotion column shows its picture alone.
    DbGridPesquisaProd->setTextoDoCampo(QStringLiteral("PR"), [](const QVariant &) { return QString(); });
    PopupMenu = new QMenu(this);
    Pesquisa = PopupMenu->addAction(QStringLiteral("Configurar Pesquisa"));
    connect(Pesquisa, &QAction::triggered, this, [this] { protegido([this] { PesquisaClick(); }); });
    connect(DbGridPesquisaProd, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(DbGridPesquisaProd->viewport()->mapToGlobal(p)); });
    // Each row change refreshes the stock, grade, picture and side lists of the new current
    // product.
    connect(DbGridPesquisaProd, &GradeDados::linhaMudou, this,
            [this] { protegido([this] { PAtualizaDetalhesProduto(); }); });
    connect(DbGridPesquisaProd, &QAbstractItemView::clicked, this,
            [this] { protegido([this] { PChecaBtProdSim(); }); });
    // The double-click becomes an Enter, so done hands back the current row.
    connect(DbGridPesquisaProd, &QAbstractItemView::doubleClicked, this, [this] {
        UltimaTecla = VK_RETURN;
        fechaJanela(true);
    });
    // This grid stays hidden until PCompoeGridAplic finds applications for the current product.
    GridAplic = new QTableWidget(0, 1, grpCorpoPesq);
    GridAplic->setObjectName(QStringLiteral("GridAplic"));
    GridAplic->setHorizontalHeaderLabels({QStringLiteral("Aplicações")});
    GridAplic->setColumnWidth(0, 413);
    GridAplic->setFixedWidth(430);
    GridAplic->verticalHeader()->setVisible(false);
    GridAplic->verticalHeader()->setDefaultSectionSize(19);
    GridAplic->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridAplic->setSelectionBehavior(QAbstractItemView::SelectRows);
    QFont arial(QStringLiteral("Arial"));
    arial.setBold(true);
    GridAplic->setFont(arial);
    GridAplic->setVisible(false);
    corpo->addWidget(DbGridPesquisaProd, 1);
    corpo->addWidget(GridAplic);
    principal->addWidget(grpCorpoPesq, 1);

    // Stock per branch and batches.
    // Its grids scroll: it keeps its design height.
    Panel1 = new QWidget(this);
    // The bottom panel is hidden until FormActivate shows it, when the parameters ask for branch
    // stock or lot control.
    Panel1->setFixedHeight(83);
    auto *inferior = new QHBoxLayout(Panel1);
    inferior->setContentsMargins(0, 0, 0, 0);
    dbgEstoqueFiliais = new GradeDados(Panel1);
    dbgEstoqueFiliais->setObjectName(QStringLiteral("dbgEstoqueFiliais"));
    dbgEstoqueFiliais->setDataSet(CdsEstoqueFiliais);
    dbgEstoqueFiliais->adicionaColuna(QStringLiteral("filial")).titulo = QStringLiteral("Filial");
    dbgEstoqueFiliais->adicionaColuna(QStringLiteral("estoque")).titulo = QStringLiteral("Estoque");
    dbgEstoqueFiliais->adicionaColuna(QStringLiteral("grade")).titulo = QStringLiteral("Grade");
    dbgEstoqueFiliais->adicionaColuna(QStringLiteral("produto")).titulo = QStringLiteral("Produto");
    dbgEstoqueFiliais->atualizaColunas();
    dbgLotes = new GradeDados(Panel1);
    dbgLotes->setObjectName(QStringLiteral("dbgLotes"));
    dbgLotes->setFixedWidth(538);
    dbgLotes->setDataSet(CdsLotes);
    inferior->addWidget(dbgEstoqueFiliais, 1);
    inferior->addWidget(dbgLotes);
    dbgEstoqueFiliais->setVisible(false);
    dbgLotes->setVisible(false);
    Panel1->setVisible(false);
    principal->addWidget(Panel1);

    // Labels, legend and buttons.
    gbButoes = new PainelFixo<QGroupBox>(94, this);
    auto *rodape = new QGridLayout(gbButoes);
    LbEstoqueTitulo = new QLabel(QStringLiteral("Estoque:"), gbButoes);
    LbEstoque = new QLabel(gbButoes);
    LbGradeTitulo = new QLabel(QStringLiteral("Grade:"), gbButoes);
    LbGrade = new QLabel(gbButoes);
    LbEstSegundaFilial = new QLabel(gbButoes);
    // Their room stays while they are hidden or empty, so the buttons do not move when the grid takes
    // the focus.
    for (QLabel *l : {LbEstoqueTitulo, LbEstoque, LbGradeTitulo, LbGrade, LbEstSegundaFilial}) {
        QSizePolicy politica = l->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        l->setSizePolicy(politica);
        // At least one line of height, so the hidden or empty labels keep their row. Only the
        // second-branch label starts visible; entrouNaGrade shows the others.
        l->setMinimumHeight(l->fontMetrics().height());
        l->setVisible(l == LbEstSegundaFilial);
    }
    rodape->addWidget(LbEstoqueTitulo, 0, 0);
    rodape->addWidget(LbEstoque, 0, 1);
    rodape->addWidget(LbGradeTitulo, 1, 0);
    rodape->addWidget(LbGrade, 1, 1);
    rodape->addWidget(LbEstSegundaFilial, 2, 0, 1, 2);

    Legenda = new QGroupBox(QStringLiteral(" Legenda "), gbButoes);
    auto *legenda = new QGridLayout(Legenda);
    legenda->setContentsMargins(4, 2, 4, 2);
    legenda->setSpacing(2);
    // Each legend entry is a bordered colour swatch beside its text. The widget is returned so the
    // "Bloqueado/Desativado" entry can be hidden at activation.
    auto entrada = [&](const QString &texto, const QColor &cor, int linha, int coluna) {
        auto *item = new QWidget(Legenda);
        auto *l = new QHBoxLayout(item);
        l->setContentsMargins(0, 0, 0, 0);
        auto *amostra = new QLabel(item);
        amostra->setFixedSize(14, 14);
        amostra->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid gray").arg(cor.name()));
        l->addWidget(amostra);
        l->addWidget(new QLabel(texto, item));
        legenda->addWidget(item, linha, coluna);
        return item;
    };
    entrada(QStringLiteral("Promocional"), CorPromocional, 0, 0);
    entrada(QStringLiteral("Similar"), CorSimilar, 0, 1);
    entrada(QStringLiteral("Similar/Promocional"), CorSimilarPromocional, 1, 0);
    LegendaBloqueado = entrada(QStringLiteral("Bloqueado/Desativado"), CorBloqueado, 1, 1);
    rodape->addWidget(Legenda, 0, 2, 3, 1);

    btnMultiplasLocalizacoes = new TColorBtn(QStringLiteral("Visualizar localizações"), gbButoes);
    QSizePolicy politica = btnMultiplasLocalizacoes->sizePolicy();
    politica.setRetainSizeWhenHidden(true); // as the labels
    btnMultiplasLocalizacoes->setSizePolicy(politica);
    btnMultiplasLocalizacoes->setVisible(false);
    connect(btnMultiplasLocalizacoes, &QPushButton::clicked, this,
            [this] { protegido([this] { btnMultiplasLocalizacoesClick(); }); });
    rodape->addWidget(btnMultiplasLocalizacoes, 0, 3);
    rodape->setColumnStretch(4, 1);

    BtVoltar = new QPushButton(QStringLiteral("&Voltar"), gbButoes);
    BtSimilares = new QPushButton(QStringLiteral("S&imilares"), gbButoes);
    BtNovaConsulta = new QPushButton(QStringLiteral("&Limpar"), gbButoes);
    BtFinalizar = new QPushButton(QStringLiteral("&Finalizar"), gbButoes);
    BtSair = new QPushButton(QStringLiteral("&Sair"), gbButoes);
    // The buttons share footer row 2 in columns 5 to 9, bottom-aligned, with the stretch in column
    // 4 pushing them to the right.
    int coluna = 5;
    for (QPushButton *b : {BtVoltar, BtSimilares, BtNovaConsulta, BtFinalizar, BtSair}) {
        b->setMinimumSize(100, 27);
        b->setAutoDefault(false);
        rodape->addWidget(b, 2, coluna++, Qt::AlignBottom);
    }
    // "Voltar" and "Similares" appear only during the similar-products flow, driven by
    // PChecaBtProdSim, BtSimilaresClick and BtVoltarClick.
    BtVoltar->setVisible(false);
    BtSimilares->setVisible(false);
    connect(BtVoltar, &QPushButton::clicked, this, [this] { protegido([this] { BtVoltarClick(); }); });
    connect(BtSimilares, &QPushButton::clicked, this, [this] { protegido([this] { BtSimilaresClick(); }); });
    connect(BtNovaConsulta, &QPushButton::clicked, this,
            [this] { protegido([this] { BtNovaConsultaClick(); }); });
    // "Finalizar" closes with whatever key is recorded, so the current row is handed back. "Sair"
    // records Escape first, so it is not.
    connect(BtFinalizar, &QPushButton::clicked, this, [this] { BtFinalizarClick(); });
    connect(BtSair, &QPushButton::clicked, this, [this] { BtSairClick(); });
    principal->addWidget(gbButoes);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(
        new QLabel(QStringLiteral("Para configurar os campos que irão aparecer na pesquisa click com o "
                                  "botão direito do mouse na grid acima."),
                   StatusBar1),
        1);
    principal->addWidget(StatusBar1);

    // Open purchase orders, floating over the result grid.
    PnlQtdComprada = new QGroupBox(QStringLiteral(" Quantidades compradas"), this);
    // The panel is a child of the dialog but outside the layout. PCarregaQtdComprada places it
    // over the grid's corner each time.
    PnlQtdComprada->setFixedSize(218, 92);
    auto *compradas = new QVBoxLayout(PnlQtdComprada);
    compradas->setContentsMargins(2, 2, 2, 2);
    GridQtdComprada = new GradeDados(PnlQtdComprada);
    GridQtdComprada->setObjectName(QStringLiteral("GridQtdComprada"));
    GridQtdComprada->verticalHeader()->setVisible(false);
    GridQtdComprada->setDataSet(CdsQtdComprada);
    GridQtdComprada->adicionaColuna(QStringLiteral("NUMEROOC")).titulo = QStringLiteral("Núm. OC");
    GridQtdComprada->adicionaColuna(QStringLiteral("DT_ENTREGA")).titulo = QStringLiteral("Data Entrega");
    GridQtdComprada->adicionaColuna(QStringLiteral("QUANTIDADE")).titulo = QStringLiteral("Quantidade");
    GridQtdComprada->atualizaColunas();
    compradas->addWidget(GridQtdComprada);
    PnlQtdComprada->setVisible(false);

    // Tab order of the search controls: field, criteria, orders, application, lookup, result.
    QWidget::setTabOrder(EdtDescProd, FProcuraPor->button(0));
    QWidget::setTabOrder(FProcuraPor->button(0), FOrdenar->button(0));
    QWidget::setTabOrder(FOrdenar->button(0), edAplicacao);
    QWidget::setTabOrder(edAplicacao, cbbMostraAplic);
    QWidget::setTabOrder(cbbMostraAplic, DbGridPesquisaProd);
}

void TFPesqProduto::FormCreate()
{
    // The previous pick is cleared before the search opens, so a close without a choice leaves
    // nothing behind.
    ProdutoEscolhido::limpa();
    FPesquisa->Abre();
    // DescricaoPesquisa holds the text that fechaJanela kept when the last window closed.
    EdtDescProd->setText(DescricaoPesquisa);

    // The eighth order first, so a stored eighth order is restored too.
    const QString livre1 = FPesquisa->parametros().campoLivreProd1;
    if (!livre1.isEmpty()) {
        // The field name is shown capitalised, for example "aBC" becomes "Abc", at the cell
        // grupoRadio left free.
        auto *item = new QRadioButton(livre1.left(1).toUpper() + livre1.mid(1).toLower(), Ordenar);
        FOrdenar->addButton(item, 7);
        static_cast<QGridLayout *>(Ordenar->layout())->addWidget(item, 3, 1);
    }
    // Le receives the number of order buttons, which is 7 or 8 depending on whether the free field
    // exists.
    const EstadoPesqProduto estado = EstadoPesqProduto::Le(int(FOrdenar->buttons().size()));
    setCriterio(estado.criterio);
    setOrdem(estado.ordem);
    FProdBloqueados->button(estado.produtosBloqueados)->setChecked(true);
    FProdDesativados->button(estado.produtosAtivos)->setChecked(true);
    pnlBloqDesativados->setVisible(FPesquisa->ExibeProdBloqDesativado());
    // The default height grows until the result grid shows its rows; a stored height above it is kept.
    resize(estado.largura, estado.altura > AlturaPadrao
                               ? estado.altura
                               : std::max(AlturaPadrao, alturaParaLinhas(LinhasPadrao)));

    FPesquisa->CarregaAplicacoes();
    cbbMostraAplic->clear();
    // Each entry shows column 1 and carries column 0 as its data, the code that edAplicacao holds.
    // The query is then rewound.
    for (CdsAplicacoes->first(); !CdsAplicacoes->eof(); CdsAplicacoes->next())
        cbbMostraAplic->addItem(CdsAplicacoes->field(1).asString(), CdsAplicacoes->field(0).asString());
    CdsAplicacoes->first();
    // Starts with "0000", which selects an entry with that code if one exists.
    edAplicacao->setText(QStringLiteral("0000"));
}

int TFPesqProduto::alturaParaLinhas(int Linhas) const
{
    const auto *principal = static_cast<const QVBoxLayout *>(layout());
    const QMargins margens = principal->contentsMargins();
    // Runs before the first show, when no widget is visible yet, so isHidden is checked instead of
    // isVisible. Panel1 is counted when activation will show it.
    int altura = margens.top() + margens.bottom();
    // The bottom panel shows at activation when its grids do.
    const bool painelInferior = FPesquisa->MostraEstoqueFiliais() || FPesquisa->ControlaLote();
    for (QWidget *w :
         {PanelPesq, Panel1, static_cast<QWidget *>(gbButoes), static_cast<QWidget *>(StatusBar1)})
        if (w == Panel1 ? painelInferior : !w->isHidden())
            altura += std::max(w->sizeHint().height(), w->minimumHeight()) + principal->spacing();
    // The grid: frame, titles, the rows and a horizontal scroll bar.
    const GradeDados *g = DbGridPesquisaProd;
    const QFontMetrics titulo(g->horizontalHeader()->font());
    // The grid's height is its two frame edges, the header (at least the title font plus 6
    // pixels), the requested rows at the default row height, and one scroll bar.
    altura += 2 * g->frameWidth() +
              std::max(g->horizontalHeader()->sizeHint().height(), titulo.height() + 6) +
              Linhas * g->verticalHeader()->defaultSectionSize() +
              g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
    return altura;
}

int TFPesqProduto::Criterio() const
{
    // checkedId is -1 when no button is checked, which reads as criterion 0.
    return std::max(FProcuraPor->checkedId(), 0);
}

void TFPesqProduto::setCriterio(int criterio)
{
    // An id with no button, such as 7 without a free field, is ignored, and the current choice
    // stays.
    if (QAbstractButton *b = FProcuraPor->button(criterio))
        b->setChecked(true);
}

int TFPesqProduto::Ordem() const
{
    return std::max(FOrdenar->checkedId(), 0);
}

void TFPesqProduto::setOrdem(int ordem)
{
    if (QAbstractButton *b = FOrdenar->button(ordem))
        b->setChecked(true);
}

QString TFPesqProduto::TextoPesquisa() const
{
    return EdtDescProd->text();
}

// --- activation ----------------------------------------------------------------------------------

// The activation work runs when the window is shown and after its own dialogs and message boxes
// (aposDialogo), not whenever the window becomes active again: coming back from another window keeps
// the focus, the text, the columns and the widths the user left.
void TFPesqProduto::showEvent(QShowEvent *event)
{
    // Keeps the bottom panel out of the first show until FormActivate decides whether it belongs.
    if (!FAtivado)
        Panel1->setVisible(false);
    QDialog::showEvent(event);
    if (!event->spontaneous() && !FFechando)
        ErroNaoTratado::protegido([this] { FormActivate(); });
}

void TFPesqProduto::aposDialogo()
{
    if (!FAtivado || FFechando || !isVisible())
        return;
    // The box took the keys: the key that led to it no longer counts (the focus the activation moves
    // off the grid is not an Enter that picks a row).
    UltimaTecla = 0;
    ErroNaoTratado::protegido([this] { FormActivate(); });
}

bool TFPesqProduto::protegido(const std::function<void()> &Tratador)
{
    if (ErroNaoTratado::protegido(Tratador))
        return true;
    aposDialogo();
    return false;
}

void TFPesqProduto::FormActivate()
{

    // Once this is set, aposDialogo reruns the activation after the window's own boxes.
    FAtivado = true;
    PesquisaProduto::AcertaTabelaPesquisa();

    PAjustaCampoLocalizacao();
    // The columns are rebuilt on each activation, because the configuration dialog may have
    // changed them.
    PMontaColunasGrid(*ConfPesquisa, CdsPesquisa, DbGridPesquisaProd);
    PTituloCamposLivres(DbGridPesquisaProd, *QryParaCad, QStringLiteral("Prod"));
    PTitulosEspeciais(DbGridPesquisaProd);
    FocaSePuder(EdtDescProd);

    const QList<int> larguras = EstadoPesqProduto::LeLarguras(DbGridPesquisaProd->colunasExibidas());
    // Stored widths apply by position to the displayed columns; a later text fit in this method
    // can change them again.
    for (int i = 0; i < larguras.size(); ++i)
        DbGridPesquisaProd->setLarguraColuna(i, larguras[i]);
    PTituloColunasPreco();

    if (FPesquisa->MostraEstoqueFiliais()) {
        Panel1->setVisible(true);
        dbgEstoqueFiliais->setVisible(true);
    }
    if (FPesquisa->ControlaLote()) {
        Panel1->setVisible(true);
        dbgLotes->setVisible(true);
    }
    // The application-wide hook is installed once, and done removes it.
    if (!FGancho)
        FGancho = std::make_unique<FiltroAplicacao::Inscricao>(
            this, [this](QObject *destino, QEvent *evento) { return AppMessage(destino, evento); });
    LegendaBloqueado->setVisible(false);
    // With the blocked entry hidden, the legend needs less room, so the footer drops from its
    // design height of 94 to 79.
    static_cast<PainelFixo<QGroupBox> *>(gbButoes)->setAlturaMinima(79);
    DbGridPesquisaProd->ajustaLargurasAosTextos();

    if (FPesquisa->VendeSomenteCodBarra()) {
        // In barcode mode, only ids 1 ("Referência") and 8 stay enabled, and the criterion is
        // forced to 1.
        for (int i : {0, 2, 3, 4, 5, 6, 7})
            FProcuraPor->button(i)->setEnabled(false);
        setCriterio(1);
    }
}

void TFPesqProduto::PAjustaCampoLocalizacao()
{
    const QString erro = FPesquisa->AjustaCampoLocalizacao();
    if (!erro.isEmpty())
        msg::dialogo(erro, msg::Tipo::Alerta);
}

// --- the search ----------------------------------------------------------------------------------

PedidoPesquisa TFPesqProduto::pedido(bool Similares) const
{
    PedidoPesquisa p;
    p.criterio = Criterio();
    p.ordem = Ordem();
    p.texto = EdtDescProd->text();
    p.similares = Similares;
    p.codSimilar = FSimilarCodigo;
    // The application filter is sent only when its field would be visible in the dialog; otherwise
    // it stays at its default.
    if (edAplicacao->isVisibleTo(this))
        p.aplicacao = edAplicacao->text();
    return p;
}

void TFPesqProduto::PPesquisaProd(bool Similares)
{
    WaitCursor cursor;
    const bool achou = FPesquisa->Pesquisa(pedido(Similares));
    // These passes run after every search, because the result's fields and their types can change
    // between searches.
    PFormataCamposValor(DbGridPesquisaProd, FPesquisa->Decimais());
    PAjustaLarguraDatas(DbGridPesquisaProd);
    PTituloCamposLivres(DbGridPesquisaProd, *QryParaCad, QStringLiteral("Prod"));
    PAcertaCampoBlob(DbGridPesquisaProd);
    PTitulosEspeciais(DbGridPesquisaProd);
    PTituloColunasPreco();
    DbGridPesquisaProd->ajustaLargurasAosTextos();

    // With no result: the picture clears, the alert shows, the activation repeats, and the search
    // is reset with the focus on the text. UltimaTecla is cleared so nothing reads the box's key
    // as a pick.
    if (!achou) {
        mostraFiguraVazia();
        msg::dialogo(FPesquisa->MensagemSemResultado(), msg::Tipo::Alerta);
        aposDialogo();
        UltimaTecla = 0;
        BtNovaConsultaClick();
        FocaSePuder(EdtDescProd);
    } else {
        FocaSePuder(DbGridPesquisaProd);
        PChecaBtProdSim();
    }
}

void TFPesqProduto::SaiDaPesquisa()
{
    mostraFiguraVazia();
    // With "Referência" in barcode mode, the text is first passed to LocalizaPorCodigoDeBarras,
    // and then the normal search runs.
    if (Criterio() == 1 && FPesquisa->VendeSomenteCodBarra())
        FPesquisa->LocalizaPorCodigoDeBarras(EdtDescProd->text());
    PPesquisaProd(false);
    PTituloColunasPreco();
    UltimaTecla = 0;
}

void TFPesqProduto::PAcertaAplicacao(bool comEnter)
{
    // Any typed code is replaced by the combo's current code. An empty field with Enter opens the
    // list at its first entry.
    if (!edAplicacao->text().isEmpty()) {
        edAplicacao->setText(cbbMostraAplic->currentData().toString());
    } else if (comEnter) {
        cbbMostraAplic->setCurrentIndex(0);
        cbbMostraAplic->showPopup();
    }
}

void TFPesqProduto::criterioMudou(int criterio)
{
    // Choosing "Nome" or "Referência" by its key (not by the mouse or the arrows) starts afresh.
    if ((criterio == 0 || criterio == 1) && FPorTeclado && UltimaTecla != VK_UP && UltimaTecla != VK_DOWN)
        protegido([this] { BtNovaConsultaClick(); });
}

// --- the current row and its details ------------------------------------------------------------

QString TFPesqProduto::codProdAtual() const
{
    return FPesquisa->CodProdAtual();
}

void TFPesqProduto::mostraFiguraVazia()
{
    Imagem1->clear();
}

void TFPesqProduto::PAtualizaDetalhesProduto()
{
    // Skipped while closing or with no open result.
    if (FFechando || !CdsPesquisa->isActive())
        return;
    const QString codigo = codProdAtual();

    // Stock in the logged branch, with two decimals, for example 12.5 shows as "12.50".
    LbEstoque->setText(
        rtl::formatFloat(QStringLiteral("####0.00"), FPesquisa->Estoque(codigo, CodEmpresaLogada)));
    FocaSePuder(DbGridPesquisaProd);
    // The second-branch label changes only when there is a value; otherwise it keeps its previous
    // text.
    if (const std::optional<double> segunda = FPesquisa->EstoqueSegundaFilial(codigo))
        LbEstSegundaFilial->setText(rtl::formatFloat(QStringLiteral("####0.00"), *segunda));
    LbGrade->setText(FPesquisa->DescricaoGrade(codigo));

    TClassCarregaImagem::CarregaImagem(FCnQuorian, codigo, Imagem1,
                                       FPesquisa->ValorAtual(QStringLiteral("DESCRICAO")));
    PCompoeGridAplic();
    PCarregaQtdComprada();
    if (FPesquisa->MostraEstoqueFiliais())
        PCarregaEstoqueFiliais(codigo);
    // Lots are read only while their grid is shown, which FormActivate decides from ControlaLote.
    if (dbgLotes->isVisibleTo(this))
        PCarregaLotes(codigo);
}

void TFPesqProduto::PCompoeGridAplic()
{
    const QStringList aplicacoes = FPesquisa->AplicacoesDoProduto();
    // The flag marks that applications have been composed at least once; BtNovaConsultaClick
    // resets the controls only after that.
    FAplicacoesAbertas = true;
    GridAplic->setRowCount(0);
    if (aplicacoes.isEmpty()) {
        GridAplic->setVisible(false);
        return;
    }
    for (const QString &aplicacao : aplicacoes) {
        const int linha = GridAplic->rowCount();
        GridAplic->insertRow(linha);
        GridAplic->setItem(linha, 0, new QTableWidgetItem(aplicacao));
    }
    GridAplic->setVisible(true);
}

void TFPesqProduto::PCarregaQtdComprada()
{
    PnlQtdComprada->setVisible(false);
    if (!UsaModuloCOM)
        return;
    // The column index is cached. A negative value, including the -2 that PesquisaClick sets,
    // triggers a new scan, and the last matching column wins. With no such column, the panel stays
    // hidden.
    if (FColunaQtdComprada < 0) {
        for (int i = 0; i < DbGridPesquisaProd->colunasExibidas(); ++i)
            if (DbGridPesquisaProd->colunaExibida(i).campo.compare(QLatin1String("QUANTIDADECOMPRADA"),
                                                                   Qt::CaseInsensitive) == 0)
                FColunaQtdComprada = i;
        if (FColunaQtdComprada < 0)
            return;
    }
    if (!FPesquisa->CarregaQtdComprada(codProdAtual()))
        return;
    const QPoint origem = DbGridPesquisaProd->mapTo(this, QPoint(0, 0));
    // Bottom-right of the grid, 16 pixels in from the right and 4 up from the bottom. For example,
    // a grid at (2,180) sized 700×300 puts the 218×92 panel at (468,384).
    PnlQtdComprada->move(origem.x() + DbGridPesquisaProd->width() - PnlQtdComprada->width() - 16,
                         origem.y() + DbGridPesquisaProd->height() - PnlQtdComprada->height() - 4);
    PnlQtdComprada->raise();
    PnlQtdComprada->setVisible(true);
}

void TFPesqProduto::PCarregaEstoqueFiliais(const QString &CodProd)
{
    // The grade code is taken as the first four characters of the grade label that
    // PAtualizaDetalhesProduto just filled.
    FPesquisa->CarregaEstoqueFiliais(CodProd, LbGrade->text().left(4));
}

void TFPesqProduto::PCarregaLotes(const QString &CodProd)
{
    // The lot columns are built once, when the lot query opens for the first time.
    const bool nova = !CdsLotes->isActive();
    FPesquisa->CarregaLotes(CodProd);
    if (nova)
        dbgLotes->atualizaColunas();
}

void TFPesqProduto::PTituloColunasPreco()
{
    const QStringList titulos = FPesquisa->TitulosPreco();
    const QString precos[] = {QStringLiteral("PRECO"), QStringLiteral("PRECO2"), QStringLiteral("PRECO3"),
                              QStringLiteral("PRECO4")};
    for (int i = 0; i < DbGridPesquisaProd->colunasExibidas(); ++i) {
        const QString campo = DbGridPesquisaProd->colunaExibida(i).campo.toUpper();
        // Title p replaces the title of PRECO, PRECO2, PRECO3 or PRECO4 in that order. A missing
        // or empty title leaves the column's own title.
        for (int p = 0; p < 4; ++p)
            if (campo == precos[p] && !titulos.value(p).isEmpty())
                DbGridPesquisaProd->setTituloColuna(i, titulos.value(p));
    }
}

void TFPesqProduto::PAcertaCampoBlob(GradeDados *Grid)
{
    for (int i = 0; i < Grid->colunasExibidas(); ++i) {
        db::Field *campo = Grid->campoDaColuna(i);
        if (!campo || campo->type() != db::FieldType::Memo)
            continue;
        // Memo columns are left-aligned. For the one titled OBSERVACAO, each line is trimmed and
        // followed by a space, so "A \r\nB" shows as "A B ".
        Grid->setAlinhamentoColuna(i, Qt::AlignLeft);
        if (Grid->tituloColuna(i) == QLatin1String("OBSERVACAO"))
            Grid->setTextoDoCampo(campo->name(), [](const QVariant &valor) {
                QString texto;
                for (const QString &linha :
                     valor.toString().split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
                    texto += linha.trimmed() + QLatin1Char(' ');
                return texto;
            });
    }
}

// --- similar products and row colours ------------------------------------------------------------

bool TFPesqProduto::FTemSimilar(const QString &CodProd)
{
    return FPesquisa->TemSimilar(CodProd);
}

bool TFPesqProduto::SimilarEmCache(const QString &CodProd, bool *conhecido) const
{
    const std::optional<bool> similar = FPesquisa->SimilarEmCache(CodProd);
    *conhecido = similar.has_value();
    return similar.value_or(false);
}

void TFPesqProduto::resolveSimilaresPendentes()
{
    // The flag clears first, so products queued while this runs schedule another pass.
    FResolvendoSimilares = false;
    if (FFechando || FSimilaresPendentes.isEmpty())
        return;
    // Takes the whole set and leaves it empty for the next painting.
    const QSet<QString> pendentes = std::exchange(FSimilaresPendentes, {});
    bool algum = false;
    protegido([&] {
        FPesquisa->ResolveSimilares(pendentes.values());
        for (const QString &codigo : pendentes)
            algum |= FTemSimilar(codigo);
    });
    // Repainting happens only when at least one queued product has similars, since only those
    // change colour.
    if (algum)
        DbGridPesquisaProd->modelo()->rowsChanged(0, DbGridPesquisaProd->modelo()->rowCount() - 1);
}

QColor TFPesqProduto::CorDaLinha(int Linha)
{
    // Promotional comes first, then similar, which replaces it (with the combined colour when both
    // apply), then blocked, which overrides both. A row with none of these returns an invalid
    // colour.
    const EstadoLinha estado = FPesquisa->EstadoDaLinha(Linha);
    QColor cor;
    if (estado.promocional)
        cor = CorPromocional;
    if (estado.similar.value_or(false))
        cor = estado.promocional ? CorSimilarPromocional : CorSimilar;
    // Painting never queries: an unknown product is asked once the painting is over.
    if (!estado.similar && !estado.codProd.isEmpty()) {
        // Queues the unknown product. One zero-delay timer per batch resolves everything queued
        // before it fires.
        FSimilaresPendentes.insert(estado.codProd);
        if (!FResolvendoSimilares) {
            FResolvendoSimilares = true;
            QTimer::singleShot(0, this, &TFPesqProduto::resolveSimilaresPendentes);
        }
    }
    if (estado.bloqueado)
        cor = CorBloqueado;
    return cor;
}

void TFPesqProduto::PChecaBtProdSim()
{
    // Shown only with an open, non-empty result, outside similar mode, and when the current
    // product has similars.
    const bool mostra = CdsPesquisa->isActive() && !BtVoltar->isVisible() && !CdsPesquisa->isEmpty() &&
                        FTemSimilar(codProdAtual());
    BtSimilares->setVisible(mostra);
}

void TFPesqProduto::BtSimilaresClick()
{
    const QString codigo = codProdAtual();
    const bool tem = FPesquisa->ExistemSimilares(codigo);
    // The text and code are kept before the check. When there are no similars, nothing on screen
    // changes.
    FSimilarTexto = EdtDescProd->text();
    FSimilarCodigo = codigo;
    if (!tem)
        return;
    EdtDescProd->setEnabled(false);
    {
        // Blocking signals keeps textChanged from clearing the picture while the field shows the
        // similar caption.
        const QSignalBlocker bloqueio(EdtDescProd);
        EdtDescProd->setText(QStringLiteral("Similares do produto ") + codigo + QLatin1Char(' ') +
                             FPesquisa->ValorAtual(QStringLiteral("DESCRICAO")));
    }
    ProcuraPor->setEnabled(false);
    BtVoltar->setVisible(true);
    BtSimilares->setVisible(false);
    // This search has similares on, with FSimilarCodigo as the product whose similars are listed.
    PPesquisaProd(true);
}

void TFPesqProduto::BtVoltarClick()
{
    EdtDescProd->setEnabled(true);
    ProcuraPor->setEnabled(true);
    BtVoltar->setVisible(false);
    // The normal search reruns on the kept text, and the original product becomes current again by
    // its code.
    EdtDescProd->setText(FSimilarTexto);
    PPesquisaProd(false);
    if (!FSimilarCodigo.isEmpty() && CdsPesquisa->isActive())
        CdsPesquisa->locate(QStringLiteral("CODPROD"), FSimilarCodigo);
    FSimilarCodigo.clear();
    FSimilarTexto.clear();
    BtSimilares->setVisible(true);
}

// --- buttons -------------------------------------------------------------------------------------

void TFPesqProduto::BtNovaConsultaClick()
{
    // The full reset runs only after applications have been composed once; LimpaListas always
    // runs.
    if (FAplicacoesAbertas) {
        EdtDescProd->setEnabled(true);
        ProcuraPor->setEnabled(true);
        BtSimilares->setVisible(false);
        BtVoltar->setVisible(false);
        FSimilarCodigo.clear();
        FSimilarTexto.clear();
        mostraFiguraVazia();
        PCompoeGridAplic();
        FPesquisa->FechaResultado();
        FProdBloqueados->button(2)->setChecked(true);
        FProdDesativados->button(2)->setChecked(true);
        EdtDescProd->clear();
        FocaSePuder(EdtDescProd);
        btnMultiplasLocalizacoes->setVisible(false);
    }
    FPesquisa->LimpaListas();
}

void TFPesqProduto::PesquisaClick()
{
    // Only the MESTRE and ADMIN users may configure.
    if (UsuarioLogado != QLatin1String("MESTRE") && UsuarioLogado != QLatin1String("ADMIN")) {
        msg::dialogo(QStringLiteral("Você não tem acesso a configuração dos campos de pesquisa."),
                     msg::Tipo::Alerta);
        aposDialogo();
    } else {
        PesquisaProduto::AcertaTabelaPesquisa();
        // Forces PCarregaQtdComprada to look for its column again in the new layout.
        FColunaQtdComprada = -2;
        TFConfPesq::Executa(FDbQuorian, FCnQuorian);
        aposDialogo();
        // The open result is closed because its columns may no longer match the new configuration.
        FPesquisa->FechaResultado();
        PMontaColunasGrid(*ConfPesquisa, CdsPesquisa, DbGridPesquisaProd);
    }
    FocaSePuder(EdtDescProd);
}

void TFPesqProduto::btnMultiplasLocalizacoesClick()
{
    const QString codigo = codProdAtual();
    if (codigo.isEmpty())
        return;
    TFrmLocalProduto::ExibeLocalizacoes(TSessao::getInstancia()->getFilialLogada()->Codempresa, codigo);
    aposDialogo();
    // Found again by its code as text: codes are not numbers.
    if (CdsPesquisa->isActive())
        CdsPesquisa->locate(QStringLiteral("CODPROD"), codigo);
    FocaSePuder(DbGridPesquisaProd);
}

void TFPesqProduto::BtFinalizarClick()
{
    fechaJanela(true);
}

void TFPesqProduto::BtSairClick()
{
    // Escape tells done not to hand back a pick.
    UltimaTecla = VK_ESCAPE;
    fechaJanela(true);
}

void TFPesqProduto::fechaJanela(bool guardaTexto)
{
    if (FFechando)
        return;
    // The text is kept in DescricaoPesquisa, and FormCreate restores it in the next window.
    if (guardaTexto)
        DescricaoPesquisa = EdtDescProd->text();
    // Every close goes through reject; done decides about the pick from UltimaTecla.
    reject();
}

void TFPesqProduto::done(int r)
{
    if (FFechando)
        return;
    // Set first, so focus changes caused by closing, such as leaving the grid, are ignored by the
    // filter.
    FFechando = true;

    // The pick.
    if (UltimaTecla != VK_ESCAPE && CdsPesquisa->isActive())
        FPesquisa->Escolha().devolve();

    // The state file.
    protegido([this] {
        EstadoPesqProduto estado;
        estado.ordem = Ordem();
        estado.produtosBloqueados = std::max(FProdBloqueados->checkedId(), 0);
        estado.produtosAtivos = std::max(FProdDesativados->checkedId(), 0);
        estado.largura = width();
        estado.altura = height();
        estado.Grava(Criterio());
        QList<int> larguras;
        for (int i = 0; i < DbGridPesquisaProd->colunasExibidas(); ++i)
            larguras << DbGridPesquisaProd->larguraColuna(i);
        EstadoPesqProduto::GravaLarguras(larguras);
    });
    FPesquisa->Fecha();
    FSimilaresPendentes.clear();
    // The hook and pending similars are dropped before the window is unregistered and freed.
    FGancho.reset();
    encerraJanela();
    QDialog::done(r);
    deleteLater();
}

// --- keys, focus and the hook --------------------------------------------------------------------

bool TFPesqProduto::AppMessage(QObject * /*Destino*/, QEvent *Evento)
{
    // Only wheel events are handled; everything else passes through.
    if (Evento->type() != QEvent::Wheel || FFechando)
        return false;
    QWidget *foco = FocoEm(this);
    GradeDados *grades[] = {DbGridPesquisaProd, dbgEstoqueFiliais, dbgLotes, GridQtdComprada};
    for (GradeDados *grade : grades) {
        if (foco != grade)
            continue;
        const auto *roda = static_cast<QWheelEvent *>(Evento);
        // The vertical delta is used, or the horizontal one when there is no vertical. A positive
        // delta sends one Up key press and anything else sends Down, whatever the size of the
        // turn.
        const int delta = roda->angleDelta().y() != 0 ? roda->angleDelta().y() : roda->angleDelta().x();
        QKeyEvent tecla(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(grade, &tecla);
        return true;
    }
    return false;
}

void TFPesqProduto::entrouNaGrade()
{
    for (QLabel *l : {LbEstoqueTitulo, LbEstoque, LbGradeTitulo, LbGrade})
        l->setVisible(true);
    // The locations button appears only when the parameter is exactly 1.
    if (FPesquisa->parametros().multiplasLocalizacoes == 1)
        btnMultiplasLocalizacoes->setVisible(true);
    // With no stock read yet, the label shows 0.00.
    LbEstoque->setText(rtl::formatFloat(QStringLiteral("####0.00"), FPesquisa->EstoqueLido().value_or(0)));
    PCompoeGridAplic();
}

void TFPesqProduto::saiuDaGrade()
{
    for (QLabel *l : {LbEstoqueTitulo, LbEstoque, LbGradeTitulo, LbGrade})
        l->setVisible(false);
    // Leaving the grid while Enter is recorded closes the window with the current row as the pick.
    if (UltimaTecla == VK_RETURN) {
        fechaJanela(true);
        return;
    }
    UltimaTecla = 0;
}

bool TFPesqProduto::filtraEvento(QObject *watched, QEvent *event)
{
    if (FFechando)
        return false;
    if (QWidget *alvo = AlvoDaTecla(this, watched, event))
        return teclaPressionada(alvo, static_cast<QKeyEvent *>(event));
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (watched == FocoEm(this)) {
            FPorTeclado = true;
            // ShortcutOverride reaches the focused control before a mnemonic fires. This lets
            // criterioMudou see that a criterion was chosen by its key.
            UltimaTecla = CodigoTecla(static_cast<QKeyEvent *>(event));
        }
        break;
    case QEvent::KeyRelease:
        if (watched == FocoEm(this)) {
            UltimaTecla = 0;
            // After a key is released in the grid, the details and the similar button follow the
            // row the key moved to.
            if (watched == DbGridPesquisaProd)
                protegido([this] {
                    PAtualizaDetalhesProduto();
                    PChecaBtProdSim();
                });
        }
        break;
    case QEvent::MouseButtonPress:
        // A press anywhere in this window marks the next criterion change as coming from the
        // mouse.
        if (auto *w = qobject_cast<QWidget *>(watched); w && (w == this || isAncestorOf(w)))
            FPorTeclado = false;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const auto motivo = static_cast<QFocusEvent *>(event)->reason();
        // Another window or a pop-up taking the focus does not leave the control.
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            break;
        const bool entrou = event->type() == QEvent::FocusIn;
        if (watched == DbGridPesquisaProd) {
            protegido([&] { entrou ? entrouNaGrade() : saiuDaGrade(); });
        } else if (watched == edAplicacao && !entrou) {
            // Leaving the application field normalises its code. If the field was left with Enter
            // and is empty, the list opens.
            PAcertaAplicacao(UltimaTecla == VK_RETURN);
        } else if (watched == cbbMostraAplic) {
            if (!entrou)
                PAcertaAplicacao(false);
            else if (UltimaTecla == VK_RETURN && rtl::isBlank(edAplicacao->text())) {
                cbbMostraAplic->setCurrentIndex(0);
                cbbMostraAplic->showPopup();
            }
        }
        break;
    }
    default:
        break;
    }
    return false;
}

bool TFPesqProduto::teclaPressionada(QWidget *alvo, QKeyEvent *event)
{
    UltimaTecla = CodigoTecla(event);
    FPorTeclado = true;
    switch (UltimaTecla) {
    case VK_RETURN:
        if (alvo == DbGridPesquisaProd) {
            fechaJanela(true);
        } else if (alvo == EdtDescProd) {
            protegido([this] { SaiDaPesquisa(); });
            // The key is cleared so the focus later leaving the field is not read as an Enter.
            UltimaTecla = 0;
        } else if (alvo == cbbMostraAplic) {
            protegido([this] {
                PAcertaAplicacao(true);
                PPesquisaProd(false);
                FocaSePuder(DbGridPesquisaProd);
            });
            UltimaTecla = 0;
        } else {
            FocaProximo(this, true);
        }
        return true;
    case VK_UP:
        // Up stays with the grids and the combo for their own navigation. Elsewhere it moves the
        // focus back and records VK_CLEAR instead of VK_UP.
        if (alvo == DbGridPesquisaProd || alvo == GridAplic || alvo == cbbMostraAplic)
            return false;
        UltimaTecla = VK_CLEAR;
        FocaProximo(this, false);
        return true;
    case VK_ESCAPE:
        // UltimaTecla stays at VK_ESCAPE, so the text is kept but no pick is handed back.
        fechaJanela(true);
        return true;
    default:
        break;
    }
    if (alvo == edAplicacao) {
        const QString texto = event->text();
        // A printable non-digit in the application field beeps and is swallowed; control
        // characters and digits pass.
        if (!texto.isEmpty() && texto.at(0) >= QLatin1Char(' ') && !texto.at(0).isDigit()) {
            QApplication::beep();
            return true;
        }
    }
    if (alvo == DbGridPesquisaProd)
        QTimer::singleShot(0, this, [this] { protegido([this] { PChecaBtProdSim(); }); });
    return false;
}
