/*
 * Builds and runs the modal dialog that lists one product's storage locations in one branch. The
 * constructor creates a LocalizacoesProduto, takes its query and joins it to the grid through a
 * DataSetModel. CarregaLocalizacoes must run next: it loads the rows, then sets the column titles,
 * which columns show and their order, and finally the product label and the status text.
 * ExibeLocalizacoes does both steps, runs the dialog and deletes it, also when an exception is
 * thrown. A delegate asks corDaLinha for each row's colour, and a key filter registered at
 * construction handles Escape, Enter and Delete.
 */
#include "search/TFrmLocalProduto.h"

#include "framework/ErroNaoTratado.h"
#include "framework/TFuncoes.h"
#include "framework/widgets/FuncoesJanela.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"
#include "search/JanelaPesquisa.h"
#include "search/LocalizacoesProduto.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace JanelaPesquisa;

namespace
{

// Same red as the rgb(233, 63, 54) of the legend square lblLocativa1, so the legend matches the
// rows drawn with it.
const QColor Vermelho(233, 63, 54);

// Draws each cell in the colour of its row.
class DelegadoLocais : public QStyledItemDelegate
{
public:
    // Parented to the dialog, so the dialog destroys it and m_janela stays valid for as long as
    // the delegate exists.
    DelegadoLocais(TFrmLocalProduto *janela) : QStyledItemDelegate(janela), m_janela(janela) {}

protected:
    // Both Text and HighlightedText take the row colour, so a row keeps it in whatever state the
    // item is drawn.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor cor = m_janela->corDaLinha(index.row());
        option->palette.setColor(QPalette::Text, cor);
        option->palette.setColor(QPalette::HighlightedText, cor);
    }

private:
    TFrmLocalProduto *m_janela;
};

// A field name of the query and the title its column shows.
struct ColunaLocais {
    const char *campo;
    const char *titulo;
};

// The grid's columns, in order.
const ColunaLocais Colunas[] = {
    {"CODEMPRESA", "Filial"},
    {"CODPROD", "Cód. Produto"},
    {"DESCRICAO", "Desc. Produto"},
    {"LOCALIZACAO", "Localizações"},
    {"CODGRADE", "Cód. Grade"},
    {"DESCGRADE", "Desc. Grade"},
    {"CODLOTE", "Cód. Lote"},
    {"USUARIO", "Usuário"},
    {"DT_RELACIONAMENTO", "Data Relacionamento"},
};

} // namespace

QString TFrmLocalProduto::FSqlLocais()
{
    return LocalizacoesProduto::SqlLocais();
}

TFrmLocalProduto::TFrmLocalProduto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLocalProduto"));
    setWindowTitle(QStringLiteral("Localizações do produto"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FLocalizacoes = new LocalizacoesProduto(this);
    // Must come before criaControles, which builds dsLocais over qryLocais.
    qryLocais = FLocalizacoes->Locais();
    criaControles();
    setFixedSize(937, 384);
    // Routes this window's events to filtraEvento.
    registraJanela(this, [this](QObject *destino, QEvent *evento) { return filtraEvento(destino, evento); });
}

void TFrmLocalProduto::criaControles()
{
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    auto *pnlPrincipal = new QWidget(this);
    auto *corpo = new QVBoxLayout(pnlPrincipal);
    lblProduto = new QLabel(QStringLiteral("Produto: "), pnlPrincipal);
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(16);
    lblProduto->setFont(fonte);
    lblProduto->setStyleSheet(QStringLiteral("color: blue"));
    grdLocais = new QTableView(pnlPrincipal);
    grdLocais->setObjectName(QStringLiteral("grdLocais"));
    grdLocais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLocais->setSelectionMode(QAbstractItemView::NoSelection);
    grdLocais->setWordWrap(false);
    grdLocais->setItemDelegate(new DelegadoLocais(this));
    dsLocais = new db::DataSetModel(qryLocais, this);
    grdLocais->setModel(dsLocais);
    // Clicking a header orders qryLocais by that column through OrdenaColunaGrid, run inside
    // ErroNaoTratado::protegido.
    connect(grdLocais->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        ErroNaoTratado::protegido(
            [&] { TFuncoes::OrdenaColunaGrid(grdLocais->model(), coluna, qryLocais, QString()); });
    });
    corpo->addWidget(lblProduto);
    corpo->addWidget(grdLocais, 1);
    principal->addWidget(pnlPrincipal, 1);

    auto *pnlBotoes = new QWidget(this);
    pnlBotoes->setFixedHeight(30);
    auto *botoes = new QHBoxLayout(pnlBotoes);
    botoes->setContentsMargins(6, 2, 6, 2);
    lblLocativa1 = new QLabel(pnlBotoes);
    lblLocativa1->setFixedSize(16, 16);
    lblLocativa1->setAutoFillBackground(true);
    lblLocativa1->setStyleSheet(QStringLiteral("background-color: rgb(233, 63, 54)"));
    botoes->addWidget(lblLocativa1);
    botoes->addWidget(new QLabel(QStringLiteral("Localização desativada"), pnlBotoes));
    botoes->addStretch(1);
    btnVoltar = new QPushButton(QStringLiteral("&Voltar"), pnlBotoes);
    // Keeps Voltar from becoming the default button, so Enter reaches the key filter instead of
    // closing the dialog.
    btnVoltar->setAutoDefault(false);
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    botoes->addWidget(btnVoltar);
    principal->addWidget(pnlBotoes);

    barraProdutos = new QStatusBar(this);
    barraProdutos->setSizeGripEnabled(false);
    // Taken by reference so each slot of the two-element painelStatus array receives its new
    // label; only panel 0 is given text below.
    for (QLabel *&painel : painelStatus) {
        painel = new QLabel(barraProdutos);
        barraProdutos->addWidget(painel, 1);
    }
    principal->addWidget(barraProdutos);
}

