#include "search/TFConfPesq.h"

#include "framework/Mensagens.h"
#include "framework/widgets/TNumEdit.h"
#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"
#include "search/CamposPesquisa.h"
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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace JanelaPesquisa;

namespace
{

QPointer<TFConfPesq> FConfPesq;

const char *const TextoIncluir = "P/ Incluir o campo tecle <ENTER> ou dê um duplo Click c/ mouse";
const char *const TextoRetirar = "P/ Retirar o campo tecle <ENTER> ou dê um duplo Click c/ mouse";

// The product columns the configuration offers, in this order.
const char *const ColunasProduto[] = {"CODPROD",
                                      "ATIVO",
                                      "REFERENCIA",
                                      "REFFABRICANTE",
                                      "DESCRICAO",
                                      "DESCRICAO2",
                                      "DESCRICAO3",
                                      "CODGRUPO",
                                      "CODSUBGRUPO",
                                      "TIPOPROD",
                                      "DIASESTMINIMO",
                                      "DIASESTMAXIMO",
                                      "CODCLASFIS",
                                      "ALIQIPI",
                                      "ALIQISS",
                                      "ALIQICMSREG00",
                                      "BASEICMSREG00",
                                      "CODTRIBUT00",
                                      "MENSAGEM00",
                                      "ALIQICMSREG01",
                                      "BASEICMSREG01",
                                      "CODTRIBUT01",
                                      "MENSAGEM01",
                                      "ALIQICMSREG02",
                                      "BASEICMSREG02",
                                      "CODTRIBUT02",
                                      "MENSAGEM02",
                                      "ALIQICMSREG03",
                                      "BASEICMSREG03",
                                      "CODTRIBUT03",
                                      "MENSAGEM03",
                                      "SUBSTRIB",
                                      "LUCROSUBSTRIB",
                                      "COMISSAO",
                                      "EMBALAGEM",
                                      "CODFABRIC",
                                      "PESO",
                                      "UNIDADEENT",
                                      "UNIDADESAIDA",
                                      "FATORCONVERSAO",
                                      "PR_ULT_ENT1",
                                      "DATA_ULT_ENT1",
                                      "QUANT_ULT_ENT1",
                                      "FORNEC_ULT_ENT1",
                                      "PR_ULT_ENT2",
                                      "DATA_ULT_ENT2",
                                      "QUANT_ULT_ENT2",
                                      "FORNEC_ULT_ENT2",
                                      "PR_ULT_ENT3",
                                      "DATA_ULT_ENT3",
                                      "QUANT_ULT_ENT3",
                                      "FORNEC_ULT_ENT3",
                                      "DVV",
                                      "LUCRO",
                                      "SUGESTAO",
                                      "PRECO",
                                      "CAMPOLIVRE1",
                                      "CAMPOLIVRE2",
                                      "CAMPOLIVRE3",
                                      "CAMPOLIVRE4",
                                      "PRINCIPALFORNEC",
                                      "NOTA_ULT_ENT2",
                                      "NOTA_ULT_ENT3",
                                      "CONTROLESERIE",
                                      "CODPRODBAIXA",
                                      "FATORCONVBAIXA",
                                      "CODFRETE",
                                      "DT_CADASTRO",
                                      "DESCRICAOPRECO",
                                      "PRECO2",
                                      "DESCRICAOPRECO2",
                                      "PRECO3",
                                      "LUCRO2",
                                      "LUCRO3",
                                      "ITEMPORTARIA790",
                                      "ENVIADO",
                                      "PRECODOLAR",
                                      "DATA_ULT_ALTERACAO",
                                      "PRECOPROMO",
                                      "DATAINIPROMO",
                                      "DATAFIMPROMO",
                                      "SUBSTRIBSAIDA",
                                      "PERCBASESUBSTRIBSAIDA",
                                      "TEMSUBITENS",
                                      "CODSEGMENTOSUBTRIBSAIDA",
                                      "ALIQICMSDIVERSOS",
                                      "BASEICMSDIVERSOS",
                                      "CODTRIBUTDIVERSOS",
                                      "TIPODIVERSOS",
                                      "CONTACXA",
                                      "PERCICMMARGEMLUCRO",
                                      "ALIQINTERNAICMLUCRO",
                                      "SEGMENTOICMLUCRO",
                                      "ALIQICMSDIVERSOS2",
                                      "BASEICMSDIVERSOS2",
                                      "CODTRIBUTDIVERSOS2",
                                      "MENSAGEMDIVERSOS2",
                                      "CONTROLELOTE",
                                      "GRADE",
                                      "ACEITAPRECOZERO",
                                      "VLRCOBRAROPER",
                                      "COMISSAOVLR",
                                      "GARANTIA",
                                      "ALIQICMSPDV",
                                      "CUSTODOLAR",
                                      "DESCRICAOPRECO4",
                                      "PRECO4",
                                      "PRODBALANCA",
                                      "SUBSTRIBSAIDAR1",
                                      "PERCBASESUBSTRIBSAIDAR1",
                                      "SUBSTRIBSAIDAR2",
                                      "PERCBASESUBSTRIBSAIDAR2",
                                      "PERCICMSSUBSTRIBSAIDAR2",
                                      "SUBSTRIBSAIDAR3",
                                      "PERCBASESUBSTRIBSAIDAR3",
                                      "PERCICMSSUBSTRIBSAIDAR3",
                                      "TIPOMEDICAMENTO",
                                      "DESCPERCPADRAO",
                                      "LUCROPREVISTO",
                                      "REDUTOR",
                                      "DESCONTOMAXIMO",
                                      "SUBSTRIBSAIDAR4",
                                      "PERCBASESUBSTRIBSAIDAR4",
                                      "PERCICMSSUBSTRIBSAIDAR4",
                                      "ITEMPORTARIAFORAUF",
                                      "OBSERVACAO",
                                      "MULTDIVIDE",
                                      "PRODBLOQUEADO",
                                      "NOTA_ULT_ENT1",
                                      "MULTDIVBAIXA",
                                      "DESCRICAOPRECO3",
                                      "PERCPERDA",
                                      "PERCICMSSUBSTRIBSAIDA",
                                      "MENSAGEMDIVERSOS",
                                      "SEGMENTOICMDIVERSOS",
                                      "LUCRO4",
                                      "PERCICMSSUBSTRIBSAIDAR1"};

QToolButton *botaoPequeno(const QString &texto, const QString &dica, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setText(texto);
    b->setToolTip(dica);
    b->setFixedSize(26, 24);
    return b;
}

} // namespace

