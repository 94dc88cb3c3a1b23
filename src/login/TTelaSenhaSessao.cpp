// The login window's session set-up: access rights on the main menu, caption, idle watcher,
// menu order, personal menu entry and the idle re-login.
#include "login/TTelaSenha.h"

#include "framework/TTempoOcioso.h"
#include "framework/funcoes.h"

#include <QAbstractButton>
#include <QAction>
#include <QCollator>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <climits>

namespace
{

const QString kConfigurandoNiveis = QStringLiteral("Configurando Níveis de Acessos");
const QString kMeuMenu = QStringLiteral("M&eu Menu");
// The main window's caption as the program built it, before any client code was put in front.
const char *const kTituloBase = "zvTituloBase";

// The hint of a menu item.
QString hintDe(const QAction *item)
{
    return item->statusTip();
}

void defineHint(QAction *item, const QString &hint)
{
    item->setStatusTip(hint);
    item->setToolTip(hint);
}

// Every item of a menu bar or menu, at any depth.
void paraCadaItem(QWidget *menu, const std::function<void(QAction *)> &f)
{
    for (QAction *item : menu->actions()) {
        f(item);
        if (QMenu *sub = item->menu())
            paraCadaItem(sub, f);
    }
}

// Moves `item` to position `indice` of `menu` (the end when there are fewer items).
void moveItem(QWidget *menu, QAction *item, int indice)
{
    const QList<QAction *> itens = menu->actions();
    if (itens.indexOf(item) == indice)
        return;
    menu->removeAction(item);
    menu->insertAction(menu->actions().value(indice, nullptr), item);
}

} // namespace

// --- session set-up -------------------------------------------------------------------------------

void TTelaSenha::PConfiguraSessao(const QString &CodClienteInstalacao)
{
    // Access levels. Never the previous user's rights: on an error the menu stays closed.
    DireitosAcesso &direitos = FLogin->DireitosDoUsuario(FUsuario->text());
    bool total = false;
    try {
        total = direitos.AcessoTotal();
    } catch (...) {
        fechaMenu();
        throw;
    }
    PCarregaOpcoes(!total);
    if (FEncerrando)
        return;

    // State of the logged branch; its registration must be complete.
    const MensagemLogin filialIncompleta = FLogin->AplicaFilialLogada();

    // Caption: the client code and "-" in front of the caption the program built.
    if (P.janela) {
        QVariant base = P.janela->property(kTituloBase);
        if (!base.isValid()) {
            base = P.janela->windowTitle();
            P.janela->setProperty(kTituloBase, base);
        }
        P.janela->setWindowTitle(CodClienteInstalacao + QLatin1Char('-') + base.toString());
    }
    AutenticacaoLogin::DefineCodCliente(CodClienteInstalacao);

    if (!filialIncompleta.vazia())
        msg::dialogo(filialIncompleta.texto, filialIncompleta.tipo);

    // Cash-posting period.
    executaPassos(MomentoLogin::Sessao);

    // Idle time of the user, in minutes.
    FTempoOcioso1->setActive(false);
    if (const int minutos = FLogin->TempoOcioso(FUsuario->text()); minutos > 0) {
        FTempoOcioso1->setTempoOcioso(quint32(qMin<qint64>(qint64(minutos) * 60000, UINT_MAX)));
        FTempoOcioso1->setActive(true);
    }

    FLogin->ConcluiSessao();
    setResult(QDialog::Accepted);

    // Personal menu entry.
    if (FLogin->TemMeuMenu())
        PMontaMeuMenu(P.MainMenu1);

    // The window goes; the rest of the login core runs while it is hidden.
    done(QDialog::Accepted);
}

int TTelaSenha::FTipoAcessoModulo()
{
    return FLogin->DireitosDoUsuario(FUsuario->text()).FTipoAcessoModulo();
}

// --- menu rights ----------------------------------------------------------------------------------

void TTelaSenha::PCarregaOpcoes(bool Progresso)
{
    PBloqueiaCampos();
    if (Progresso) {
        setWindowTitle(kConfigurandoNiveis + QStringLiteral("..."));
        QCoreApplication::processEvents();
    }
    DireitosAcesso::LimpaNiveis();
    try {
        if (PHabilitaMenu(P.MainMenu1, nullptr) && !FEncerrando)
            P.MainMenu1->setEnabled(true);
        botoesSeguemMenu();
    } catch (...) {
        fechaMenu();
        throw;
    }
}

bool TTelaSenha::PHabilitaMenu(QWidget *Menu, QAction *Item)
{
    DireitosAcesso &direitos = FLogin->DireitosDoUsuario(FUsuario->text());
    bool habilitou = false;
    const QList<QAction *> subitens = Menu->actions();
    for (QAction *sub : subitens) {
        if (FEncerrando)
            return habilitou;
        sub->setEnabled(false);
        // The personal entry holds no options of its own: it is built again after the levels, its copies
        // following their items.
        if (!Item && sub->text() == kMeuMenu)
            continue;
        const QString hint = hintDe(sub);
        bool liberado = false;
        if (QMenu *menuSub = sub->menu()) {
            if (PHabilitaMenu(menuSub, sub)) {
                sub->setEnabled(true);
                liberado = true;
            }
        } else {
            const DecisaoItem decisao = direitos.AvaliaFolha({sub->objectName(), sub->text(), hint});
            if (!decisao.erro.vazia()) {
                // A fault of the menu's design: the program ends.
                mostra(decisao.erro);
                PEncerraSistema();
                return habilitou;
            }
            if (decisao.liberado) {
                sub->setEnabled(true);
                PMostraProgressoNiveis();
                liberado = true;
            }
        }
        if (liberado) {
            if (Item)
                Item->setEnabled(true);
            habilitou = true;
        }
        if (hint == DireitosAcesso::HintSair)
            sub->setEnabled(true);
    }
    if (P.PPosHabilitaMenu)
        P.PPosHabilitaMenu();
    return habilitou;
}

