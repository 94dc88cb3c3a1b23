#pragma once

#include "framework/Mensagens.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db
{
class Connection;
}

// The engine checks run at every press of OK in the login window, before the user is looked at:
// the Firebird server program installed on this computer, the server's engine and the database's
// on-disk structure (ODS) must fit together.
namespace VerificaVersaoBanco
{

struct Versoes {
    QString local;    // four-part version of this computer's server program ("" when none)
    QString servidor; // engine version of the server, e.g. "3.0.11"
    QString ods;      // on-disk structure, e.g. "12.0"
};

struct Mensagem {
    msg::Tipo tipo;
    QString texto;
    bool operator==(const Mensagem &) const = default;
};

struct Resultado {
    QList<Mensagem> mensagens; // in the order they are shown
    bool encerra = false;      // a refusing check applied: the program ends after the messages
};

// The six checks over the three versions. `prefixosRecusados`: engine versions refused outright.
Resultado Avalia(const Versoes &versoes, const QStringList &prefixosRecusados);

// The server's engine version and the database's ODS, from the connection; errors pass through.
QString VersaoServidor(db::Connection &conexao);
QString VersaoODS(db::Connection &conexao);

// The version in what a Firebird program prints for -z ("... LI-V3.0.11.33637 ..." -> "3.0.11.33637").
QString ExtraiVersao(const QString &saida);
// Runs `programa -z` (no shell) and reads its version; "" when it is missing or says nothing usable.
QString VersaoPrograma(const QString &programa);
// The version of the server program named by the installation setting.
QString FVersaoFirebirdLocal();

// Reads the versions and runs the checks over them. Database errors pass through.
Resultado Confere(db::Connection &CnQuorian);

// Reads the versions, shows the messages and tells whether the login may go on (false: the caller
// ends the program). Database errors pass through.
bool Verifica(db::Connection &CnQuorian);

} // namespace VerificaVersaoBanco
