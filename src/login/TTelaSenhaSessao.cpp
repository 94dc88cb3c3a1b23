// The login window's session set-up: access rights on the main menu, caption, idle watcher,
// menu order, personal menu entry and the idle re-login.
#include "login/TTelaSenha.h"

#include "framework/Configuracao.h"
#include "framework/TSessao.h"
#include "framework/TTempoOcioso.h"
#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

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
    bool total = false;
    try {
        total = acessoTotal();
    } catch (...) {
        fechaMenu();
        throw;
    }
    PCarregaOpcoes(!total);
    if (FEncerrando)
        return;

    // State of the logged branch.
    EstadoEmpresa = FFiliais->fieldByName(QStringLiteral("Estado")).asString();

    // Caption: the client code and "-" in front of the caption the program built.
    if (P.janela) {
        QVariant base = P.janela->property(kTituloBase);
        if (!base.isValid()) {
            base = P.janela->windowTitle();
            P.janela->setProperty(kTituloBase, base);
        }
        P.janela->setWindowTitle(CodClienteInstalacao + QLatin1Char('-') + base.toString());
    }
    CodCliente = CodClienteInstalacao;

    // The branch's registration must be complete.
    if (FFiliais->fieldByName(QStringLiteral("CGC")).asString().isEmpty() ||
        FFiliais->fieldByName(QStringLiteral("Endereco")).asString().isEmpty() ||
        FFiliais->fieldByName(QStringLiteral("CodCidade")).asString().isEmpty())
        msg::dialogo(QStringLiteral("Atualize o cadastro da filial."), msg::Tipo::Informacao);

    // Cash-posting period.
    if (Ganchos().AtualizaPeriodoCaixa)
        Ganchos().AtualizaPeriodoCaixa(*this);

    // Idle time of the user, in minutes.
    FTempoOcioso1->setActive(false);
    FCadUsua->close();
    FCadUsua->paramByName(QStringLiteral("PUsuario")).setAsString(FUsuario->text());
    FCadUsua->open();
    if (const db::Field *tempo = FCadUsua->findField(QStringLiteral("TempoOcioso"))) {
        const int minutos = tempo->asInteger();
        if (minutos > 0) {
            FTempoOcioso1->setTempoOcioso(quint32(qMin<qint64>(qint64(minutos) * 60000, UINT_MAX)));
            FTempoOcioso1->setActive(true);
        }
    }

    FLoginEfetuado = true;
    setResult(QDialog::Accepted);
    FModoRelogin = false;

    // Personal menu entry.
    if (ExisteTabela(P.CnQuorian, QStringLiteral("MEUMENU")))
        PMontaMeuMenu(P.MainMenu1);

    // The window goes; the rest of the login core runs while it is hidden.
    done(QDialog::Accepted);
}

// Full rights: the masters, the full-access code in CADUSUA.Alfa, or full access to the whole system.
bool TTelaSenha::acessoTotal()
{
    if (usuarioMestre())
        return true;
    const QString codigo = Configuracao::instancia().valor(
        QStringLiteral("Instalacao"), QStringLiteral("CodigoAcessoTotal"), QStringLiteral("38976"));
    if (!codigo.isEmpty() && FCadUsua->fieldByName(QStringLiteral("Alfa")).asString() == codigo)
        return true;
    return FTipoAcessoModulo() == 1;
}

int TTelaSenha::FTipoAcessoModulo()
{
    db::SqlQuery q(P.CnQuorian);
    q.setSql(QStringList{
        QStringLiteral(
            "Select Coalesce(TipoAcesso,0) as TipoAcesso From AcessoModulo Where SistemaC =:PSistemaC "),
        QStringLiteral("And Usuario  =:PUsuario")});
    q.paramByName(QStringLiteral("PSistemaC")).setAsString(CodSistema);
    q.paramByName(QStringLiteral("PUsuario")).setAsString(FUsuario->text());
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("TipoAcesso")).asInteger();
}