QString TFConfPesq::SqlFonteProduto(int ContEstoqueLocal, int LocalizaProdutoPorEmpresa)
{
    QStringList linhas;
    QString produto;
    for (const char *c : ColunasProduto)
        produto += (produto.isEmpty() ? QStringLiteral(" SELECT PRODUTO.") : QStringLiteral(", PRODUTO.")) +
                   QLatin1String(c);
    linhas << produto + QStringLiteral(",");
    linhas << QStringLiteral("COMPPROD.CODEMPRESA EMP, COMPPROD.ESTOQUE,")
           << QStringLiteral("COMPPROD.PRECOCUSTO, COMPPROD.PRECOMEDIO,")
           << QStringLiteral("COMPPROD.ESTMINIMO, COMPPROD.ESTMAXIMO,")
           << QStringLiteral("COMPPROD.CODGRADE, CADFABR.DESCRICAO AS FABRICANTE,")
           << QStringLiteral("GRUPROD.DESCRICAO GRUPO, SUBGRUP.DESCRICAO SUB_GRUPO,");
    if (ContEstoqueLocal == 1) {
        linhas << QStringLiteral("LOCALPROD.DESCRICAO LOCAL, FORNECE.NOME FORNECEDOR,");
    } else {
        linhas << QStringLiteral("LOCPROD.DESCRICAO LOCALIZACAO, FORNECE.NOME FORNECEDOR,");
        linhas << (LocalizaProdutoPorEmpresa != 0 ? QStringLiteral("COMPPROD.CODLOCAL, ")
                                                  : QStringLiteral("PRODUTO.CODLOCAL, "));
    }
    linhas << QStringLiteral("COMPPROD.QUANTBLOQUEADA, COMPPROD.QUANTIDADECOMPRADA,")
           << QStringLiteral("(CompProd.EstoqueDisponivel) AS DISPONIVEL,") << QStringLiteral("\" \" As PR,")
           << QStringLiteral("GRADE.DESCRICAO AS DESCGRADE,") << QStringLiteral("CLASFISC.CODIGONCM AS NCM,")
           << QStringLiteral("RELPRFO.CODFORNEC as REFFORNEC,")
           << QStringLiteral("Familia.Descricao as DescricaoFamilia") << QStringLiteral("FROM PRODUTO")
           << QStringLiteral("LEFT JOIN COMPPROD  ON (PRODUTO.CODPROD   = COMPPROD.CODPROD)")
           << QStringLiteral("LEFT JOIN GRADE     ON (COMPPROD.CODGRADE = GRADE.CODGRADE)")
           << QStringLiteral("LEFT JOIN CADFABR   ON (PRODUTO.CODFABRIC = CADFABR.CODFABRIC)")
           << QStringLiteral("LEFT JOIN GRUPROD   ON (PRODUTO.CODGRUPO  = GRUPROD.CODGRUPO)")
           << QStringLiteral("LEFT JOIN SUBGRUP   ON (PRODUTO.CODGRUPO  = SUBGRUP.CODGRUPO)")
           << QStringLiteral("AND (PRODUTO.CODSUBGRUPO  = SUBGRUP.CODSUBGRUPO)")
           << QStringLiteral("LEFT JOIN RELPRFO   ON (PRODUTO.CODPROD = RELPRFO.CODPROD)")
           << QStringLiteral("LEFT JOIN FORNECE   ON (RELPRFO.CODFORNEC = FORNECE.CODFORNEC)");
    if (ContEstoqueLocal == 1)
        linhas << QStringLiteral("LEFT JOIN LOCALPROD   ON (PRODUTO.CODLOCAL = LOCALPROD.CODLOCAL)");
    else if (LocalizaProdutoPorEmpresa != 0)
        linhas << QStringLiteral("LEFT JOIN LOCPROD   ON (COMPPROD.CODLOCAL = LOCPROD.CODLOCAL)");
    else
        linhas << QStringLiteral("LEFT JOIN LOCPROD   ON (PRODUTO.CODLOCAL = LOCPROD.CODLOCAL)");
    linhas << QStringLiteral("LEFT JOIN CLASFISC   ON (CLASFISC.CODCLASFIS = PRODUTO.CODCLASFIS)")
           << QStringLiteral("LEFT JOIN FAMILIA    ON (FAMILIA.CODIGO = PRODUTO.CODFAMILIA)")
           << QStringLiteral("WHERE (COMPPROD.CODEMPRESA = :PCODEMPRESA)");
    return linhas.join(QLatin1Char('\n'));
}

