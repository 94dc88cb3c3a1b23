/*
 * Implements the password change: two checks of the boxes, a lookup of the user, and an update of
 * the encoded password under a transaction guard. Each failure becomes a Resultado holding the
 * enum value and a text that falha builds from Mensagem plus any exception detail. Grava runs the
 * checks, the encoding, the lookup and the write in that order, and stops at the first failure.
 */
#include "login/AlteracaoSenha.h"

#include "framework/TCriptografia.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TransactionGuard.h"
#include "platform/rtl/Exception.h"

namespace
{

// The detail follows a carriage return only when there is base text. ErroGravacao with detail "X"
// gives the base message, CR, "X". CaractereInvalido has empty base text, so it yields just "X".
AlteracaoSenha::Resultado falha(AlteracaoSenha::Falha f, const QString &detalhe = QString())
{
    QString texto = AlteracaoSenha::Mensagem(f);
    if (!detalhe.isEmpty())
        texto += (texto.isEmpty() ? QString() : QStringLiteral("\r")) + detalhe;
    return {f, texto};
}

} // namespace

QString AlteracaoSenha::Mensagem(Falha f)
{
    switch (f) {
    case Falha::Nenhuma:
    case Falha::CaractereInvalido:
        return QString();
    case Falha::NovaEmBranco:
        return QStringLiteral("Nova Senha não pode ficar em Branco !!!");
    case Falha::ConfirmacaoEmBranco:
        return QStringLiteral("Senha de Confirmação não pode ficar em Branco !!!");
    case Falha::ConfirmacaoDiferente:
        return QStringLiteral("Senha de Confirmação diferente da Nova Senha !!!");
    case Falha::UsuarioInexistente:
        return QStringLiteral("Usuário não cadastrado!");
    case Falha::ErroGravacao:
        return QStringLiteral("Ocorreu um erro ao gravar a nova senha :");
    }
    // Reached only for a value outside the named cases of the enum.
    return QString();
}

AlteracaoSenha::Resultado AlteracaoSenha::ConfereNova(const QString &Nova)
{
    return Nova.isEmpty() ? falha(Falha::NovaEmBranco) : Resultado{};
}

AlteracaoSenha::Resultado AlteracaoSenha::ConfereConfirmacao(const QString &Nova, const QString &Confirmacao)
{
    if (Confirmacao.isEmpty())
        return falha(Falha::ConfirmacaoEmBranco);
    if (Confirmacao != Nova)
        return falha(Falha::ConfirmacaoDiferente);
    return {};
}

AlteracaoSenha::Resultado AlteracaoSenha::Grava(db::Connection *CnQuorian, const QString &Usuario,
                                                const QString &Nova, const QString &Confirmacao)
{
    // The box checks run before any database access, so a blank or mismatched password never opens
    // a query.
    if (Resultado r = ConfereNova(Nova); !r.ok())
        return r;
    if (Resultado r = ConfereConfirmacao(Nova, Confirmacao); !r.ok())
        return r;

    QString codificada;
    try {
        // The password is encoded before the user lookup. If encoding throws, the exception text
        // becomes the whole message, since CaractereInvalido has no base text.
        codificada = TCriptografia::CodificaCodigos(Nova, 8);
    } catch (const std::exception &e) {
        return falha(Falha::CaractereInvalido, rtl::Exception::messageOf(e));
    }

    db::SqlQuery cadUsua(CnQuorian);
    cadUsua.setSql(QStringList{QStringLiteral("SELECT USUARIO"), QStringLiteral(" FROM CADUSUA "),
                               QStringLiteral("WHERE (USUARIO = :PUSUARIO)")});
    cadUsua.paramByName(QStringLiteral("PUSUARIO")).setAsString(Usuario);
    cadUsua.open();
    // An unknown user returns before the transaction starts. Exceptions from open() are not caught
    // here and reach the caller.
    if (cadUsua.isEmpty())
        return falha(Falha::UsuarioInexistente);

    try {
        // The guard lives inside the try block. If execSql or commit throws, the guard is
        // destroyed during unwinding before the catch builds the ErroGravacao message.
        db::TransactionGuard transacao(*CnQuorian, db::TransactionDesc{1, 0, db::Isolation::ReadCommitted});
        db::SqlQuery update(CnQuorian);
        update.setSql(QStringList{QStringLiteral("update CADUSUA set"),
                                  QStringLiteral("                    Senha = :PSenha"),
                                  QStringLiteral("where USUARIO = :PUsuario"), QString()});
        update.paramByName(QStringLiteral("PUsuario")).setAsString(Usuario);
        update.paramByName(QStringLiteral("PSenha")).setAsString(codificada);
        update.execSql();
        transacao.commit();
    } catch (const std::exception &e) {
        return falha(Falha::ErroGravacao, rtl::Exception::messageOf(e));
    }
    return {};
}