QColor TFrmLocalProduto::corDaLinha(int linha) const
{
    // A row is red when FLocalizacoes reports that location inactive, black otherwise.
    return FLocalizacoes->Inativa(linha) ? Vermelho : QColor(Qt::black);
}

void TFrmLocalProduto::CarregaLocalizacoes(const QString &CodEmpresa, const QString &CodProd)
{
    // Runs before the field setup below, which looks the fields up in qryLocais; findField can
    // find nothing, so each missing field is skipped.
    FLocalizacoes->Carrega(CodEmpresa, CodProd);

    // The columns: titles, the optional ones, and the order of the list.
    for (const char *oculto : {"ID_LOCALIZACAO", "ATIVO"})
        if (db::Field *f = qryLocais->findField(QLatin1String(oculto)))
            f->setVisible(false);
    for (const ColunaLocais &c : Colunas)
        if (db::Field *f = qryLocais->findField(QLatin1String(c.campo)))
            f->setDisplayLabel(QString::fromUtf8(c.titulo));
    // Grade columns show only when the product controls grade, the batch column only when it
    // controls batch.
    for (const char *grade : {"CODGRADE", "DESCGRADE"})
        if (db::Field *f = qryLocais->findField(QLatin1String(grade)))
            f->setVisible(FLocalizacoes->ControlaGrade());
    if (db::Field *f = qryLocais->findField(QStringLiteral("CODLOTE")))
        f->setVisible(FLocalizacoes->ControlaLote());
    // Must follow the visibility changes and come before the columnOf lookups, so the model's
    // columns match the fields.
    dsLocais->refreshColumns();
    QHeaderView *cabecalho = grdLocais->horizontalHeader();
    int posicao = 0;
    // Moves each column, in Colunas order, to the next visual position; a field with no column
    // (columnOf below 0) is skipped and takes no position. Without CODEMPRESA, CODPROD goes to
    // position 0.
    for (const ColunaLocais &c : Colunas) {
        const int logica = dsLocais->columnOf(QLatin1String(c.campo));
        if (logica < 0)
            continue;
        cabecalho->moveSection(cabecalho->visualIndex(logica), posicao++);
    }
    // Each column as wide as its title and texts with this platform's fonts, never narrower than before.
    AjustaColunasAosTextos(grdLocais);

    // With no rows the label holds only the message, and the status panel stays empty.
    if (qryLocais->isEmpty()) {
        lblProduto->setText(QStringLiteral("Não existe localização(ões) para o produto selecionado"));
    } else {
        const int linhas = qryLocais->recordCount();
        // Appends to the label's current text: code 123 gives "Produto: 123 -  " followed by
        // DESCRICAO of the current record.
        lblProduto->setText(lblProduto->text() + CodProd + QStringLiteral(" - ") + QStringLiteral(" ") +
                            qryLocais->fieldByName(QStringLiteral("DESCRICAO")).asString());
        // One row gives "Produto em 1 localização"; three give "Produto em 3 localizações".
        painelStatus[0]->setText(
            QStringLiteral("Produto em ") + QString::number(linhas) +
            (linhas == 1 ? QStringLiteral(" localização") : QStringLiteral(" localizações")));
        // Leaves the first record current.
        qryLocais->first();
    }
}

void TFrmLocalProduto::ExibeLocalizacoes(const QString &CodEmpresa, const QString &CodProd)
{
    TFrmLocalProduto *janela = nullptr;
    try {
        // Created without a parent; this function owns it and deletes it on both paths.
        janela = new TFrmLocalProduto;
        janela->CarregaLocalizacoes(CodEmpresa, CodProd);
        janela->exec();
        delete janela;
    } catch (const std::exception &e) {
        // janela is still nullptr when construction itself threw, and deleting nullptr does
        // nothing.
        delete janela;
        // Only std::exception is wrapped; its message follows the fixed text after a CR.
        throw rtl::Exception(QStringLiteral("Houve um problema ao exibir as localizações.\r") +
                             rtl::Exception::messageOf(e));
    }
}

bool TFrmLocalProduto::filtraEvento(QObject *watched, QEvent *event)
{
    // The static_cast below assumes every event passed on here is a QKeyEvent.
    if (!AlvoDaTecla(this, watched, event))
        return false;
    auto *tecla = static_cast<QKeyEvent *>(event);
    switch (CodigoTecla(tecla)) {
    // Escape closes the dialog the same way Voltar does.
    case VK_ESCAPE:
        reject();
        return true;
    case VK_RETURN:
        FocaProximo(this, true);
        return true;
    case VK_DELETE:
        // No row can be deleted.
        return watched == grdLocais && (tecla->modifiers() & Qt::ControlModifier);
    default:
        return false;
    }
}
