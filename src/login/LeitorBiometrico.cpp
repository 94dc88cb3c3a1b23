/*
 * Picks and builds the login's fingerprint reader from the installation's PARACAD setting, and
 * loads the enrolled users to match prints against. EscolheLeitorBiometrico reads the model
 * through ModeloLeitorDigital. It then calls CriaLeitorBiometrico only while the process-wide
 * LeitorBiometrico is empty, so later calls reuse the same reader. CarregaUsuariosBiometricos
 * stands apart and supplies the users for identification.
 */
#include "login/LeitorBiometrico.h"

#include "login/TClassNitgenFingerPrint.h"
#include "login/TZKFingerPrint.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

QString ModeloLeitorDigital(db::ConnectionBase &Conexao)
{
    try {
        db::SqlQuery q(&Conexao);
        q.setSql(QStringLiteral("Select * from ParaCad"));
        q.open();
        const db::Field *modelo = q.findField(QStringLiteral("ModeloLeitorDigital"));
        // The column is looked up instead of fetched by name, so a database without it gives an
        // empty model rather than an error. An empty PARACAD also gives an empty model.
        return modelo && !q.isEmpty() ? modelo->asString().trimmed() : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

std::unique_ptr<TSenhaBiometrica> CriaLeitorBiometrico(const QString &Modelo)
{
    try {
        // A std::exception raised while a reader is built ends in nullptr below.
        if (Modelo == QLatin1String("0"))
            return std::make_unique<TZKFingerPrint>();
        if (Modelo == QLatin1String("1"))
            return std::make_unique<TClassNitgenFingerPrint>();
    } catch (const std::exception &) {
        // No driver for the reader: the login goes on by password.
    }
    return nullptr;
}

TSenhaBiometrica *EscolheLeitorBiometrico(db::ConnectionBase &Conexao)
{
    const QString modelo = ModeloLeitorDigital(Conexao);
    if (modelo.isEmpty())
        return nullptr;
    // Once a reader exists it is kept even if the configured model changes later. The model is
    // still read on each call, so a blank setting returns no reader.
    if (!LeitorBiometrico)
        LeitorBiometrico = CriaLeitorBiometrico(modelo);
    return LeitorBiometrico.get();
}

TColecaoUsuarioBiometrico CarregaUsuariosBiometricos(db::ConnectionBase &Conexao)
{
    db::SqlQuery q(&Conexao);
    // Rows with any of the three templates blank are left out.
    q.setSql(QStringLiteral("Select Usuario, Digital1, Digital2, Digital3 from CadUsua "
                            "where Digital1 <> '' and Digital2 <> '' and Digital3 <> '' order by Usuario"));
    q.open();
    TColecaoUsuarioBiometrico usuarios;
    for (q.first(); !q.eof(); q.next()) {
        auto usuario = std::make_unique<TUsuarioBiometrico>();
        usuario->Usuario = q.fieldByName(QStringLiteral("Usuario")).asString();
        usuario->SetDigitais({q.fieldByName(QStringLiteral("Digital1")).asString(),
                              q.fieldByName(QStringLiteral("Digital2")).asString(),
                              q.fieldByName(QStringLiteral("Digital3")).asString()});
        usuarios.Add(std::move(usuario));
    }
    return usuarios;
}
