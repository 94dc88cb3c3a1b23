#include "search/TFPesqProduto.h"

#include "framework/Configuracao.h"
#include "framework/Mensagens.h"
#include "framework/TParametrosBO.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "framework/widgets/TClassCarregaImagem.h"
#include "framework/TClassProdutoDAO.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "search/CamposPesquisa.h"
#include "search/ColunasGrid.h"
#include "search/EstadoPesqProduto.h"
#include "search/GradeDados.h"
#include "search/JanelaPesquisa.h"
#include "search/SqlPesqProduto.h"
#include "search/TColorBtn.h"
#include "search/TFConfPesq.h"
#include "search/TFrmLocalProduto.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace JanelaPesquisa;

QString PesqCodProd;
QString PesqDescricao;
QString PesqDescricao2;
QString PesqUnidadeSaida;
QString PesqReferencia;
double PesqPreco = 0;
QString PesqCodGrade;
quint16 UltimaTecla = 0;
std::unique_ptr<TClassProdutoBaseComGrade> ProdutoLocalizado;

namespace
{

QPointer<TFPesqProduto> FPesqProduto;

const QColor CorPromocional(184, 235, 204);
const QColor CorSimilar(Qt::yellow);
const QColor CorSimilarPromocional(174, 255, 255);
const QColor CorBloqueado(211, 211, 211);

const char *const Criterios[] = {"No&me",
                                 "&Referência",
                                 "Ref. Fa&bricante",
                                 "&Contendo",
                                 "R&eferência do Fornecedor",
                                 "&Descrição 2 ",
                                 "Descr&ição 3",
                                 "C&ontendo, em todas as descrições",
                                 "&NCM"};
const char *const Ordens[] = {"Código",     "Descrição",      "Descrição 2", "Descrição 3",
                              "Referência", "Ref.Fabricante", "NCM"};

QString semResultado(bool exibeBloqueados)
{
    return exibeBloqueados ? QStringLiteral("Não existem produtos cadastrados com estas iniciais.")
                           : QStringLiteral("Não existem produtos cadastrados com essas iniciais.\r"
                                            "O produto procurado pode estar desativado/bloqueado.");
}

// The promotion picture of the PR column.
const QPixmap &figuraPromocao()
{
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
    const int linhas = (int(itens.size()) + colunas - 1) / colunas;
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens[i], caixa);
        grupo->addButton(b, i);
        layout->addWidget(b, i % linhas, i / linhas);
    }
    return caixa;
}

// Copies a value the way the target column takes it: text and numbers converted (a NULL number
// becomes zero), other types as they are.
void copiaComoDestino(db::Field &destino, const db::Field &origem)
{
    if (destino.isText())
        destino.setAsString(origem.asString());
    else if (destino.type() == db::FieldType::Float)
        destino.setAsFloat(origem.asFloat());
    else
        destino.setValue(origem.value());
}

// The search key whose field list the product search shows: PRODUTO in the CMP system, else one of
// the product keys (COMBOPRODUTO unless another one is set).
void acertaTabelaPesquisa()
{
    const QString tabela = TabelaPesquisa.toString();
    if (CodSistema == QLatin1String("CMP"))
        TabelaPesquisa = QStringLiteral("PRODUTO");
    else if (tabela != QLatin1String("COMBOPRODUTO") && tabela != QLatin1String("COMBOPRODUTOPDV") &&
             tabela != QLatin1String("CONSULTAPRODUTO"))
        TabelaPesquisa = QStringLiteral("COMBOPRODUTO");
}

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The application-wide hook: every event of the program passes it while the search is open.
class TFPesqProduto::Gancho : public QObject
{
public:
    explicit Gancho(TFPesqProduto *janela) : QObject(janela), m_janela(janela) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return m_janela->AppMessage(watched, event);
    }

private:
    TFPesqProduto *m_janela;
};

TFPesqProduto::TFPesqProduto(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian, QWidget *parent)
    : QDialog(parent), FCnQuorian(CnQuorian), FDbQuorian(DbQuorian)
{
    FPesqProduto = this;
    setObjectName(QStringLiteral("FPesqProduto"));
    setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    criaDados();
    criaControles();
    FormCreate();
    qApp->installEventFilter(this);
}

TFPesqProduto::~TFPesqProduto()
{
    qApp->removeEventFilter(this);
    if (FGancho)
        qApp->removeEventFilter(FGancho);
    delete FGancho;
    FGancho = nullptr;
    if (FPesqProduto == this)
        FPesqProduto = nullptr;
}

TFPesqProduto *TFPesqProduto::instancia()
{
    return FPesqProduto;
}

// --- creation ------------------------------------------------------------------------------------

