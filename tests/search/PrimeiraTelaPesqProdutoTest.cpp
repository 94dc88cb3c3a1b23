// The first screen of a prefix search in the free-field order (whose first key, the description, alone has
// an index) with the criterion on another column: when one product in seven matches, the matches among the
// catalogue's first names fill the screen, and the others are neither read nor sorted for it. Counted in
// the records the engine reads (MON$RECORD_STATS), seen from another attachment.

#include "FixtureDb.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "search/PesquisaProduto.h"
#include "search/SqlPesqProduto.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// 12,000 products in name order by code; each column of a criterion has seven values in turn.
const char *const Catalogo = R"SQL(
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= 12000) DO
  BEGIN
    INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, ATIVO)
      VALUES (LPAD(:I, 6, '0'), 'NOME ' || LPAD(:I, 5, '0'), 'LINHA ' || MOD(:I, 7), 'EMB ' || MOD(:I, 7),
        'REF' || :I, 'FAB' || MOD(:I, 7), 'S');
    I = I + 1;
  END
END^
SET TERM ; ^
)SQL";

class PrimeiraTelaPesqProdutoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FixtureDb::Options o;
        o.extraSql = QLatin1String(Catalogo);
        banco = new FixtureDb(o);
        outra = banco->newConnection().release();
        outra->open();
    }
    static void TearDownTestSuite()
    {
        delete outra;
        outra = nullptr;
        delete banco;
        banco = nullptr;
    }

    // The records read by the attachment so far, counted by the other one in a fresh monitoring snapshot.
    static qint64 leituras(const QVariant &anexo)
    {
        outra->startTransaction();
        db::SqlQuery q(outra);
        q.setSql(
            QStringLiteral("SELECT R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS A "
                           "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                           "WHERE A.MON$ATTACHMENT_ID = :A"));
        q.paramByName(QStringLiteral("A")).setValue(anexo);
        q.open();
        const qint64 n = q.field(0).asLargeInt();
        outra->commit();
        return n;
    }

    static inline FixtureDb *banco = nullptr;
    static inline db::Connection *outra = nullptr;
};

TEST_F(PrimeiraTelaPesqProdutoTest, APrefixOnAnotherColumnFillsTheFirstScreenFromTheFirstNames)
{
    const struct {
        int criterio;
        const char *texto;
    } casos[] = {{5, "LINHA 1"}, {6, "EMB 1"}, {2, "FAB1"}};
    db::Connection &cn = banco->connection();
    db::SqlQuery anexo(&cn);
    anexo.setSql(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    anexo.open();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        OpcoesPesqProduto o;
        o.criterio = c.criterio;
        o.ordem = 7;
        o.texto = QLatin1String(c.texto);
        o.campos = QStringLiteral("CODPROD#DESCRICAO#DESCRICAO2#");
        o.colunasProduto = PesquisaProduto::LeColunasProduto(&cn);
        o.filial = QStringLiteral("01");
        const SqlPesqProduto montado = SqlPesqProduto::Monta(o);
        db::SqlQuery q(&cn);
        q.setFetchAll(false);
        q.setPacketRecords(50);
        q.setOwnSnapshot(true);
        q.setSql(montado.sql);
        for (const db::Param &p : montado.params)
            q.paramByName(p.name()).setValue(p.value());
        q.open(); // prepared, and the system tables it needs read
        q.close();

        const qint64 antes = leituras(anexo.field(0).value());
        q.open();
        const qint64 lidas = leituras(anexo.field(0).value()) - antes;
        ASSERT_EQ(q.rowCount(), 50);
        EXPECT_EQ(q.valueAt(0, q.fieldIndex(QStringLiteral("DESCRICAO"))).toString(),
                  QStringLiteral("NOME 00001"));
        // 1,714 products match: the first screen reads the first names and their matches, not every match.
        EXPECT_LT(lidas, 1714);
    }
}

} // namespace
