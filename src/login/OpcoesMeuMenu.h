#pragma once

#include <QList>
#include <QString>

namespace db
{
class Connection;
}

// A user's personal menu options of one system (table MEUMENU) and his menu-order flag
// (CADUSUA.OrdenaMenu). Only the user's own rows are read and written.
class OpcoesMeuMenu
{
public:
    struct Opcao {
        QString OpcaoMenu; // the menu item's name
        QString Extenso;   // its caption without "&"
    };
    struct Marca {
        QString OpcaoMenu;
        QString Extenso;
        bool marcada = false;
    };

    OpcoesMeuMenu(db::Connection *Conexao, const QString &Usuario, const QString &Sistema);

    // The stored rows ordered by Extenso; with an option, only its row (the name's first 8
    // characters, upper-cased). Opens the connection when it is closed.
    QList<Opcao> PAbreMeuMenu(const QString &OpcaoMenu = QString()) const;
    // CADUSUA.OrdenaMenu of the user is "S" (false without a row).
    bool OrdenaMenu() const;
    // Saving these marks would add or remove a row.
    bool Alteraria(const QList<Marca> &Marcas) const;
    // In one transaction of its own (id 1; a transaction found open on the connection is committed
    // first): a row for each mark ticked without one, none for each mark not ticked, the user's
    // OrdenaMenu "S" or "N". Committed; on an error rolled back and raised. Rows of options not
    // among the marks stay. Returns whether a row was added or removed.
    bool Grava(const QList<Marca> &Marcas, bool Ordena);

private:
    QString chaveUsuario() const;
    QString chaveSistema() const;
    bool existe(const QString &OpcaoMenu) const;

    db::Connection *FConexao;
    QString FUsuario, FSistema;
};
