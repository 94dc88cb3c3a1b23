/*
 * Checks that report text objects and a master-data band read fields from data-layer queries over
 * a fixture database. The fixture adds product and nutrient rows through extra SQL. query() opens
 * a SqlQuery owned by the caller's QObject, optionally fetching rows in packets. The test prints
 * one page and compares its texts, then checks that the packet-fetched query is back on its
 * earlier record. Finally it expects a missing field to raise a ReportError that names the text
 * object.
 */
#include "ReportTestSupport.h"

#include "FixtureDb.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportError.h"

#include <gtest/gtest.h>

using namespace report;

namespace
{

// Label data in a real embedded database, read through the data layer's queries.
class DataSetSourceTest : public FixtureDbSuite<DataSetSourceTest>
{
public:
    static FixtureDb::Options options()
    {
        FixtureDb::Options options;
        // Product 000001 gets a label with a CR LF in its ingredients and a dotted date, plus
        // three nutrients inserted out of their ID order; the 000002 nutrient must not print.
        options.extraSql = QStringLiteral(R"(
INSERT INTO PRODCORVELIN (CODPROD, MODELOROTULO, NOMEPRODUTO, PESOVOLUMEVALOR, INGREDIENTES, VALIDADE, LOTE)
  VALUES ('000001', 0, 'Doce de Leite', 1.5, 'Leite' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Açúcar',
          '07.03.2025', 'L01');
INSERT INTO PRODNUTRIENTES VALUES ('000001', 'Proteínas', '1,4 g', 3, '2');
INSERT INTO PRODNUTRIENTES VALUES ('000001', 'Valor energético', '64 kcal', 1, '3');
INSERT INTO PRODNUTRIENTES VALUES ('000001', 'Carboidratos', '11 g', 2, '4');
INSERT INTO PRODNUTRIENTES VALUES ('000002', 'Sódio', '5 mg', 1, '0');
)");
        return options;
    }

protected:
    static db::SqlQuery *query(const QString &sql, QObject *parent, int packet = 0)
    {
        auto *q = new db::SqlQuery(&conn(), parent);
        q->setSql(sql);
        // With a packet size, rows arrive in packets of that size as the cursor moves, so rowCount
        // counts only the rows read so far.
        if (packet > 0) { // read on demand
            q->setFetchAll(false);
            q->setPacketRecords(packet);
        }
        q->open();
        return q;
    }
};

TEST_F(DataSetSourceTest, BandsAndFreeTextsReadTheDataLayersDatasets)
{
    QObject owner;
    db::SqlQuery *rotulos = query("select * from PRODCORVELIN where CODPROD = '000001'", &owner);
    db::SqlQuery *nutrientes =
        query("select * from PRODNUTRIENTES where CODPROD = '000001' order by ID_PRODNUTRIENTES", &owner, 2);
    db::SqlQuery *fornecedor = query("select * from PRODCORVELIN where CODPROD = 'NADA'", &owner);
    // Moving to the second record leaves the third row unread; the band must still print all three
    // and then return here.
    nutrientes->next();
    ASSERT_EQ(nutrientes->rowCount(), 2) << "two of three rows read so far";

    Report report;
    report.loadFromXml(R"(<report version="1"><page width="100" height="100">
<text name="Nome" x="0" y="0" w="90" h="5">[FRDBRotulos."nomeproduto"] [FRDBRotulos."PESOVOLUMEVALOR"] kg</text>
<text name="Ingr" x="0" y="5" w="90" h="10">[FRDBRotulos."INGREDIENTES"]</text>
<text name="Val" x="0" y="15" w="90" h="5">Validade: [FRDBRotulos."VALIDADE"] Lote: [Trim(FRDBRotulos."LOTE")]|</text>
<text name="Forn" x="0" y="20" w="90" h="5">[FRDBCadFabr."NOMEPRODUTO"]|[FRDBCadFabr."VALIDADE"]</text>
<bands top="30"><masterdata dataset="FRDBNutrientes" height="5">
<text x="0" y="0" w="40" h="5">[FRDBNutrientes."ID_PRODNUTRIENTES"] [FRDBNutrientes."DESCRICAO"] [FRDBNutrientes."QUANTIDADE"]</text>
</masterdata></bands></page></report>)");
    report.setDataSet("FRDBRotulos", rotulos);
    report.setDataSet("FRDBNutrientes", nutrientes);
    report.setDataSet("FRDBCadFabr", fornecedor);

    const PreparedReport &p = report.prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    // Lower-case field names still match, 1.5 prints as 1,5, CR LF becomes a newline, the dotted
    // date becomes dd/mm/yyyy, the empty query's fields print as nothing, and the nutrients follow
    // the query's ID order.
    EXPECT_EQ(p.pages[0].texts(),
              QStringList({"Doce de Leite 1,5 kg", "Leite\nAçúcar", "Validade: 07/03/2025 Lote: L01|", "|",
                           "1 Valor energético 64 kcal", "2 Carboidratos 11 g", "3 Proteínas 1,4 g"}));
    EXPECT_EQ(nutrientes->recNo(), 2); // back where it was

    // A field the dataset lacks is an error naming the object.
    report.page().addText("Erro", {0, 90, 10, 5}, "[FRDBNutrientes.\"NAOEXISTE\"]");
    try {
        report.prepare();
        FAIL();
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().contains("\"Erro\"")) << e.what();
    }
}

} // namespace
