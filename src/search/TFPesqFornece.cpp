#include "search/TFPesqFornece.h"

#include "framework/Configuracao.h"
#include "framework/Mensagens.h"
#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "search/CamposPesquisa.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace JanelaPesquisa;

QString PesqCodFornec;
QString PesqNomeFornec;

namespace
{

QPointer<TFPesqFornece> FPesqFornece;

// The columns of a table, upper-cased, from the system tables.
QSet<QString> colunasDe(db::ConnectionBase *conexao, const QString &tabela)
{
    db::SqlQuery q(conexao);
    q.setSql(QStringLiteral(
        "Select Rdb$Field_Name As Campo From Rdb$Relation_Fields Where Rdb$Relation_Name = :PTabela"));
    q.paramByName(QStringLiteral("PTabela")).setAsString(tabela);
    q.open();
    QSet<QString> colunas;
    for (q.first(); !q.eof(); q.next())
        colunas.insert(q.field(0).asString().trimmed().toUpper());
    return colunas;
}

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
    : QDialog(parent), FDbQuorian(DbQuorian), FCnQuorian(CnQuorian)
{
    FPesqFornece = this;
    setObjectName(QStringLiteral("FPesqFornece"));
    setWindowTitle(QStringLiteral("Pesquisa de Fornecedores"));
    criaControles();
    setFixedSize(713, 293);
    if (QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());

    Fornece = new db::SqlQuery(FDbQuorian, this);
    ConfPesquisa = new db::SqlQuery(FDbQuorian, this);
    ConfPesquisa->setSql(QStringLiteral("select * from ConfPesquisa where Tabela = :PTabela"));
    GridPesquisa->setDataSet(Fornece);
    colunasPadrao(GridPesquisa);

    const QString contendo = Configuracao::instancia().empresaFiltroContendo();
    if (!contendo.isEmpty() && EmpresaSistema == contendo)
        rbContendo->setChecked(true);
    PMontaSqlFornecedor();
    qApp->installEventFilter(this);
}

TFPesqFornece::~TFPesqFornece()
{
    qApp->removeEventFilter(this);
    if (FPesqFornece == this)
        FPesqFornece = nullptr;
}

TFPesqFornece *TFPesqFornece::instancia()
{
    return FPesqFornece;
}

void TFPesqFornece::criaControles()
{
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 0);

