/*
 * Builds and drives the label-printing window. The constructor takes the dataset pointers and the
 * seven reports' data sources from an ImpressaoRotulo it creates, builds the controls at fixed
 * positions, and stores itself in a file-level QPointer, so instancia() and the registration hook
 * can reach the open window. Key presses on every control pass through eventFilter first: Enter
 * moves to the next control or clicks a button, and leaving the code box runs the product lookup.
 * "Imprimir" reads the model index from the combo. Regulatory models load a template file into
 * FRCorvelin; the others search label rows, let the user pick one and preview the matching
 * built-in report.
 */
#include "labels/TformImprimeRotulo.h"

#include "framework/ErroNaoTratado.h"
#include "framework/TClassProdutoDAO.h"
#include "framework/TeclasWindows.h"
#include "framework/funcoes.h"
#include "framework/widgets/GanchosRotulo.h"
#include "framework/widgets/MensagensQt.h"
#include "labels/ImpressaoRotulo.h"
#include "labels/ModelosRotulo.h"
#include "labels/RelatoriosEmbalagem.h"
#include "labels/TFrmExibeModelosRotulosEncontrados.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/widgets/PreviewDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace
{

// QPointer becomes null by itself when the widget is deleted. The destructor also clears it, but
// only while it still points at that window, so a newer window keeps its entry.
QPointer<TformImprimeRotulo> formImprimeRotulo;

// Runs `fim` when the scope ends, however it ends.
template <class F> class AoSair
{
public:
    explicit AoSair(F f) : m_f(std::move(f)) {}
    // Runs the stored callable in every case, including during stack unwinding from an exception.
    // A destructor is implicitly noexcept, so a callable that throws here terminates the program.
    ~AoSair() { m_f(); }
    // Copying is deleted so that two copies cannot run the action twice.
    AoSair(const AoSair &) = delete;
    AoSair &operator=(const AoSair &) = delete;

private:
    F m_f;
};

// The hourglass while it lives.
class CursorEspera
{
public:
    // Qt keeps a stack of override cursors, so each push here is matched by exactly one restore in
    // the destructor, even when the guarded call throws.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
};

} // namespace

// FImpressao is built in the initializer list, and FCnQuorian is declared before it, so the
// connection is set first. The body then copies FImpressao's pointers.
TformImprimeRotulo::TformImprimeRotulo(db::Connection *CnQuorian, db::DataSet *Filiais, QWidget *parent)
    : QWidget(parent), FCnQuorian(CnQuorian), FImpressao(new ImpressaoRotulo(CnQuorian, Filiais, this))
{
    setObjectName(QStringLiteral("formImprimeRotulo"));
    setWindowTitle(QStringLiteral("Impressão de rótulos de produtos"));
    // Closing the window, whether through Cancelar or the frame, deletes it and runs the
    // destructor. Any raw pointer to the window must not be kept across a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(456, 425);

    // These public fields are copies of FImpressao's pointers, taken once here. The picker and
    // other callers therefore work on the same datasets that ImpressaoRotulo queries.
    SDSRotulos = FImpressao->SDSRotulos;
    SDSNutrientes = FImpressao->SDSNutrientes;
    SDSCadFabr = FImpressao->SDSCadFabr;
    Produto = FImpressao->Produto;
    cdsProdutosAux = FImpressao->cdsProdutosAux;

    // The number is the model whose built-in layout fills the report, and it matches the cases of
    // MontaEtiquetas. For example, 9 builds FRPasta, which MontaEtiquetas previews for model 9.
    RelatoriosEmbalagem::monta(5, FRCaixa);
    RelatoriosEmbalagem::monta(6, FRDulvix);
    RelatoriosEmbalagem::monta(7, FRLeiteChocolateEmPo);
    RelatoriosEmbalagem::monta(8, FROutros);
    RelatoriosEmbalagem::monta(9, FRPasta);
    RelatoriosEmbalagem::monta(10, FRPo1Kg);
    // Every report, FRCorvelin included, is given every dataset that ImpressaoRotulo names, so any
    // layout can refer to any of them by name.
    for (report::Report *r :
         {&FRCorvelin, &FRCaixa, &FRDulvix, &FRLeiteChocolateEmPo, &FROutros, &FRPasta, &FRPo1Kg})
        for (const auto &[nome, dados] : FImpressao->dataSets())
            r->setDataSet(nome, dados);

    // The controls are built before the window is published, so a hook call through instancia()
    // never finds a window without its controls.
    criaControles();
    formImprimeRotulo = this;
}

