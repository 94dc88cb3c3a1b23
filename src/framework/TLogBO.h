#pragma once

#include <QString>

// The action log as the program writes it: one MOVLOG row per recorded action, with the logged
// user, the module and the server's time taken from the session, on the connection singleton's
// connection. The ERP's other modules read the same rows.
class TLogBO
{
public:
    // Action codes and their texts in MOVLOG.Acao; any other code writes an empty text.
    enum Acao {
        Inclusao = 0,        // "Inclusão"
        Exclusao = 1,        // "Exclusão"
        Alteracao = 2,       // "Alteração"
        Desativou = 3,       // "Desativou"
        Liquidacao = 4,      // "Liquidação"
        Protesto = 5,        // "Protesto"
        Prorrogacao = 6,     // "Prorrogação"
        Transferencia = 7,   // "Transferência"
        Estorno = 8,         // "Estorno"
        Liberacao = 9,       // "Liberação"
        Recusa = 10,         // "Recusa"
        Reimpressao = 11,    // "Reimpressao"
        AcessoRemoto = 12,   // "Acesso Remoto"
        Erro = 13,           // "Erro"
        ConferenciaCega = 14 // "Conferência Cega"
    };

    // The single instance, made on first use and never freed.
    static TLogBO *getInstancia();

    // The text of an action code.
    static QString TextoAcao(int CodAcao);

    // Writes one row: NomeTab upper-cased, the action's text, the logged user's login name, the
    // server's date and time, the computer's time and the session's module code. Returns true.
    // Any failure (no logged user, no server time, the insert) is raised as
    // "Falha ao registrar Log da movimentação." + CR + the inner message.
    bool RegistraLog(const QString &NomeTab, const QString &Chave, const QString &Observacao, int CodAcao);

    // Whether MOVLOG has a row for the table or subject NomeTab (compared as given, bound), written
    // by any user. False for an empty NomeTab, without asking the database. A failure is raised as
    // "Falha ao verificar existência de Log." + CR + the inner message.
    bool ExisteLog(const QString &NomeTab);

private:
    TLogBO() = default;
};
