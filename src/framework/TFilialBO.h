#pragma once

#include "framework/TFiliais.h"

#include <memory>

// Loads branches by code on the connection singleton's connection.
class TFilialBO
{
public:
    // The shared instance, made on the first call and kept for the life of the process.
    static TFilialBO *getInstancia();

    // The branch of that code, or nullptr when no row has it. Failures are raised as
    // "Falha ao buscar dados da Filial "<code>"." + CR + the inner message.
    std::unique_ptr<TFiliais> getFilial(const QString &CodEmpresa);
};