TformImprimeRotulo::~TformImprimeRotulo()
{
    if (formImprimeRotulo == this)
        formImprimeRotulo = nullptr;
}

TformImprimeRotulo *TformImprimeRotulo::instancia()
{
    return formImprimeRotulo;
}

db::DataSet *TformImprimeRotulo::Filiais() const
{
    return FImpressao->Filiais();
}

void TformImprimeRotulo::defineDiretorioModelos(const QString &diretorio)
{
    ImpressaoRotulo::defineDiretorioModelos(diretorio);
}

QString TformImprimeRotulo::localizaModelo(const QString &arquivo)
{
    return ImpressaoRotulo::localizaModelo(arquivo);
}

void TformImprimeRotulo::ligaCadastro(std::function<void()> abreJanela)
{
    // abreJanela runs first because it may be what creates the window. instancia() is read
    // afterwards, so a window created just now still receives the product. If there is still no
    // window, the product is dropped.
    GanchosRotulo::setAbreImpressao(
        [abreJanela = std::move(abreJanela)](const QString &codProd, const QString &descricao, int modelo) {
            if (abreJanela)
                abreJanela();
            if (TformImprimeRotulo *janela = instancia())
                janela->recebeProduto(codProd, descricao, modelo);
        });
}

// ------------------------------------------------------------------------------------------------
// Layout and keys

void TformImprimeRotulo::criaControles()
{
    auto *lblModelo = new QLabel(QStringLiteral("Modelo do Rótulo"), this);
    lblModelo->setGeometry(16, 40, 300, 16);
    ComboBoxModeloRotulo = new QComboBox(this);
    ComboBoxModeloRotulo->setObjectName(QStringLiteral("ComboBoxModeloRotulo"));
    // The row index of the combo is used as the model number everywhere (regulatorio,
    // MontaEtiquetas, recebeProduto), so the names must stay in model order.
    ComboBoxModeloRotulo->addItems(ModelosRotulo::nomes());
    ComboBoxModeloRotulo->setGeometry(16, 58, 424, 24);
    ComboBoxModeloRotulo->setCurrentIndex(0);

    auto *lblProduto = new QLabel(QStringLiteral("Produto"), this);
    lblProduto->setGeometry(16, 110, 100, 16);
    EditCodigoProduto = new QLineEdit(this);
    EditCodigoProduto->setObjectName(QStringLiteral("EditCodigoProduto"));
    // At most 6 characters. eventFilter also rejects printable non-digit keys, so only up to six
    // digits can be typed.
    EditCodigoProduto->setMaxLength(6);
    EditCodigoProduto->setGeometry(16, 128, 72, 22);
    EditDescricaoProduto = new QLineEdit(this);
    EditDescricaoProduto->setObjectName(QStringLiteral("EditDescricaoProduto"));
    EditDescricaoProduto->setMaxLength(50);
    EditDescricaoProduto->setGeometry(94, 128, 346, 22);

    BitBtnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    BitBtnImprimir->setObjectName(QStringLiteral("BitBtnImprimir"));
    BitBtnImprimir->setGeometry(256, 350, 88, 30);
    BitBtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtnCancelar->setObjectName(QStringLiteral("BitBtnCancelar"));
    BitBtnCancelar->setGeometry(352, 350, 88, 30);
    // The print click is wrapped in ErroNaoTratado::protegido. Cancelar only closes the window and
    // is connected directly.
    connect(BitBtnImprimir, &QPushButton::clicked, this,
            [this] { ErroNaoTratado::protegido([this] { BitBtnImprimirClick(); }); });
    connect(BitBtnCancelar, &QPushButton::clicked, this, &TformImprimeRotulo::BitBtnCancelarClick);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Placed by hand over the bottom 22 pixels of the fixed 425-pixel height, because the window
    // has no layout to dock it in.
    StatusBar1->setGeometry(0, 425 - 22, 456, 22);

    // focusNextChild also follows this chain when eventFilter handles Enter. For example, Enter in
    // the code box moves focus to the description.
    setTabOrder(ComboBoxModeloRotulo, EditCodigoProduto);
    setTabOrder(EditCodigoProduto, EditDescricaoProduto);
    setTabOrder(EditDescricaoProduto, BitBtnImprimir);
    setTabOrder(BitBtnImprimir, BitBtnCancelar);

    // The window sees every key of its controls first.
    for (QWidget *w :
         {static_cast<QWidget *>(ComboBoxModeloRotulo), static_cast<QWidget *>(EditCodigoProduto),
          static_cast<QWidget *>(EditDescricaoProduto), static_cast<QWidget *>(BitBtnImprimir),
          static_cast<QWidget *>(BitBtnCancelar)})
        w->installEventFilter(this);
}

