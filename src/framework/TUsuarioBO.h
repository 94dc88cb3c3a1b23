#pragma once

#include "framework/TCadusua.h"

#include <memory>

// Loads users by login name on the connection singleton's connection.
class TUsuarioBO
{
public:
    // The shared instance, made on the first call and kept for the life of the process.
    static TUsuarioBO *getInstancia();
    static TUsuarioBO *get() { return getInstancia(); }

    // The user of that login name, or nullptr when there is none. Failures are raised as
    // "Falha ao buscar dados do usuário "<name>"." + CR + the inner message.
    std::unique_ptr<TCadusua> getUsuario(const QString &Usuario);
};