void TFPesqProduto::criaDados()
{
    auto consulta = [this](const QString &sql) {
        auto *q = new db::SqlQuery(FCnQuorian, this);
        q->setSql(sql);
        return q;
    };
    CdsPesquisa = new db::SqlQuery(FCnQuorian, this);
    CdsPesquisa->setFetchAll(false);
    CdsPesquisa->setPacketRecords(50);
    ConfPesquisa = consulta(CamposPesquisa::SqlConfPesquisa());
    QryParaCad =
        consulta(QStringLiteral("Select CampoLivreProd1, CampoLivreProd2, CampoLivreProd3, CampoLivreProd4, "
                                "CodEmpresaProd, Localizaprodutoporempresa From ParaCad"));
    FQryParaTlm = consulta(QStringLiteral("Select * From ParaTlm"));
    FQryParaFat = consulta(QStringLiteral("Select * from ParaFat"));
    FQryParaPdv = consulta(QStringLiteral("SELECT VENDERSOMENTECODBARRA FROM PARAPDV"));
    FQryTitulosPreco = consulta(QStringLiteral("Select TituloPesqProdPreco, TituloPesqProdPreco2,\n"
                                               "TituloPesqProdPreco3, TituloPesqProdPreco4\nFrom ParaPdv"));
    FQryEstoque = consulta(QStringLiteral("Select Sum(Estoque) as Estoque From CompProd\n"
                                          "Where CodEmpresa = :PCodEmpresa And\nCodProd       = :PCodProd"));
    FQrySegundaFilial = consulta(QStringLiteral("SELECT FILIAIS.CODEMPRESA    FROM FILIAIS    "
                                                "WHERE FILIAIS.CODEMPRESA <> :PCODEMPRESA"));
    FQryGradeProduto = consulta(QStringLiteral("SELECT GRADE FROM PRODUTO WHERE CODPROD = :PCODPROD"));
    FQryGrade3 =
        consulta(QStringLiteral("SELECT S1.CODSUBGRADE  || S2.CODSUBGRADE || \" - \" || S1.DESCSUBGRADE || "
                                "\"  \" || S2.DESCSUBGRADE DESCGRADE\n"
                                "FROM PRODGRADE\n"
                                "INNER JOIN SUBGRADE S1 ON S1.CODSUBGRADE = SUBSTR(PRODGRADE.CODGRADE,1,2)\n"
                                "INNER JOIN SUBGRADE S2 ON S2.CODSUBGRADE = SUBSTR(PRODGRADE.CODGRADE,3,4)\n"
                                "WHERE PRODGRADE.CODPROD  = :PCODPROD\n"
                                "  AND PRODGRADE.CODGRADE = :PCODGRADE\n"
                                "  AND S1.TIPODIVISAO = '1'\n"
                                "  AND S2.TIPODIVISAO = '2'"));
    FQryGrade = consulta(QStringLiteral("SELECT GRADE.CODGRADE || \" - \" || GRADE.DESCRICAO DESCGRADE\n"
                                        "FROM PRODGRADE\n"
                                        "INNER JOIN GRADE ON PRODGRADE.CODGRADE = GRADE.CODGRADE\n"
                                        "WHERE CODPROD  = :PCODPROD\n"
                                        "  AND CODGRADE = :PCODGRADE"));
    FQryAplic = new db::SqlQuery(FCnQuorian, this);
    FQryQtdComprada = consulta(QStringLiteral(
        "SELECT OCITENS.NUMEROOC,    OCITENS.DT_ENTREGA,    SUM(COALESCE(OCITENS.QUANTIDADE, 0) -    "
        "COALESCE(OCITENS.QUANTENTREGUE, 0)) QUANTIDADE    FROM OCITENS    INNER JOIN OCCABEC    "
        "ON OCCABEC.NUMEROOC = OCITENS.NUMEROOC    AND OCCABEC.CODEMPRESA = OCITENS.CODEMPRESA    "
        "WHERE COALESCE(OCCABEC.FECHADO, 'N') <> 'S'    AND OCITENS.CODITEM = :PCODITEM    "
        "AND OCCABEC.CODEMPRESA = :PCODEMPRESA    AND COALESCE(OCITENS.QUANTIDADE, 0) -    "
        "COALESCE(OCITENS.QUANTENTREGUE, 0) > 0    GROUP BY 1, 2"));
    FQryEstoqueFiliais =
        consulta(QStringLiteral("SELECT\n  COMPPROD.ESTOQUE,\n  COMPPROD.CODEMPRESA,\n  COMPPROD.CODPROD,\n"
                                "  COMPPROD.CODGRADE\nFROM\n  COMPPROD\nWHERE\n"
                                "  COMPPROD.CODPROD    = :PCODPROD\n  AND compprod.codgrade   = :PCODGRADE\n"
                                "ORDER BY\n  COMPPROD.CODEMPRESA"));
    FQryFilialAtiva =
        consulta(QStringLiteral("SELECT\rCODEMPRESA\rFROM\rFILIAIS\rWHERE\rCODEMPRESA  = :pCod AND\r"
                                "FILIALATIVA = 'S'"));
    const QString lotes = QStringLiteral(
        "SELECT LOTES.CODEMPRESA,\nLOTES.CODLOTE,\nLOTES.DT_FABRICACAO,\nLOTES.DT_VALIDADE,\n"
        "SUM(LOTES.QUANTIDADE - LOTES.QTDEBAIXADA) AS QUANTIDADE,\nSUM(LOTES.QTDERESERVADA) AS "
        "QTDERESERVADA,\n"
        "SUM(LOTES.QUANTIDADE - LOTES.QTDEBAIXADA - LOTES.QTDERESERVADA) AS DISPONIVEL\nFROM LOTES\n%1"
        "GROUP BY "
        "LOTES.CODEMPRESA,\nLOTES.CODLOTE,\nLOTES.DT_FABRICACAO,\nLOTES.DT_VALIDADE,\nLOTES.CODPROD\n"
        "ORDER BY LOTES.CODLOTE");
    FQryLotes = consulta(
        lotes.arg(QStringLiteral("WHERE LOTES.CODEMPRESA = :CODEMPRESA\nAND LOTES.CODPROD = :CODPROD\n"
                                 "AND LOTES.QUANTIDADE <> LOTES.QTDEBAIXADA\n")));
    FQryLotesTodas = consulta(lotes.arg(QStringLiteral("WHERE LOTES.CODPROD = :CODPROD    "
                                                       "AND LOTES.QUANTIDADE <> LOTES.QTDEBAIXADA\n")));
    FQrySimilares = consulta(SqlPesqProduto::SqlSimilares());

    CdsEstoqueFiliais = new db::DataSet(this);
    CdsEstoqueFiliais->addFieldDef(QStringLiteral("filial"), db::FieldType::String, 20);
    CdsEstoqueFiliais->addFieldDef(QStringLiteral("estoque"), db::FieldType::Float);
    CdsEstoqueFiliais->addFieldDef(QStringLiteral("grade"), db::FieldType::String, 20);
    CdsEstoqueFiliais->addFieldDef(QStringLiteral("produto"), db::FieldType::String, 20);
    CdsLotes = new db::DataSet(this);
    CdsLotes->addFieldDef(QStringLiteral("FILIAL"), db::FieldType::String, 2);
    CdsLotes->addFieldDef(QStringLiteral("CODLOTE"), db::FieldType::String, 20);
    CdsLotes->addFieldDef(QStringLiteral("DT_FABRICACAO"), db::FieldType::Date);
    CdsLotes->addFieldDef(QStringLiteral("DT_VALIDADE"), db::FieldType::Date);
    CdsLotes->addFieldDef(QStringLiteral("QUANTIDADE"), db::FieldType::Float);
    CdsLotes->addFieldDef(QStringLiteral("QTDERESERVADA"), db::FieldType::Float);
    CdsLotes->addFieldDef(QStringLiteral("Disponivel"), db::FieldType::Float);
    CdsQtdComprada = new db::DataSet(this);
    CdsQtdComprada->addFieldDef(QStringLiteral("NUMEROOC"), db::FieldType::String, 6);
    CdsQtdComprada->addFieldDef(QStringLiteral("DT_ENTREGA"), db::FieldType::String, 10);
    CdsQtdComprada->addFieldDef(QStringLiteral("QUANTIDADE"), db::FieldType::Float);
    CdsQtdComprada->createDataSet();
    CdsAplicacoes = new db::DataSet(this);
    CdsAplicacoes->addFieldDef(QStringLiteral("CODAPLIC"), db::FieldType::String, 4);
    CdsAplicacoes->addFieldDef(QStringLiteral("APLICACAO"), db::FieldType::String, 50);
}

