/*
 * Drives the login window through a refused and then an accepted login while the log is captured
 * at debug level, then checks that the captured text holds the database, alert and refusal lines
 * and none of the typed passwords or their encoded forms.
 */
#include "BaseLogin.h"
#include "LogCapturado.h"

#include "app/TMenuPrin.h"
#include "framework/TCriptografia.h"
#include "login/TTelaSenha.h"

namespace
{

// Adds nothing to the login fixture; it only gives these tests their own suite name.
class LogSemSegredoTest : public BaseLogin
{
};

// A failed and then a good login, logged at debug level: the statements, the message and the refused
// attempt are there, the typed passwords and their stored codes are not.
TEST_F(LogSemSegredoTest, LoginLogsNoPasswordNorItsCode)
{
    const QString certa = QStringLiteral("Xz4417q");
    const QString errada = QStringLiteral("Errada8823");
    // The stored password becomes the encoded form of `certa` with argument 8, so only `certa` is
    // accepted; the same encoding is searched for at the end.
    inicia(QStringLiteral("UPDATE CADUSUA SET SENHA = '%1' WHERE USUARIO = 'GERENTE';")
               .arg(TCriptografia::CodificaCodigos(certa, 8)));
    mostra();

    QString log;
    {
        const LogCapturado captura;
        loga(QStringLiteral("GERENTE"), errada);
        ASSERT_EQ(mensagens.textos(), QStringList{QStringLiteral("Senha inválida!")});
        loga(QStringLiteral("GERENTE"), certa);
        EXPECT_TRUE(tela().LoginEfetuado()) << mensagens.textos().join(QLatin1Char('|')).toStdString();
        // The text is read inside the block, while the capture object still exists.
        log = LogCapturado::texto();
    }

    EXPECT_TRUE(log.contains(QStringLiteral("zv.db: "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("CADUSUA"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("zv.framework: [Alerta]"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Senha inválida!"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("zv.login: login recusado para o usuário \"GERENTE\"")))
        << log.toStdString();
    // Matching ignores case, so a secret logged in any other case still fails the test.
    for (const QString &segredo :
         {certa, errada, TCriptografia::CodificaCodigos(certa, 8), TCriptografia::CodificaCodigos(errada, 8)})
        EXPECT_FALSE(log.contains(segredo, Qt::CaseInsensitive)) << segredo.toStdString();
}

} // namespace
