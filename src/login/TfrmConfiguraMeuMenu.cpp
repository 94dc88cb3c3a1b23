/*
 * Runs the dialog in which a user ticks main-menu items for the "M&eu Menu" entry, and rebuilds
 * that entry from the stored ticks. Executa builds the dialog, calls Prepara, runs it modally and
 * then calls PGravaMeuMenu, which saves and calls PCriaMeuMenu. The item list FItensMenu and the
 * check list come from the same walk, percorre, so row i stands for item i as long as the menu is
 * unchanged in between. PCriaMeuMenu puts a new entry first in the menu bar, carries the old
 * "Configuração" action over and adds one copy for each stored option.
 */
#include "login/TfrmConfiguraMeuMenu.h"

#include "framework/Mensagens.h"
#include "framework/widgets/MensagensQt.h"
#include "login/OpcoesMeuMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace
{

const QString kMeuMenu = QStringLiteral("M&eu Menu");

// Drops the accelerator marks, for example "&Cadastros" becomes "Cadastros"; list rows and stored
// captions use this form.
QString semE(const QString &texto)
{
    return QString(texto).remove(QLatin1Char('&'));
}

// A menu item's hint, as the login reads it.
void defineHint(QAction *item, const QString &hint)
{
    item->setStatusTip(hint);
    item->setToolTip(hint);
}

} // namespace