void TFPesqProduto::criaControles()
{
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(2, 2, 2, 0);
    principal->setSpacing(2);

    // Search controls and the picture.
    PanelPesq = new QWidget(this);
    PanelPesq->setFixedHeight(173);
    auto *topo = new QGridLayout(PanelPesq);
    topo->setContentsMargins(2, 2, 2, 2);
    auto *rotulo = new QLabel(QStringLiteral("Pesquisar:"), PanelPesq);
    EdtDescProd = new QLineEdit(PanelPesq);
    EdtDescProd->setObjectName(QStringLiteral("EdtDescProd"));
    rotulo->setBuddy(EdtDescProd);
    connect(EdtDescProd, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = EdtDescProd->cursorPosition();
        EdtDescProd->setText(t.toUpper());
        EdtDescProd->setCursorPosition(pos);
    });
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
    DbGridPesquisaProd->corDeFundo = [this](int linha) { return CorDaLinha(linha); };
    DbGridPesquisaProd->figura = [this](int linha, const QString &campo) -> QVariant {
        if (campo.compare(QLatin1String("PR"), Qt::CaseInsensitive) != 0)
            return QVariant();
        const int pr = CdsPesquisa->fieldIndex(QStringLiteral("PR"));
        return pr >= 0 && CdsPesquisa->valueAt(linha, pr).toString().trimmed() == QLatin1String("1")
                   ? QVariant(figuraPromocao())
                   : QVariant();
    };
    PopupMenu = new QMenu(this);
    Pesquisa = PopupMenu->addAction(QStringLiteral("Configurar Pesquisa"));
    connect(Pesquisa, &QAction::triggered, this, [this] { Protegido([this] { PesquisaClick(); }); });
    connect(DbGridPesquisaProd, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(DbGridPesquisaProd->viewport()->mapToGlobal(p)); });
    connect(DbGridPesquisaProd, &GradeDados::linhaMudou, this,
            [this] { Protegido([this] { PAtualizaDetalhesProduto(); }); });
    connect(DbGridPesquisaProd, &QAbstractItemView::clicked, this,
            [this] { Protegido([this] { PChecaBtProdSim(); }); });
    connect(DbGridPesquisaProd, &QAbstractItemView::doubleClicked, this, [this] {
        UltimaTecla = VK_RETURN;
        fechaJanela(true);
    });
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
    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(83);
    auto *inferior = new QHBoxLayout(Panel1);
    inferior->setContentsMargins(0, 0, 0, 0);
    dbgEstoqueFiliais = new GradeDados(Panel1);
    dbgEstoqueFiliais->setObjectName(QStringLiteral("dbgEstoqueFiliais"));
    dbgEstoqueFiliais->setDataSet(CdsEstoqueFiliais);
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
    gbButoes = new QGroupBox(this);
    gbButoes->setFixedHeight(94);
    auto *rodape = new QGridLayout(gbButoes);
    LbEstoqueTitulo = new QLabel(QStringLiteral("Estoque:"), gbButoes);
    LbEstoque = new QLabel(gbButoes);
    LbGradeTitulo = new QLabel(QStringLiteral("Grade:"), gbButoes);
    LbGrade = new QLabel(gbButoes);
    LbEstSegundaFilial = new QLabel(gbButoes);
    for (QLabel *l : {LbEstoqueTitulo, LbEstoque, LbGradeTitulo, LbGrade})
        l->setVisible(false);
    rodape->addWidget(LbEstoqueTitulo, 0, 0);
    rodape->addWidget(LbEstoque, 0, 1);
    rodape->addWidget(LbGradeTitulo, 1, 0);
    rodape->addWidget(LbGrade, 1, 1);
    rodape->addWidget(LbEstSegundaFilial, 2, 0, 1, 2);

    Legenda = new QGroupBox(QStringLiteral(" Legenda "), gbButoes);
    auto *legenda = new QGridLayout(Legenda);
    legenda->setContentsMargins(4, 2, 4, 2);
    legenda->setSpacing(2);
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
    btnMultiplasLocalizacoes->setVisible(false);
    connect(btnMultiplasLocalizacoes, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnMultiplasLocalizacoesClick(); }); });
    rodape->addWidget(btnMultiplasLocalizacoes, 0, 3);
    rodape->setColumnStretch(4, 1);

    BtVoltar = new QPushButton(QStringLiteral("&Voltar"), gbButoes);
    BtSimilares = new QPushButton(QStringLiteral("S&imilares"), gbButoes);
    BtNovaConsulta = new QPushButton(QStringLiteral("&Limpar"), gbButoes);
    BtFinalizar = new QPushButton(QStringLiteral("&Finalizar"), gbButoes);
    BtSair = new QPushButton(QStringLiteral("&Sair"), gbButoes);
    int coluna = 5;
    for (QPushButton *b : {BtVoltar, BtSimilares, BtNovaConsulta, BtFinalizar, BtSair}) {
        b->setFixedSize(100, 27);
        b->setAutoDefault(false);
        rodape->addWidget(b, 2, coluna++, Qt::AlignBottom);
    }
    BtVoltar->setVisible(false);
    BtSimilares->setVisible(false);
    connect(BtVoltar, &QPushButton::clicked, this, [this] { Protegido([this] { BtVoltarClick(); }); });
    connect(BtSimilares, &QPushButton::clicked, this, [this] { Protegido([this] { BtSimilaresClick(); }); });
    connect(BtNovaConsulta, &QPushButton::clicked, this,
            [this] { Protegido([this] { BtNovaConsultaClick(); }); });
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
    PesqCodProd.clear();
    PesqDescricao.clear();
    PesqDescricao2.clear();

    FQryParaTlm->open();
    QryParaCad->open();
    FQryParaFat->open();
    auto valor = [](db::SqlQuery *q, const char *campo) -> const db::Field * {
        return q->isEmpty() ? nullptr : q->findField(QLatin1String(campo));
    };
    if (const db::Field *f = valor(FQryParaTlm, "CONTESTOQUELOCAL"))
        FContEstoqueLocal = f->asInteger();
    if (const db::Field *f = valor(FQryParaTlm, "MULTIPLASLOCALIZACOESPRODUTO"))
        FMultiplasLocalizacoes = f->asInteger();
    if (const db::Field *f = valor(QryParaCad, "LOCALIZAPRODUTOPOREMPRESA"))
        FLocalizaPorEmpresa = f->asInteger();
    if (const db::Field *f = valor(FQryParaFat, "PRECOPORFILIAL"))
        FPrecoPorFilial = f->asString() == QLatin1String("S");

    EdtDescProd->setText(DescricaoPesquisa);

    // The eighth order first, so a stored eighth order is restored too.
    const db::Field *livre1 = valor(QryParaCad, "CAMPOLIVREPROD1");
    if (livre1 && !livre1->asString().isEmpty()) {
        const QString texto = livre1->asString();
        auto *item = new QRadioButton(texto.left(1).toUpper() + texto.mid(1).toLower(), Ordenar);
        FOrdenar->addButton(item, 7);
        static_cast<QGridLayout *>(Ordenar->layout())->addWidget(item, 3, 1);
    }
    const EstadoPesqProduto estado = EstadoPesqProduto::Le(int(FOrdenar->buttons().size()));
    setCriterio(estado.criterio);
    setOrdem(estado.ordem);
    FProdBloqueados->button(estado.produtosBloqueados)->setChecked(true);
    FProdDesativados->button(estado.produtosAtivos)->setChecked(true);
    resize(estado.largura, estado.altura);

    if (const db::Field *f = valor(QryParaCad, "CODEMPRESAPROD"))
        FRegraFilial = f->asString().trimmed().toUpper();
    PCarregaAplicacoes();
    pnlBloqDesativados->setVisible(TParametrosBO::getInstancia()->getParapesq()->exibeProdBloqDesativado());
}

