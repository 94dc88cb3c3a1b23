#pragma once

#include "framework/TMovlog.h"

#include <memory>

namespace db
{
class Connection;
}

// Reads and writes MOVLOG rows on a connection it does not own.
class TMovlogDao
{
public:
    // The column widths a row is cut to when written.
    static constexpr int kTamNometab = 30, kTamChave = 50, kTamAcao = 20, kTamUsuario = 10, kTamHora = 8,
                         kTamSistema = 3, kTamObservacao = 250;

    explicit TMovlogDao(db::Connection *Conexao) : FConexao(Conexao) {}

    // The first row whose table name is Nometab (bound as given), or nullptr when there is none.
    // Failures of the data layer pass through.
    std::unique_ptr<TMovlog> Carrega(const QString &Nometab);

    // Inserts the row, each text cut to its column and Data as "dd.mm.yyyy hh:nn:ss"; returns true.
    // A failure is raised as "Ocorreu um erro ao tentar inserir os dados da TMovlogDao." + CR +
    // "Motivo: " + the inner message. The insert commits on its own unless the connection has a
    // transaction open.
    bool Grava(const TMovlog &Movlog);

private:
    db::Connection *FConexao;
};
