#pragma once

#include "login/TSenhaBiometrica.h"

#include <QString>

namespace db
{
class ConnectionBase;
}

// What the login does with the fingerprint reader, apart from its window.

// The reader model of the installation (PARACAD.ModeloLeitorDigital, trimmed); empty when it is blank,
// when the column does not exist or when it cannot be read.
QString ModeloLeitorDigital(db::ConnectionBase &Conexao);

// A reader of the model: "0" ZK, "1" Nitgen, none for any other. A reader that cannot be made is
// none too, without a message.
std::unique_ptr<TSenhaBiometrica> CriaLeitorBiometrico(const QString &Modelo);

// The reader for this showing of the login: none when no model is set; otherwise the process-wide
// reader (LeitorBiometrico), made for the model when there is none yet.
TSenhaBiometrica *EscolheLeitorBiometrico(db::ConnectionBase &Conexao);

// The users with all three templates stored, ordered by user name: names and templates only.
// Database errors pass through.
TColecaoUsuarioBiometrico CarregaUsuariosBiometricos(db::ConnectionBase &Conexao);