void TFPesqProduto::PCarregaAplicacoes()
{
    db::SqlQuery aplicacoes(FCnQuorian);
    aplicacoes.setSql(QStringLiteral("SELECT *  FROM APLICACOES ORDER BY APLICACOES.APLICACAO"));
    aplicacoes.open();
    CdsAplicacoes->close();
    CdsAplicacoes->createDataSet();
    auto adiciona = [this](const QString &codigo, const QString &descricao) {
        CdsAplicacoes->append();
        CdsAplicacoes->field(0).setAsString(codigo);
        CdsAplicacoes->field(1).setAsString(descricao);
        CdsAplicacoes->post();
        cbbMostraAplic->addItem(descricao, codigo);
    };
    cbbMostraAplic->clear();
    adiciona(QStringLiteral("0000"), QStringLiteral("<TODOS>"));
    for (aplicacoes.first(); !aplicacoes.eof(); aplicacoes.next())
        adiciona(aplicacoes.fieldByName(QStringLiteral("CODAPLIC")).asString(),
                 aplicacoes.fieldByName(QStringLiteral("APLICACAO")).asString());
    CdsAplicacoes->first();
    edAplicacao->setText(QStringLiteral("0000"));
}

int TFPesqProduto::Criterio() const
{
    return std::max(FProcuraPor->checkedId(), 0);
}

void TFPesqProduto::setCriterio(int criterio)
{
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

void TFPesqProduto::showEvent(QShowEvent *event)
{
    if (!FAtivado)
        Panel1->setVisible(false);
    QDialog::showEvent(event);
}

bool TFPesqProduto::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !FFechando)
        Protegido([this] { FormActivate(); });
    return QDialog::event(event);
}

void TFPesqProduto::FormActivate()
{
    FAtivado = true;
    acertaTabelaPesquisa();

    PAjustaCampoLocalizacao();
    PMontaColunasGrid(*ConfPesquisa, CdsPesquisa, DbGridPesquisaProd);
    PTituloCamposLivres(DbGridPesquisaProd, *QryParaCad, QStringLiteral("Prod"));
    FocaSePuder(EdtDescProd);

    const QList<int> larguras = EstadoPesqProduto::LeLarguras(DbGridPesquisaProd->colunasExibidas());
    for (int i = 0; i < larguras.size(); ++i)
        DbGridPesquisaProd->setLarguraColuna(i, larguras[i]);
    PTituloColunasPreco();

    if (mostraEstoqueFiliais()) {
        Panel1->setVisible(true);
        dbgEstoqueFiliais->setVisible(true);
    }
    if (TParametrosBO::getInstancia()->getParafat()->controlaLote()) {
        Panel1->setVisible(true);
        dbgLotes->setVisible(true);
    }
    if (!FGancho) {
        FGancho = new Gancho(this);
        qApp->installEventFilter(FGancho);
    }
    LegendaBloqueado->setVisible(false);
    gbButoes->setFixedHeight(79);

    if (vendeSomenteCodBarra()) {
        for (int i : {0, 2, 3, 4, 5, 6, 7})
            FProcuraPor->button(i)->setEnabled(false);
        setCriterio(1);
    }
}

bool TFPesqProduto::vendeSomenteCodBarra()
{
    FQryParaPdv->open();
    return !FQryParaPdv->isEmpty() && FQryParaPdv->field(0).asString() == QLatin1String("S");
}

bool TFPesqProduto::estoqueTodasFiliais()
{
    db::SqlQuery q(FCnQuorian);
    q.setSql(QStringLiteral("SELECT PARAPDV.ESTOQUETODASFILIAIS FROM   PARAPDV"));
    q.open();
    return !q.isEmpty() && q.field(0).asString() == QLatin1String("S");
}

bool TFPesqProduto::mostraEstoqueFiliais()
{
    return estoqueTodasFiliais() || TParametrosBO::getInstancia()->getParapesq()->estoqueFiliais();
}

void TFPesqProduto::PAjustaCampoLocalizacao()
{
    const QString tabela = TabelaPesquisa.toString();
    db::SqlQuery conf(FCnQuorian);
    conf.setSql(QStringLiteral("Select * From ConfPesquisa Where ConfPesquisa.Tabela = :PTabela"));
    if (!CamposPesquisa::AbreConfPesquisa(conf, tabela) || conf.isEmpty())
        return;
    QStringList itens = CamposPesquisa::Separa(CamposPesquisa::CamposDe(conf));
    if (CamposPesquisa::AcertaCampoLocal(itens, FContEstoqueLocal) == CamposPesquisa::TrocaLocal::Nenhuma)
        return;
    try {
        IniciaTransacaoGlobal(FCnQuorian, 1);
        db::SqlQuery atualiza(FCnQuorian);
        atualiza.setSql(QStringLiteral("Update ConfPesquisa Set Campos = :PCampos Where Tabela = :PTabela"));
        atualiza.paramByName(QStringLiteral("PCampos")).setAsString(CamposPesquisa::Junta(itens));
        atualiza.paramByName(QStringLiteral("PTabela")).setAsString(tabela.left(15));
        atualiza.execSql();
        ConfirmaTransacaoGlobal(FCnQuorian, 1);
    } catch (const std::exception &e) {
        CancelaTransacaoGlobal(FCnQuorian, 1);
        msg::dialogo(QStringLiteral("Erro ao atualizar os campos da tabela ") + tabela +
                         QStringLiteral("!\r") + rtl::Exception::messageOf(e),
                     msg::Tipo::Alerta);
    }
}

// --- the search ----------------------------------------------------------------------------------

QStringList TFPesqProduto::colunasProduto()
{
    // The columns of PRODUTO do not change while the window is open.
    if (FColunasProduto.isEmpty()) {
        db::SqlQuery q(FCnQuorian);
        q.setSql(SqlPesqProduto::SqlColunasProduto());
        q.open();
        for (q.first(); !q.eof(); q.next())
            FColunasProduto << q.field(0).asString().trimmed();
    }
    return FColunasProduto;
}

