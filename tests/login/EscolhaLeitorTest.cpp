/*
 * Tests how the reader family is chosen from PARACAD.MODELOLEITORDIGITAL by
 * EscolheLeitorBiometrico, which also keeps the reader it makes in the process-wide
 * LeitorBiometrico. It also tests which users CarregaUsuariosBiometricos loads. The suite's
 * database is the ERP schema plus the users below. Fake devices decide whether a driver is
 * present, and TearDown drops the global reader so that each test chooses afresh.
 */
#include "FakeFingerprint.h"
#include "FixtureDb.h"
#include "RecordingPresenter.h"

#include "login/LeitorBiometrico.h"
#include "login/TClassNitgenFingerPrint.h"
#include "login/TZKFingerPrint.h"

#include <gtest/gtest.h>

namespace
{

// Users with and without their three templates, out of order.
const char *const Usuarios = R"(
INSERT INTO PARACAD (ANOBASE) VALUES (2025);
INSERT INTO CADUSUA (USUARIO, SENHA, DIGITAL1, DIGITAL2, DIGITAL3) VALUES ('ZECA', '049050051052', 'Z1', 'Z2', 'Z3');
INSERT INTO CADUSUA (USUARIO, SENHA, DIGITAL1, DIGITAL2, DIGITAL3) VALUES ('BIA', '049050051052', 'B1', 'B2', NULL);
INSERT INTO CADUSUA (USUARIO, SENHA, DIGITAL1, DIGITAL2, DIGITAL3) VALUES ('CAIO', '049050051052', 'C1', '', 'C3');
INSERT INTO CADUSUA (USUARIO, SENHA, DIGITAL1, DIGITAL2, DIGITAL3) VALUES ('ANA', '049050051052', 'A1', 'A2', 'A3');
INSERT INTO CADUSUA (USUARIO, SENHA) VALUES ('DUDA', '049050051052');
)";

} // namespace

class EscolhaLeitorTest : public FixtureDbSuite<EscolhaLeitorTest>
{
public:
    // The schema script first, then the user rows as extra SQL.
    static FixtureDb::Options options()
    {
        FixtureDb::Options o;
        o.scripts = {QStringLiteral("erp_schema.sql")};
        o.extraSql = QString::fromUtf8(Usuarios);
        return o;
    }

protected:
    void TearDown() override { LeitorBiometrico.reset(); }
    // A null QString is bound as SQL NULL and an empty or blank one as that text, so the cases can
    // tell a missing model from a blank one.
    void modelo(const QString &valor)
    {
        conn().execute(QStringLiteral("UPDATE PARACAD SET MODELOLEITORDIGITAL = :MODELO"),
                       {{QStringLiteral("MODELO"), valor.isNull() ? QVariant() : QVariant(valor)}});
    }

    // Records any message the choice raises, so the tests can assert that it stays silent.
    RecordingPresenter mensagens;
};

// The model chooses the family; blanks around it do not count; anything else, a blank value or a
// reader that cannot be made (no driver) leaves the login without a reader, silently.
TEST_F(EscolhaLeitorTest, ModelChoosesTheReader)
{
    // Each case sets the model, optionally makes the fake driver fail, and checks both the
    // returned pointer and the global. For example, " 1 " is trimmed to "1" and gives Nitgen,
    // while "01" is not taken as "1" and gives no reader.
    enum Leitor { Nenhum, Nitgen, Zk };
    struct Caso {
        QString valor;
        bool semDriver;
        Leitor esperado;
    };
    const Caso casos[] = {
        {QStringLiteral(" 1 "), false, Nitgen},
        {QStringLiteral("1"), false, Nitgen},
        {QStringLiteral("0"), false, Zk},
        {QStringLiteral("2"), false, Nenhum},
        {QStringLiteral("01"), false, Nenhum},
        {QStringLiteral("   "), false, Nenhum},
        {QString(), false, Nenhum},
        {QStringLiteral("1"), true, Nenhum},
        {QStringLiteral("0"), true, Nenhum},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(("'" + c.valor + "'" + (c.semDriver ? " without driver" : "")).toStdString());
        // New fake devices for each case, so a driver failure set in one case does not carry into
        // the next.
        FakeDevices dispositivos;
        if (c.semDriver)
            dispositivos.failure = QStringLiteral("driver ausente");
        modelo(c.valor);
        TSenhaBiometrica *leitor = EscolheLeitorBiometrico(conn());
        EXPECT_EQ(leitor, LeitorBiometrico.get());
        EXPECT_EQ(dynamic_cast<TClassNitgenFingerPrint *>(leitor) != nullptr, c.esperado == Nitgen);
        EXPECT_EQ(dynamic_cast<TZKFingerPrint *>(leitor) != nullptr, c.esperado == Zk);
        EXPECT_EQ(leitor != nullptr, c.esperado != Nenhum);
        EXPECT_EQ(mensagens.count(), 0);
        // Dropped so the next case is not handed the reader made here.
        LeitorBiometrico.reset();
    }
}

