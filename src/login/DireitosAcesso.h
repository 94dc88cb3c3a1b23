#pragma once

#include "login/MensagemLogin.h"

#include <QString>
#include <memory>

namespace db
{
class Connection;
class ConnectionBase;
class DataSet;
class SqlQuery;
} // namespace db

// One item of the main menu as the access rules see it.
struct ItemMenu {
    QString nome;    // the item's name (its option in ACESSOS once upper-cased)
    QString legenda; // its caption
    QString hint;    // the forms it opens, separated by ";"
};

// What the rules decide for a leaf of the menu.
struct DecisaoItem {
    bool liberado = false; // a level above "0" and a hint: enabled, and its menu with it
    MensagemLogin erro;    // a fault of the menu's design (empty: none); the program ends after it
};

// The user's access levels: full access (MESTRE, ADMIN, the full-access code in CADUSUA.Alfa, module
// access type 1) or the ACESSOS level of each menu option of this system. The levels granted are
// recorded in the per-form access table (TabelaAcessos) and in the session's per-form levels.
class DireitosAcesso
{
public:
    // An item with this hint is always enabled and records nothing.
    static inline const QString HintSair = QStringLiteral("Sair");

    // `CadUsua`: the user's CADUSUA row, read for Alfa when it is needed.
    DireitosAcesso(db::Connection *Conexao, const db::DataSet &CadUsua);
    ~DireitosAcesso();

    // "select * from Acessos where SistemaC = :PSistema", with CodSistema.
    db::SqlQuery &Acessos() const { return *FAcessos; }
    // Reads the rights of the system anew.
    void ReabreAcessos();

    // The user the levels are for (the user box as the login core left it).
    void DefineUsuario(const QString &Usuario) { FUsuario = Usuario; }
    const QString &Usuario() const { return FUsuario; }

    // Full rights; the module access is asked anew at each call.
    bool AcessoTotal();
    // Coalesce(TipoAcesso, 0) of the user's ACESSOMODULO row for this system; 0 without a row.
    int FTipoAcessoModulo();
    // The user's full right to the bills: ACESSOS level "3" of the option "FBOLQEL"; without that row,
    // any module access type but 2.
    static bool FAcessoTotalBoletoQel(db::ConnectionBase &CnQuorian, const QString &Usuario,
                                      const QString &Sistema);
    // The level of a menu option: "3" with full access, else the first character of its ACESSOS
    // level, empty without a row.
    QString Nivel(const QString &OpcaoMenu);

    // Before each login: the per-form access table emptied.
    static void EsvaziaTabelaAcessos();
    // Before the levels are applied again: the session's per-form levels cleared.
    static void LimpaNiveis();
    // Decides a leaf and records the levels of the forms its hint names.
    DecisaoItem AvaliaFolha(const ItemMenu &Item);

private:
    void Grava(const QString &Form, const QString &Nivel);

    db::Connection *FConexao;
    const db::DataSet &FCadUsua;
    std::unique_ptr<db::SqlQuery> FAcessos;
    QString FUsuario;
};
