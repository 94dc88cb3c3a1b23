/*
 * Reads the first MOVLOG row for a table name and inserts new rows with a parameterised INSERT.
 * Grava cuts each text to its column width before binding it. It turns any std::exception into an
 * rtl::Exception that carries the inner message.
 */
#include "framework/TMovlogDao.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

std::unique_ptr<TMovlog> TMovlogDao::Carrega(const QString &Nometab)
{
    return entidade::carregaPrimeira<TMovlog>(FConexao,
                                              QStringLiteral("Select * From Movlog Where Nometab = :NOMETAB"),
                                              {{QStringLiteral("NOMETAB"), Nometab}});
}

bool TMovlogDao::Grava(const TMovlog &Movlog)
{
    try {
        db::SqlQuery comando(FConexao);
        comando.setSql(QStringLiteral(
            "INSERT INTO Movlog (Movlog.Nometab, Movlog.Chave, Movlog.Acao, Movlog.Usuario, Movlog.Data, "
            "Movlog.Hora, Movlog.Sistema, Movlog.Observacao) "
            "VALUES (:Nometab, :Chave, :Acao, :Usuario, :Data, :Hora, :Sistema, :Observacao)"));
        const auto texto = [&comando](const char *nome, const QString &valor) {
            comando.paramByName(QString::fromLatin1(nome)).setAsString(valor);
        };
        // Example: a 40-character table name is bound as its first 30 characters (kTamNometab),
        // while shorter texts pass unchanged.
        texto("Nometab", Movlog.Nometab().left(kTamNometab));
        texto("Chave", Movlog.Chave().left(kTamChave));
        texto("Acao", Movlog.Acao().left(kTamAcao));
        texto("Usuario", Movlog.Usuario().left(kTamUsuario));
        // The date is bound as day.month.year text rather than as a typed date value.
        texto("Data", Movlog.Data().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        texto("Hora", Movlog.Hora().left(kTamHora));
        texto("Sistema", Movlog.Sistema().left(kTamSistema));
        texto("Observacao", Movlog.Observacao().left(kTamObservacao));
        comando.execSql();
    } catch (const std::exception &e) {
        throw rtl::Exception(QStringLiteral("Ocorreu um erro ao tentar inserir os dados da TMovlogDao.") +
                             QLatin1Char('\r') + QStringLiteral("Motivo: ") + rtl::Exception::messageOf(e));
    }
    return true;
}