QString TFConfPesq::SqlFonteFornecedor()
{
    return QStringList{
        QStringLiteral(" select Fornece.Nome, Fornece.NomeFantasia, Fornece.Bairro, Fornece.CEP,"),
        QStringLiteral("Fornece.CampoLivre1, Fornece.CampoLivre2, Fornece.CGCCPF,"),
        QStringLiteral("Cidades.Cidade, TipoFor.DescTipo, Fornece.ContaCX, Fornece.Contato,"),
        QStringLiteral("Fornece.CtCtBred, Fornece.Endereco, Fornece.Estado, Fornece.Fax,"),
        QStringLiteral("Fornece.Fone, Fornece.InscEst, Fornece.Pessoa_FJ, Fornece.HomePage,"),
        QStringLiteral("Fornece.EMail, Fornece.Ativo, Fornece.CodCliente, Fornece.Celular"),
        QStringLiteral(" from Fornece"),
        QStringLiteral(" left join Cidades on Cidades.CodCidade = Fornece.CodCidade"),
        QStringLiteral(" left join TipoFor on Fornece.CodTipo   = TipoFor.CodTipo")}
        .join(QLatin1Char('\n'));
}

QString TFConfPesq::SqlCriaTabela()
{
    // With SOMENTEFILIALATIVA, which the dialog and the product search read and write.
    return QStringLiteral(
        "CREATE TABLE CONFPESQUISA (TABELA CHAR(15) NOT NULL,CAMPOS BLOB sub_type 1 segment size 80,"
        "DECIMAIS INTEGER,SOMENTEFILIALATIVA CHAR(1),"
        "CONSTRAINT PK_CONFPESQUISA PRIMARY KEY (TABELA))");
}