bool TformImprimeRotulo::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::KeyPress && w) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        // The key code of each key press is stored, both for UltimaTecla and for the focus-out
        // test below.
        FUltimaTecla = vk::codigo(tecla);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            // Returning false lets the combo keep its own handling of Enter.
            if (w == ComboBoxModeloRotulo)
                return false;
            // Enter on a button clicks it, so Imprimir and Cancelar can be fired from the
            // keyboard.
            if (auto *botao = qobject_cast<QPushButton *>(w)) {
                botao->click();
                return true;
            }
            // The flag is raised around the focus move so that the FocusOut it causes on the code
            // box does not schedule a second lookup. The lookup then runs here directly, after
            // focus has already moved on.
            FSaindoComEnter = true;
            focusNextChild();
            FSaindoComEnter = false;
            if (w == EditCodigoProduto && EditCodigoProduto->isEnabled())
                ErroNaoTratado::protegido([this] { EditCodigoProdutoExit(); });
            return true;
        }
        // The product code takes digits only (and the editing keys).
        const QString texto = tecla->text();
        // A key is swallowed when its first character is printable (space and up, except DEL) and
        // not a digit. Keys with empty text or a control character, such as arrows or Backspace,
        // pass through. For example, 'a' is eaten and '7' reaches the edit.
        if (w == EditCodigoProduto && !texto.isEmpty() && texto.at(0) >= QLatin1Char(' ') &&
            texto.at(0) != QChar(0x7f) && !texto.at(0).isDigit())
            return true;
    } else if (event->type() == QEvent::FocusOut && w == EditCodigoProduto && !FSaindoComEnter) {
        // Focus lost to window activation, a popup or the menu bar does not count, so switching
        // away from the window does not trigger a lookup.
        const auto motivo = static_cast<QFocusEvent *>(event)->reason();
        // Left by the mouse while the last key was Enter: checked once the focus has settled.
        if (FUltimaTecla == vk::RETURN && motivo != Qt::ActiveWindowFocusReason &&
            motivo != Qt::PopupFocusReason && motivo != Qt::MenuBarFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (EditCodigoProduto->isEnabled())
                    ErroNaoTratado::protegido([this] { EditCodigoProdutoExit(); });
            });
    }
    return QWidget::eventFilter(watched, event);
}

bool TformImprimeRotulo::event(QEvent *event)
{
    // Placed in an MDI frame (before it is shown): system menu and minimise only.
    if (event->type() == QEvent::ParentChange) {
        // This runs only while the frame is still hidden: changing the flags of a visible widget
        // hides it, so the flags are set before the first show.
        if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()); moldura && !moldura->isVisible())
            moldura->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowCloseButtonHint);
    }
    return QWidget::event(event);
}