TfrmConfiguraMeuMenu::TfrmConfiguraMeuMenu(db::Connection &Conexao, const QString &Usuario, QMenuBar *Menu,
                                           const QString &Sistema, QWidget *parent)
    : QDialog(parent), FConexao(Conexao), FUsuario(Usuario), FSistema(Sistema), FMenu(Menu)
{
    setObjectName(QStringLiteral("frmConfiguraMeuMenu"));
    setWindowTitle(QStringLiteral("Opção de Menu"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    auto *topo = new QLabel(QStringLiteral("Marque as Opções para 'Meu Menu'"), this);
    topo->setFrameShape(QFrame::Panel);
    topo->setFrameShadow(QFrame::Raised);
    topo->setAlignment(Qt::AlignCenter);
    topo->setMargin(6);

    FOpcaoMenu = new QListWidget(this);
    FOpcaoMenu->setObjectName(QStringLiteral("OpcaoMenu"));
    FOpcaoMenu->setToolTip(QStringLiteral("Grupo"));

    FbtMarca = new QPushButton(QStringLiteral("Desmarcar Todas"), this);
    FbtMarca->setObjectName(QStringLiteral("btMarca"));
    FbtMarca->setFlat(true);
    FckOrdenarMenus = new QCheckBox(QStringLiteral("Ordenar menus"), this);
    FckOrdenarMenus->setObjectName(QStringLiteral("ckOrdenarMenus"));
    FbtOk = new QPushButton(QStringLiteral("&Ok"), this);
    FbtOk->setObjectName(QStringLiteral("btOk"));
    FBtCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    FBtCancelar->setObjectName(QStringLiteral("BtCancelar"));
    FbtSair = new QPushButton(QStringLiteral("&Sair"), this);
    FbtSair->setObjectName(QStringLiteral("btSair"));
    // With no default or auto-default button, Enter in the list neither accepts nor closes the
    // dialog.
    for (QPushButton *b : {FbtMarca, FbtOk, FBtCancelar, FbtSair}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(FbtMarca, &QPushButton::clicked, this, &TfrmConfiguraMeuMenu::btMarcaClick);
    connect(FbtOk, &QPushButton::clicked, this, &TfrmConfiguraMeuMenu::btOkClick);
    connect(FBtCancelar, &QPushButton::clicked, this, &TfrmConfiguraMeuMenu::BtCancelarClick);
    connect(FbtSair, &QPushButton::clicked, this, &TfrmConfiguraMeuMenu::btSairClick);
    connect(FckOrdenarMenus, &QCheckBox::clicked, this, &TfrmConfiguraMeuMenu::ckOrdenarMenusClick);

    auto *baixo = new QHBoxLayout;
    baixo->addWidget(FbtMarca);
    baixo->addWidget(FckOrdenarMenus);
    baixo->addStretch();
    baixo->addWidget(FbtOk);
    baixo->addWidget(FBtCancelar);
    baixo->addWidget(FbtSair);
    auto *janela = new QVBoxLayout(this);
    janela->addWidget(topo);
    janela->addWidget(FOpcaoMenu, 1);
    janela->addLayout(baixo);
    // At least 480 by 360, or larger when the layout asks for more.
    resize(sizeHint().expandedTo(QSize(480, 360)));
}

TfrmConfiguraMeuMenu::~TfrmConfiguraMeuMenu() = default;

void TfrmConfiguraMeuMenu::Executa(db::Connection &Conexao, const QString &Usuario, QMenuBar *Menu,
                                   const QString &Sistema)
{
    // Without a menu bar the dialog has no parent window.
    TfrmConfiguraMeuMenu dialogo(Conexao, Usuario, Menu, Sistema, Menu ? Menu->window() : nullptr);
    dialogo.Prepara();
    dialogo.exec();
    // Runs for every ending (Ok, Sair or the close button); PGravaMeuMenu reads result() to decide
    // whether to ask first.
    dialogo.PGravaMeuMenu();
}

void TfrmConfiguraMeuMenu::Prepara()
{
    PListaItensMenu();
    PPreencheOpcoes();
    // No signal of the box fires while its stored value is loaded.
    const QSignalBlocker bloqueio(FckOrdenarMenus);
    FckOrdenarMenus->setChecked(OpcoesMeuMenu(&FConexao, FUsuario, FSistema).OrdenaMenu());
}

void TfrmConfiguraMeuMenu::percorre(QWidget *menu, const QString &prefixo,
                                    const std::function<void(QAction *, const QString &)> &item)
{
    for (QAction *a : menu->actions()) {
        const QString texto = a->text();
        // Separators, "-" captions, the personal entry under either caption and hidden items are
        // never offered.
        if (a->isSeparator() || texto == QLatin1String("-") || texto == QLatin1String("Meu Menu") ||
            texto == kMeuMenu || !a->isVisible())
            continue;
        // A submenu with items is walked with its caption added to the prefix, for example
        // "Cadastros->"; an empty submenu is offered as an item itself.
        if (QMenu *sub = a->menu(); sub && !sub->actions().isEmpty())
            percorre(sub, prefixo + semE(texto) + QStringLiteral("->"), item);
        else
            item(a, prefixo);
    }
}

QList<QPointer<QAction>> TfrmConfiguraMeuMenu::itensSelecionaveis(QMenuBar *Menu)
{
    QList<QPointer<QAction>> itens;
    // QPointer entries turn null if an action is deleted later; the readers of this list check for
    // that.
    if (Menu)
        percorre(Menu, QString(), [&itens](QAction *a, const QString &) { itens.append(a); });
    return itens;
}

void TfrmConfiguraMeuMenu::PListaItensMenu()
{
    FItensMenu = itensSelecionaveis(FMenu);
}

void TfrmConfiguraMeuMenu::PPreencheOpcoes()
{
    FOpcaoMenu->clear();
    if (!FMenu)
        return;
    QSet<QString> marcadas;
    // The stored options are upper-cased, so the matching below ignores case.
    for (const OpcoesMeuMenu::Opcao &o : OpcoesMeuMenu(&FConexao, FUsuario, FSistema).PAbreMeuMenu())
        marcadas.insert(o.OpcaoMenu.toUpper());
    percorre(FMenu, QString(), [&](QAction *a, const QString &prefixo) {
        auto *linha = new QListWidgetItem(prefixo + semE(a->text()), FOpcaoMenu);
        linha->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Only the first 8 characters of objectName are compared, for example "mnuClientesNovo"
        // gives "MNUCLIEN"; names that share those 8 characters are ticked together.
        const bool marcada = marcadas.contains(a->objectName().left(8).toUpper());
        linha->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    });
}

void TfrmConfiguraMeuMenu::btMarcaClick()
{
    // Only the ticks change; nothing is written until PGravaMeuMenu.
    for (int i = 0; i < FOpcaoMenu->count(); ++i)
        FOpcaoMenu->item(i)->setCheckState(Qt::Unchecked);
}

void TfrmConfiguraMeuMenu::ckOrdenarMenusClick()
{
    // The message shows only when the box holds focus, as it does when the user ticks it; a click
    // made in code while focus is elsewhere shows nothing.
    if (FckOrdenarMenus->isChecked() && focusWidget() == FckOrdenarMenus)
        msg::dialogo(
            QStringLiteral("Somente a partir do próximo acesso ao sistema os menus serão organizados."),
            msg::Tipo::Informacao);
}

void TfrmConfiguraMeuMenu::PGravaMeuMenu()
{
    QList<OpcoesMeuMenu::Marca> marcas;
    // Rows are paired with items by position, up to the shorter of the two lists; an item whose
    // action was deleted is left out.
    for (int i = 0; i < FItensMenu.size() && i < FOpcaoMenu->count(); ++i)
        if (QAction *item = FItensMenu[i])
            marcas.append(
                {item->objectName(), semE(item->text()), FOpcaoMenu->item(i)->checkState() == Qt::Checked});
    OpcoesMeuMenu opcoes(&FConexao, FUsuario, FSistema);
    // The question comes before the transaction opens.
    if (result() != QDialog::Accepted && opcoes.Alteraria(marcas) &&
        !TMessageUtil::Confirma(QStringLiteral("Deseja salvar as alterações?")))
        return;
    // Stores the ticks and the order choice, then rebuilds the entry so the menu shows them at
    // once.
    opcoes.Grava(marcas, FckOrdenarMenus->isChecked());
    PCriaMeuMenu(FConexao, FUsuario, FMenu, FSistema);
}

void TfrmConfiguraMeuMenu::PCriaMeuMenu(db::Connection &Conexao, const QString &Usuario, QMenuBar *Menu,
                                        const QString &Sistema)
{
    if (!Menu)
        return;
    // Collected before the old entry is removed; percorre skips that entry anyway by its caption.
    const QList<QPointer<QAction>> itens = itensSelecionaveis(Menu);

    // The previous entry goes; its "Configuração" moves to the new one.
    QAction *configuracao = nullptr;
    // Only an entry in first place with exactly this caption is replaced.
    if (QAction *primeiro = Menu->actions().value(0); primeiro && primeiro->text() == kMeuMenu) {
        QMenu *antigo = primeiro->menu();
        if (antigo && !antigo->actions().isEmpty()) {
            // The old entry's first action is taken as its "Configuração", keeping its existing
            // connection.
            configuracao = antigo->actions().first();
            antigo->removeAction(configuracao);
        }
        Menu->removeAction(primeiro);
        // Later: the entry may be the one whose "Configuração" is running now.
        if (antigo && antigo->parent() == Menu)
            antigo->deleteLater();
    }

    auto *meuMenu = new QMenu(kMeuMenu, Menu);
    defineHint(meuMenu->menuAction(), QStringLiteral("MeuMeu"));
    // Placed before the current first item, or appended when the bar is empty, since value(0,
    // nullptr) gives null then.
    Menu->insertMenu(Menu->actions().value(0, nullptr), meuMenu);
    if (configuracao) {
        // Reparented so it survives the deletion of the old menu.
        configuracao->setParent(meuMenu);
    } else {
        configuracao = new QAction(QStringLiteral("Configuração"), meuMenu);
        defineHint(configuracao, QStringLiteral("Configuracao"));
        db::Connection *cn = &Conexao;
        // Through the QPointer, a trigger after the menu bar is gone does nothing.
        QPointer<QMenuBar> menu = Menu;
        connect(configuracao, &QAction::triggered, meuMenu, [cn, Usuario, menu, Sistema] {
            if (menu)
                Executa(*cn, Usuario, menu, Sistema);
        });
    }
    meuMenu->addAction(configuracao);
    // No caption: the style would draw it beside the line.
    defineHint(meuMenu->addSeparator(), QStringLiteral("-"));

    // The user's options in caption order; each copy opens what its item opens, while that is enabled.
    for (const OpcoesMeuMenu::Opcao &opcao : OpcoesMeuMenu(&Conexao, Usuario, Sistema).PAbreMeuMenu()) {
        for (const QPointer<QAction> &item : itens) {
            // The whole objectName is compared, case ignored; an option that matches several items
            // gets one copy for each.
            if (!item || item->objectName().toUpper() != opcao.OpcaoMenu.toUpper())
                continue;
            // The caption comes from the stored Extenso, not from the item.
            QAction *copia = meuMenu->addAction(opcao.Extenso);
            copia->setStatusTip(item->statusTip());
            copia->setToolTip(item->toolTip());
            // The enabled state is copied at build time; the handler checks it again on trigger.
            copia->setEnabled(item->isEnabled());
            // With the original item as context object, the connection ends when that item is
            // deleted.
            connect(copia, &QAction::triggered, item, [original = item] {
                if (original && original->isEnabled())
                    original->trigger();
            });
        }
    }
}