TFConfPesq::TFConfPesq(db::ConnectionBase *DbQuorian, db::Connection *CnQuorian, QWidget *parent)
    : QDialog(parent), FDbQuorian(DbQuorian), FCnQuorian(CnQuorian)
{
    FConfPesq = this;
    setObjectName(QStringLiteral("FConfPesq"));
    setWindowTitle(QStringLiteral("Configuração de Pesquisa"));
    FTabela = TabelaPesquisa.toString().toUpper();

    ConfPesquisa = new db::SqlQuery(FDbQuorian, this);
    ConfPesquisa->setSql(CamposPesquisa::SqlConfPesquisa());
    ConfPesquisa->setInsertSql(
        QStringLiteral("insert into ConfPesquisa\n  (TABELA, CAMPOS, DECIMAIS,SOMENTEFILIALATIVA)\n"
                       "values\n  (:TABELA, :CAMPOS, :DECIMAIS, :SOMENTEFILIALATIVA)"));
    ConfPesquisa->setModifySql(
        QStringLiteral("update ConfPesquisa\nset\n  TABELA = :TABELA,\n  CAMPOS = :CAMPOS,\n"
                       "  DECIMAIS = :DECIMAIS,\n  SOMENTEFILIALATIVA = :SOMENTEFILIALATIVA\n"
                       "where\n  TABELA = :OLD_TABELA"));
    CamposTabela = new db::SqlQuery(FDbQuorian, this);
    CamposTabela->setFetchAll(false);
    CamposTabela->setPacketRecords(1);
    ParaTlm = new db::SqlQuery(FCnQuorian, this);
    ParaTlm->setSql(QStringLiteral("Select ContEstoqueLocal From ParaTlm"));
    ParaCad = new db::SqlQuery(FCnQuorian, this);
    ParaCad->setSql(QStringLiteral("Select Paracad.LocalizaProdutoPorEmpresa From Paracad"));

    criaControles();
    FormCreate();

    // Activation.
    LbTabela->setText(FTabela);
    StatusBar1->showMessage(QString::fromUtf8(TextoIncluir));
    qApp->installEventFilter(this);
}

TFConfPesq::~TFConfPesq()
{
    qApp->removeEventFilter(this);
    if (FConfPesq == this)
        FConfPesq = nullptr;
}

TFConfPesq *TFConfPesq::instancia()
{
    return FConfPesq;
}

void TFConfPesq::Executa(db::ConnectionBase *DbQuorian, db::Connection *CnQuorian)
{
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
    connect(rbOrdemCriacao, &QRadioButton::toggled, this, [this] { PMontaListaTabela(); });
    connect(BtOk, &QPushButton::clicked, this, [this] { BtOkClick(); });
    connect(BtSair, &QPushButton::clicked, this, &QDialog::reject);
}

int TFConfPesq::contEstoqueLocal() const
{
    return ParaTlm->isActive() && !ParaTlm->isEmpty() ? ParaTlm->field(0).asInteger() : 0;
}

