/*
 * Runs the product label registration window: it builds every control at fixed positions, binds
 * each database column of the label and nutrient tables to its control by object name, and carries
 * out the operation chosen with the buttons or F2 to F5 (I, A, E, C, P), which FOperacao holds.
 * Loading goes through FCadastro (buscaRotulo, buscaNutrientes), then mostraCampos and the
 * nutrition grid; saving goes the other way, from campos() and the grid through ValidacaoRotulo
 * into FCadastro->grava. Field checks run when a code or date field is left after an Enter,
 * coordinated by FUltimaTecla, FSaindoComEnter and FValidando. FNutrientesDe and FRotuloExibido
 * record what the grid and the fields show, and decide which nutrients and which key a save uses.
 * The constructor's order matters: controls must exist before they are mapped by name, and mapped
 * before their limits are applied.
 */
#include "labels/TformCadastraRotulo.h"

#include "framework/TClassProdutoDAO.h"
#include "framework/TeclasWindows.h"
#include "framework/funcoes.h"
#include "framework/widgets/GanchosRotulo.h"
#include "framework/widgets/MensagensQt.h"
#include "labels/ModelosRotulo.h"
#include "labels/TMaskEditData.h"
#include "labels/TMemoRotulo.h"
#include "labels/TStrGrdNutricional.h"
#include "platform/db/Connection.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Trim.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <span>
#include <stdexcept>

using ModelosRotulo::Campo;

namespace
{

// Shared by confereDireito and by mostraRecusa for a SemDireito refusal, so both paths show the
// same words.
const QString SemDireito = QStringLiteral("Usuário sem permissão para alterar o cadastro de rótulos.");
// The dynamic property of a write button that holds whether its state asks for it enabled.
const char *const PedeHabilitado = "zvPedeHabilitado";

// Limits what the user types to `limite` characters; a longer text set by the program stays whole.
class LimiteDigitacao : public QValidator
{
public:
    // Parented to the edit, so it is deleted with it; m_anterior starts as the edit's current
    // text, which may already be over the limit.
    LimiteDigitacao(QLineEdit *edit, int limite)
        : QValidator(edit), m_limite(limite), m_anterior(edit->text())
    {
        // After each change, including one made with setText, the new text becomes the reference
        // for the next validation.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &texto) { m_anterior = texto; });
    }
    State validate(QString &input, int &) const override
    {
        // Only growth past the limit is refused. For example, with a limit of 5 and a program-set
        // text of 8 characters, deleting one (7 > 5 but not > 8) is Acceptable, while typing one
        // more (9 > 8) is Invalid.
        return input.size() > m_limite && input.size() > m_anterior.size() ? Invalid : Acceptable;
    }
    // Lets defineLimite change the limit of an installed validator instead of stacking a second
    // one on the edit.
    void setLimite(int limite) { m_limite = limite; }

private:
    int m_limite;
    QString m_anterior; // the text before the change being validated
};

// A new typing limit for an edit or a memo.
void defineLimite(QWidget *w, int limite)
{
    // Memos take the limit through their own setMaxLength; line edits get it through a
    // LimiteDigitacao validator.
    if (auto *m = qobject_cast<TMemoRotulo *>(w)) {
        m->setMaxLength(limite);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // LimiteDigitacao declares no Q_OBJECT, so dynamic_cast rather than qobject_cast
        // recognises it; an edit with no validator, or with one of another class, is given a new
        // LimiteDigitacao.
        if (auto *v = const_cast<LimiteDigitacao *>(dynamic_cast<const LimiteDigitacao *>(e->validator())))
            v->setLimite(limite);
        else
            e->setValidator(new LimiteDigitacao(e, limite));
    }
}

// The text of a text, memo, number or date field, and a new one.
QString textoDe(const QWidget *w)
{
    // The memo and date edit are tested before the fallback, because every other widget reaching
    // the last line is taken to be a QLineEdit without a check.
    if (auto *m = qobject_cast<const TMemoRotulo *>(w))
        return m->texto();
    if (auto *d = qobject_cast<const TMaskEditData *>(w))
        return d->texto();
    // Callers pass only controls that controleDaForma accepted in mapeiaColunas, which is what
    // makes this cast hold.
    return static_cast<const QLineEdit *>(w)->text();
}
// Writes with the same dispatch and order as textoDe, so a value read back from a control goes out
// the same way it came in.
void mostraTexto(QWidget *w, const QString &texto)
{
    if (auto *m = qobject_cast<TMemoRotulo *>(w))
        m->setTexto(texto);
    else if (auto *d = qobject_cast<TMaskEditData *>(w))
        d->setTexto(texto);
    else
        static_cast<QLineEdit *>(w)->setText(texto);
}

// The control is of the kind the column's form needs.
bool controleDaForma(const QWidget *w, FormaCampo forma)
{
    // The grid is checked first: it stands for several nutrient columns, each a text, so any other
    // form is refused for it.
    if (qobject_cast<const TStrGrdNutricional *>(w))
        return forma == FormaCampo::Texto; // the nutrients' texts, one grid column each
    switch (forma) {
    case FormaCampo::Memo:
        return qobject_cast<const TMemoRotulo *>(w);
    case FormaCampo::Data:
        return qobject_cast<const TMaskEditData *>(w);
    case FormaCampo::Texto:
    case FormaCampo::Codigo:
    case FormaCampo::Numero:
        // A date edit is refused for these forms even if it passes the QLineEdit cast, so text,
        // code and number columns only get plain edits.
        return qobject_cast<const QLineEdit *>(w) && !qobject_cast<const TMaskEditData *>(w);
    case FormaCampo::SimNao:
        return qobject_cast<const QCheckBox *>(w);
    case FormaCampo::Indice:
        return qobject_cast<const QComboBox *>(w);
    case FormaCampo::Nenhuma:
        break;
    }
    // Nenhuma, or any other form, gives false, which makes mapeiaColunas throw for a column that
    // names a control.
    return false;
}

// These names are stored in each ControleColuna::tabela and compared by campos(), mostraCampos()
// and controleDaColuna().
const QString TabelaRotulo = QStringLiteral("PRODCORVELIN");
const QString TabelaNutrientes = QStringLiteral("PRODNUTRIENTES");

// PAtualizaCoresCampos paints editable fields with CorJanela and the rest with CorBotao.
const QColor CorJanela(255, 255, 255); // the window colour of enabled fields
const QColor CorBotao(240, 240, 240);  // the button-face colour of disabled fields

} // namespace

// The controls of one label field and the caption labels beside them.
struct TformCadastraRotulo::ControlesCampo {
    // The model field that enables or disables this group as a whole.
    Campo campo;
    // Every control bound to a column of this field; several columns may share one field.
    QList<QWidget *> controles;
    // Captions whose buddy is one of the controls, enabled and disabled together with them.
    QList<QWidget *> rotulos;
};

// Creates the window and its CadastroRotulo, which uses both connections.
TformCadastraRotulo::TformCadastraRotulo(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian,
                                         QWidget *parent)
    : QWidget(parent), FCnQuorian(CnQuorian),
      FCadastro(std::make_unique<CadastroRotulo>(CnQuorian, DbQuorian))
{
    setObjectName(QStringLiteral("formCadastraRotulo"));
    setWindowTitle(QStringLiteral("Cadastro de Rótulos de Produtos"));
    // Closing the window deletes it, which emits destroyed and closes the frame made by
    // criaJanela.
    setAttribute(Qt::WA_DeleteOnClose);
    // The size matches the absolute geometries set in criaControles; the status bar ends at y 538.
    setFixedSize(910, 538);

    // criaControles must run first: mapeiaColunas finds the controls by object name,
    // aplicaLimitesDasColunas walks the mapping, and PConfiguraCamposModelo needs
    // controlesCampos().
    criaControles();
    mapeiaColunas();
    conectaComandos();
    aplicaLimitesDasColunas();
    // QComboBox::activated is emitted only for a user's choice, so the first model's settings are
    // applied by the explicit call that follows.
    ComboBoxModeloRotulo->setCurrentIndex(0);
    PConfiguraCamposModelo();

    // The lambda gives filtraEvento every event registraJanela passes on for this window.
    registraJanela(this, [this](QObject *destino, QEvent *evento) { return filtraEvento(destino, evento); });
}

TformCadastraRotulo::~TformCadastraRotulo()
{
    // FControlesCampos is allocated in mapeiaColunas and owned only through this raw pointer.
    delete FControlesCampos;
}

