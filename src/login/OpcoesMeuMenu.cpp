/*
 * Reads and saves a user's personal menu options for one system in MEUMENU, along with his
 * menu-order flag in CADUSUA. MEUMENU is read, added to and deleted from with the same keys: user
 * and system cut to ten characters and upper-cased. existe is built on PAbreMeuMenu, and both
 * Alteraria and Grava use it to compare each mark with what is stored. Grava makes its changes in
 * a transaction of its own, after committing any open one.
 */
#include "login/OpcoesMeuMenu.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TransactionGuard.h"
#include "platform/rtl/Win1252.h"

OpcoesMeuMenu::OpcoesMeuMenu(db::Connection *Conexao, const QString &Usuario, const QString &Sistema)
    : FConexao(Conexao), FUsuario(Usuario), FSistema(Sistema)
{
}

QList<OpcoesMeuMenu::Opcao> OpcoesMeuMenu::PAbreMeuMenu(const QString &OpcaoMenu) const
{
    // Reading may be the first use of the connection, so it is opened here; the other methods do
    // not open it.
    if (!FConexao->isConnected())
        FConexao->open();
    db::SqlQuery q(FConexao);
    QString sql = QStringLiteral("Select * from MeuMenu Where Usuario =:PUsuario And SistemaC =:PSistema");
    if (!OpcaoMenu.isEmpty())
        sql += QStringLiteral(" And OpcaoMenu =:POpcao");
    q.setSql(sql + QStringLiteral(" Order By Extenso"));
    q.paramByName(QStringLiteral("PUsuario")).setAsString(chaveUsuario());
    q.paramByName(QStringLiteral("PSistema")).setAsString(chaveSistema());
    // For example, "cadclientes" is looked up as "CADCLIEN".
    if (!OpcaoMenu.isEmpty())
        q.paramByName(QStringLiteral("POpcao")).setAsString(OpcaoMenu.left(8).toUpper());
    q.open();
    QList<Opcao> opcoes;
    for (q.first(); !q.eof(); q.next())
        opcoes.append({q.fieldByName(QStringLiteral("OpcaoMenu")).asString(),
                       q.fieldByName(QStringLiteral("Extenso")).asString()});
    return opcoes;
}

// The user's rows are read, added and deleted by the same key.
QString OpcoesMeuMenu::chaveUsuario() const
{
    // The user is upper-cased through Windows-1252, so accented letters change too; the system
    // uses Qt's toUpper. For example, "operador123" becomes "OPERADOR12".
    return rtl::Win1252::toUpper(FUsuario.left(10));
}

QString OpcoesMeuMenu::chaveSistema() const
{
    return FSistema.left(10).toUpper();
}

bool OpcoesMeuMenu::existe(const QString &OpcaoMenu) const
{
    return !PAbreMeuMenu(OpcaoMenu).isEmpty();
}

bool OpcoesMeuMenu::OrdenaMenu() const
{
    db::SqlQuery q(FConexao);
    // The full user name is used here, not the ten-character key.
    q.setSql(QStringLiteral("Select OrdenaMenu From CadUsua Where Usuario = :Usuario"));
    q.paramByName(QStringLiteral("Usuario")).setAsString(FUsuario);
    q.open();
    // Any value but "S", including null or a lowercase "s", reads as false.
    return !q.isEmpty() && q.fieldByName(QStringLiteral("OrdenaMenu")).asString() == QLatin1String("S");
}

bool OpcoesMeuMenu::Alteraria(const QList<Marca> &Marcas) const
{
    // Stops at the first mark whose tick differs from whether its row exists; an empty list never
    // alters. Each mark costs one query.
    for (const Marca &m : Marcas)
        if (m.marcada != existe(m.OpcaoMenu))
            return true;
    return false;
}

bool OpcoesMeuMenu::Grava(const QList<Marca> &Marcas, bool Ordena)
{
    bool alterou = false;
    // An open transaction is committed here so the guard below starts its own. Work committed here
    // stays even if the new transaction later rolls back.
    if (FConexao->inTransaction())
        FConexao->commit();
    db::TransactionGuard transacao(*FConexao, db::TransactionDesc{1, 0, db::Isolation::ReadCommitted});
    for (const Marca &m : Marcas) {
        // Each mark is decided against what is stored now. Ticked with no row inserts, unticked
        // with a row deletes, and anything else does nothing.
        const bool existe = this->existe(m.OpcaoMenu);
        if (m.marcada && !existe) {
            // The name is stored upper-cased in full, and Extenso is stored as given.
            FConexao->execute(QStringLiteral("Insert Into MeuMenu (Usuario, SistemaC, OpcaoMenu, Extenso) "
                                             "Values (:Usuario, :SistemaC, :OpcaoMenu, :Extenso)"),
                              {{QStringLiteral("Usuario"), chaveUsuario()},
                               {QStringLiteral("SistemaC"), chaveSistema()},
                               {QStringLiteral("OpcaoMenu"), m.OpcaoMenu.toUpper()},
                               {QStringLiteral("Extenso"), m.Extenso}});
            alterou = true;
        } else if (!m.marcada && existe) {
            FConexao->execute(QStringLiteral("Delete From MeuMenu Where Usuario = :Usuario And SistemaC = "
                                             ":SistemaC And OpcaoMenu = :OpcaoMenu"),
                              {{QStringLiteral("Usuario"), chaveUsuario()},
                               {QStringLiteral("SistemaC"), chaveSistema()},
                               {QStringLiteral("OpcaoMenu"), m.OpcaoMenu.left(8).toUpper()}});
            alterou = true;
        }
    }
    // The flag is written on every save, even when no row changed, so alterou does not report it.
    FConexao->execute(QStringLiteral("Update CadUsua Set OrdenaMenu = :OrdenaMenu Where Usuario = :Usuario"),
                      {{QStringLiteral("OrdenaMenu"), Ordena ? QStringLiteral("S") : QStringLiteral("N")},
                       {QStringLiteral("Usuario"), FUsuario}});
    // A throw above skips this commit, and the guard then rolls the work back.
    transacao.commit();
    return alterou;
}
