#pragma once

#include <QString>
#include <memory>

namespace db
{
class Connection;
class SqlQuery;
} // namespace db

// The administrator's release of an action: only the user "ADMIN" with his own password releases.
class LiberacaoAdministrador
{
public:
    enum class Resposta {
        Liberado,
        UsuarioNaoCadastrado, // "Usuário não cadastrado!"
        NaoAdministrador,     // "Usuario não é administrador!"
        SenhaInvalida,        // "Senha inválida!"
    };

    explicit LiberacaoAdministrador(db::Connection *CnQuorian);
    ~LiberacaoAdministrador();

    // Opens PARACAD again; false when it cannot be read.
    bool AbreParaCad();

    // The check of one try. The user must exist and be "ADMIN" before his password is compared, so
    // a refusal never tells whether another user's password was right. Database errors pass through.
    Resposta Verifica(const QString &Usuario, const QString &Senha);

    static QString Mensagem(Resposta resposta);

private:
    std::unique_ptr<db::SqlQuery> FCadUsua, FParaCad;
};