QMdiSubWindow *TformCadastraRotulo::criaJanela(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian)
{
    // Of the title-bar buttons, only minimize is requested.
    auto *moldura = new QMdiSubWindow(nullptr, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    moldura->setAttribute(Qt::WA_DeleteOnClose);
    // Made without a parent; setWidget puts it inside the frame.
    auto *janela = new TformCadastraRotulo(CnQuorian, DbQuorian);
    moldura->setWidget(janela);
    moldura->setWindowTitle(janela->windowTitle());
    // When the window is deleted (for example closed with WA_DeleteOnClose), the frame closes too
    // and, having WA_DeleteOnClose, deletes itself.
    connect(janela, &QObject::destroyed, moldura, [moldura] { moldura->close(); });
    return moldura;
}

// ------------------------------------------------------------------------------------------------
// Layout

void TformCadastraRotulo::criaControles()
{
    // The tab order is the order in which the controls are made.
    QList<QWidget *> ordem;
    // Every control made through naOrdem joins the tab order, in creation order.
    auto naOrdem = [&ordem](auto *w) {
        ordem << w;
        return w;
    };
    // A caption label; `controle`: the field it names (the models enable and disable it with the field).
    auto rotulo = [this](QWidget *pai, const QString &texto, int x, int y, QWidget *controle = nullptr) {
        // adjustSize makes the label's geometry fit its text, which the second footer phrase's
        // position depends on.
        auto *l = new QLabel(texto, pai);
        l->move(x, y);
        l->adjustSize();
        l->setBuddy(controle);
        // Every caption is kept, so mapeiaColunas can match captions to fields through their
        // buddies.
        FRotulosCampos << l;
        return l;
    };
    // The edits, memos and date edits of columns take their limits from the column table.
    auto edit = [&](QWidget *pai, const char *nome, int x, int y, int w, QLabel *legenda = nullptr,
                    int limite = 0) {
        auto *e = naOrdem(new QLineEdit(pai));
        e->setObjectName(QLatin1String(nome));
        e->setGeometry(x, y, w, 21);
        // A limit given here is the only one set at creation; the column limits are applied later
        // by aplicaLimitesDasColunas.
        if (limite > 0)
            e->setValidator(new LimiteDigitacao(e, limite));
        if (legenda)
            legenda->setBuddy(e);
        return e;
    };
    auto memo = [&](QWidget *pai, const char *nome, int x, int y, int w, int h, QLabel *legenda) {
        auto *m = naOrdem(new TMemoRotulo(pai));
        m->setObjectName(QLatin1String(nome));
        m->setGeometry(x, y, w, h);
        legenda->setBuddy(m);
        return m;
    };
    auto campoData = [&](const char *nome, int x, int y, QLabel *legenda) {
        // Date edits are always children of the window itself and 80 pixels wide.
        auto *d = naOrdem(new TMaskEditData(this));
        d->setObjectName(QLatin1String(nome));
        d->setGeometry(x, y, 80, 21);
        legenda->setBuddy(d);
        return d;
    };

    // Product and model.
    auto *lblModelo = rotulo(this, QStringLiteral("Modelo do rótulo"), 8, 6);
    ComboBoxModeloRotulo = naOrdem(new QComboBox(this));
    ComboBoxModeloRotulo->setObjectName(QStringLiteral("ComboBoxModeloRotulo"));
    // The item index is the model number that ModelosRotulo::valido, habilitado and regulatorio
    // take.
    ComboBoxModeloRotulo->addItems(ModelosRotulo::nomes());
    ComboBoxModeloRotulo->setGeometry(8, 22, 290, 22);
    lblModelo->setBuddy(ComboBoxModeloRotulo);
    auto *lblProduto = rotulo(this, QStringLiteral("Produto"), 306, 6);
    EditCodigoProduto = edit(this, "EditCodigoProduto", 306, 22, 100, lblProduto);
    EditDescricaoProduto = edit(this, "EditDescricaoProduto", 410, 22, 492);
    // Filled from the product lookup, never typed.
    EditDescricaoProduto->setReadOnly(true);

    // "Características produto".
    auto *grpCaracteristicas = new QGroupBox(QStringLiteral("Características produto"), this);
    grpCaracteristicas->setGeometry(8, 50, 440, 306);
    auto *lblNome = rotulo(grpCaracteristicas, QStringLiteral("Nome"), 8, 18);
    EditNome = edit(grpCaracteristicas, "EditNome", 8, 34, 424, lblNome);
    auto *lblDenominacao = rotulo(grpCaracteristicas, QStringLiteral("Denominação"), 8, 58);
    MemoDenominacao = memo(grpCaracteristicas, "MemoDenominacao", 8, 74, 424, 36, lblDenominacao);
    auto *lblSabor = rotulo(grpCaracteristicas, QStringLiteral("Sabor"), 8, 113);
    EditSabor = edit(grpCaracteristicas, "EditSabor", 8, 129, 424, lblSabor);
    auto *lblDetalhes = rotulo(grpCaracteristicas, QStringLiteral("Detalhes"), 8, 153);
    MemoDetalhes = memo(grpCaracteristicas, "MemoDetalhes", 8, 169, 424, 36, lblDetalhes);
    auto *grpPeso = new QGroupBox(QStringLiteral("Peso/Volume Líquido"), grpCaracteristicas);
    grpPeso->setGeometry(8, 208, 424, 48);
    auto *lblTipo = rotulo(grpPeso, QStringLiteral("Tipo"), 8, 21);
    EditPesoVolumeTipo = edit(grpPeso, "EditPesoVolumeTipo", 40, 18, 170, lblTipo);
    auto *lblValor = rotulo(grpPeso, QStringLiteral("Valor"), 218, 21);
    EditPesoVolumeValor = edit(grpPeso, "EditPesoVolumeValor", 252, 18, 60, lblValor);
    auto *lblSimbolo = rotulo(grpPeso, QStringLiteral("Símbolo"), 318, 21);
    EditPesoVolumeSimbolo = edit(grpPeso, "EditPesoVolumeSimbolo", 372, 18, 44, lblSimbolo);
    auto *lblDesc1 = rotulo(grpCaracteristicas, QStringLiteral("Descrição Complementar 1"), 8, 260);
    edtDescComplementar01 = edit(grpCaracteristicas, "edtDescComplementar01", 8, 276, 208, lblDesc1);
    auto *lblDesc2 = rotulo(grpCaracteristicas, QStringLiteral("Descrição Complementar 2"), 224, 260);
    edtDescComplementar02 = edit(grpCaracteristicas, "edtDescComplementar02", 224, 276, 208, lblDesc2);

    // Manufacturer, gluten, ingredients, preparation.
    auto *lblFabricante = rotulo(this, QStringLiteral("Fabricante"), 8, 360);
    EditCodigoFabricante = edit(this, "EditCodigoFabricante", 8, 376, 70, lblFabricante);
    // This edit is read-only, and is enabled and disabled with the manufacturer code through
    // mapeiaColunas.
    EditNomeFabricante = edit(this, "EditNomeFabricante", 82, 376, 240, nullptr, 50);
    EditNomeFabricante->setReadOnly(true); // the manufacturer check fills it
    CheckBoxContemGluten = naOrdem(new QCheckBox(QStringLiteral("Contém Glúten"), this));
    CheckBoxContemGluten->setObjectName(QStringLiteral("CheckBoxContemGluten"));
    CheckBoxContemGluten->setGeometry(328, 376, 120, 21);
    auto *lblIngredientes = rotulo(this, QStringLiteral("Ingredientes"), 8, 400);
    MemoIngredientes = memo(this, "MemoIngredientes", 8, 416, 220, 54, lblIngredientes);
    auto *lblModoPreparo = rotulo(this, QStringLiteral("Modo de preparo"), 236, 400);
    MemoModoPreparo = memo(this, "MemoModoPreparo", 236, 416, 212, 54, lblModoPreparo);

    // "Tabela nutricional".
    auto *grpTabela = new QGroupBox(QStringLiteral("Tabela nutricional"), this);
    grpTabela->setGeometry(456, 50, 446, 306);
    auto *lblInformacao = new QLabel(QStringLiteral("INFORMAÇÃO NUTRICIONAL"), grpTabela);
    QFont negrito = lblInformacao->font();
    negrito.setBold(true);
    lblInformacao->setFont(negrito);
    lblInformacao->setAlignment(Qt::AlignCenter);
    lblInformacao->setGeometry(8, 18, 430, 16);
    auto *lblPorcaoDe = rotulo(grpTabela, QStringLiteral("Porçao de"), 8, 41);
    EditQtdeTotalPorcao = edit(grpTabela, "EditQtdeTotalPorcao", 72, 38, 36, lblPorcaoDe);
    // The "g  (" and ")" captions have the edits as buddies, so a model disabling either field
    // also disables these captions.
    rotulo(grpTabela, QStringLiteral("g  ("), 112, 41, EditQtdeTotalPorcao);
    EditPorcao = edit(grpTabela, "EditPorcao", 136, 38, 194);
    rotulo(grpTabela, QStringLiteral(")"), 334, 41, EditPorcao);
    auto cabecalho = [&](const QString &texto) {
        auto *l = new QLabel(texto, grpTabela);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Raised);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    // These heads are children of the group and are placed over the grid by
    // posicionaCabecalhosGrade.
    FCabecalhoQuantidade = cabecalho(QStringLiteral("Quantidade por porção"));
    FCabecalhoVD = cabecalho(QStringLiteral("% VD*"));
    // The grid takes the group's width; its columns fit their texts and the heads follow them.
    StrGrdNutricional = naOrdem(new TStrGrdNutricional(grpTabela));
    // The grid spans the group's inner width, 8 pixels margin each side.
    StrGrdNutricional->setGeometry(8, 84, grpTabela->width() - 16, 184);
    StrGrdNutricional->setPodeEditar([this] { return gradeEditavel(); });
    // When the grid resizes a column (ajustaColunas), the heads move with it.
    connect(StrGrdNutricional->horizontalHeader(), &QHeaderView::sectionResized, this,
            &TformCadastraRotulo::posicionaCabecalhosGrade);
    // Places the heads once for the columns' initial widths.
    posicionaCabecalhosGrade();
    auto botaoGrade = [&](const char *nome, QStyle::StandardPixmap icone, const QString &dica, int x) {
        auto *b = naOrdem(new QToolButton(grpTabela));
        b->setObjectName(QLatin1String(nome));
        b->setIcon(b->style()->standardIcon(icone));
        b->setToolTip(dica);
        b->setGeometry(x, 272, 28, 24);
        return b;
    };
    btIncNutriente =
        botaoGrade("btIncNutriente", QStyle::SP_FileDialogNewFolder, QStringLiteral("Incluir"), 8);
    btExcNutriente =
        botaoGrade("btExcNutriente", QStyle::SP_DialogDiscardButton, QStringLiteral("Excluir"), 40);
    btSobeNutriente = botaoGrade("btSobeNutriente", QStyle::SP_ArrowUp, QStringLiteral("Subir"), 72);
    btDesceNutriente = botaoGrade("btDesceNutriente", QStyle::SP_ArrowDown, QStringLiteral("Descer"), 104);
    // The second footer phrase beside the grid's buttons.
    auto *lblSegundaFrase = rotulo(grpTabela, QStringLiteral("2ª Frase texto rodapé"), 140, 276);
    // The phrase edit starts 6 pixels after the caption's right edge and runs to 8 pixels from the
    // group's right edge. For example, a right edge at 250 gives x 256 and width 446 - 8 - 256 =
    // 182.
    const int xFrase = lblSegundaFrase->geometry().right() + 6;
    EditSEGUNDAFRASE =
        edit(grpTabela, "EditSEGUNDAFRASE", xFrase, 273, grpTabela->width() - 8 - xFrase, lblSegundaFrase);

    // Dates, batch, contents, dosage, observation.
    auto *lblFabricacao = rotulo(this, QStringLiteral("Fabricação"), 456, 360);
    MaskEditDataFabricacao = campoData("MaskEditDataFabricacao", 456, 376, lblFabricacao);
    auto *lblValidade = rotulo(this, QStringLiteral("Validade"), 544, 360);
    MaskEditDataValidade = campoData("MaskEditDataValidade", 544, 376, lblValidade);
    auto *lblLote = rotulo(this, QStringLiteral("Lote"), 632, 360);
    EditLote = edit(this, "EditLote", 632, 376, 130, lblLote);
    auto *lblContem = rotulo(this, QStringLiteral("Contém"), 770, 360);
    EditContem = edit(this, "EditContem", 770, 376, 132, lblContem);
    auto *lblDosagem = rotulo(this, QStringLiteral("Dosagem"), 456, 400);
    EditDosagem = edit(this, "EditDosagem", 456, 416, 220, lblDosagem);
    auto *lblObservacao = rotulo(this, QStringLiteral("Observação"), 684, 400);
    EditObservacao = edit(this, "EditObservacao", 684, 416, 218, lblObservacao);

    // Button bar and status bar.
    FBarraBotoes = new QWidget(this);
    FBarraBotoes->setObjectName(QStringLiteral("PanelBotoes"));
    // The bar sits between the fields and the status bar, spanning the whole window.
    FBarraBotoes->setGeometry(0, 478, 910, 36);
    int xBotao = 8;
    auto botao = [&](const char *nome, const QString &texto) {
        auto *b = naOrdem(new QPushButton(texto, FBarraBotoes));
        b->setObjectName(QLatin1String(nome));
        // autoDefault is off so that Enter, handled in teclaPressionada, does not click the
        // focused push button.
        b->setAutoDefault(false);
        b->setGeometry(xBotao, 4, 104, 28);
        // Each button is 104 wide with an 8 pixel gap; the eighth starts at 8 + 7 * 112 = 792 and
        // ends at 896, inside the 910 pixel bar.
        xBotao += 112;
        return b;
    };
    BtInc = botao("BtInc", QStringLiteral("Inserir"));
    BtAlt = botao("BtAlt", QStringLiteral("Alterar"));
    btnExcluir = botao("btnExcluir", QStringLiteral("Excluir"));
    BtCons = botao("BtCons", QStringLiteral("Consultar"));
    btnConfirmar = botao("btnConfirmar", QStringLiteral("Confirmar"));
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"));
    BitBtn1 = botao("BitBtn1", QStringLiteral("Imprimir"));
    btnSair = botao("btnSair", QStringLiteral("Sair"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 516, 910, 22);
    FPainelStatus = new QLabel(StatusBar1);
    FPainelStatus->setMinimumWidth(200);
    StatusBar1->addWidget(FPainelStatus);

    // StrongFocus gives every control in the order both Tab and click focus, which podeTerFoco
    // requires through Qt::TabFocus.
    for (QWidget *w : std::as_const(ordem))
        w->setFocusPolicy(Qt::StrongFocus);
    // Chains the controls pairwise, so Tab follows creation order and focaProximo walks the same
    // chain.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

void TformCadastraRotulo::mapeiaColunas()
{
    // Each column naming a control must find an object of that name whose kind fits the column's
    // form; otherwise a logic_error leaves the constructor.
    auto mapeia = [this](const QString &tabela, std::span<const ColunaRotulo> colunas) {
        for (const ColunaRotulo &coluna : colunas) {
            if (!coluna.controle)
                continue;
            auto *controle = findChild<QWidget *>(QLatin1String(coluna.controle));
            if (!controle || !controleDaForma(controle, coluna.forma))
                throw std::logic_error(std::string("no control of its kind for the column ") + coluna.nome);
            // The address of the column entry is kept, so the lists from colunas() must live as
            // long as the window.
            FControlesColunas.append({tabela, &coluna, controle});
        }
    };
    mapeia(TabelaRotulo, ProdCorvelin::colunas());
    mapeia(TabelaNutrientes, ProdNutrientes::colunas());

    // The fields as the models enable them: the controls of their columns and the captions naming them.
    FControlesCampos = new QList<ControlesCampo>;
    for (const ControleColuna &c : std::as_const(FControlesColunas)) {
        if (!c.coluna->campo)
            continue;
        // A linear search keeps one group per field even when several columns share it.
        auto campo = std::find_if(FControlesCampos->begin(), FControlesCampos->end(),
                                  [&](const ControlesCampo &cc) { return cc.campo == *c.coluna->campo; });
        if (campo == FControlesCampos->end())
            campo =
                FControlesCampos->insert(FControlesCampos->end(), ControlesCampo{*c.coluna->campo, {}, {}});
        campo->controles << c.controle;
        // A caption joins the field when its buddy is this control.
        for (QLabel *l : std::as_const(FRotulosCampos))
            if (l->buddy() == c.controle)
                campo->rotulos << l;
        if (c.controle == EditCodigoFabricante)
            campo->controles << EditNomeFabricante; // the manufacturer's name goes with its code
    }
}

void TformCadastraRotulo::conectaComandos()
{
    connect(BtInc, &QPushButton::clicked, this, &TformCadastraRotulo::BtIncClick);
    connect(BtAlt, &QPushButton::clicked, this, &TformCadastraRotulo::BtAltClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TformCadastraRotulo::btnExcluirClick);
    connect(BtCons, &QPushButton::clicked, this, &TformCadastraRotulo::BtConsClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &TformCadastraRotulo::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TformCadastraRotulo::btnCancelarClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TformCadastraRotulo::BitBtn1Click);
    connect(btnSair, &QPushButton::clicked, this, &TformCadastraRotulo::btnSairClick);
    // Only a model picked by the user reconfigures the fields; programmatic index changes do not.
    connect(ComboBoxModeloRotulo, &QComboBox::activated, this, &TformCadastraRotulo::PConfiguraCamposModelo);
    // The grid buttons call the grid directly; each command does nothing unless the grid's
    // podeEditar allows editing.
    connect(btIncNutriente, &QToolButton::clicked, StrGrdNutricional, &TStrGrdNutricional::PIncluiNutriente);
    connect(btExcNutriente, &QToolButton::clicked, StrGrdNutricional, &TStrGrdNutricional::PExcluiNutriente);
    connect(btSobeNutriente, &QToolButton::clicked, StrGrdNutricional, &TStrGrdNutricional::sobeNutriente);
    connect(btDesceNutriente, &QToolButton::clicked, StrGrdNutricional, &TStrGrdNutricional::desceNutriente);
    // The grid emits limiteLinhas when an add meets its nine-row limit; the alert is shown over
    // the grid.
    connect(StrGrdNutricional, &TStrGrdNutricional::limiteLinhas, this, [this] {
        TMessageUtil::Alerta(QStringLiteral("Tabela nutricional aceita no máximo 9 itens."),
                             StrGrdNutricional);
    });
}

const QList<TformCadastraRotulo::ControlesCampo> &TformCadastraRotulo::controlesCampos() const
{
    // Valid only after mapeiaColunas has run.
    return *FControlesCampos;
}

void TformCadastraRotulo::posicionaCabecalhosGrade()
{
    // "Quantidade por porção" over the first two columns, "% VD*" over the third.
    const QPoint origem =
        StrGrdNutricional->geometry().topLeft() + QPoint(StrGrdNutricional->frameWidth(), -20);
    auto sobre = [&](QLabel *cabeca, int primeira, int ultima) {
        // Positions are viewport coordinates. For example, with widths 138, 62 and 60 the first
        // head runs from 0 to 200 and the "% VD*" head from 200 to 260.
        const int x = StrGrdNutricional->columnViewportPosition(primeira);
        const int fim =
            StrGrdNutricional->columnViewportPosition(ultima) + StrGrdNutricional->columnWidth(ultima);
        cabeca->setGeometry(origem.x() + x, origem.y(), fim - x, 20);
    };
    sobre(FCabecalhoQuantidade, 0, 1);
    sobre(FCabecalhoVD, 2, 2);
}

void TformCadastraRotulo::aplicaLimitesDasColunas()
{
    // A box takes no more than its column holds, as the database declares it; without the database the
    // sizes the tables are known by.
    auto tamanho = [this](const ControleColuna &c) {
        // The column size declared in the database; any std::exception falls back to the size in
        // the static column table.
        try {
            return FCadastro->tamanhoColuna(c.tabela, QLatin1String(c.coluna->nome));
        } catch (const std::exception &) {
            return c.coluna->tamanho;
        }
    };
    // Grid limits start from the grid's own defaults and can only shrink: a default of 30 and a
    // database size of 25 gives 25, while a size of 40 leaves 30.
    std::array<int, GradeNutrientes::Colunas> grade = GradeNutrientes::TamanhoColuna;
    for (const ControleColuna &c : std::as_const(FControlesColunas)) {
        const QLatin1String nome(c.coluna->nome);
        if (c.controle == StrGrdNutricional) {
            // Any grid column other than DESCRICAO or QUANTIDADE is taken as the % VD column.
            const int i = nome == QLatin1String("DESCRICAO")    ? GradeNutrientes::ColunaDescricao
                          : nome == QLatin1String("QUANTIDADE") ? GradeNutrientes::ColunaQuantidade
                                                                : GradeNutrientes::ColunaPercVD;
            // A size of zero or less from the lookup leaves the grid default in place.
            if (const int coluna = tamanho(c); coluna > 0)
                grade[size_t(i)] = std::min(grade[size_t(i)], coluna);
            continue;
        }
        // What the box takes when typed; a code typed to be looked up keeps it whatever its column holds.
        int limite = c.coluna->limite > 0 ? c.coluna->limite : c.coluna->tamanho;
        // Code columns skip the database narrowing, so a code can be typed whole for lookup. For
        // others: limit 10 and size 8 give 8; limit 0 and size 8 give 8.
        if (c.coluna->tamanho > 0 && c.coluna->forma != FormaCampo::Codigo)
            if (const int coluna = tamanho(c); coluna > 0)
                limite = limite > 0 ? std::min(limite, coluna) : coluna;
        // With no positive limit the box stays unlimited.
        if (limite > 0)
            defineLimite(c.controle, limite);
    }
    // The grid's three limits are set together after all its columns are seen.
    StrGrdNutricional->defineTamanhos(grade);
}

const TformCadastraRotulo::ControleColuna *TformCadastraRotulo::controleDaColuna(const QString &tabela,
                                                                                 const QString &coluna) const
{
    // Table and column are compared case-insensitively; the first match wins and nullptr means no
    // control shows that column.
    for (const ControleColuna &c : FControlesColunas)
        if (c.tabela.compare(tabela, Qt::CaseInsensitive) == 0 &&
            coluna.compare(QLatin1String(c.coluna->nome), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QList<QWidget *> TformCadastraRotulo::controlesGrade() const
{
    // The grid and its four row buttons are enabled and disabled as one set.
    return {StrGrdNutricional, btIncNutriente, btExcNutriente, btSobeNutriente, btDesceNutriente};
}

QList<QWidget *> TformCadastraRotulo::camposRotulo() const
{
    // Only controls bound to model fields; the model combo, product code and description are
    // handled apart.
    QList<QWidget *> lista;
    for (const ControlesCampo &c : controlesCampos())
        lista << c.controles;
    return lista;
}

// ------------------------------------------------------------------------------------------------
// Keys and field exits

void TformCadastraRotulo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show puts the window into its idle state, overriding the enabling done by the
    // constructor's PConfiguraCamposModelo.
    if (!FMostrado) {
        FMostrado = true;
        PDesabilitaCampos();
    }
}

bool TformCadastraRotulo::filtraEvento(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        // Every key once, where it is first delivered: the focused control of this window.
        if (w && w == QApplication::focusWidget() && (w == this || isAncestorOf(w)))
            return teclaPressionada(w, static_cast<QKeyEvent *>(event));
    } else if (event->type() == QEvent::FocusOut && !FSaindoComEnter) {
        const auto motivo = static_cast<QFocusEvent *>(event)->reason();
        // Another window or a popup taking the focus does not leave the field.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason &&
            motivo != Qt::MenuBarFocusReason) {
            auto *campo = qobject_cast<QWidget *>(watched);
            if (campo == EditCodigoProduto || campo == EditCodigoFabricante ||
                campo == MaskEditDataValidade || campo == MaskEditDataFabricacao) {
                // The check runs only when the last key pressed was Enter, so leaving by Tab,
                // which makes Tab the last key, runs no check.
                const bool comEnter = FUltimaTecla == vk::RETURN;
                // Leaving the product code clears the remembered key.
                if (campo == EditCodigoProduto)
                    FUltimaTecla = 0;
                // Left by the mouse or Tab after an Enter elsewhere: checked once the focus has settled.
                if (comEnter && !FValidando)
                    QTimer::singleShot(0, this, [this, campo = QPointer<QWidget>(campo)] {
                        if (campo)
                            saiuDoCampo(campo, true);
                    });
            }
        }
    }
    // Focus events and unhandled keys always continue to their target.
    return false;
}

bool TformCadastraRotulo::teclaPressionada(QWidget *alvo, QKeyEvent *event)
{
    // Every key is recorded, so filtraEvento can tell whether the field was left after an Enter.
    FUltimaTecla = vk::codigo(event);
    const bool naGrade = StrGrdNutricional->contem(alvo);

    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter anywhere in the grid, its cell editor included, is handed to the grid and
        // consumed.
        if (naGrade) {
            StrGrdNutricional->teclaEnter();
            return true;
        }
        // The model combo, memos and the gluten check box keep Enter for their own handling.
        if (alvo == ComboBoxModeloRotulo || qobject_cast<TMemoRotulo *>(alvo) || alvo == CheckBoxContemGluten)
            return false;
        // Also from a button (Space presses it). A field is left with Enter: its check runs once the focus
        // is on the next control.
        FSaindoComEnter = true;
        focaProximo(true);
        FSaindoComEnter = false;
        saiuDoCampo(alvo, true);
        return true;
    case Qt::Key_Up:
        if (naGrade) {
            StrGrdNutricional->teclaAcima();
            return true;
        }
        // Outside the grid, Up always moves to the previous control, in memos and the combo too.
        focaProximo(false);
        return true;
    case Qt::Key_Escape:
        // Cancels the operation, or closes the window when there is nothing to cancel, and empties
        // the grid.
        PCancelaOperacao();
        PLimpaGradeNutrientes();
        return true;
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5: {
        // F2 to F5 stand for Inserir, Alterar, Excluir and Consultar.
        QPushButton *botao = event->key() == Qt::Key_F2   ? BtInc
                             : event->key() == Qt::Key_F3 ? BtAlt
                             : event->key() == Qt::Key_F4 ? btnExcluir
                                                          : BtCons;
        // A disabled button lets the key go on to the control.
        if (!botao->isEnabled())
            return false;
        botao->click();
        return true;
    }
    default:
        break;
    }

    // Fields that take only some characters.
    const QString texto = event->text();
    // Only printable characters are filtered, and only the first character of the typed text is
    // tested; control keys and DEL always pass.
    if (!texto.isEmpty() && texto.at(0) >= QLatin1Char(' ') && texto.at(0) != QChar(0x7f)) {
        const QChar c = texto.at(0);
        // Swallowing the key blocks it: "a" in the product code is dropped, "7" passes; the weight
        // value also takes a comma or a period.
        if (alvo == EditCodigoProduto && !c.isDigit())
            return true;
        if (alvo == EditPesoVolumeValor && !c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return true;
    }
    return false;
}

void TformCadastraRotulo::saiuDoCampo(QWidget *campo, bool comEnter)
{
    if (campo == EditCodigoProduto)
        FUltimaTecla = 0;
    // FValidando blocks reentry while a check runs, since its dialogs and focus moves raise new
    // focus-outs.
    if (!comEnter || FValidando)
        return;
    FValidando = true;
    try {
        if (campo == EditCodigoProduto) {
            // The product code is checked only while enabled, as in the idle state it is disabled.
            if (EditCodigoProduto->isEnabled())
                FValidaProduto();
        } else if (campo == EditCodigoFabricante) {
            FValidaFabricante();
        } else if (campo == MaskEditDataValidade) {
            FValidaDataValidade();
        } else if (campo == MaskEditDataFabricacao) {
            FValidaDataFabricacao();
        }
    } catch (...) {
        // An exception from a check still resets the flag before it propagates, so later checks
        // are not blocked.
        FValidando = false;
        throw;
    }
    FValidando = false;
}

bool TformCadastraRotulo::podeTerFoco(const QWidget *w) const
{
    // The grid's own parts are excluded, so moving through the chain steps over its viewport and
    // cell editor.
    return w && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) && !StrGrdNutricional->isAncestorOf(w);
}

void TformCadastraRotulo::focaProximo(bool adiante)
{
    QWidget *atual = QApplication::focusWidget();
    // With the focus outside this window, the walk starts at the window itself.
    if (!atual || !isAncestorOf(atual))
        atual = this;
    // From anywhere inside the grid the walk starts at the grid, so its inner widgets are passed
    // over.
    if (StrGrdNutricional->contem(atual))
        atual = StrGrdNutricional;
    QWidget *w = atual;
    // The 1000-step cap ends the walk if the chain never comes back; coming back to the start
    // means no other control can take the focus.
    for (int passos = 0; passos < 1000; ++passos) {
        w = adiante ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == atual)
            return;
        if (podeTerFoco(w)) {
            w->setFocus(adiante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TformCadastraRotulo::focaSePuder(QWidget *w)
{
    // Used for focus moves after messages; a hidden, disabled or unfocusable control is skipped
    // without error.
    if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------------------------------------------
// Commands

void TformCadastraRotulo::executa(const QString &Operacao)
{
    // Every button command sets the operation before running it, so PExecutaOperacao and later
    // checks see the new value.
    FOperacao = Operacao;
    PExecutaOperacao();
}

void TformCadastraRotulo::BtIncClick()
{
    // Also clears FNutrientesDe, so a new label does not save nutrients loaded for an earlier
    // product unless loaded again.
    PLimpaGradeNutrientes(); // a new label starts from an empty table
    executa(QStringLiteral("I"));
}

void TformCadastraRotulo::BtAltClick()
{
    executa(QStringLiteral("A"));
}

void TformCadastraRotulo::btnExcluirClick()
{
    executa(QStringLiteral("E"));
}

void TformCadastraRotulo::BtConsClick()
{
    executa(QStringLiteral("C"));
}

void TformCadastraRotulo::BitBtn1Click()
{
    executa(QStringLiteral("P"));
}

void TformCadastraRotulo::btnCancelarClick()
{
    PLimpaGradeNutrientes();
    PCancelaOperacao();
}

void TformCadastraRotulo::btnSairClick()
{
    fechaJanela();
}

void TformCadastraRotulo::fechaJanela()
{
    // Inside the MDI frame the frame is closed, and with it this window as its child; shown alone,
    // the window closes itself.
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->close();
    else
        close();
}

void TformCadastraRotulo::btnConfirmarClick()
{
    const bool gravacao = FOperacao == QLatin1String("I") || FOperacao == QLatin1String("A");
    if ((gravacao || FOperacao == QLatin1String("E")) && !confereDireito())
        return;
    if (gravacao) {
        // A save needs the fields valid and the product code still valid; a database error in the
        // product check becomes an alert.
        if (!FValidaCampos())
            return;
        try {
            if (!FConfereProduto())
                return;
        } catch (const std::exception &e) {
            TMessageUtil::Alerta(QStringLiteral("Erro: ") + rtl::Exception::messageOf(e));
            return;
        }
    }
    // A failed save keeps what the user typed.
    if (PGravaRotulo() || !gravacao) {
        PLimpaCampos();
        PDesabilitaCampos();
        PLimpaGradeNutrientes();
    }
}

// ------------------------------------------------------------------------------------------------
// Field states

bool TformCadastraRotulo::gradeEditavel() const
{
    // The grid asks this through setPodeEditar, so edits follow FOperacao at the moment of each
    // command.
    return FOperacao == QLatin1String("I") || FOperacao == QLatin1String("A");
}

bool TformCadastraRotulo::temRotulo() const
{
    return FCadastro->temRotulo();
}

QString TformCadastraRotulo::textoStatus() const
{
    return FPainelStatus->text();
}

void TformCadastraRotulo::setStatus(const QString &texto)
{
    FPainelStatus->setText(texto);
}

void TformCadastraRotulo::PLimpaCampos()
{
    // Line edits inside the grid and the model combo are left alone, so the cell editor and the
    // combo's text keep theirs.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        if (StrGrdNutricional->isAncestorOf(e) || ComboBoxModeloRotulo->isAncestorOf(e))
            continue;
        e->clear();
    }
    for (TMemoRotulo *m : findChildren<TMemoRotulo *>())
        m->setTexto(QString());
    for (QCheckBox *c : findChildren<QCheckBox *>())
        c->setChecked(false);
    setStatus(QString());
    // chaveOriginal then ignores the row still loaded in FCadastro.
    FRotuloExibido = false;
}

void TformCadastraRotulo::PDesabilitaCampos()
{
    ComboBoxModeloRotulo->setEnabled(false);
    EditCodigoProduto->setEnabled(false);
    EditDescricaoProduto->setEnabled(false);
    for (QWidget *w : camposRotulo())
        w->setEnabled(false);
    for (QWidget *w : controlesGrade())
        w->setEnabled(false);
    EditSEGUNDAFRASE->setEnabled(false);
    // habilitaEscrita also records the request, so aplicaDireitos can restore it.
    habilitaEscrita(BtInc, true);
    habilitaEscrita(BtAlt, true);
    BtCons->setEnabled(true);
    habilitaEscrita(btnExcluir, false);
    btnConfirmar->setEnabled(false);
    btnCancelar->setEnabled(false);
}

void TformCadastraRotulo::PHabilitaCampos()
{
    ComboBoxModeloRotulo->setEnabled(true);
    EditCodigoProduto->setEnabled(true);
    EditDescricaoProduto->setEnabled(true);
    for (QWidget *w : camposRotulo())
        w->setEnabled(w != EditSEGUNDAFRASE);
    // Shown before PConfiguraCamposModelo, which hides it again for models without the table.
    StrGrdNutricional->show();
    for (QWidget *w : controlesGrade())
        w->setEnabled(true);
    habilitaEscrita(BtInc, false);
    habilitaEscrita(BtAlt, false);
    habilitaEscrita(btnExcluir, false);
    BtCons->setEnabled(false);
    btnConfirmar->setEnabled(true);
    btnCancelar->setEnabled(true);
    PConfiguraCamposModelo();
}

void TformCadastraRotulo::PConfiguraCamposModelo()
{
    const int modelo = ComboBoxModeloRotulo->currentIndex();
    // An index that is not a model, such as -1 on an empty combo, leaves every state unchanged.
    if (!ModelosRotulo::valido(modelo))
        return;
    for (const ControlesCampo &c : controlesCampos()) {
        const bool habilitado = ModelosRotulo::habilitado(modelo, c.campo);
        for (QWidget *w : c.controles)
            w->setEnabled(habilitado);
        for (QWidget *w : c.rotulos)
            w->setEnabled(habilitado);
    }
    // Models for which regulatorio holds show the grid and enable its buttons; the others hide it
    // and disable them.
    const bool tabela = ModelosRotulo::regulatorio(modelo);
    StrGrdNutricional->setVisible(tabela);
    for (QWidget *w : controlesGrade())
        w->setEnabled(tabela);
    // Colours are recomputed after every change of enabled states.
    PAtualizaCoresCampos();
}

void TformCadastraRotulo::PAtualizaCoresCampos()
{
    // A field that cannot be edited, read-only or disabled (also when it is disabled later), has the
    // button-face colour.
    auto pinta = [](QWidget *w, bool somenteLeitura) {
        QPalette p = w->palette();
        // Active and Inactive bases follow the current state; the Disabled base is always the
        // button face, so a field disabled later already looks right.
        const QColor cor = w->isEnabled() && !somenteLeitura ? CorJanela : CorBotao;
        for (auto grupo : {QPalette::Active, QPalette::Inactive})
            p.setColor(grupo, QPalette::Base, cor);
        p.setColor(QPalette::Disabled, QPalette::Base, CorBotao);
        w->setPalette(p);
    };
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (!StrGrdNutricional->isAncestorOf(e) && !ComboBoxModeloRotulo->isAncestorOf(e))
            pinta(e, e->isReadOnly());
    for (TMemoRotulo *m : findChildren<TMemoRotulo *>())
        pinta(m, m->isReadOnly());
}

// ------------------------------------------------------------------------------------------------
// Operations

void TformCadastraRotulo::PExecutaOperacao()
{
    if (FOperacao == QLatin1String("I")) {
        // Inserting starts from empty fields; altering keeps what is shown until the code is left
        // and the label is read.
        PLimpaCampos();
        PHabilitaCampos();
        focaSePuder(EditCodigoProduto);
        setStatus(QStringLiteral("Incluir"));
    } else if (FOperacao == QLatin1String("A")) {
        PHabilitaCampos();
        focaSePuder(EditCodigoProduto);
        setStatus(QStringLiteral("Alterar"));
    } else if (FOperacao == QLatin1String("E")) {
        // A label already loaded, as after a consultation, is deleted at once; otherwise the code
        // must be typed and left first.
        if (temRotulo()) {
            excluiRotuloCarregado();
            return;
        }
        habilitaEscrita(BtInc, false);
        habilitaEscrita(BtAlt, false);
        habilitaEscrita(btnExcluir, false);
        BtCons->setEnabled(false);
        EditCodigoProduto->setEnabled(true);
        focaSePuder(EditCodigoProduto);
        setStatus(QStringLiteral("Excluir"));
    } else if (FOperacao == QLatin1String("C")) {
        // A consultation enables only the code, the model combo and Cancel.
        EditCodigoProduto->setEnabled(true);
        focaSePuder(EditCodigoProduto);
        ComboBoxModeloRotulo->setEnabled(true);
        btnCancelar->setEnabled(true);
        setStatus(QStringLiteral("Consultar"));
    } else if (FOperacao == QLatin1String("P")) {
        // Printing needs a loaded label and prints by the shown code, description and model.
        if (!temRotulo()) {
            TMessageUtil::Alerta(QStringLiteral("Não foram encontrados registros para serem impressos."));
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            GanchosRotulo::abreImpressao(EditCodigoProduto->text(), EditDescricaoProduto->text(),
                                         ComboBoxModeloRotulo->currentIndex());
        } catch (...) {
            // The wait cursor is restored even when printing throws, before the exception goes on.
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        setStatus(QStringLiteral("Imprimir"));
    }
}

void TformCadastraRotulo::PCancelaOperacao()
{
    // With an empty code and no operation there is nothing to cancel, so Escape or Cancel closes
    // the window.
    if (!EditCodigoProduto->text().isEmpty() || !FOperacao.isEmpty()) {
        PLimpaCampos();
        PDesabilitaCampos();
        FOperacao.clear();
        focaSePuder(BtInc);
    } else {
        fechaJanela();
    }
}

bool TformCadastraRotulo::FValidaProduto()
{
    // The grid is emptied first, so a previous product's rows never stay under a new code.
    PLimpaGradeNutrientes();

    QString codigo = EditCodigoProduto->text();
    if (!codigo.isEmpty()) {
        const auto produto = TClassProdutoDAO::PesquisaProduto(FCnQuorian, codigo, false, 0);
        // The typed code is replaced by the code the lookup returns; an empty one marks an invalid
        // product.
        EditCodigoProduto->setText(produto->CodProd());
        if (produto->CodProd().isEmpty()) {
            TMessageUtil::Alerta(QStringLiteral("Código do produto inválido."));
            EditCodigoProduto->clear();
            EditDescricaoProduto->clear();
            focaSePuder(EditCodigoProduto);
            return false;
        }
        EditDescricaoProduto->setText(produto->Descricao);
    } else {
        // A blank code opens the product search; cancelling it moves the focus to Cancel.
        const GanchosRotulo::ProdutoEscolhido escolhido = GanchosRotulo::pesquisaProduto(this);
        if (escolhido.codigo.isEmpty()) {
            focaSePuder(btnCancelar);
            return false;
        }
        EditCodigoProduto->setText(escolhido.codigo);
        EditDescricaoProduto->setText(escolhido.descricao);
        habilitaEscrita(btnExcluir, true);
    }
    codigo = EditCodigoProduto->text();

    const QString codFabric = FCadastro->fabricanteDoProduto(codigo);
    // The product's manufacturer is preset only when its field is enabled and not while altering,
    // where the label's own value stays.
    if (!codFabric.isEmpty() && EditCodigoFabricante->isEnabled() && FOperacao != QLatin1String("A")) {
        EditCodigoFabricante->setText(codFabric);
        FValidaFabricante();
    }

    PBuscaRotulo(codigo);
    return true;
}

void TformCadastraRotulo::PBuscaRotulo(const QString &CodProd)
{
    if (CodProd.isEmpty())
        return;
    const int modelo = ComboBoxModeloRotulo->currentIndex();
    // The label is read for the chosen model; temRotulo then tells whether one was found.
    FCadastro->buscaRotulo(CodProd, modelo);

    if (FOperacao == QLatin1String("C") && !temRotulo()) {
        EditDescricaoProduto->clear();
        TMessageUtil::Alerta(QStringLiteral("Rótulo não cadastrado para esse produto."));
        EditCodigoFabricante->clear();
        EditNomeFabricante->clear();
        focaSePuder(EditCodigoProduto);
        return;
    }
    if (!temRotulo() && !ModelosRotulo::regulatorio(modelo) && FOperacao != QLatin1String("I") &&
        FOperacao != QLatin1String("A"))
        FCadastro->buscaRotulo(CodProd, std::nullopt);

    FCadastro->buscaNutrientes(CodProd);

    if (!temRotulo()) {
        // With no label yet, an insert starts the grid from the nutrients read for the product.
        if (FOperacao == QLatin1String("I")) {
            FCadastro->buscaNutrientes(CodProd);
            PCarregaGradeNutrientes();
        } else if (FOperacao == QLatin1String("A")) {
            EditDescricaoProduto->clear();
            TMessageUtil::Alerta(QStringLiteral("Rótulo não encontrado para este produto."));
            PLimpaCampos();
            focaSePuder(EditCodigoProduto);
        } else if (FOperacao == QLatin1String("E")) {
            TMessageUtil::Alerta(QStringLiteral("Não foi encontrado um rótulo para este produto."));
            PLimpaCampos();
            PLimpaGradeNutrientes();
            PDesabilitaCampos();
            setStatus(QString());
            focaSePuder(btnExcluir);
        }
        return;
    }

    // An insert for a product that already has a label is refused and the code asked again.
    if (FOperacao == QLatin1String("I")) {
        EditDescricaoProduto->clear();
        TMessageUtil::Alerta(QStringLiteral("Rótulo já cadastrado para esse produto."));
        EditCodigoFabricante->clear();
        EditNomeFabricante->clear();
        focaSePuder(EditCodigoProduto);
    } else if (FOperacao == QLatin1String("A")) {
        btnConfirmar->setEnabled(true);
        PCarregaRotulo();
    } else if (FOperacao == QLatin1String("C")) {
        // After a consultation the window is idle except the code, Excluir, Alterar and Cancel;
        // Inserir stays off.
        PDesabilitaCampos();
        EditCodigoProduto->setEnabled(true);
        habilitaEscrita(btnExcluir, true);
        habilitaEscrita(BtAlt, true);
        btnCancelar->setEnabled(true);
        habilitaEscrita(BtInc, false);
        PCarregaRotulo();
    } else if (FOperacao == QLatin1String("E")) {
        // Deletion of a label found by its code: the product's nutrients stay.
        if (!confereDireito())
            return;
        if (TMessageUtil::Confirma(QStringLiteral("Confirma exclusão do rótulo?"))) {
            PLimpaGradeNutrientes();
            if (const auto recusa = FCadastro->excluiRotulo())
                mostraRecusa(*recusa);
        } else {
            // Declining drops the loaded row, so a later Excluir does not delete it.
            FCadastro->esqueceRotulo();
            PLimpaCampos();
            PLimpaGradeNutrientes();
            PDesabilitaCampos();
            focaSePuder(btnExcluir);
        }
    }
}

void TformCadastraRotulo::PCarregaRotulo()
{
    mostraCampos(FCadastro->rotulo());
    // The manufacturer's name is not part of the label: it is read from its supplier row.
    const QString codFornec = rtl::trim(EditCodigoFabricante->text());
    // A blank code, or a supplier not found, leaves the name empty.
    const auto fornecedor = codFornec.isEmpty() ? std::nullopt : FCadastro->fornecedor(codFornec);
    EditNomeFabricante->setText(fornecedor ? fornecedor->nome : QString());
    // Marks that the fields show the loaded row; chaveOriginal depends on this.
    FRotuloExibido = true;
    PCarregaGradeNutrientes();
}

CamposRotulo TformCadastraRotulo::campos() const
{
    CamposRotulo c;
    for (const ControleColuna &cc : FControlesColunas) {
        // Only label columns are read; the nutrients come from the grid.
        if (cc.tabela != TabelaRotulo)
            continue;
        const ColunaRotulo &coluna = *cc.coluna;
        // Check boxes give bools, combos their index and every other form its text, matching the
        // type RegistroRotulo::valor expects for the column.
        if (coluna.forma == FormaCampo::SimNao)
            RegistroRotulo::valor<bool>(c, coluna) = static_cast<const QCheckBox *>(cc.controle)->isChecked();
        else if (coluna.forma == FormaCampo::Indice)
            RegistroRotulo::valor<int>(c, coluna) =
                static_cast<const QComboBox *>(cc.controle)->currentIndex();
        else
            RegistroRotulo::valor<QString>(c, coluna) = textoDe(cc.controle);
    }
    return c;
}

void TformCadastraRotulo::mostraCampos(const CamposRotulo &c)
{
    for (const ControleColuna &cc : std::as_const(FControlesColunas)) {
        if (cc.tabela != TabelaRotulo)
            continue;
        const ColunaRotulo &coluna = *cc.coluna;
        if (coluna.forma == FormaCampo::SimNao) {
            static_cast<QCheckBox *>(cc.controle)->setChecked(RegistroRotulo::valor<bool>(c, coluna));
        } else if (coluna.forma == FormaCampo::Indice) {
            // A stored index that is not a valid model leaves the combo as it is.
            if (const int indice = RegistroRotulo::valor<int>(c, coluna); ModelosRotulo::valido(indice))
                static_cast<QComboBox *>(cc.controle)->setCurrentIndex(indice);
        } else {
            mostraTexto(cc.controle, RegistroRotulo::valor<QString>(c, coluna));
        }
    }
}

QWidget *TformCadastraRotulo::controleDoFoco(ValidacaoRotulo::Foco foco) const
{
    using ValidacaoRotulo::Foco;
    switch (foco) {
    case Foco::CodigoProduto:
        return EditCodigoProduto;
    case Foco::Grade:
        return StrGrdNutricional;
    case Foco::Denominacao:
        return MemoDenominacao;
    case Foco::Sabor:
        return EditSabor;
    case Foco::CodigoFabricante:
        return EditCodigoFabricante;
    case Foco::Contem:
        return EditContem;
    case Foco::Dosagem:
        return EditDosagem;
    case Foco::QtdeTotalPorcao:
        return EditQtdeTotalPorcao;
    case Foco::Porcao:
        return EditPorcao;
    case Foco::DataFabricacao:
        return MaskEditDataFabricacao;
    case Foco::DataValidade:
        return MaskEditDataValidade;
    case Foco::Lote:
        return EditLote;
    case Foco::Observacao:
        return EditObservacao;
    // Nenhum gives nullptr, so the alert focuses no control.
    case Foco::Nenhum:
        break;
    }
    return nullptr;
}

bool TformCadastraRotulo::FValidaCampos()
{
    // The grid rows include any cell being typed in, since nutrientes() takes it in first.
    const auto falha = ValidacaoRotulo::valida(campos(), StrGrdNutricional->nutrientes());
    if (!falha)
        return true;
    TMessageUtil::Alerta(falha->mensagem, controleDoFoco(falha->foco));
    return false;
}

bool TformCadastraRotulo::FValidaFabricante()
{
    // A manufacturer field disabled by the model always passes.
    if (!EditCodigoFabricante->isEnabled())
        return true;

    // The manufacturer is refused: both fields cleared, the code to type again.
    auto recusa = [this](const QString &motivo) {
        msg::dialogo(motivo, msg::Tipo::Informacao);
        EditCodigoFabricante->clear();
        EditNomeFabricante->clear();
        focaSePuder(EditCodigoFabricante);
        return false;
    };
    // Two passes: an entry of 7 or more characters is looked up as a registration number and
    // replaced by the supplier code found, which the second pass checks as a code.
    for (int passagem = 0; passagem < 2; ++passagem) {
        // A blank field opens the supplier search; cancelling it leaves the field blank and gives
        // the message below.
        if (rtl::isBlank(EditCodigoFabricante->text())) {
            const QString escolhido = GanchosRotulo::pesquisaFornecedor(this);
            if (!escolhido.isEmpty())
                EditCodigoFabricante->setText(escolhido);
        }
        QString codigo = rtl::trim(EditCodigoFabricante->text());
        if (codigo.isEmpty()) {
            msg::dialogo(QStringLiteral("O fornecedor não pode ficar em branco."), msg::Tipo::Informacao);
            focaSePuder(EditCodigoFabricante);
            return false;
        }

        if (codigo.size() >= 7) {
            // A registration number: the supplier found is checked again by its code.
            const QString porCnpj = FCadastro->fornecedorDoCnpj(codigo);
            if (porCnpj.isEmpty())
                return recusa(QStringLiteral("Fabricante não cadastrado."));
            EditCodigoFabricante->setText(porCnpj);
            continue;
        }
        // A short code is normalised by ZerosEsquerda to 6 and written back before it is looked
        // up.
        codigo = ZerosEsquerda(codigo, 6);
        EditCodigoFabricante->setText(codigo);
        const auto fornecedor = FCadastro->fornecedor(codigo);
        if (!fornecedor)
            return recusa(QStringLiteral("Fabricante não cadastrado."));
        // A supplier that exists but is not active is refused the same way as a missing one.
        if (!fornecedor->ativo)
            return recusa(QStringLiteral("Fornecedor desativado."));
        EditNomeFabricante->setText(fornecedor->nome);
        return true;
    }
    return false;
}

namespace
{

// Completes a typed date; a blank field becomes 01/01/1901. False when the text is no date.
bool completaData(TMaskEditData *campo)
{
    const QString texto = CompletaData(campo->texto());
    QDate data;
    // A text that parses as a date after completion is written back completed.
    if (rtl::tryStrToDate(texto, &data)) {
        campo->setTexto(texto);
        return true;
    }
    // An empty date is stored as 01/01/1901 rather than refused.
    if (RegistroRotulo::dataVazia(texto)) {
        campo->setTexto(QStringLiteral("01/01/1901"));
        return true;
    }
    return false;
}

} // namespace

bool TformCadastraRotulo::FValidaDataValidade()
{
    // A date field disabled by the model always passes.
    if (!MaskEditDataValidade->isEnabled() || completaData(MaskEditDataValidade))
        return true;
    TMessageUtil::Alerta(QStringLiteral("Data inválida!"));
    MaskEditDataValidade->clear();
    focaSePuder(MaskEditDataValidade);
    return false;
}

bool TformCadastraRotulo::FValidaDataFabricacao()
{
    if (!MaskEditDataFabricacao->isEnabled() || completaData(MaskEditDataFabricacao))
        return true;
    TMessageUtil::Alerta(QStringLiteral("Data Inválida!"));
    // A bad manufacture date is reset to the blank date mask, while a bad expiry date is cleared
    // instead.
    MaskEditDataFabricacao->setTexto(RegistroRotulo::DataEmBranco);
    focaSePuder(MaskEditDataFabricacao);
    return false;
}

// ------------------------------------------------------------------------------------------------
// Saving and deleting

bool TformCadastraRotulo::FConfereProduto()
{
    // The product is read again at save time, since the code may have been edited after it was
    // left.
    const auto produto = TClassProdutoDAO::PesquisaProduto(FCnQuorian, EditCodigoProduto->text(), false, 0);
    if (produto->CodProd().isEmpty()) {
        TMessageUtil::Alerta(QStringLiteral("Código do produto inválido."), EditCodigoProduto);
        return false;
    }
    // FNutrientesDe then no longer matches the code, so PGravaNutrientes does not write the grid
    // for a packaging model.
    if (produto->CodProd() != FNutrientesDe)
        FNutrientesDe.clear(); // the grid shows another product's nutrients, or typed ones
    EditCodigoProduto->setText(produto->CodProd());
    EditDescricaoProduto->setText(produto->Descricao);
    return true;
}

std::optional<CadastroRotulo::Chave> TformCadastraRotulo::chaveOriginal() const
{
    // A row left loaded after the fields were emptied (a save, a cancel) is not the one being altered.
    if (FOperacao != QLatin1String("A") || !FRotuloExibido)
        return std::nullopt;
    // grava receives only whether this key exists.
    return FCadastro->chave();
}

bool TformCadastraRotulo::confereDireito()
{
    // Shows the refusal itself, so callers only return on false.
    if (CadastroRotulo::direitoDeGravar())
        return true;
    TMessageUtil::Alerta(SemDireito);
    return false;
}

void TformCadastraRotulo::habilitaEscrita(QPushButton *botao, bool habilitado)
{
    // The dynamic property records the request apart from the right, so aplicaDireitos can
    // recompute the state.
    botao->setProperty(PedeHabilitado, habilitado);
    // A button is enabled only when its state asks for it and the user has the write right.
    botao->setEnabled(habilitado && CadastroRotulo::direitoDeGravar());
}

void TformCadastraRotulo::aplicaDireitos()
{
    // Only the three write buttons depend on the right; Consultar and the others are set directly.
    for (QPushButton *botao : {BtInc, BtAlt, btnExcluir})
        habilitaEscrita(botao, botao->property(PedeHabilitado).toBool());
}

void TformCadastraRotulo::mostraRecusa(const CadastroRotulo::Recusa &recusa)
{
    using Recusa = CadastroRotulo::Recusa;
    switch (recusa.motivo) {
    case Recusa::SemDireito:
        TMessageUtil::Alerta(SemDireito);
        break;
    case Recusa::Duplicado:
        TMessageUtil::Alerta(QStringLiteral("Rótulo já cadastrado para esse produto."), ComboBoxModeloRotulo);
        break;
    case Recusa::Alterado:
        TMessageUtil::Alerta(QStringLiteral("Registro não encontrado ou alterado por outro usuário."));
        break;
    case Recusa::TextoLongo: {
        // A too-long text is reported by the column's caption, with the focus on its control; an
        // unmapped column shows its raw name and focuses nothing. A size of 20 reads "no máximo 20
        // caracteres".
        const ControleColuna *c = controleDaColuna(recusa.tabela, recusa.coluna);
        TMessageUtil::Alerta(QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres.")
                                 .arg(c ? QString::fromUtf8(c->coluna->legenda) : recusa.coluna)
                                 .arg(recusa.tamanho),
                             c ? c->controle : nullptr);
        break;
    }
    }
}

CamposRotulo TformCadastraRotulo::PPreencheCamposRotulo()
{
    // Empty number boxes get RegistroRotulo::NumeroVazio before reading, so the record never holds
    // an empty number, and the box shows that value afterwards.
    if (EditPesoVolumeValor->text().isEmpty())
        EditPesoVolumeValor->setText(RegistroRotulo::NumeroVazio);
    if (EditQtdeTotalPorcao->text().isEmpty())
        EditQtdeTotalPorcao->setText(RegistroRotulo::NumeroVazio);
    return campos();
}

std::optional<QList<Nutriente>> TformCadastraRotulo::PGravaNutrientes()
{
    // A packaging label leaves the product's nutrients alone unless the grid shows them.
    if (ModelosRotulo::regulatorio(ComboBoxModeloRotulo->currentIndex()) ||
        FNutrientesDe == EditCodigoProduto->text())
        return StrGrdNutricional->nutrientes();
    // nullopt leaves the stored nutrients as they are.
    return std::nullopt;
}

bool TformCadastraRotulo::PGravaRotulo()
{
    const bool inclusao = FOperacao == QLatin1String("I");
    const bool alteracao = FOperacao == QLatin1String("A");
    try {
        std::optional<CadastroRotulo::Recusa> recusa;
        // Operations other than I, A and E save nothing and report success.
        if (inclusao || alteracao) {
            // The grid is emptied by the caller once the save is committed, so a failure keeps it.
            recusa =
                FCadastro->grava(PPreencheCamposRotulo(), chaveOriginal().has_value(), PGravaNutrientes());
        } else if (FOperacao == QLatin1String("E")) {
            if (!temRotulo()) {
                TMessageUtil::Alerta(QStringLiteral("Não existe o registro a ser excluído."));
                // True, so the caller still returns the window to idle.
                return true;
            }
            if (!TMessageUtil::Confirma(QStringLiteral("Confirma exclusão do rótulo?")))
                return false;
            // Emptied before the delete, so a refusal or error leaves the grid empty.
            PLimpaGradeNutrientes();
            recusa = FCadastro->excluiRotulo();
        }
        // A refusal is shown and false returned, so the caller keeps the fields.
        if (recusa) {
            mostraRecusa(*recusa);
            return false;
        }
    } catch (const std::exception &e) {
        // Database errors are shown as alerts and count as a failed save.
        TMessageUtil::Alerta(QStringLiteral("Erro: ") + rtl::Exception::messageOf(e));
        return false;
    }
    // Shown once the label and its nutrients are committed.
    if (inclusao)
        msg::dialogo(QStringLiteral("Produto gravado com sucesso!"), msg::Tipo::Informacao);
    else if (alteracao)
        msg::dialogo(QStringLiteral("Produto alterado com sucesso!"), msg::Tipo::Informacao);
    return true;
}

void TformCadastraRotulo::excluiRotuloCarregado()
{
    // Needs both the right and the user's confirmation; either missing leaves everything as it
    // was.
    if (!confereDireito() || !TMessageUtil::Confirma(QStringLiteral("Confirma exclusão do rótulo?")))
        return;
    // The nutrients belong to the product: they go with its last label, in the same transaction.
    if (const auto recusa = FCadastro->excluiRotulo(true)) {
        mostraRecusa(*recusa);
        return;
    }
    PLimpaGradeNutrientes();
    // Back to idle through the same path as the Cancel button.
    btnCancelarClick();
}

void TformCadastraRotulo::PLimpaGradeNutrientes()
{
    StrGrdNutricional->PLimpaGradeNutrientes();
    // FNutrientesDe names the product whose nutrients the grid shows, or is empty; clearing both
    // together keeps them in step.
    FNutrientesDe.clear();
}

void TformCadastraRotulo::PCarregaGradeNutrientes()
{
    const QList<Nutriente> &nutrientes = FCadastro->nutrientesLidos();
    // An empty list leaves the grid and FNutrientesDe as they were.
    if (nutrientes.isEmpty())
        return;
    StrGrdNutricional->PCarregaGradeNutrientes(nutrientes);
    // Records whose nutrients now fill the grid, which FConfereProduto and PGravaNutrientes
    // compare with the code.
    FNutrientesDe = FCadastro->produtoDosNutrientes();
}
