// An alias file that is there but cannot serve the alias: the database says once what is wrong with which
// file, and makes no try at any database.

#include "ArquivoIlegivel.h"
#include "LogCapturado.h"

#include "platform/db/AliasFile.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace
{

// A case: nome names it in test output, conteudo is written as Aliases.ini, and ilegivel asks for
// a file this process cannot read.
struct CasoAlias {
    const char *nome;
    QByteArray conteudo; // ignored for the unreadable file
    bool ilegivel;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const CasoAlias &c, std::ostream *os)
{
    *os << c.nome;
}

// Four files that exist but cannot serve the alias: an empty file, bytes that are no ini text, a
// file with another alias only, and an unreadable file.
const CasoAlias kCasosAlias[] = {
    {"Empty", QByteArray(), false},
    {"Garbage", QByteArray::fromHex("7f454c4602010100000000fffe5b00010d0a3d3d"), false},
    {"OtherAliasOnly", "[OUTRO]\nSERVER NAME=/dados/outro.fdb\n", false},
    {"Unreadable", QByteArray(), true},
};

class AliasFileTest : public ::testing::TestWithParam<CasoAlias>
{
protected:
    // Clears the alias path after each case, so later tests do not read this temporary file.
    void TearDown() override { db::AliasFile::setPath(QString()); }
    QTemporaryDir dir;
};

TEST_P(AliasFileTest, SaysWhatIsWrongWithWhichFileWithoutTryingADatabase)
{
    const CasoAlias &caso = GetParam();
    QString arquivo = dir.filePath(QStringLiteral("Aliases.ini"));
    if (caso.ilegivel) {
        // arquivoIlegivel gives an empty name when it cannot make such a file, and the case is
        // then skipped.
        arquivo = arquivoIlegivel(arquivo);
        if (arquivo.isEmpty())
            GTEST_SKIP() << "no file this process cannot read";
    } else {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(caso.conteudo);
    }
    db::AliasFile::setPath(arquivo);
    // exists() must hold, so the error comes from the file's content and not from a missing file.
    ASSERT_TRUE(db::AliasFile::exists());

    const LogCapturado log;
    db::Database banco;
    // The alias is given in mixed case. The message shows it upper-cased as [QUORIAN], and
    // problem() below finds it from lower case.
    banco.setAliasName(QStringLiteral("Quorian"));
    QString texto;
    try {
        banco.open();
    } catch (const db::DatabaseError &e) {
        texto = e.message();
    }

    if (caso.ilegivel) {
        const QString inicio = QStringLiteral("O arquivo de aliases (%1) não pode ser lido: ").arg(arquivo);
        EXPECT_TRUE(texto.startsWith(inicio) && texto.size() > inicio.size()) << texto.toStdString();
    } else {
        EXPECT_EQ(texto, QStringLiteral("O arquivo de aliases (%1) não tem o alias [QUORIAN].").arg(arquivo));
    }
    // problem() must return the same text that open() threw.
    EXPECT_EQ(db::AliasFile::problem(QStringLiteral("quorian")), texto);
    EXPECT_FALSE(banco.isConnected());
    // Logged once, with the alias; no attachment was tried.
    const QString linhas = LogCapturado::texto();
    EXPECT_EQ(linhas.count(QStringLiteral("falha ao conectar pelo alias QUORIAN: O arquivo de aliases (")), 1)
        << linhas.toStdString();
    EXPECT_FALSE(linhas.contains(QStringLiteral("falha ao conectar a "))) << linhas.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casos, AliasFileTest, ::testing::ValuesIn(kCasosAlias),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// The section name matches regardless of case: [quorian] serves both Quorian and QUORIAN.
TEST(AliasFile, AFileWithTheAliasHasNoProblem)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("Aliases.ini"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[quorian]\nSERVER NAME=/dados/erp.fdb\n");
    f.close();
    db::AliasFile::setPath(arquivo);
    EXPECT_EQ(db::AliasFile::problem(QStringLiteral("Quorian")), QString());
    EXPECT_NO_THROW(db::AliasFile::check(QStringLiteral("QUORIAN")));
    db::AliasFile::setPath(QString());
}

} // namespace