void TTelaSenha::fechaMenu()
{
    if (P.MainMenu1)
        paraCadaItem(P.MainMenu1, [](QAction *item) { item->setEnabled(false); });
    botoesSeguemMenu();
}

// The tool buttons that open what a menu item opens follow that item.
void TTelaSenha::botoesSeguemMenu()
{
    for (const auto &[botao, item] : P.BotoesDoMenu)
        if (botao)
            botao->setEnabled(item && item->isEnabled());
}

void TTelaSenha::PMostraProgressoNiveis()
{
    const QString titulo = windowTitle();
    const int pontos =
        titulo.startsWith(kConfigurandoNiveis) ? int(titulo.mid(30, 3).count(QLatin1Char('.'))) : 0;
    setWindowTitle(kConfigurandoNiveis + (pontos >= 3 ? QString() : QString(pontos + 1, QLatin1Char('.'))));
    QCoreApplication::processEvents();
}

// --- menu order -----------------------------------------------------------------------------------

void TTelaSenha::POrdenaMenus()
{
    QMenuBar *menu = P.MainMenu1;
    if (!menu)
        return;
    if (FLogin->QtdeLogins() == 0) {
        // Depth first, each item after its own sub-items.
        FOrdemInicialMenu.clear();
        std::function<void(QWidget *)> registra = [&](QWidget *m) {
            const QList<QAction *> itens = m->actions();
            for (int i = 0; i < itens.size(); ++i) {
                if (QMenu *sub = itens[i]->menu())
                    registra(sub);
                FOrdemInicialMenu.append({itens[i], m, i});
            }
        };
        registra(menu);
    }
    const std::optional<bool> ordena = FLogin->OrdenaMenu();
    if (!ordena)
        return;
    if (!*ordena) {
        for (const PosicaoMenu &p : std::as_const(FOrdemInicialMenu))
            if (p.item && p.menu && p.menu->actions().contains(p.item.data()))
                moveItem(p.menu, p.item, p.indice);
    } else {
        ordenaMenu(menu, true);
    }
}

// Sorts the items below the top level by caption ("&" removed, case-insensitive, system locale);
// the top-level items keep their places.
void TTelaSenha::ordenaMenu(QWidget *menu, bool topo)
{
    QList<QAction *> itens = menu->actions();
    for (QAction *item : std::as_const(itens))
        if (QMenu *sub = item->menu())
            ordenaMenu(sub, false);
    if (topo)
        return;
    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto chave = [](const QAction *a) { return a->text().remove(QLatin1Char('&')); };
    std::stable_sort(itens.begin(), itens.end(), [&](const QAction *a, const QAction *b) {
        return collator.compare(chave(a), chave(b)) < 0;
    });
    for (QAction *item : std::as_const(itens)) {
        menu->removeAction(item);
        menu->addAction(item);
    }
}

// --- personal menu entry --------------------------------------------------------------------------

void TTelaSenha::PMontaMeuMenu(QMenuBar *Menu)
{
    if (!Menu || Menu->actions().isEmpty())
        return;
    QAction *primeiro = Menu->actions().first();
    if (primeiro->text() == kMeuMenu) {
        Menu->removeAction(primeiro);
        if (QMenu *antigo = primeiro->menu(); antigo && antigo->parent() == Menu)
            delete antigo;
    }
    auto *meuMenu = new QMenu(kMeuMenu, Menu);
    defineHint(meuMenu->menuAction(), QStringLiteral("MeuMeu"));
    Menu->insertMenu(Menu->actions().value(0, nullptr), meuMenu);
    QAction *configuracao = meuMenu->addAction(QStringLiteral("Configuração"));
    defineHint(configuracao, QStringLiteral("Configuracao"));
    db::Connection *cn = P.CnQuorian;
    connect(configuracao, &QAction::triggered, this, [cn, Menu] {
        if (Ganchos().ConfiguraMeuMenu)
            Ganchos().ConfiguraMeuMenu(*cn, UsuarioLogado, Menu, CodSistema);
    });
    if (Ganchos().CriaMeuMenu)
        Ganchos().CriaMeuMenu(*cn, UsuarioLogado, Menu, CodSistema);
}

// --- idle re-login --------------------------------------------------------------------------------

// After the user's idle time: the window comes back for the password of the same user.
void TTelaSenha::TempoOcioso1Ocioso()
{
    if (isVisible())
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{FSenha, FBtOk, FBtReativarLeitor, FBtCancelar})
        w->setEnabled(true);
    FSenha->clear();
    FKeyPreview = true;
    FLogin->IniciaRelogin();
    FTempoOcioso1->setActive(false);
    // The session is locked whether or not the program is in front.
    exec();
}