    auto *topo = new QHBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Pesquisar:"), this);
    Texto = new QLineEdit(this);
    Texto->setObjectName(QStringLiteral("Texto"));
    connect(Texto, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = Texto->cursorPosition();
        Texto->setText(t.toUpper());
        Texto->setCursorPosition(pos);
    });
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
    connect(ConfigurarPesquisa, &QAction::triggered, this,
            [this] { Protegido([this] { ConfigurarPesquisaClick(); }); });
    connect(GridPesquisa, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(GridPesquisa->viewport()->mapToGlobal(p)); });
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
    for (QPushButton *b : {btPesquisar, btLimpar, BitBtn1}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->insertStretch(0, 1);
    connect(btPesquisar, &QPushButton::clicked, this, [this] { Protegido([this] { btPesquisarClick(); }); });
    connect(btLimpar, &QPushButton::clicked, this, [this] { btLimparClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    principal->addLayout(botoes);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    principal->addWidget(StatusBar1);
}

void TFPesqFornece::PMontaSqlFornecedor()
{
    const bool temLinha = CamposPesquisa::AbreConfPesquisa(*ConfPesquisa, QStringLiteral("COMBOFORNECE")) &&
                          !ConfPesquisa->isEmpty();
    if (!temLinha) {
        FSqlBaseFornecedor = QStringLiteral(" select Nome, CodFornec, NomeFantasia, CGCCPF from Fornece ");
        return;
    }
    // Only names of real columns reach the statement: the list is written by other programs too.
    const QSet<QString> fornece = colunasDe(FDbQuorian, QStringLiteral("FORNECE"));
    const QSet<QString> cidades = colunasDe(FDbQuorian, QStringLiteral("CIDADES"));
    const QSet<QString> tipoFor = colunasDe(FDbQuorian, QStringLiteral("TIPOFOR"));
    QStringList colunas{QStringLiteral("CODFORNEC")};
    QStringList selecao{QStringLiteral("Fornece.CODFORNEC")};
    bool comCidades = false, comTipoFor = false;
    for (const QString &nome : CamposPesquisa::Separa(CamposPesquisa::CamposDe(*ConfPesquisa))) {
        if (nome == QLatin1String("CIDADE") && cidades.contains(nome)) {
            selecao << QStringLiteral("Cidades.CIDADE");
            comCidades = true;
        } else if (nome == QLatin1String("DESCTIPO") && tipoFor.contains(nome)) {
            selecao << QStringLiteral("TipoFor.DESCTIPO");
            comTipoFor = true;
        } else if (fornece.contains(nome)) {
            selecao << QStringLiteral("Fornece.") + nome;
        } else {
            continue;
        }
        colunas << nome;
    }
    QString sql =
        QStringLiteral(" select ") + selecao.join(QStringLiteral(", ")) + QStringLiteral(" from Fornece ");
    if (comCidades)
        sql += QStringLiteral(" left join Cidades on Cidades.CodCidade = Fornece.CodCidade ");
    if (comTipoFor)
        sql += QStringLiteral(" left join TipoFor on TipoFor.CodTipo = Fornece.CodTipo ");
    FSqlBaseFornecedor = sql;

    GridPesquisa->limpaColunas();
    for (const QString &nome : colunas)
        GridPesquisa->adicionaColuna(nome);
    GridPesquisa->atualizaColunas();
}

void TFPesqFornece::btPesquisarClick()
{
    Fornece->close();
    FUltimaTecla = 0;
    QString campo = QStringLiteral("Fornece.Nome");
    QString texto = Texto->text();
    switch (cbTipoPesq->currentIndex()) {
    case 1:
        campo = QStringLiteral("Fornece.NomeFantasia");
        break;
    case 2:
        campo = QStringLiteral("Fornece.CgcCpf");
        texto.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
        break;
    default:
        break;
    }
    // A text longer than any name can match nothing, and Firebird refuses a parameter longer than its cast.
    texto = texto.left(255);
    QString condicao, prefixo;
    const bool contendo = rbContendo->isChecked();
    if (contendo) {
        condicao = QStringLiteral(" where %1 like '%' || CAST(:PTEXTO AS VARCHAR(255)) || '%' ").arg(campo);
    } else {
        // STARTING WITH lets an index serve the prefix; the LIKE keeps the wildcards a user may type.
        prefixo = texto;
        for (int i = 0; i < prefixo.size(); ++i)
            if (prefixo[i] == QLatin1Char('%') || prefixo[i] == QLatin1Char('_')) {
                prefixo.truncate(i);
                break;
            }
        condicao = QStringLiteral(" where %1 starting with CAST(:PPREFIXO AS VARCHAR(255)) "
                                  " and %1 like CAST(:PTEXTO AS VARCHAR(255)) || '%' ")
                       .arg(campo);
    }
    Fornece->setSql(
        FSqlBaseFornecedor + condicao +
        QStringLiteral(" and (Fornece.Ativo = 'S' or Fornece.Ativo is null)  order by Fornece.Nome"));
    Fornece->paramByName(QStringLiteral("PTEXTO")).setAsString(texto);
    if (!contendo)
        Fornece->paramByName(QStringLiteral("PPREFIXO")).setAsString(prefixo);
    Fornece->open();
    if (Fornece->isEmpty()) {
        msg::dialogo(QStringLiteral("Não existem fornecedores cadastrados com essas iniciais."),
                     msg::Tipo::Alerta);
        Texto->clear();
        FocaSePuder(Texto);
    } else {
        FocaSePuder(GridPesquisa);
    }
}

void TFPesqFornece::btLimparClick()
{
    Fornece->close();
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
    if (!UsuarioGerente(FCnQuorian, UsuarioLogado)) {
        msg::dialogo(QStringLiteral("Você não tem acesso a configuração dos campos de pesquisa."),
                     msg::Tipo::Alerta);
        return;
    }
    TabelaPesquisa = QStringLiteral("COMBOFORNECE");
    TFConfPesq::Executa(FDbQuorian, FCnQuorian);
    PMontaSqlFornecedor();
}

void TFPesqFornece::FechaComEscolha()
{
    FUltimaTecla = VK_RETURN;
    reject();
}

void TFPesqFornece::done(int r)
{
    if (FFechando)
        return;
    if (FUltimaTecla == VK_RETURN) {
        if (!Fornece->isActive() || Fornece->isEmpty()) {
            FUltimaTecla = 0;
            msg::caixa(QStringLiteral("Nenhum fornecedor foi selecionado!"), QStringLiteral("Atenção! "),
                       msg::Icone::Alerta);
            return;
        }
        PesqCodFornec = Fornece->fieldByName(QStringLiteral("CODFORNEC")).asString();
        const db::Field *nome = Fornece->findField(QStringLiteral("NOME"));
        PesqNomeFornec = nome ? nome->asString() : QString();
    } else {
        PesqCodFornec.clear();
        PesqNomeFornec.clear();
    }
    FFechando = true;
    Fornece->close();
    qApp->removeEventFilter(this);
    if (FPesqFornece == this)
        FPesqFornece = nullptr;
    QDialog::done(r);
    deleteLater();
}

bool TFPesqFornece::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TFPesqFornece::FormActivate()
{
    Texto->clear();
    FocaSePuder(Texto);
    FUltimaTecla = 0;
}

bool TFPesqFornece::eventFilter(QObject *watched, QEvent *event)
{
    if (FFechando)
        return false;
    if (QWidget *alvo = AlvoDaTecla(this, watched, event))
        return teclaPressionada(alvo, static_cast<QKeyEvent *>(event));
    switch (event->type()) {
    case QEvent::KeyRelease:
        if (watched == FocoEm(this))
            FUltimaTecla = 0;
        break;
    case QEvent::FocusIn:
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
    if (FUltimaTecla == VK_RETURN) {
        if (alvo == GridPesquisa) {
            FechaComEscolha();
        } else if (alvo == Texto || rgTipoFiltro->isAncestorOf(alvo)) {
            Protegido([this] { btPesquisarClick(); });
        } else {
            FocaProximo(this, true);
        }
        return true;
    }
    if (FUltimaTecla == VK_ESCAPE) {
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