void TFPesqProduto::PPesquisaProd(bool Similares)
{
    WaitCursor cursor;
    if (!ConfPesquisa->isActive())
        CamposPesquisa::AbreConfPesquisa(*ConfPesquisa, CodSistema == QLatin1String("CMP")
                                                            ? QStringLiteral("PRODUTO")
                                                            : TabelaPesquisa.toString());

    OpcoesPesqProduto o;
    o.criterio = Criterio();
    o.ordem = Ordem();
    o.texto = EdtDescProd->text();
    o.similares = Similares;
    o.codSimilar = FSimilarCodigo;
    if (ProdutoLocalizado)
        o.codProdLocalizado = ProdutoLocalizado->CodProd();
    else if (o.criterio == 1 && !Similares)
        o.referenciasAtuais = SqlPesqProduto::ReferenciasAtuais(FCnQuorian, o.texto);
    o.campos = CamposPesquisa::CamposDe(*ConfPesquisa);
    o.colunasProduto = colunasProduto();
    if (ConfPesquisa->isActive() && !ConfPesquisa->isEmpty())
        if (const db::Field *f = ConfPesquisa->findField(QStringLiteral("SOMENTEFILIALATIVA")))
            o.somenteFilialAtiva = f->asString() == QLatin1String("S");
    o.filial = CodEmpresaLogada;
    o.dataMovimento = rtl::strToDateDef(DataMovimento, QDate());
    o.contEstoqueLocal = FContEstoqueLocal;
    o.localizaProdutoPorEmpresa = FLocalizaPorEmpresa;
    o.regraFilial = FRegraFilial;
    o.precoPorFilial = FPrecoPorFilial;
    o.estoqueTotalFiliais = TParametrosBO::getInstancia()->getParapesq()->estoqueTotalFiliais();
    o.contendoDescricao2 = Configuracao::instancia().empresasContendoDescricao2().contains(EmpresaSistema);
    if (edAplicacao->isVisibleTo(this))
        o.aplicacao = edAplicacao->text();

    const SqlPesqProduto montado = SqlPesqProduto::Monta(o);
    CdsPesquisa->close();
    CdsPesquisa->setSql(montado.sql);
    for (const db::Param &p : montado.params)
        CdsPesquisa->paramByName(p.name()).setValue(p.value());
    CdsPesquisa->open();

    CamposPesquisa::AbreConfPesquisa(*ConfPesquisa, TabelaPesquisa.toString().toUpper());
    int decimais = 0;
    if (ConfPesquisa->isActive() && !ConfPesquisa->isEmpty())
        if (const db::Field *f = ConfPesquisa->findField(QStringLiteral("DECIMAIS")))
            decimais = f->asInteger();
    PFormataCamposValor(DbGridPesquisaProd, decimais);
    PAjustaLarguraDatas(DbGridPesquisaProd);
    PTituloCamposLivres(DbGridPesquisaProd, *QryParaCad, QStringLiteral("Prod"));
    PAcertaCampoBlob(DbGridPesquisaProd);

    if (CdsPesquisa->isEmpty()) {
        mostraFiguraVazia();
        msg::dialogo(semResultado(TParametrosBO::getInstancia()->getParapesq()->exibeProdBloqDesativado()),
                     msg::Tipo::Alerta);
        UltimaTecla = 0;
        BtNovaConsultaClick();
        FocaSePuder(EdtDescProd);
    } else {
        FocaSePuder(DbGridPesquisaProd);
        PChecaBtProdSim();
    }
}

void TFPesqProduto::buscaProdutoLocalizado()
{
    ProdutoLocalizado = TClassProdutoDAO::PesquisaProduto(FCnQuorian, EdtDescProd->text(), false, 1);
    if (!ProdutoLocalizado->Encontrado)
        throw rtl::Exception(
            semResultado(TParametrosBO::getInstancia()->getParapesq()->exibeProdBloqDesativado()));
}

void TFPesqProduto::SaiDaPesquisa()
{
    mostraFiguraVazia();
    if (Criterio() == 1 && vendeSomenteCodBarra())
        buscaProdutoLocalizado();
    PPesquisaProd(false);
    PTituloColunasPreco();
    UltimaTecla = 0;
}

void TFPesqProduto::PAcertaAplicacao(bool comEnter)
{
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
        Protegido([this] { BtNovaConsultaClick(); });
}

// --- the current row and its details ------------------------------------------------------------

QString TFPesqProduto::valorAtual(const QString &campo) const
{
    if (!CdsPesquisa->isActive() || CdsPesquisa->isEmpty())
        return QString();
    const db::Field *f = CdsPesquisa->findField(campo);
    return f ? f->asString() : QString();
}

QString TFPesqProduto::codProdAtual() const
{
    return valorAtual(QStringLiteral("CODPROD"));
}

void TFPesqProduto::mostraFiguraVazia()
{
    Imagem1->clear();
}

void TFPesqProduto::PAtualizaDetalhesProduto()
{
    if (FFechando || !CdsPesquisa->isActive())
        return;
    const QString codigo = codProdAtual();

    FQryEstoque->paramByName(QStringLiteral("PCodEmpresa")).setAsString(CodEmpresaLogada);
    FQryEstoque->paramByName(QStringLiteral("PCodProd")).setAsString(codigo);
    FQryEstoque->open();
    LbEstoque->setText(rtl::formatFloat(QStringLiteral("####0.00"), FQryEstoque->field(0).asFloat()));
    FocaSePuder(DbGridPesquisaProd);

    for (const QString &prefixo : Configuracao::instancia().empresasEstoqueSegundaFilial()) {
        if (!EmpresaSistema.startsWith(prefixo))
            continue;
        QString segunda = QStringLiteral("00");
        if (CodEmpresaLogada == QLatin1String("00")) {
            FQrySegundaFilial->paramByName(QStringLiteral("PCODEMPRESA")).setAsString(CodEmpresaLogada);
            FQrySegundaFilial->open();
            segunda = FQrySegundaFilial->isEmpty() ? QString() : FQrySegundaFilial->field(0).asString();
        }
        db::SqlQuery estoque(FCnQuorian);
        estoque.setSql(FQryEstoque->sql());
        estoque.paramByName(QStringLiteral("PCodEmpresa")).setAsString(segunda);
        estoque.paramByName(QStringLiteral("PCodProd")).setAsString(codigo);
        estoque.open();
        LbEstSegundaFilial->setText(rtl::formatFloat(QStringLiteral("####0.00"), estoque.field(0).asFloat()));
        break;
    }

    LbGrade->setText(QStringLiteral("0000 - Grade Padrão"));
    FQryGradeProduto->paramByName(QStringLiteral("PCODPROD")).setAsString(codigo);
    FQryGradeProduto->open();
    const db::Field *codGrade = CdsPesquisa->findField(QStringLiteral("CODGRADE"));
    if (!FQryGradeProduto->isEmpty() && codGrade && CdsPesquisa->findField(QStringLiteral("GRADE"))) {
        db::SqlQuery *grade = FQryGradeProduto->field(0).asInteger() == 3 ? FQryGrade3 : FQryGrade;
        grade->paramByName(QStringLiteral("PCODPROD")).setAsString(codigo);
        grade->paramByName(QStringLiteral("PCODGRADE")).setAsString(codGrade->asString());
        grade->open();
        if (!grade->isEmpty())
            LbGrade->setText(grade->field(0).asString());
    }

    TClassCarregaImagem::CarregaImagem(FCnQuorian, codigo, Imagem1, valorAtual(QStringLiteral("DESCRICAO")));
    PCompoeGridAplic();
    PCarregaQtdComprada();
    if (mostraEstoqueFiliais())
        PCarregaEstoqueFiliais(codigo);
    if (dbgLotes->isVisibleTo(this))
        PCarregaLotes(codigo);
}