void TFConfPesq::FormCreate()
{
    ParaTlm->open();
    ParaCad->open();
    abreConfiguracao();

    // The active-branch switch, only for the product search of a branch-prefixed catalogue.
    bool mostraFilial = false;
    if (FTabela == QLatin1String("COMBOPRODUTO")) {
        db::SqlQuery paraCad(FDbQuorian);
        paraCad.setSql(QStringLiteral("Select * From ParaCad"));
        paraCad.open();
        const db::Field *campo = paraCad.findField(QStringLiteral("CODEMPRESAPROD"));
        mostraFilial = campo && !paraCad.isEmpty() && campo->asString() == QLatin1String("S");
    }
    CkSomenteFilialAtiva->setVisible(mostraFilial);
    const db::Field *somente = ConfPesquisa->isActive() && !ConfPesquisa->isEmpty()
                                   ? ConfPesquisa->findField(QStringLiteral("SOMENTEFILIALATIVA"))
                                   : nullptr;
    CkSomenteFilialAtiva->setChecked(mostraFilial && somente && somente->asString() == QLatin1String("S"));
    setFixedSize(354, mostraFilial ? 313 : 294);

    if (atualizaTabela()) {
        msg::dialogo(
            QStringLiteral("Atenção: a sua tabela de configurações foi atualizada\r"
                           "Após terminar a operação reinicie o sistema para salvar as atualizações."),
            msg::Tipo::Informacao);
    }
    if (ConfPesquisa->isActive() && ConfPesquisa->isEmpty())
        insereLinhaChave();
    abreFonte();
    PMontaListaSelecionados();
    PMontaListaTabela();
}

void TFConfPesq::executaDdl(const QString &sql)
{
    // The configuration query is prepared again afterwards, so it sees the table as it now is.
    const QString salvo = ConfPesquisa->sql();
    ConfPesquisa->setSql(QString());
    if (!FDbQuorian->inTransaction())
        FDbQuorian->startTransaction();
    try {
        FDbQuorian->executeDirect(sql);
    } catch (...) {
        if (FDbQuorian->inTransaction())
            FDbQuorian->rollback();
        throw;
    }
    if (FDbQuorian->inTransaction())
        FDbQuorian->commit();
    ConfPesquisa->setSql(salvo);
}

void TFConfPesq::abreConfiguracao()
{
    try {
        if (!CamposPesquisa::AbreConfPesquisa(*ConfPesquisa, FTabela)) {
            executaDdl(SqlCriaTabela());
            CamposPesquisa::AbreConfPesquisa(*ConfPesquisa, FTabela);
        }
    } catch (const db::DatabaseError &) {
        // Other database errors of the creation are ignored; the dialog goes on.
    }
}

bool TFConfPesq::atualizaTabela()
{
    if (!ConfPesquisa->isActive())
        return false;
    QStringList faltam;
    if (!ConfPesquisa->findField(QStringLiteral("DECIMAIS")))
        faltam << QStringLiteral("ALTER TABLE CONFPESQUISA ADD DECIMAIS INTEGER");
    // The insert and update statements name SOMENTEFILIALATIVA too.
    if (!ConfPesquisa->findField(QStringLiteral("SOMENTEFILIALATIVA")))
        faltam << QStringLiteral("ALTER TABLE CONFPESQUISA ADD SOMENTEFILIALATIVA CHAR(1)");
    if (faltam.isEmpty())
        return false;
    try {
        for (const QString &sql : faltam)
            executaDdl(sql);
        CamposPesquisa::AbreConfPesquisa(*ConfPesquisa, FTabela);
    } catch (const db::DatabaseError &e) {
        if (e.isTableUnknown())
            abreConfiguracao();
        return false;
    }
    return true;
}

