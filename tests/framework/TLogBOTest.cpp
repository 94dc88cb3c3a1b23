/*
 * Checks TLogBO, which writes movement rows to MOVLOG and tells whether a key has any. The suite
 * database holds two users, ANA and BRUNO. Before each test, MOVLOG is emptied, TConexao points at
 * the suite connection and the session is logged in as ANA in module CRV. TearDown puts back the
 * "(ninguém)" user and resets the connection. linhas() turns each MOVLOG row into one "|"-joined
 * string, so a whole table can be compared in one step.
 */
#include "framework/TLogBO.h"

#include "ErrorText.h"
#include "FixtureDb.h"
#include "framework/TConexao.h"
#include "framework/TMovlogDao.h"
#include "framework/TSessao.h"
#include "platform/db/SqlQuery.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace
{

class TLogBOTest : public FixtureDbSuite<TLogBOTest>
{
public:
    // The extra SQL adds the two users the tests log in as, both with empty passwords.
    static FixtureDb::Options options()
    {
        FixtureDb::Options o;
        o.extraSql = QStringLiteral("INSERT INTO CADUSUA (USUARIO, SENHA) VALUES ('ANA', '');\n"
                                    "INSERT INTO CADUSUA (USUARIO, SENHA) VALUES ('BRUNO', '');\n");
        return o;
    }

protected:
    void SetUp() override
    {
        // A test may point TConexao at another database, as FailuresNameEachLayer does, so each
        // test points it back here.
        TConexao::usaConexao(&conn());
        // Emptied before each test so that rows from earlier tests never show up in linhas() or
        // ExisteLog.
        conn().execute(QStringLiteral("DELETE FROM MOVLOG"));
        sessao()->setUsuarioLogado(QStringLiteral("ANA"));
        sessao()->setSistema(QStringLiteral("CRV"));
    }
    void TearDown() override
    {
        TConexao::usaConexao(&conn());
        sessao()->setUsuarioLogado(QStringLiteral("(ninguém)"));
        sessao()->setSistema(QStringLiteral("CRV"));
        // Reset last, after the session calls above have run against the suite connection.
        TConexao::resetInstancia();
    }
    static TSessao *sessao() { return TSessao::getInstancia(); }

    // The MOVLOG rows, each as its columns joined by "|" (Data as dd/MM/yyyy hh:mm:ss).
    static QStringList linhas()
    {
        db::SqlQuery q(&conn());
        // Only fixed columns are read: DATA and HORA change from run to run and are checked in
        // their own test.
        q.setSql(QStringLiteral("SELECT NOMETAB, CHAVE, ACAO, USUARIO, SISTEMA, OBSERVACAO FROM MOVLOG"));
        q.open();
        QStringList r;
        for (q.first(); !q.eof(); q.next()) {
            QStringList c;
            for (int i = 0; i < q.fieldCount(); ++i)
                c << q.field(i).asString();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
};

TEST_F(TLogBOTest, WritesOneRowCutToTheColumnsWithTheActionTextAndTheSessionsUser)
{
    // 300 characters is longer than the 250 that OBSERVACAO keeps.
    const QString x300(300, QLatin1Char('o'));
    const struct {
        const char *nome;
        QString nomeTab, chave, observacao;
        int acao;
        const char *sistema;
        QString esperado; // NOMETAB|CHAVE|ACAO|USUARIO|SISTEMA|OBSERVACAO
    } casos[] = {
        {"upper-cased table name", QStringLiteral("nt2019001"), QStringLiteral("X"),
         QStringLiteral("ciência"), 0, "CRV", QStringLiteral("NT2019001|X|Inclusão|ANA||ciência")},
        {"texts cut to the columns", QString(40, QLatin1Char('t')), QString(60, QLatin1Char('c')), x300, 9,
         "CRV",
         QString(30, QLatin1Char('T')) + QLatin1Char('|') + QString(50, QLatin1Char('c')) +
             QStringLiteral("|Liberação|ANA||") + QString(250, QLatin1Char('o'))},
        {"last code", QStringLiteral("T"), QStringLiteral("K"), QString(), 14, "CRV",
         QStringLiteral("T|K|Conferência Cega|ANA||")},
        {"unknown code 15", QStringLiteral("T"), QStringLiteral("K"), QString(), 15, "CRV",
         QStringLiteral("T|K||ANA||")},
        {"negative code", QStringLiteral("T"), QStringLiteral("K"), QString(), -1, "CRV",
         QStringLiteral("T|K||ANA||")},
        {"module of the session", QStringLiteral("T"), QStringLiteral("K"), QString(), 7, "FAT",
         QStringLiteral("T|K|Transferência|ANA|FAT|")},
    };
    // Expected rows follow these rules: the table name is upper-cased and cut to 30 characters,
    // and the key is cut to 50. The action text comes from the code: 0 Inclusão, 7 Transferência,
    // 9 Liberação, 14 Conferência Cega. 15 and -1 leave it empty. SISTEMA stays empty for the
    // module CRV and is written for FAT.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Cleared for each case so that linhas() holds exactly the row this case writes.
        conn().execute(QStringLiteral("DELETE FROM MOVLOG"));
        sessao()->setSistema(QString::fromLatin1(c.sistema));
        EXPECT_TRUE(TLogBO::getInstancia()->RegistraLog(c.nomeTab, c.chave, c.observacao, c.acao));
        EXPECT_EQ(linhas(), QStringList{c.esperado});
    }
}

TEST_F(TLogBOTest, TheRowCarriesTheServersDateAndTheComputersTime)
{
    // One second of slack on each side, since the stored date is only compared against the server
    // clock.
    const QDateTime antes = sessao()->getDataHoraServidor().addSecs(-1);
    ASSERT_TRUE(TLogBO::getInstancia()->RegistraLog(QStringLiteral("NT2019001"), QStringLiteral("X"),
                                                    QStringLiteral("obs"), TLogBO::Inclusao));
    const QDateTime depois = sessao()->getDataHoraServidor().addSecs(1);

    // Carrega finds the row by its table name and gives nullptr when none matches.
    const std::unique_ptr<TMovlog> linha = TMovlogDao(&conn()).Carrega(QStringLiteral("NT2019001"));
    ASSERT_NE(linha, nullptr);
    EXPECT_GE(linha->Data(), antes);
    EXPECT_LE(linha->Data(), depois);
    // HORA holds the time as hh:mm:ss text, taken apart from the date.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(linha->Hora()).hasMatch())
        << linha->Hora().toStdString();
    EXPECT_EQ(linha->Usuario(), QStringLiteral("ANA"));
    EXPECT_EQ(linha->Observacao(), QStringLiteral("obs"));
    EXPECT_EQ(TMovlogDao(&conn()).Carrega(QStringLiteral("NT2019002")), nullptr);
}

TEST_F(TLogBOTest, BeforeAnyLoginNothingIsWritten)
{
    // "(ninguém)" counts as no logged user, so RegistraLog fails before it writes.
    sessao()->setUsuarioLogado(QStringLiteral("(ninguém)"));
    // errorOf gives the message the call fails with.
    EXPECT_EQ(errorOf([] {
                  TLogBO::getInstancia()->RegistraLog(QStringLiteral("NT2019001"), QStringLiteral("X"),
                                                      QString(), TLogBO::Inclusao);
              }),
              QStringLiteral("Falha ao registrar Log da movimentação.\rUsuário logado não definido."));
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(TLogBOTest, ExisteLogFindsAKeyAcknowledgedByAnyUser)
{
    TLogBO *log = TLogBO::getInstancia();
    EXPECT_FALSE(log->ExisteLog(QStringLiteral("NT2019001")));
    ASSERT_TRUE(
        log->RegistraLog(QStringLiteral("NT2019001"), QStringLiteral("X"), QString(), TLogBO::Inclusao));
    // Switching to another user still finds the key, so ExisteLog does not filter by user.
    sessao()->setUsuarioLogado(QStringLiteral("BRUNO"));
    EXPECT_TRUE(log->ExisteLog(QStringLiteral("NT2019001")));
    EXPECT_FALSE(log->ExisteLog(QStringLiteral("NT2019002")));
    // The key is a bound value: a condition in it finds nothing.
    EXPECT_FALSE(log->ExisteLog(QStringLiteral("NT2019002' OR '1' = '1")));
    EXPECT_FALSE(log->ExisteLog(QString()));
}

TEST_F(TLogBOTest, FailuresNameEachLayer)
{
    // A database without MOVLOG.
    FixtureDb semLog(FixtureDb::Options::only(QStringLiteral("CREATE TABLE OUTRA (A INTEGER);")));
    TConexao::usaConexao(&semLog.connection());

    // An empty key never asks the database.
    EXPECT_FALSE(TLogBO::getInstancia()->ExisteLog(QString()));

    const QString existe = errorOf([] { TLogBO::getInstancia()->ExisteLog(QStringLiteral("NT2019001")); });
    EXPECT_TRUE(existe.startsWith(QStringLiteral("Falha ao verificar existência de Log.\r")))
        << existe.toStdString();
    // More than the 40-odd characters of the prefix, so a reason from below follows it.
    EXPECT_GT(existe.size(), 40);

    const QString registra = errorOf([] {
        TLogBO::getInstancia()->RegistraLog(QStringLiteral("NT2019001"), QStringLiteral("X"), QString(),
                                            TLogBO::Inclusao);
    });
    // The message stacks the BO text, then the DAO text, then the driver's reason after "Motivo:
    // ".
    EXPECT_TRUE(registra.startsWith(
        QStringLiteral("Falha ao registrar Log da movimentação.\r"
                       "Ocorreu um erro ao tentar inserir os dados da TMovlogDao.\rMotivo: ")))
        << registra.toStdString();
    EXPECT_GT(registra.size(), 120);
    TConexao::usaConexao(&conn()); // before the database goes
}

} // namespace