void TformImprimeRotulo::focaSePuder(QWidget *w)
{
    // Keeps focus off hidden or disabled controls, such as the buttons while a print is running.
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

// ------------------------------------------------------------------------------------------------
// Product

void TformImprimeRotulo::EditCodigoProdutoExit()
{
    // A non-empty code is looked up, and the box is overwritten with the code the lookup returns.
    // An unknown code comes back empty and takes the warning branch.
    const QString codigo = EditCodigoProduto->text();
    if (!codigo.isEmpty()) {
        const auto produto = TClassProdutoDAO::PesquisaProduto(FCnQuorian, codigo, false, 0);
        EditCodigoProduto->setText(produto->CodProd());
        if (!produto->CodProd().isEmpty()) {
            EditDescricaoProduto->setText(produto->Descricao);
            PCarregaProduto(produto->CodProd());
        } else {
            TMessageUtil::Alerta(QStringLiteral("Código do produto inválido!"));
            EditCodigoProduto->clear();
            EditDescricaoProduto->clear();
            focaSePuder(EditCodigoProduto);
        }
        return;
    }
    // An empty code opens the product search. Choosing nothing moves focus to Cancelar.
    const GanchosRotulo::ProdutoEscolhido escolhido = GanchosRotulo::pesquisaProduto(this);
    if (!escolhido.codigo.isEmpty()) {
        EditCodigoProduto->setText(escolhido.codigo);
        EditDescricaoProduto->setText(escolhido.descricao);
    } else {
        focaSePuder(BitBtnCancelar);
    }
}

void TformImprimeRotulo::PCarregaProduto(const QString &Codigo)
{
    const auto produto = TClassProdutoDAO::PesquisaProduto(FCnQuorian, Codigo, false, 0);
    if (!produto->CodProd().isEmpty()) {
        EditDescricaoProduto->setText(produto->Descricao);
        return;
    }
    TMessageUtil::Alerta(QStringLiteral("Código do produto inválido!"));
    EditCodigoProduto->clear();
    EditDescricaoProduto->clear();
    focaSePuder(EditCodigoProduto);
}

void TformImprimeRotulo::recebeProduto(const QString &CodProd, const QString &Descricao, int Modelo)
{
    // An empty code is ignored, and the current entry is left as it is.
    if (CodProd.isEmpty())
        return;
    PCarregaProduto(CodProd);
    EditCodigoProduto->setText(CodProd);
    EditDescricaoProduto->setText(Descricao);
    // A model number that ModelosRotulo rejects keeps the current combo selection.
    if (ModelosRotulo::valido(Modelo))
        ComboBoxModeloRotulo->setCurrentIndex(Modelo);
    focaSePuder(BitBtnImprimir);
}

void TformImprimeRotulo::BitBtnCancelarClick()
{
    close();
}

// ------------------------------------------------------------------------------------------------
// Printing

void TformImprimeRotulo::BitBtnImprimirClick()
{
    BitBtnImprimir->setEnabled(false);
    BitBtnCancelar->setEnabled(false);
    // The re-enable guard holds a QPointer rather than this, because the window may be deleted
    // while a modal dialog runs its event loop. In that case the re-enable is skipped.
    const QPointer<TformImprimeRotulo> janela(this);
    const AoSair reabilita([janela] {
        if (janela) {
            janela->BitBtnImprimir->setEnabled(true);
            janela->BitBtnCancelar->setEnabled(true);
        }
    });

    const int modelo = ComboBoxModeloRotulo->currentIndex();
    const QString codigo = EditCodigoProduto->text();
    // Only models that are not regulatory check for an empty code here. Regulatory models pass the
    // code straight on.
    if (!ModelosRotulo::regulatorio(modelo)) {
        if (codigo.isEmpty())
            TMessageUtil::Alerta(QStringLiteral("Favor informar o produto!"));
        else
            PBuscaEtiqueta(codigo);
        return;
    }
    imprimeRegulatorio(modelo, codigo);
}

void TformImprimeRotulo::imprimeRegulatorio(int modelo, const QString &codigo)
{
    // When no label record is found, the method warns and returns before FRCorvelin is touched.
    if (!FImpressao->abreRotulo(codigo, modelo)) {
        TMessageUtil::Alerta(
            QStringLiteral("Não foi encontrado nenhum modelo de rótulo para o produto informado!"));
        focaSePuder(EditCodigoProduto);
        return;
    }

    // FRCorvelin is cleared before loading, so no layout from an earlier model remains. It stays
    // cleared if the file is missing.
    FRCorvelin.clear();
    const QString arquivo = ModelosRotulo::arquivoModelo(modelo);
    // Windows names are not case-sensitive: the file is found whatever the case of its name.
    const QString caminho = localizaModelo(arquivo);
    if (caminho.isEmpty()) {
        TMessageUtil::Alerta(
            QStringLiteral("Arquivo \"%1\" não encontrado no diretório do módulo!").arg(arquivo));
        return;
    }
    FRCorvelin.loadFromFile(caminho);
    // The label variables are set after the file has loaded and before prepare builds the pages
    // shown in the preview.
    for (const auto &[nome, valor] : FImpressao->variaveisRotulo())
        FRCorvelin.setVariable(nome, valor);
    FRCorvelin.prepare();
    report::showPreview(FRCorvelin, this);
}

void TformImprimeRotulo::PBuscaEtiqueta(const QString &Codigo)
{
    bool achou;
    {
        // The inner block ends the wait cursor before any warning or picker appears. If
        // buscaEtiquetas throws, the destructor still restores the cursor.
        CursorEspera espera;
        achou = FImpressao->buscaEtiquetas(Codigo, ComboBoxModeloRotulo->currentIndex());
    }
    if (!achou) {
        TMessageUtil::Alerta(QStringLiteral("Não existe etiqueta cadastrada para este produto!"));
        return;
    }
    // Cancelling the picker ends the print without a message.
    if (!FSelecionaModelo())
        return;
    // The chosen row is copied before the report is built, so the packaging report reads only that
    // row.
    PPreencheCDSProdutoAux();
    MontaEtiquetas();
}

bool TformImprimeRotulo::FSelecionaModelo()
{
    TFrmExibeModelosRotulosEncontrados picker(Produto, cdsProdutosAux, this);
    return picker.executa() == QDialog::Accepted;
}

void TformImprimeRotulo::PPreencheCDSProdutoAux()
{
    FImpressao->copiaEtiquetaEscolhida();
}

void TformImprimeRotulo::MontaEtiquetas()
{
    const int modelo = ComboBoxModeloRotulo->currentIndex();
    // posicionaFilial runs for every model before the switch. Any index outside 5 to 10 falls to
    // default and prints nothing.
    FImpressao->posicionaFilial(modelo);
    switch (modelo) {
    case 5:
        PImprimeCaixa();
        break;
    case 6:
        PImprimeDulvix();
        break;
    case 7:
        PImprimeLeiteChocEmPo();
        break;
    case 8:
        PImprimeOutros();
        break;
    case 9:
        PImprimePasta();
        break;
    case 10:
        PImprimePo();
        break;
    default:
        break;
    }
}

void TformImprimeRotulo::imprimeEmbalagem(report::Report &r)
{
    // Every packaging report receives the same static variables. The preview is modal, so this
    // call returns only after the user closes it.
    for (const auto &[nome, valor] : ImpressaoRotulo::variaveisEmbalagem())
        r.setVariable(nome, valor);
    r.prepare();
    report::showPreview(r, this);
}

void TformImprimeRotulo::PImprimeCaixa()
{
    imprimeEmbalagem(FRCaixa);
}

void TformImprimeRotulo::PImprimeDulvix()
{
    imprimeEmbalagem(FRDulvix);
}

void TformImprimeRotulo::PImprimeLeiteChocEmPo()
{
    imprimeEmbalagem(FRLeiteChocolateEmPo);
}

void TformImprimeRotulo::PImprimeOutros()
{
    imprimeEmbalagem(FROutros);
}

void TformImprimeRotulo::PImprimePasta()
{
    imprimeEmbalagem(FRPasta);
}

void TformImprimeRotulo::PImprimePo()
{
    imprimeEmbalagem(FRPo1Kg);
}
