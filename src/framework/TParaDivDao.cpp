/*
 * Loads and saves PARADIV parameters by name. Carrega selects the eight columns for one name and
 * stores the name in upper case. Grava writes every column with UPDATE OR INSERT, so the row with
 * the same key is updated or a new row is added. Failures of the write are raised as one
 * rtl::Exception.
 */
#include "framework/TParaDivDao.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Win1252.h"

std::unique_ptr<TParaDiv> TParaDivDao::Carrega(const QString &Nome)
{
    auto parametro = entidade::carregaPrimeira<TParaDiv>(
        FConexao,
        QStringLiteral("SELECT PARADIV.ID_DESCRICAO, PARADIV.TIPO, PARADIV.CAMPOSTRING, "
                       "PARADIV.CAMPOCHAR, PARADIV.CAMPODATE, PARADIV.CAMPOINTEGER, "
                       "PARADIV.CAMPOFLOAT, PARADIV.CAMPOBLOB "
                       "FROM PARADIV WHERE ID_DESCRICAO = :ID_DESCRICAO"),
        {{QStringLiteral("ID_DESCRICAO"), Nome}});
    // A missing name yields an empty parameter, never nullptr. Its Id_Descricao is empty rather
    // than the requested name, and Tipo is empty too.
    if (!parametro)
        return std::make_unique<TParaDiv>();
    // The column table fills the member directly, so the name is passed through the setter to
    // upper-case it.
    parametro->setId_Descricao(parametro->Id_Descricao());
    return parametro;
}

bool TParaDivDao::Grava(const TParaDiv &ParaDiv)
{
    try {
        db::SqlQuery comando;
        comando.setConnection(FConexao);
        comando.setSql(QStringLiteral("UPDATE OR INSERT INTO PARADIV (PARADIV.ID_DESCRICAO, PARADIV.TIPO, "
                                      "PARADIV.CAMPOSTRING, PARADIV.CAMPOCHAR, PARADIV.CAMPODATE, "
                                      "PARADIV.CAMPOINTEGER, PARADIV.CAMPOFLOAT, PARADIV.CAMPOBLOB) "
                                      "VALUES (:ID_DESCRICAO, :TIPO, :CAMPOSTRING, :CAMPOCHAR, :CAMPODATE, "
                                      ":CAMPOINTEGER, :CAMPOFLOAT, :CAMPOBLOB)"));
        comando.paramByName(QStringLiteral("ID_DESCRICAO")).setAsString(ParaDiv.Id_Descricao());
        comando.paramByName(QStringLiteral("TIPO")).setAsString(ParaDiv.Tipo());
        comando.paramByName(QStringLiteral("CAMPOSTRING")).setAsString(ParaDiv.CampoString());
        comando.paramByName(QStringLiteral("CAMPOCHAR")).setAsString(ParaDiv.CampoChar());
        // The date goes as "dd.MM.yyyy hh:mm:ss" text, and a new parameter's zero date is sent the
        // same way.
        comando.paramByName(QStringLiteral("CAMPODATE"))
            .setAsString(ParaDiv.CampoDate().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        comando.paramByName(QStringLiteral("CAMPOINTEGER")).setAsInteger(ParaDiv.CampoInteger());
        comando.paramByName(QStringLiteral("CAMPOFLOAT")).setAsFloat(ParaDiv.CampoFloat());
        // The blob text is encoded to Windows-1252 bytes before binding.
        comando.paramByName(QStringLiteral("CAMPOBLOB")).setAsBlob(rtl::Win1252::encode(ParaDiv.CampoBlob()));
        comando.execSql();
    } catch (const std::exception &e) {
        // The message puts "Motivo: " and the inner text after a CR. On success the method always
        // returns true.
        throw rtl::Exception(
            QStringLiteral("Ocorreu um erro ao tentar inserir ou atualizar os dados da TParaDivDao.") +
            QLatin1Char('\r') + QStringLiteral("Motivo: ") + rtl::Exception::messageOf(e));
    }
    return true;
}
