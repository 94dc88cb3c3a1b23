#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace db
{
class ConnectionBase;
}

// The database's identity row in ID_BANCODADOS: one per client code, written once.
class TIdBancoDados
{
public:
    struct Linha {
        QDateTime Data;
        QString IdBanco;
        QString CodCliente;
    };

    explicit TIdBancoDados(db::ConnectionBase &Conexao) : FConexao(Conexao) {}

    // True when there is no row for the client code.
    bool FIdBancoDadosAusente(const QString &CodigoCliente);
    // Writes the row of the client code with today's date (nothing when the code is empty).
    void PGeraIdBancoDados(const QString &Cgc, const QString &CodigoCliente, const QDateTime &Agora);
    std::optional<Linha> Le(const QString &CodigoCliente);

    // MD5 of Cgc + CodigoCliente + Agora as "ddMMyyyyHHmm", in 32 upper-case hexadecimal digits.
    static QString Identidade(const QString &Cgc, const QString &CodigoCliente, const QDateTime &Agora);

private:
    db::ConnectionBase &FConexao;
};

// What the login does for the maker's reports at the end of every press of OK.
namespace PassosLogin
{

// The first 15 characters of the company name are the maker's own firm name (a setting, in upper case;
// empty never matches).
bool EmpresaDoFabricante(const QString &EmpresaSistema);

// Unless the company is the maker's own and when ID_BANCODADOS exists: the identity row (written
// when missing) and its report.
void IdentidadeBanco(db::ConnectionBase &CnQuorian, const QString &EmpresaSistema,
                     const QString &CodigoCliente, const QString &CgcFilial, const QDateTime &Agora);
// The version report, for a user other than "ADMIN" with client code, system and version known.
void RelatorioVersao(db::ConnectionBase &CnQuorian, const QString &Usuario, const QString &CodigoCliente,
                     const QString &CodSistema, const QString &Versao);

} // namespace PassosLogin