void TFPesqProduto::PCompoeGridAplic()
{
    const bool semResultado = !CdsPesquisa->isActive();
    if (semResultado) {
        FQryAplic->setSql(QStringLiteral("Select  Distinct(Aplicacao)  From  Aplicacoes"));
    } else {
        FQryAplic->setSql(
            QStringLiteral("Select  Distinct(A.Aplicacao)  From  Aplicacoes A  Inner Join  ProdAplic PA  "
                           "on A.CodAplic = PA.CodAplic  Where  PA.CodProd = :PCodProd"));
        FQryAplic->paramByName(QStringLiteral("PCodProd")).setAsString(codProdAtual());
    }
    FQryAplic->open();
    FAplicacoesAbertas = true;
    GridAplic->setRowCount(0);
    if (FQryAplic->isEmpty()) {
        GridAplic->setVisible(false);
        return;
    }
    for (FQryAplic->first(); !FQryAplic->eof(); FQryAplic->next()) {
        const int linha = GridAplic->rowCount();
        GridAplic->insertRow(linha);
        GridAplic->setItem(linha, 0, new QTableWidgetItem(FQryAplic->field(0).asString()));
    }
    GridAplic->setVisible(true);
}

void TFPesqProduto::PCarregaQtdComprada()
{
    PnlQtdComprada->setVisible(false);
    if (!UsaModuloCOM)
        return;
    if (FColunaQtdComprada < 0) {
        for (int i = 0; i < DbGridPesquisaProd->colunasExibidas(); ++i)
            if (DbGridPesquisaProd->colunaExibida(i).campo.compare(QLatin1String("QUANTIDADECOMPRADA"),
                                                                   Qt::CaseInsensitive) == 0)
                FColunaQtdComprada = i;
        if (FColunaQtdComprada < 0)
            return;
    }
    FQryQtdComprada->paramByName(QStringLiteral("PCODITEM")).setAsString(codProdAtual());
    FQryQtdComprada->paramByName(QStringLiteral("PCODEMPRESA")).setAsString(CodEmpresaLogada);
    FQryQtdComprada->open();
    if (FQryQtdComprada->isEmpty())
        return;
    CdsQtdComprada->emptyDataSet();
    for (FQryQtdComprada->first(); !FQryQtdComprada->eof(); FQryQtdComprada->next()) {
        CdsQtdComprada->append();
        CdsQtdComprada->field(0).setAsString(FQryQtdComprada->field(0).asString());
        CdsQtdComprada->field(1).setAsString(
            rtl::formatDateTime(QStringLiteral("dd/mm/yyyy"), FQryQtdComprada->field(1).asDateTime()));
        CdsQtdComprada->field(2).setAsFloat(FQryQtdComprada->field(2).asFloat());
        CdsQtdComprada->post();
    }
    CdsQtdComprada->first();
    const QPoint origem = DbGridPesquisaProd->mapTo(this, QPoint(0, 0));
    PnlQtdComprada->move(origem.x() + DbGridPesquisaProd->width() - PnlQtdComprada->width() - 16,
                         origem.y() + DbGridPesquisaProd->height() - PnlQtdComprada->height() - 4);
    PnlQtdComprada->raise();
    PnlQtdComprada->setVisible(true);
}

void TFPesqProduto::PCarregaEstoqueFiliais(const QString &CodProd)
{
    FQryEstoqueFiliais->paramByName(QStringLiteral("PCODPROD")).setAsString(CodProd);
    FQryEstoqueFiliais->paramByName(QStringLiteral("PCODGRADE")).setAsString(LbGrade->text().left(4));
    FQryEstoqueFiliais->open();
    if (!CdsEstoqueFiliais->isActive()) {
        CdsEstoqueFiliais->createDataSet();
        CdsEstoqueFiliais->fieldByName(QStringLiteral("estoque"))
            .setDisplayFormat(QStringLiteral("##,##0.00"));
        dbgEstoqueFiliais->limpaColunas();
        dbgEstoqueFiliais->adicionaColuna(QStringLiteral("filial")).titulo = QStringLiteral("Filial");
        dbgEstoqueFiliais->adicionaColuna(QStringLiteral("estoque")).titulo = QStringLiteral("Estoque");
        dbgEstoqueFiliais->adicionaColuna(QStringLiteral("grade")).titulo = QStringLiteral("Grade");
        dbgEstoqueFiliais->adicionaColuna(QStringLiteral("produto")).titulo = QStringLiteral("Produto");
        dbgEstoqueFiliais->atualizaColunas();
    }
    CdsEstoqueFiliais->emptyDataSet();
    for (FQryEstoqueFiliais->first(); !FQryEstoqueFiliais->eof(); FQryEstoqueFiliais->next()) {
        const QString filial = FQryEstoqueFiliais->fieldByName(QStringLiteral("CODEMPRESA")).asString();
        FQryFilialAtiva->paramByName(QStringLiteral("pCod")).setAsString(filial.trimmed());
        FQryFilialAtiva->open();
        if (FQryFilialAtiva->isEmpty())
            continue;
        CdsEstoqueFiliais->append();
        CdsEstoqueFiliais->field(0).setAsString(filial);
        CdsEstoqueFiliais->field(1).setAsFloat(
            FQryEstoqueFiliais->fieldByName(QStringLiteral("ESTOQUE")).asFloat());
        CdsEstoqueFiliais->field(2).setAsString(
            FQryEstoqueFiliais->fieldByName(QStringLiteral("CODGRADE")).asString());
        CdsEstoqueFiliais->field(3).setAsString(
            FQryEstoqueFiliais->fieldByName(QStringLiteral("CODPROD")).asString());
        CdsEstoqueFiliais->post();
    }
    CdsEstoqueFiliais->first();
}