void TFConfPesq::insereLinhaChave()
{
    if (!FDbQuorian->inTransaction())
        FDbQuorian->startTransaction();
    try {
        ConfPesquisa->append();
        ConfPesquisa->fieldByName(QStringLiteral("TABELA")).setAsString(FTabela);
        ConfPesquisa->post();
        if (ConfPesquisa->applyUpdates(0) > 0)
            throw db::DatabaseError(ConfPesquisa->applyErrors().join(QLatin1Char('\r')));
    } catch (...) {
        ConfPesquisa->cancelUpdates();
        if (FDbQuorian->inTransaction())
            FDbQuorian->rollback();
        throw;
    }
    if (FDbQuorian->inTransaction())
        FDbQuorian->commit();
    ConfPesquisa->mergeChangeLog();
}

void TFConfPesq::abreFonte()
{
    CamposTabela->close();
    FCamposFonte.clear();
    if (FTabela.contains(QLatin1String("PRODUTO"))) {
        lbObservacao->setVisible(true);
        const int localiza = ParaCad->isActive() && !ParaCad->isEmpty() ? ParaCad->field(0).asInteger() : 0;
        CamposTabela->setSql(SqlFonteProduto(contEstoqueLocal(), localiza));
        CamposTabela->paramByName(QStringLiteral("PCODEMPRESA")).setAsString(CodEmpresaLogada);
    } else if (FTabela.contains(QLatin1String("COMBOFORNECE"))) {
        CamposTabela->setSql(SqlFonteFornecedor());
    } else {
        return; // no other key is configured by this program
    }
    CamposTabela->open();
    for (int i = 0; i < CamposTabela->fieldCount(); ++i)
        FCamposFonte << CamposTabela->field(i).name().toUpper();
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
    const QStringList lidos = CamposPesquisa::Separa(CamposPesquisa::CamposDe(*ConfPesquisa));
    PAcertaCampoLocal(FTabela);
    ListaCamposSelecionados->addItems(lidos);
}

void TFConfPesq::PMontaListaTabela()
{
    PAcertaCampoLocal(FTabela);
    ListaCamposTabela->setSortingEnabled(false);
    ListaCamposTabela->clear();
    const QStringList selecionados = itens(ListaCamposSelecionados);
    for (const QString &campo : FCamposFonte)
        if (!selecionados.contains(campo))
            ListaCamposTabela->addItem(campo);
    if (rbOrdemAlfabetica->isChecked())
        ListaCamposTabela->sortItems();
    if (ConfPesquisa->isActive() && !ConfPesquisa->isEmpty())
        if (const db::Field *decimais = ConfPesquisa->findField(QStringLiteral("DECIMAIS")))
            Decimais->setValue(decimais->asInteger());
}

void TFConfPesq::PIncluiCampo(int Indice)
{
    if (ListaCamposTabela->count() == 0 || Indice < 0 || Indice >= ListaCamposTabela->count())
        return;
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
    PMontaListaTabela();
    if (ListaCamposSelecionados->count() > 0)
        ListaCamposSelecionados->setCurrentRow(std::min(Indice, ListaCamposSelecionados->count() - 1));
}

void TFConfPesq::PIncluiTodos()
{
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
    if (ListaCamposSelecionados->count() == 0 || i <= 0)
        return;
    QListWidgetItem *item = ListaCamposSelecionados->takeItem(i);
    ListaCamposSelecionados->insertItem(i - 1, item);
    ListaCamposSelecionados->setCurrentRow(i - 1);
}

void TFConfPesq::DescerClick()
{
    const int i = ListaCamposSelecionados->currentRow();
    if (i < 0 || i >= ListaCamposSelecionados->count() - 1)
        return;
    QListWidgetItem *item = ListaCamposSelecionados->takeItem(i);
    ListaCamposSelecionados->insertItem(i + 1, item);
    ListaCamposSelecionados->setCurrentRow(i + 1);
}

