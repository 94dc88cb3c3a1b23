/*
 * Checks an administrator's release with two queries on one connection. PARACAD is prepared in the
 * constructor and reopened on demand. Verifica rebinds CADUSUA for each try and answers with a
 * Resposta, which Mensagem turns into the text shown.
 */
#include "login/LiberacaoAdministrador.h"

#include "login/AutenticacaoLogin.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Win1252.h"

LiberacaoAdministrador::LiberacaoAdministrador(db::Connection *CnQuorian)
    : FCadUsua(std::make_unique<db::SqlQuery>(CnQuorian)), FParaCad(std::make_unique<db::SqlQuery>(CnQuorian))
{
    // Only the SQL is set here; the table is read when AbreParaCad runs.
    FParaCad->setSql(QStringLiteral("select * from ParaCad"));
}

LiberacaoAdministrador::~LiberacaoAdministrador() = default;

bool LiberacaoAdministrador::AbreParaCad()
{
    try {
        // Closing first makes open read the table anew instead of keeping earlier rows.
        FParaCad->close();
        FParaCad->open();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

LiberacaoAdministrador::Resposta LiberacaoAdministrador::Verifica(const QString &Usuario,
                                                                  const QString &Senha)
{
    // Closed before the SQL and parameter are set again, so each try reads the row of the user it
    // was given.
    FCadUsua->close();
    FCadUsua->setSql(
        QStringLiteral("Select Usuario, Senha, PercDescMax, PercDescMaxCart, PrazoMedioMax, Gerente, "
                       "LiberaTroca From CadUsua Where Usuario = :PUsuario"));
    FCadUsua->paramByName(QStringLiteral("PUsuario")).setAsString(Usuario);
    FCadUsua->open();
    if (FCadUsua->isEmpty())
        return Resposta::UsuarioNaoCadastrado;
    // The name as typed, not the stored one, is compared after upper-casing in Windows-1252, so
    // "admin" passes this step.
    if (rtl::Win1252::toUpper(Usuario) != QLatin1String("ADMIN"))
        return Resposta::NaoAdministrador;
    // The stored value of the row is checked against the typed password through
    // AutenticacaoLogin::SenhaConfere.
    if (!AutenticacaoLogin::SenhaConfere(FCadUsua->fieldByName(QStringLiteral("Senha")).asString(), Senha))
        return Resposta::SenhaInvalida;
    return Resposta::Liberado;
}

QString LiberacaoAdministrador::Mensagem(Resposta resposta)
{
    switch (resposta) {
    case Resposta::Liberado:
        break;
    case Resposta::UsuarioNaoCadastrado:
        return QStringLiteral("Usuário não cadastrado!");
    case Resposta::NaoAdministrador:
        return QStringLiteral("Usuario não é administrador!");
    case Resposta::SenhaInvalida:
        return QStringLiteral("Senha inválida!");
    }
    // Liberado leaves the switch and reaches here, giving an empty text, which is no message.
    return QString();
}
