#pragma once

#include <QString>

namespace db
{
class Connection;
}

// Process-wide: the program works offline. False at start; nothing in this program switches it on.
extern bool ModoOffline;

// Whether a computer may work offline, from the ERP's web-integration parameters (PARAWEB) and
// its machine register (IGFMAQUINA). Each question runs its own query on a connection it does not
// own. No messages.
class TTratamentoOffline
{
public:
    // Offline handling is allowed when Ativo is true, otherwise by the module switch "ITD".
    TTratamentoOffline(db::Connection *Conexao, bool Ativo);

    // False when offline handling is not allowed, or when PARAWEB has UTILIZAINTEGWEBSERVICE set
    // to "S"; otherwise whether PARAWEB can be read at all (a database without it answers false).
    bool PermiteOffline();
    // PARAWEB.ClienteServidor of the first row is "SERVIDOR". Database errors pass through.
    bool EhServidor();
    // Column Campo of PARAWEB's first row is "S"; any failure (no table, no column, no row, a
    // name that is not a plain identifier) gives false.
    static bool ParametroWebAtivo(db::Connection *Conexao, const QString &Campo);
    // IGFMAQUINA has a row for that machine. Database errors pass through.
    bool MaquinaCadastrada(const QString &CodEmpresa);
    // PARAWEB.CADASTROFILIAISCENTRALIZADOR of the first row is 1; false when the column does not
    // exist. Database errors pass through.
    bool CadastroFiliaisCentralizado();
    void setModoOffline(bool Valor);

    bool Ativo() const { return FAtivo; }

private:
    db::Connection *FConexao;
    bool FAtivo;
};