void TFPesqProduto::PCarregaLotes(const QString &CodProd)
{
    db::SqlQuery *q = FQryLotes;
    if (TParametrosBO::getInstancia()->getParapesq()->estoqueFiliais()) {
        q = FQryLotesTodas;
    } else {
        q->paramByName(QStringLiteral("CODEMPRESA")).setAsString(CodEmpresaLogada);
    }
    q->paramByName(QStringLiteral("CODPROD")).setAsString(CodProd);
    q->open();
    if (!CdsLotes->isActive()) {
        CdsLotes->createDataSet();
        struct Titulo {
            const char *campo, *titulo;
        } titulos[] = {{"FILIAL", "Filial"},
                       {"CODLOTE", "Lote"},
                       {"DT_FABRICACAO", "Dt. Fabricação"},
                       {"DT_VALIDADE", "Dt. Validade"},
                       {"QUANTIDADE", "Estoque"},
                       {"QTDERESERVADA", "Qtd. Bloqueada"},
                       {"Disponivel", "Disponivel"}};
        for (const Titulo &t : titulos)
            CdsLotes->fieldByName(QLatin1String(t.campo)).setDisplayLabel(QString::fromUtf8(t.titulo));
        for (const char *valor : {"QUANTIDADE", "QTDERESERVADA", "Disponivel"})
            CdsLotes->fieldByName(QLatin1String(valor)).setDisplayFormat(QStringLiteral("##,##0.00"));
        dbgLotes->atualizaColunas();
    }
    CdsLotes->emptyDataSet();
    struct Copia {
        const char *destino, *origem;
    } copias[] = {{"FILIAL", "CODEMPRESA"},
                  {"CODLOTE", "CODLOTE"},
                  {"DT_FABRICACAO", "DT_FABRICACAO"},
                  {"DT_VALIDADE", "DT_VALIDADE"},
                  {"QUANTIDADE", "QUANTIDADE"},
                  {"QTDERESERVADA", "QTDERESERVADA"},
                  {"Disponivel", "DISPONIVEL"}};
    for (q->first(); !q->eof(); q->next()) {
        CdsLotes->append();
        for (const Copia &c : copias)
            copiaComoDestino(CdsLotes->fieldByName(QLatin1String(c.destino)),
                             q->fieldByName(QLatin1String(c.origem)));
        CdsLotes->post();
    }
    CdsLotes->first();
}

void TFPesqProduto::PTituloColunasPreco()
{
    FQryTitulosPreco->close();
    FQryTitulosPreco->open();
    if (FQryTitulosPreco->isEmpty())
        return;
    const QString precos[] = {QStringLiteral("PRECO"), QStringLiteral("PRECO2"), QStringLiteral("PRECO3"),
                              QStringLiteral("PRECO4")};
    for (int i = 0; i < DbGridPesquisaProd->colunasExibidas(); ++i) {
        const QString campo = DbGridPesquisaProd->colunaExibida(i).campo.toUpper();
        for (int p = 0; p < 4; ++p)
            if (campo == precos[p]) {
                const QString titulo = FQryTitulosPreco->field(p).asString();
                if (!titulo.isEmpty())
                    DbGridPesquisaProd->setTituloColuna(i, titulo);
            }
    }
}