// --- menu rights ----------------------------------------------------------------------------------

void TTelaSenha::PCarregaOpcoes(bool Progresso)
{
    PBloqueiaCampos();
    if (Progresso) {
        setWindowTitle(kConfigurandoNiveis + QStringLiteral("..."));
        QCoreApplication::processEvents();
    }
    TSessao::getInstancia()->limpaNiveisAcesso();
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
    bool habilitou = false;
    // A fault of the menu's design: the item named, then the program ends.
    auto itemMalFeito = [this](const QString &nome, const QAction *item, const QString &problema) {
        msg::caixa(QStringLiteral("O item de menu ") + nome + QStringLiteral(": ") + item->text() + problema,
                   QStringLiteral("Informação"), msg::Icone::Erro);
        PEncerraSistema();
    };
    const QList<QAction *> subitens = Menu->actions();
    for (QAction *sub : subitens) {
        if (FEncerrando)
            return habilitou;
        sub->setEnabled(false);
        const QString hint = hintDe(sub);
        if (QMenu *menuSub = sub->menu()) {
            if (PHabilitaMenu(menuSub, sub)) {
                sub->setEnabled(true);
                if (Item)
                    Item->setEnabled(true);
                habilitou = true;
            }
        } else {
            const QString nome = sub->objectName().toUpper();
            QString nivel;
            if (acessoTotal()) {
                nivel = QStringLiteral("3");
            } else if (FAcessos->locate(QStringLiteral("Usuario;Sistemac;OpcaoMenu"),
                                        {FUsuario->text(), CodSistema, nome})) {
                nivel = FAcessos->fieldByName(QStringLiteral("NivelAcess")).asString().left(1);
            }
            if (!nivel.isEmpty() && nivel != QLatin1String("0")) {
                if (nome.size() > 8) {
                    itemMalFeito(nome, sub,
                                 QStringLiteral(" possui mais de 8 caracteres.\r"
                                                "Altere esse item para iniciar o sistema."));
                    return habilitou;
                }
                if (!hint.isEmpty()) {
                    if (hint != QLatin1String("Sair")) {
                        QStringList formularios = hint.split(QLatin1Char(';'));
                        const QString ultimo = formularios.takeLast().toUpper();
                        for (const QString &form : formularios)
                            gravaNivel(form.toUpper(), nivel);
                        if (!TabelaAcessos || !TabelaAcessos->locate(QStringLiteral("FORM"), ultimo))
                            gravaNivel(ultimo, nivel);
                    }
                    sub->setEnabled(true);
                    if (Item)
                        Item->setEnabled(true);
                    PMostraProgressoNiveis();
                    habilitou = true;
                } else if (sub->text() != QLatin1String("-")) {
                    itemMalFeito(nome, sub,
                                 QStringLiteral(" Está sem o hint definido.\r"
                                                " Preencha o campo hint com o nome do form."));
                    return habilitou;
                }
            }
        }
        if (hint == QLatin1String("Sair"))
            sub->setEnabled(true);
    }
    if (P.PPosHabilitaMenu)
        P.PPosHabilitaMenu();
    return habilitou;
}

void TTelaSenha::gravaNivel(const QString &Form, const QString &Nivel)
{
    if (TabelaAcessos) {
        TabelaAcessos->append();
        TabelaAcessos->fieldByName(QStringLiteral("FORM")).setAsString(Form);
        TabelaAcessos->fieldByName(QStringLiteral("NIVEL")).setAsString(Nivel);
        TabelaAcessos->post();
    }
    TSessao::getInstancia()->setNivelAcesso(Nivel, Form);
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
    if (FQtdeLogins == 0) {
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
    const db::Field *ordena = FCadUsua->findField(QStringLiteral("ORDENAMENU"));
    if (!ordena)
        return;
    if (ordena->asString() != QLatin1String("S")) {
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
    FModoRelogin = true;
    FTempoOcioso1->setActive(false);
    // The session is locked whether or not the program is in front.
    exec();
}
