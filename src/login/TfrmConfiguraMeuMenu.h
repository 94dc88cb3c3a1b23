#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class QAction;
class QCheckBox;
class QListWidget;
class QMenuBar;
class QPushButton;
class QWidget;

namespace db
{
class Connection;
}

// "Opção de Menu": the user ticks the main-menu options he wants under "M&eu Menu" and chooses
// whether the menus are sorted at his next login. The ticks are stored per user and system in
// MEUMENU; the entry is rebuilt from them after each save and at every login (PCriaMeuMenu).
class TfrmConfiguraMeuMenu : public QDialog
{
    Q_OBJECT
public:
    TfrmConfiguraMeuMenu(db::Connection &Conexao, const QString &Usuario, QMenuBar *Menu,
                         const QString &Sistema, QWidget *parent = nullptr);
    ~TfrmConfiguraMeuMenu() override;

    // "Configuração": the dialog over the menu, shown modally, then saved (PGravaMeuMenu) and freed.
    // An error while saving is raised after the transaction was rolled back.
    static void Executa(db::Connection &Conexao, const QString &Usuario, QMenuBar *Menu,
                        const QString &Sistema);
    // Rebuilds the "M&eu Menu" entry, first in the menu, from the user's stored options.
    static void PCriaMeuMenu(db::Connection &Conexao, const QString &Usuario, QMenuBar *Menu,
                             const QString &Sistema);

    // Fills the list and the order box from the stored state, as Executa does before showing.
    void Prepara();
    // The selectable items of the menu, in menu order; line i of the list stands for item i.
    void PListaItensMenu();
    void PPreencheOpcoes();
    // Saves after the dialog ended: with "&Ok" at once; otherwise, when the ticks changed, after
    // "Deseja salvar as alterações?" (No: nothing is written and the entry stays as it is).
    void PGravaMeuMenu();

    const QList<QPointer<QAction>> &ItensMenu() const { return FItensMenu; }
    QListWidget *OpcaoMenu() const { return FOpcaoMenu; }
    QCheckBox *ckOrdenarMenus() const { return FckOrdenarMenus; }
    QPushButton *btMarca() const { return FbtMarca; }
    QPushButton *btOk() const { return FbtOk; }
    QPushButton *BtCancelar() const { return FBtCancelar; }
    QPushButton *btSair() const { return FbtSair; }

    void btOkClick() { done(QDialog::Accepted); }
    void btSairClick() { done(QDialog::Rejected); }
    void BtCancelarClick() { PPreencheOpcoes(); }
    void btMarcaClick();
    void ckOrdenarMenusClick();

private:
    // The walk shared by the item list and the check list: each selectable item with the captions of
    // the items above it ("Pai->").
    static void percorre(QWidget *menu, const QString &prefixo,
                         const std::function<void(QAction *, const QString &)> &item);
    static QList<QPointer<QAction>> itensSelecionaveis(QMenuBar *Menu);

    db::Connection &FConexao;
    QString FUsuario, FSistema;
    QPointer<QMenuBar> FMenu;
    QList<QPointer<QAction>> FItensMenu;

    QListWidget *FOpcaoMenu = nullptr;
    QCheckBox *FckOrdenarMenus = nullptr;
    QPushButton *FbtMarca = nullptr, *FbtOk = nullptr, *FBtCancelar = nullptr, *FbtSair = nullptr;
};