void TFConfPesq::PAcertaCampoLocal(const QString &Chave)
{
    if (!ConfPesquisa->isActive() && !CamposPesquisa::AbreConfPesquisa(*ConfPesquisa, Chave))
        return;
    QStringList lista = CamposPesquisa::Separa(CamposPesquisa::CamposDe(*ConfPesquisa));
    const CamposPesquisa::TrocaLocal troca = CamposPesquisa::AcertaCampoLocal(lista, contEstoqueLocal());
    if (troca == CamposPesquisa::TrocaLocal::Nenhuma)
        return;
    db::SqlQuery atualiza(FCnQuorian);
    atualiza.setSql(QStringLiteral("Update ConfPesquisa Set ConfPesquisa.Campos = :PMCamposConfPesquisa\n") +
                    (troca == CamposPesquisa::TrocaLocal::LocalParaLocalizacao
                         ? QStringLiteral(" WHERE CONFPESQUISA.TABELA = :TABELA ")
                         : QStringLiteral(" WHERE TABELA = :TABELA ")));
    atualiza.paramByName(QStringLiteral("PMCamposConfPesquisa")).setAsString(CamposPesquisa::Junta(lista));
    atualiza.paramByName(QStringLiteral("TABELA")).setAsString(Chave.left(15));
    atualiza.execSql();
}

void TFConfPesq::BtOkClick()
{
    const QString campos = CamposPesquisa::Junta(itens(ListaCamposSelecionados));
    if (!FDbQuorian->inTransaction())
        FDbQuorian->startTransaction();
    try {
        if (!ConfPesquisa->isActive() || ConfPesquisa->isEmpty())
            throw rtl::Exception(QStringLiteral("Configuração da tabela %1 não encontrada.").arg(FTabela));
        ConfPesquisa->edit();
        ConfPesquisa->fieldByName(QStringLiteral("CAMPOS")).setAsString(campos);
        ConfPesquisa->fieldByName(QStringLiteral("SOMENTEFILIALATIVA"))
            .setAsString(CkSomenteFilialAtiva->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        if (db::Field *decimais = ConfPesquisa->findField(QStringLiteral("DECIMAIS")))
            decimais->setAsInteger(qint64(Decimais->Value()));
        ConfPesquisa->post();
        if (ConfPesquisa->applyUpdates(0) > 0)
            throw db::DatabaseError(ConfPesquisa->applyErrors().join(QLatin1Char('\r')));
        if (FDbQuorian->inTransaction())
            FDbQuorian->commit();
        ConfPesquisa->mergeChangeLog();
    } catch (const std::exception &e) {
        // Nothing of a failed save stays: the transaction and the row go back to what was stored.
        if (ConfPesquisa->isEditing())
            ConfPesquisa->cancel();
        ConfPesquisa->cancelUpdates();
        if (FDbQuorian->inTransaction())
            FDbQuorian->rollback();
        MostraErro(e);
        return;
    }
    FocaSePuder(BtSair);
}

void TFConfPesq::TempoTimer()
{
    if (!lbObservacao->isVisible())
        return;
    const QString texto = lbObservacao->text();
    if (!texto.isEmpty())
        lbObservacao->setText(texto.mid(1) + texto.left(1));
}

void TFConfPesq::focoNaLista(QListWidget *lista, bool entrou)
{
    if (!entrou) {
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

bool TFConfPesq::eventFilter(QObject *watched, QEvent *event)
{
    if (FFechando)
        return false;
    if (QWidget *alvo = AlvoDaTecla(this, watched, event))
        return teclaPressionada(alvo, static_cast<QKeyEvent *>(event));
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched == ListaCamposTabela || watched == ListaCamposSelecionados) {
            const auto motivo = static_cast<QFocusEvent *>(event)->reason();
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
    if (tecla == VK_ESCAPE) {
        reject();
        return true;
    }
    if (alvo == ListaCamposTabela) {
        if (tecla == VK_RETURN) {
            PIncluiCampo(indice(ListaCamposTabela));
            return true;
        }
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
    if (FFechando)
        return;
    FFechando = true;
    Tempo->stop();
    ConfPesquisa->close();
    CamposTabela->close();
    ParaTlm->close();
    ParaCad->close();
    qApp->removeEventFilter(this);
    if (FConfPesq == this)
        FConfPesq = nullptr;
    QDialog::done(r);
    deleteLater();
}
