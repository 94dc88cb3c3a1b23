#include "BaseLogin.h"

#include "app/TMenuPrin.h"
#include "login/TTelaSenha.h"
#include "platform/db/AliasFile.h"
#include "platform/rtl/FileLookup.h"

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
        m_dirAnterior = qgetenv("ZIROVUZUR_DIR");
        m_dadosAnterior = qgetenv("XDG_DATA_DIRS");
        // The lookup sees folders of the test's own only (the user's ones are the test program's already).
        qputenv("ZIROVUZUR_DIR", QFile::encodeName(vazia.filePath(QStringLiteral("instalacao"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(vazia.filePath(QStringLiteral("sistema"))));
    }
    void TearDown() override
    {
        BaseLogin::TearDown();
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
    QTimer::singleShot(0, &menu(), [&] {
        TTelaSenha *t = TelaSenha;
        ASSERT_NE(t, nullptr);
        QTimer::singleShot(15000, t, [t] { t->done(QDialog::Rejected); }); // a bound, should Esc fail
        caixas = QTest::qWaitFor([t] { return t->Usuario()->isVisible(); }, 10000);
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
    ASSERT_TRUE(pastas.contains(vazia.filePath(QStringLiteral("instalacao"))));
    for (const QString &procurada : pastas)
        EXPECT_TRUE(texto.contains(QLatin1Char('\r') + procurada)) << procurada.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Quorian.gdb"))) << texto.toStdString();
    EXPECT_EQ(encerramentos, 1);
}

} // namespace
