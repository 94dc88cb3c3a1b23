#pragma once

#include <QString>

namespace db
{
class Connection;
}

// A user's own password change: the checks of the two boxes and the write of the encoded form into
// CADUSUA.SENHA, inside the shared transaction (id 1) of the main connection.
class AlteracaoSenha
{
public:
    enum class Falha {
        Nenhuma,
        NovaEmBranco,         // "Nova Senha não pode ficar em Branco !!!"
        ConfirmacaoEmBranco,  // "Senha de Confirmação não pode ficar em Branco !!!"
        ConfirmacaoDiferente, // "Senha de Confirmação diferente da Nova Senha !!!"
        CaractereInvalido,    // a character outside Windows-1252: nothing written
        UsuarioInexistente,   // "Usuário não cadastrado!": nothing written
        ErroGravacao,         // "Ocorreu um erro ao gravar a nova senha :" CR + the error; rolled back
    };
    struct Resultado {
        Falha falha = Falha::Nenhuma;
        QString mensagem; // what the window shows; empty on success
        bool ok() const { return falha == Falha::Nenhuma; }
    };

    // The check of the new-password box.
    static Resultado ConfereNova(const QString &Nova);
    // The check of the confirmation box against the new password (compared exactly).
    static Resultado ConfereConfirmacao(const QString &Nova, const QString &Confirmacao);

    // Checks both boxes, then stores the new password of Usuario encoded (8 characters). A failed
    // write is rolled back; no failure leaves a transaction open. The password never appears in a
    // message. Errors of the user lookup pass through.
    static Resultado Grava(db::Connection *CnQuorian, const QString &Usuario, const QString &Nova,
                           const QString &Confirmacao);

    static QString Mensagem(Falha falha);
};