void TFPesqProduto::PAcertaCampoBlob(GradeDados *Grid)
{
    for (int i = 0; i < Grid->colunasExibidas(); ++i) {
        db::Field *campo = Grid->campoDaColuna(i);
        if (!campo || campo->type() != db::FieldType::Memo)
            continue;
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
    if (const auto r = FSimilares.constFind(CodProd); r != FSimilares.constEnd())
        return *r;
    FQrySimilares->paramByName(QStringLiteral("PCodProd")).setAsString(CodProd);
    FQrySimilares->open();
    const bool tem = !FQrySimilares->isEmpty();
    FQrySimilares->close();
    FSimilares.insert(CodProd, tem);
    return tem;
}

bool TFPesqProduto::SimilarEmCache(const QString &CodProd, bool *conhecido) const
{
    const auto r = FSimilares.constFind(CodProd);
    *conhecido = r != FSimilares.constEnd();
    return *conhecido && *r;
}

void TFPesqProduto::resolveSimilaresPendentes()
{
    FResolvendoSimilares = false;
    if (FFechando || FSimilaresPendentes.isEmpty())
        return;
    const QSet<QString> pendentes = std::exchange(FSimilaresPendentes, {});
    bool algum = false;
    Protegido([&] {
        for (const QString &codigo : pendentes)
            algum |= FTemSimilar(codigo);
    });
    if (algum)
        DbGridPesquisaProd->modelo()->linhasMudaram(0, DbGridPesquisaProd->modelo()->rowCount() - 1);
}

QColor TFPesqProduto::CorDaLinha(int Linha)
{
    if (!CdsPesquisa->isActive() || Linha < 0 || Linha >= CdsPesquisa->rowCount())
        return QColor();
    auto texto = [&](const char *campo) {
        const int i = CdsPesquisa->fieldIndex(QLatin1String(campo));
        return i < 0 ? QString() : CdsPesquisa->valueAt(Linha, i).toString().trimmed();
    };
    QColor cor;
    const bool promocional = texto("PR") == QLatin1String("1");
    if (promocional)
        cor = CorPromocional;
    // Painting never queries: an unknown product is asked once the painting is over.
    const QString codigo = texto("CODPROD");
    bool conhecido = false;
    if (SimilarEmCache(codigo, &conhecido))
        cor = promocional ? CorSimilarPromocional : CorSimilar;
    if (!conhecido && !codigo.isEmpty()) {
        FSimilaresPendentes.insert(codigo);
        if (!FResolvendoSimilares) {
            FResolvendoSimilares = true;
            QTimer::singleShot(0, this, &TFPesqProduto::resolveSimilaresPendentes);
        }
    }
    if (texto("ATIVO") == QLatin1String("N") || texto("PRODBLOQUEADO") == QLatin1String("S"))
        cor = CorBloqueado;
    return cor;
}

void TFPesqProduto::PChecaBtProdSim()
{
    const bool mostra = CdsPesquisa->isActive() && !BtVoltar->isVisible() && !CdsPesquisa->isEmpty() &&
                        FTemSimilar(codProdAtual());
    BtSimilares->setVisible(mostra);
}

void TFPesqProduto::BtSimilaresClick()
{
    const QString codigo = codProdAtual();
    FQrySimilares->paramByName(QStringLiteral("PCodProd")).setAsString(codigo);
    FQrySimilares->open();
    const bool vazio = FQrySimilares->isEmpty();
    FQrySimilares->close();
    FSimilarTexto = EdtDescProd->text();
    FSimilarCodigo = codigo;
    if (vazio)
        return;
    EdtDescProd->setEnabled(false);
    {
        const QSignalBlocker bloqueio(EdtDescProd);
        EdtDescProd->setText(QStringLiteral("Similares do produto ") + codigo + QLatin1Char(' ') +
                             valorAtual(QStringLiteral("DESCRICAO")));
    }
    ProcuraPor->setEnabled(false);
    BtVoltar->setVisible(true);
    BtSimilares->setVisible(false);
    PPesquisaProd(true);
}

void TFPesqProduto::BtVoltarClick()
{
    EdtDescProd->setEnabled(true);
    ProcuraPor->setEnabled(true);
    BtVoltar->setVisible(false);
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
    if (FAplicacoesAbertas) {
        EdtDescProd->setEnabled(true);
        ProcuraPor->setEnabled(true);
        BtSimilares->setVisible(false);
        BtVoltar->setVisible(false);
        FSimilarCodigo.clear();
        FSimilarTexto.clear();
        mostraFiguraVazia();
        PCompoeGridAplic();
        CdsPesquisa->close();
        FProdBloqueados->button(2)->setChecked(true);
        FProdDesativados->button(2)->setChecked(true);
        EdtDescProd->clear();
        FocaSePuder(EdtDescProd);
        btnMultiplasLocalizacoes->setVisible(false);
    }
    if (CdsEstoqueFiliais->isActive() && estoqueTodasFiliais())
        CdsEstoqueFiliais->emptyDataSet();
    if (CdsLotes->isActive() && TParametrosBO::getInstancia()->getParafat()->controlaLote())
        CdsLotes->emptyDataSet();
}

void TFPesqProduto::PesquisaClick()
{
    if (UsuarioLogado != QLatin1String("MESTRE") && UsuarioLogado != QLatin1String("ADMIN")) {
        msg::dialogo(QStringLiteral("Você não tem acesso a configuração dos campos de pesquisa."),
                     msg::Tipo::Alerta);
    } else {
        acertaTabelaPesquisa();
        FColunaQtdComprada = -2;
        TFConfPesq::Executa(FDbQuorian, FCnQuorian);
        CdsPesquisa->close();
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
    UltimaTecla = VK_ESCAPE;
    fechaJanela(true);
}

void TFPesqProduto::fechaJanela(bool guardaTexto)
{
    if (FFechando)
        return;
    if (guardaTexto)
        DescricaoPesquisa = EdtDescProd->text();
    reject();
}

void TFPesqProduto::done(int r)
{
    if (FFechando)
        return;
    FFechando = true;

    // The pick.
    if (UltimaTecla != VK_ESCAPE && CdsPesquisa->isActive()) {
        const bool vazio = CdsPesquisa->isEmpty();
        auto texto = [&](const char *campo) {
            const db::Field *f = vazio ? nullptr : CdsPesquisa->findField(QLatin1String(campo));
            return f ? f->asString() : QString();
        };
        PesqCodProd = texto("CODPROD");
        PesqDescricao = texto("DESCRICAO");
        PesqDescricao2 = texto("DESCRICAO2");
        PesqUnidadeSaida = texto("UNIDADESAIDA");
        PesqReferencia = texto("REFERENCIA");
        const db::Field *preco = vazio ? nullptr : CdsPesquisa->findField(QStringLiteral("PRECO"));
        PesqPreco = preco ? preco->asFloat() : 0;
        if (CdsPesquisa->sql().contains(QLatin1String("COMPPROD.")) &&
            CdsPesquisa->findField(QStringLiteral("CODGRADE")))
            PesqCodGrade = texto("CODGRADE");
    }

    // The state file.
    Protegido([this] {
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
    FQryParaTlm->close();
    TParametrosBO::DestroyInstancia();
    FSimilares.clear();
    FSimilaresPendentes.clear();
    if (FGancho) {
        qApp->removeEventFilter(FGancho);
        delete FGancho;
        FGancho = nullptr;
    }
    qApp->removeEventFilter(this);
    if (FPesqProduto == this)
        FPesqProduto = nullptr;
    CdsPesquisa->close();
    QDialog::done(r);
    deleteLater();
}

// --- keys, focus and the hook --------------------------------------------------------------------

bool TFPesqProduto::AppMessage(QObject * /*Destino*/, QEvent *Evento)
{
    if (Evento->type() != QEvent::Wheel || FFechando)
        return false;
    QWidget *foco = FocoEm(this);
    GradeDados *grades[] = {DbGridPesquisaProd, dbgEstoqueFiliais, dbgLotes, GridQtdComprada};
    for (GradeDados *grade : grades) {
        if (foco != grade)
            continue;
        const auto *roda = static_cast<QWheelEvent *>(Evento);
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
    if (FMultiplasLocalizacoes == 1)
        btnMultiplasLocalizacoes->setVisible(true);
    // A sum over no rows is zero.
    LbEstoque->setText(rtl::formatFloat(
        QStringLiteral("####0.00"),
        FQryEstoque->isActive() && !FQryEstoque->isEmpty() ? FQryEstoque->field(0).asFloat() : 0));
    PCompoeGridAplic();
}

void TFPesqProduto::saiuDaGrade()
{
    for (QLabel *l : {LbEstoqueTitulo, LbEstoque, LbGradeTitulo, LbGrade})
        l->setVisible(false);
    if (UltimaTecla == VK_RETURN) {
        fechaJanela(true);
        return;
    }
    UltimaTecla = 0;
}

bool TFPesqProduto::eventFilter(QObject *watched, QEvent *event)
{
    if (FFechando)
        return false;
    if (QWidget *alvo = AlvoDaTecla(this, watched, event))
        return teclaPressionada(alvo, static_cast<QKeyEvent *>(event));
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (watched == FocoEm(this)) {
            FPorTeclado = true;
            UltimaTecla = CodigoTecla(static_cast<QKeyEvent *>(event));
        }
        break;
    case QEvent::KeyRelease:
        if (watched == FocoEm(this)) {
            UltimaTecla = 0;
            if (watched == DbGridPesquisaProd)
                Protegido([this] {
                    PAtualizaDetalhesProduto();
                    PChecaBtProdSim();
                });
        }
        break;
    case QEvent::MouseButtonPress:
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
            Protegido([&] { entrou ? entrouNaGrade() : saiuDaGrade(); });
        } else if (watched == edAplicacao && !entrou) {
            PAcertaAplicacao(UltimaTecla == VK_RETURN);
        } else if (watched == cbbMostraAplic) {
            if (!entrou)
                PAcertaAplicacao(false);
            else if (UltimaTecla == VK_RETURN && edAplicacao->text().trimmed().isEmpty()) {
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
            Protegido([this] { SaiDaPesquisa(); });
            UltimaTecla = 0;
        } else if (alvo == cbbMostraAplic) {
            Protegido([this] {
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
        if (alvo == DbGridPesquisaProd || alvo == GridAplic || alvo == cbbMostraAplic)
            return false;
        UltimaTecla = VK_CLEAR;
        FocaProximo(this, false);
        return true;
    case VK_ESCAPE:
        fechaJanela(true);
        return true;
    default:
        break;
    }
    if (alvo == edAplicacao) {
        const QString texto = event->text();
        if (!texto.isEmpty() && texto.at(0) >= QLatin1Char(' ') && !texto.at(0).isDigit()) {
            QApplication::beep();
            return true;
        }
    }
    if (alvo == DbGridPesquisaProd)
        QTimer::singleShot(0, this, [this] { Protegido([this] { PChecaBtProdSim(); }); });
    return false;
}
