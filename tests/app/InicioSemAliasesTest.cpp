/*
 * Tests the start-up when no alias file can name the database. The fixture points ZIROVUZUR_DIR
 * and XDG_DATA_DIRS at folders inside a temporary directory, and restores both variables
 * afterwards. Each test starts the main window by its login. A zero-delay timer then waits for the
 * password window's user box and presses Esc. The main thread waits until the main window reports
 * the login shown. The test then checks the one message the base fixture gathered, the log where
 * captured, and that the program ended once.
 */
#include "ArquivoIlegivel.h"
#include "BaseLogin.h"
#include "LogCapturado.h"

#include "app/TMenuPrin.h"
#include "login/TTelaSenha.h"
#include "platform/db/AliasFile.h"
#include "platform/rtl/FileLookup.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{

// Without "Caminho.Dir" and "caminho.ini" the start-up's database is named by the alias file alone. With
// none found, the start-up says so once, naming the folders it was looked for in; the login window comes
// without another message and Esc ends the program.
class InicioSemAliasesTest : public BaseLogin
{
protected:
    void SetUp() override
    {
        BaseLogin::SetUp();
        ASSERT_TRUE(vazia.isValid());
        // Saved before they are overwritten, so TearDown can put back what the test program had.
        m_dirAnterior = qgetenv("ZIROVUZUR_DIR");
        m_dadosAnterior = qgetenv("XDG_DATA_DIRS");
        // The lookup sees folders of the test's own only (the user's ones are the test program's already).
        qputenv("ZIROVUZUR_DIR", QFile::encodeName(vazia.filePath(QStringLiteral("instalacao"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(vazia.filePath(QStringLiteral("sistema"))));
    }
    void TearDown() override
    {
        BaseLogin::TearDown();
        // A null value from qgetenv means the variable was unset, so it is removed again rather
        // than set to an empty value.
        if (m_dirAnterior.isNull())
            qunsetenv("ZIROVUZUR_DIR");
        else
            qputenv("ZIROVUZUR_DIR", m_dirAnterior);
        qputenv("XDG_DATA_DIRS", m_dadosAnterior);
    }

    QTemporaryDir vazia;

private:
    QByteArray m_dirAnterior, m_dadosAnterior;
};

TEST_F(InicioSemAliasesTest, SaysOnceThatTheAliasFileIsMissingAndWhereItWasLookedFor)
{
    inicia(QString(), QString(), false);
    db::AliasFile::setPath(QString()); // the lookup's file
    ASSERT_FALSE(db::AliasFile::exists());

    menu().IniciaPeloLogin();
    bool caixas = false;
    int mensagensNaTela = -1;
    // The lambda runs from the event loop that the wait below spins, so it finds the password
    // window once the start-up has made it.
    QTimer::singleShot(0, &menu(), [&] {
        TTelaSenha *t = TelaSenha;
        ASSERT_NE(t, nullptr);
        QTimer::singleShot(15000, t, [t] { t->done(QDialog::Rejected); }); // a bound, should Esc fail
        caixas = QTest::qWaitFor([t] { return t->Usuario()->isVisible(); }, 10000);
        // Counted before Esc: together with the final count, this shows the single message came
        // before the window and Esc added none.
        mensagensNaTela = mensagens.count();
        QTest::keyClick(t->Usuario(), Qt::Key_Escape);
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return menu().LoginExibido(); }, 20000));

    EXPECT_TRUE(caixas);
    EXPECT_EQ(mensagensNaTela, 1);
    ASSERT_EQ(mensagens.count(), 1) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    const QString texto = mensagens.last().texto;
    EXPECT_TRUE(
        texto.startsWith(QStringLiteral("Impossível conectar ao banco de dados pelo seguinte motivo: \r"
                                        "O arquivo de aliases (Aliases.ini) não foi encontrado. "
                                        "Procurado em:\r")))
        << texto.toStdString();
    const QStringList pastas = rtl::searchFolders();
    // This shows the lookup used the folder set in SetUp; the loop then requires every searched
    // folder to follow a carriage return in the message.
    ASSERT_TRUE(pastas.contains(vazia.filePath(QStringLiteral("instalacao"))));
    for (const QString &procurada : pastas)
        EXPECT_TRUE(texto.contains(QLatin1Char('\r') + procurada)) << procurada.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Quorian.gdb"))) << texto.toStdString();
    // Esc at the login ends the program exactly once.
    EXPECT_EQ(encerramentos, 1);
}

// An alias file that cannot name the database (missing, empty, garbage, unreadable): the start-up says once
// what is wrong with which file, logs that failure once, and tries no database with empty settings.
enum class Aliases { Ausente, Vazio, Lixo, Ilegivel };

struct CasoAliases {
    const char *nome;
    Aliases arquivo;
};

// GoogleTest prints this name, not the struct's bytes, when a case fails.
void PrintTo(const CasoAliases &c, std::ostream *os)
{
    *os << c.nome;
}

// Inherits the fixture so each case gets the same test-only lookup folders.
class AliasesInuteisTest : public InicioSemAliasesTest, public ::testing::WithParamInterface<CasoAliases>
{
};

TEST_P(AliasesInuteisTest, SaysOnceWhatIsWrongWithWhichFile)
{
    inicia(QString(), QString(), false);
    const QString arquivo = db::AliasFile::path();
    QString motivo;
    switch (GetParam().arquivo) {
    case Aliases::Ausente:
        // The base fixture's start-up made the file at this path, so the removal must succeed.
        ASSERT_TRUE(QFile::remove(arquivo));
        motivo = QStringLiteral("O arquivo de aliases (Aliases.ini) não foi encontrado. Procurado em:\r");
        break;
    case Aliases::Vazio:
    case Aliases::Lixo: {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (GetParam().arquivo == Aliases::Lixo)
            f.write(QByteArray::fromHex("7f454c46020101000000fffe5b0001020d0a3d3d"));
        motivo = QStringLiteral("O arquivo de aliases (%1) não tem o alias [QUORIAN].").arg(arquivo);
        break;
    }
    case Aliases::Ilegivel: {
        const QString ilegivel = arquivoIlegivel(arquivo);
        // An empty result means no file this process cannot read could be made, so the case cannot
        // be tested.
        if (ilegivel.isEmpty())
            GTEST_SKIP() << "no file this process cannot read";
        // The lookup is pointed at that file instead of the one the fixture wrote.
        db::AliasFile::setPath(ilegivel);
        motivo = QStringLiteral("O arquivo de aliases (%1) não pode ser lido: ").arg(ilegivel);
        break;
    }
    }

    const LogCapturado log;
    menu().IniciaPeloLogin();
    bool caixas = false;
    QTimer::singleShot(0, &menu(), [&] {
        TTelaSenha *t = TelaSenha;
        ASSERT_NE(t, nullptr);
        QTimer::singleShot(15000, t, [t] { t->done(QDialog::Rejected); }); // a bound, should Esc fail
        caixas = QTest::qWaitFor([t] { return t->Usuario()->isVisible(); }, 10000);
        QTest::keyClick(t->Usuario(), Qt::Key_Escape);
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return menu().LoginExibido(); }, 20000));

    EXPECT_TRUE(caixas);
    ASSERT_EQ(mensagens.count(), 1) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    const QString texto = mensagens.last().texto;
    EXPECT_TRUE(texto.startsWith(
        QStringLiteral("Impossível conectar ao banco de dados pelo seguinte motivo: \r") + motivo))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Quorian.gdb"))) << texto.toStdString();
    const QString linhas = LogCapturado::texto();
    // Only the first 30 characters of the reason are matched, so a differing tail such as the
    // folder list is not compared. For the missing file these are "O arquivo de aliases
    // (Aliases.".
    EXPECT_EQ(linhas.count(QStringLiteral("falha ao conectar pelo alias QUORIAN: ") + motivo.left(30)), 1)
        << linhas.toStdString();
    // No line about connecting to a file means no database was tried.
    EXPECT_FALSE(linhas.contains(QStringLiteral("falha ao conectar a "))) << linhas.toStdString();
    EXPECT_EQ(encerramentos, 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, AliasesInuteisTest,
                         ::testing::Values(CasoAliases{"Missing", Aliases::Ausente},
                                           CasoAliases{"Empty", Aliases::Vazio},
                                           CasoAliases{"Garbage", Aliases::Lixo},
                                           CasoAliases{"Unreadable", Aliases::Ilegivel}),
                         [](const auto &caso) { return std::string(caso.param.nome); });

} // namespace