// On this system neither SDK exists: whatever the model, there is no reader and no message.
TEST_F(EscolhaLeitorTest, NoReaderWithoutTheVendorSdk)
{
    // No FakeDevices is in scope here, and both vendor classes throw from their constructors, as
    // the try blocks below check.
    for (const QString &valor : {QStringLiteral("0"), QStringLiteral("1")}) {
        modelo(valor);
        EXPECT_EQ(EscolheLeitorBiometrico(conn()), nullptr);
        EXPECT_FALSE(LeitorBiometrico);
    }
    EXPECT_EQ(mensagens.count(), 0);
    // The messages are compared in full, including their \r line breaks and their exact spelling.
    try {
        TClassNitgenFingerPrint nitgen;
        FAIL() << "a Nitgen reader was made";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Erro ao inicializar leitor biométrico.\rVerifique se o mesmo possui "
                                 "seu respectivo driver instalado e se está conectado\rErro: O SDK "
                                 "NBioBSP dos leitores Nitgen só existe no Windows."));
    }
    try {
        TZKFingerPrint zk;
        FAIL() << "a ZK reader was made";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Erro ao inicializar Leitor Biomêtrico.\rVerifique se o mesmo possui "
                                 "seu respectivo driver instalado e se está conectado\rErro: O "
                                 "componente ZKFPEngX dos leitores ZK só existe no Windows."));
    }
}

// The process-wide reader is made once: a later showing keeps it, a blank model uses none.
TEST_F(EscolhaLeitorTest, ReaderIsMadeOnce)
{
    // Model "1" makes a Nitgen reader. Switching to "0" then returns that same object instead of a
    // ZK one, and a null model returns null while the global still holds the first reader.
    FakeDevices dispositivos;
    modelo(QStringLiteral("1"));
    TSenhaBiometrica *primeiro = EscolheLeitorBiometrico(conn());
    ASSERT_NE(primeiro, nullptr);
    modelo(QStringLiteral("0"));
    EXPECT_EQ(EscolheLeitorBiometrico(conn()), primeiro);
    modelo(QString());
    EXPECT_EQ(EscolheLeitorBiometrico(conn()), nullptr);
    EXPECT_EQ(LeitorBiometrico.get(), primeiro);
}

TEST_F(EscolhaLeitorTest, UsersWithAllThreeTemplatesInUserOrder)
{
    // Only ANA and ZECA come back: BIA has a NULL third template, CAIO an empty second one and
    // DUDA none. They come back sorted by user name, not in the order they were inserted.
    const TColecaoUsuarioBiometrico usuarios = CarregaUsuariosBiometricos(conn());
    QStringList lidos;
    for (int i = 0; i < usuarios.Count(); ++i) {
        const TUsuarioBiometrico &u = *usuarios.Items(i);
        lidos << QStringList{u.Usuario, u.Digitais().Digital1, u.Digitais().Digital2, u.Digitais().Digital3}
                     .join(QLatin1Char('|'));
    }
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("ANA|A1|A2|A3"), QStringLiteral("ZECA|Z1|Z2|Z3")}));
}

// A PARACAD without the column, or no PARACAD at all: no model, so no reader.
TEST(EscolhaLeitorSemColunaTest, MissingColumnOrTableMeansNoReader)
{
    // A database made only from the given script, without the ERP schema. ModeloLeitorDigital
    // gives an empty model both when the column is absent and when the table is.
    FakeDevices dispositivos;
    FixtureDb semColuna(FixtureDb::Options::only(QStringLiteral(
        "CREATE TABLE PARACAD (ANOBASE INTEGER); INSERT INTO PARACAD (ANOBASE) VALUES (2025);")));
    EXPECT_EQ(ModeloLeitorDigital(semColuna.connection()), QString());
    EXPECT_EQ(EscolheLeitorBiometrico(semColuna.connection()), nullptr);

    FixtureDb semTabela(FixtureDb::Options::only(QStringLiteral("CREATE TABLE OUTRA (A INTEGER);")));
    EXPECT_EQ(ModeloLeitorDigital(semTabela.connection()), QString());
    // Checked at the end, to show that the choice above on the database without the column stored
    // no reader.
    EXPECT_FALSE(LeitorBiometrico);
}
