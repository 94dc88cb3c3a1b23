/*
 * Exercises TParametrosBO against a fixture database. The single-row parameter tables PARAFAT,
 * PARACAD and PARAPESQ are read once and kept in the singleton until DestroyInstancia. Named
 * PARADIV rows and per-branch PARADIVEMP rows are queried again on every request. SetUp drops the
 * singleton, points TConexao at the main fixture and empties all five tables, so each test starts
 * with no cache over empty tables. The second fixture only proves which connection a read or write
 * used, and setParaDiv writes are checked by reading the stored row back with a plain query that
 * bypasses the class under test.
 */
#include "framework/TParametrosBO.h"

#include "FixtureDb.h"
#include "framework/TConexao.h"
#include "framework/TParaDivDao.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Expected value of every unset date in the entities under test, both when no row exists and when
// a row was written without a date.
const QDateTime kZero(QDate(1899, 12, 30), QTime(0, 0));

class TParametrosBOTest : public ::testing::Test
{
protected:
    // Both fixtures live for the whole suite and are never recreated, so a test that puts rows in
    // the second one must clear that table itself.
    static void SetUpTestSuite()
    {
        banco = std::make_unique<FixtureDb>();
        outro = std::make_unique<FixtureDb>();
    }
    // Drops the singleton and the connection holder before the databases they may point into are
    // destroyed.
    static void TearDownTestSuite()
    {
        TParametrosBO::DestroyInstancia();
        TConexao::resetInstancia();
        banco.reset();
        outro.reset();
    }
    void SetUp() override
    {
        // Destroying first makes the next getInstancia rebuild its cache from the emptied tables
        // instead of serving rows cached by an earlier test.
        TParametrosBO::DestroyInstancia();
        // Re-pointed before every test so that a test which switches connections cannot leak its
        // choice into the next one.
        TConexao::usaConexao(&banco->connection());
        for (const char *tabela : {"PARACAD", "PARAFAT", "PARAPESQ", "PARADIV", "PARADIVEMP"})
            executa(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
    }

    // Runs raw SQL on the main fixture, outside TParametrosBO, to arrange or change rows behind
    // its cache.
    static int executa(const QString &sql) { return banco->connection().execute(sql); }

    // The PARADIV row of that name as stored (column -> value); empty when there is none.
    static QVariantMap linhaParaDiv(const QString &nome)
    {
        db::SqlQuery q(&banco->connection());
        q.setSql(QStringLiteral("SELECT * FROM PARADIV WHERE ID_DESCRICAO = :N"));
        q.paramByName(QStringLiteral("N")).setAsString(nome);
        q.open();
        QVariantMap linha;
        // A NULL column is stored as an invalid QVariant, which lets WritingByTypeLetter assert
        // that no column was left NULL.
        if (!q.isEmpty())
            for (int i = 0; i < q.fieldCount(); ++i)
                linha.insert(q.field(i).name(), q.field(i).isNull() ? QVariant() : q.field(i).value());
        return linha;
    }

    static inline std::unique_ptr<FixtureDb> banco;
    static inline std::unique_ptr<FixtureDb> outro;
};

} // namespace

// With every single-row table empty, the getters still return entities with blank, false or kZero
// fields. Rows inserted afterwards are read by the same singleton without DestroyInstancia, so an
// empty result is not kept, while the entity handed out earlier keeps its old values.
TEST_F(TParametrosBOTest, SingleRowTableWithoutRowGivesInitialValuesAndIsReadAgain)
{
    TParametrosBO *p = TParametrosBO::getInstancia();
    // Kept to check later that the entity handed out does not change when the table does.
    const auto vazioFat = p->getParafat();
    ASSERT_TRUE(vazioFat);
    EXPECT_TRUE(vazioFat->Controlelote.isEmpty());
    EXPECT_FALSE(vazioFat->controlaLote());
    EXPECT_EQ(vazioFat->Dt_movbloqueio, kZero);
    EXPECT_TRUE(p->getParacad()->Codempresaprod.isEmpty());
    EXPECT_FALSE(p->getParapesq()->estoqueFiliais());

    executa(QStringLiteral("INSERT INTO PARAFAT (CONTROLELOTE) VALUES ('S')"));
    executa(QStringLiteral("INSERT INTO PARACAD (CODEMPRESAPROD) VALUES ('M')"));
    executa(QStringLiteral("INSERT INTO PARAPESQ (ESTOQUEFILIAIS) VALUES ('S')"));
    EXPECT_TRUE(p->getParafat()->controlaLote());
    EXPECT_EQ(p->getParacad()->Codempresaprod, QStringLiteral("M"));
    EXPECT_TRUE(p->getParapesq()->estoqueFiliais());
    EXPECT_FALSE(vazioFat->controlaLote()); // what was handed out stays as it was
}

TEST_F(TParametrosBOTest, SingleRowTablesAreKeptUntilTheCacheIsDropped)
{
    // CONTROLEGRADE gets a lower-case 's' so that it must read as off, and the timestamp must come
    // back exact to the second.
    executa(QStringLiteral("INSERT INTO PARAFAT (CONTROLELOTE, CONTROLEGRADE, PRECOPORFILIAL, LINKCHATQEL, "
                           "DT_MOVBLOQUEIO, NUMERNF, PERCVEND1) VALUES ('S', 's', 'N', 'https://chat', "
                           "'2025-04-05 06:07:08', 12, 2.5)"));
    executa(QStringLiteral("INSERT INTO PARACAD (CODEMPRESAPROD, ANOBASE, ACESSACADUSUARIOSOMENTESERVIDOR, "
                           "SENHALIB, AUDITORIACANCELAMENTO, BLOQALTCNPJCPFCLIENTE, CODMEDICOEMP) "
                           "VALUES ('E', 2025, 'S', 'segredo', 1, 2, 3.5)"));
    // EXIBEPRODBLOQDESATIVADO = -1 must read as on; the full table of switch values is in
    // SwitchRulesOfTheProductSearchParameters.
    executa(QStringLiteral("INSERT INTO PARAPESQ (CHAVE1, ESTOQUETOTALFILIAIS, EXIBEPRODBLOQDESATIVADO) "
                           "VALUES ('Código Produto', 1, -1)"));
    TParametrosBO *p = TParametrosBO::getInstancia();
    const auto fat = p->getParafat();
    EXPECT_TRUE(fat->controlaLote());
    EXPECT_FALSE(fat->controlaGrade());
    EXPECT_FALSE(fat->precoPorFilial());
    EXPECT_EQ(fat->LinkChatQEL, QStringLiteral("https://chat"));
    EXPECT_EQ(fat->Dt_movbloqueio, QDateTime(QDate(2025, 4, 5), QTime(6, 7, 8)));
    EXPECT_EQ(fat->Numernf, 12);
    EXPECT_DOUBLE_EQ(fat->Percvend1, 2.5);
    const auto cad = p->getParacad();
    EXPECT_EQ(cad->Codempresaprod, QStringLiteral("E"));
    EXPECT_EQ(cad->Anobase, 2025);
    EXPECT_EQ(cad->Acessacadusuariosomenteservidor, QStringLiteral("S")); // read under its alias
    EXPECT_EQ(cad->Senhalib, QStringLiteral("segredo"));
    // AUDITORIACANCELAMENTO = 1 reads true while BLOQALTCNPJCPFCLIENTE = 2 reads false.
    EXPECT_TRUE(cad->AuditoriaCancelamento);
    EXPECT_FALSE(cad->BloqueiaAlteracaoCNPJCPFCliente);
    EXPECT_DOUBLE_EQ(cad->Codmedicoemp, 3.5);
    const auto pesq = p->getParapesq();
    EXPECT_EQ(pesq->Chave1, QStringLiteral("Código Produto"));
    EXPECT_TRUE(pesq->estoqueTotalFiliais());
    EXPECT_TRUE(pesq->exibeProdBloqDesativado());

    // Changes made behind the cache; neither update is visible until the singleton is destroyed.
    executa(QStringLiteral("UPDATE PARAFAT SET CONTROLELOTE = 'N'"));
    executa(QStringLiteral("UPDATE PARACAD SET CODEMPRESAPROD = 'S'"));
    EXPECT_EQ(p->getParafat(), fat); // the same entity, served from memory
    EXPECT_EQ(TParametrosBO::getInstancia()->getParacad()->Codempresaprod, QStringLiteral("E"));

    // After destruction the next getInstancia reloads both tables and sees 'N' and 'S'.
    TParametrosBO::DestroyInstancia();
    TParametrosBO::DestroyInstancia(); // twice is harmless
    EXPECT_FALSE(TParametrosBO::getInstancia()->getParafat()->controlaLote());
    EXPECT_EQ(TParametrosBO::getInstancia()->getParacad()->Codempresaprod, QStringLiteral("S"));
    EXPECT_TRUE(fat->controlaLote()); // still valid for its holder
}

// Raw column values as SQL literals, with the switch results they must give. ESTOQUEFILIAIS is on
// only for upper-case 'S'. ESTOQUETOTALFILIAIS is on only for 1. EXIBEPRODBLOQDESATIVADO is on for
// 1, 2 and -1 and off for 0 and NULL, so the row {"'N'", "0", "2"} gives false, false, true.
TEST_F(TParametrosBOTest, SwitchRulesOfTheProductSearchParameters)
{
    const struct {
        const char *estoqueFiliais;
        const char *totalFiliais;
        const char *bloqDesativado;
        bool filiais, total, bloq;
    } casos[] = {
        {"'S'", "1", "1", true, true, true},           {"'s'", "2", "0", false, false, false},
        {"'N'", "0", "2", false, false, true},         {"''", "-1", "-1", false, false, true},
        {"NULL", "NULL", "NULL", false, false, false},
    };
    for (const auto &c : casos) {
        executa(QStringLiteral("DELETE FROM PARAPESQ"));
        executa(QStringLiteral(
                    "INSERT INTO PARAPESQ (ESTOQUEFILIAIS, ESTOQUETOTALFILIAIS, EXIBEPRODBLOQDESATIVADO) "
                    "VALUES (%1, %2, %3)")
                    .arg(QLatin1String(c.estoqueFiliais), QLatin1String(c.totalFiliais),
                         QLatin1String(c.bloqDesativado)));
        // Destroyed after each insert so that the PARAPESQ row cached for the previous case is not
        // reused.
        TParametrosBO::DestroyInstancia();
        const auto pesq = TParametrosBO::getInstancia()->getParapesq();
        EXPECT_EQ(pesq->estoqueFiliais(), c.filiais) << c.estoqueFiliais;
        EXPECT_EQ(pesq->estoqueTotalFiliais(), c.total) << c.totalFiliais;
        EXPECT_EQ(pesq->exibeProdBloqDesativado(), c.bloq) << c.bloqDesativado;
    }
}

// The same value goes into all three billing switches. Only upper-case 'S' turns them on; lower
// case, 'N', empty text and NULL all read off.
TEST_F(TParametrosBOTest, SwitchRulesOfTheBillingParameters)
{
    const struct {
        const char *valor;
        bool ligado;
    } casos[] = {{"'S'", true}, {"'s'", false}, {"'N'", false}, {"''", false}, {"NULL", false}};
    for (const auto &c : casos) {
        executa(QStringLiteral("DELETE FROM PARAFAT"));
        executa(QStringLiteral(
                    "INSERT INTO PARAFAT (CONTROLELOTE, CONTROLEGRADE, PRECOPORFILIAL) VALUES (%1, %1, %1)")
                    .arg(QLatin1String(c.valor)));
        TParametrosBO::DestroyInstancia();
        const auto fat = TParametrosBO::getInstancia()->getParafat();
        EXPECT_EQ(fat->controlaLote(), c.ligado) << c.valor;
        EXPECT_EQ(fat->controlaGrade(), c.ligado) << c.valor;
        EXPECT_EQ(fat->precoPorFilial(), c.ligado) << c.valor;
    }
}

// PARADIV rows are not cached. After an UPDATE the same singleton returns the new value without
// DestroyInstancia, and an unknown name yields an empty entity with zero values and kZero rather
// than a null pointer.
TEST_F(TParametrosBOTest, NamedParametersAreReadAnewAtEachRequest)
{
    executa(QStringLiteral("INSERT INTO PARADIV (ID_DESCRICAO, TIPO, CAMPOINTEGER, CAMPOSTRING, CAMPODATE, "
                           "CAMPOFLOAT, CAMPOCHAR, CAMPOBLOB) VALUES ('ATUALIZANDO_BD', 'I', 1, 'PC-01', "
                           "'2020-06-01 00:00:00', 1.25, 'C', 'blob ç')"));
    TParametrosBO *p = TParametrosBO::getInstancia();
    const auto primeiro = p->getParaDiv(QStringLiteral("ATUALIZANDO_BD"));
    EXPECT_EQ(primeiro->Id_Descricao(), QStringLiteral("ATUALIZANDO_BD"));
    EXPECT_EQ(primeiro->Tipo(), QStringLiteral("I"));
    EXPECT_EQ(primeiro->CampoInteger(), 1);
    EXPECT_EQ(primeiro->CampoString(), QStringLiteral("PC-01"));
    EXPECT_EQ(primeiro->CampoDate(), QDateTime(QDate(2020, 6, 1), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(primeiro->CampoFloat(), 1.25);
    EXPECT_EQ(primeiro->CampoChar(), QStringLiteral("C"));
    EXPECT_EQ(primeiro->CampoBlob(), QStringLiteral("blob ç"));

    executa(QStringLiteral("UPDATE PARADIV SET CAMPOINTEGER = 0 WHERE ID_DESCRICAO = 'ATUALIZANDO_BD'"));
    // Read again through the same singleton, with no DestroyInstancia in between.
    EXPECT_EQ(p->getParaDiv(QStringLiteral("ATUALIZANDO_BD"))->CampoInteger(), 0);
    EXPECT_EQ(primeiro->CampoInteger(), 1); // the first answer stays valid for its holder

    const auto ausente = p->getParaDiv(QStringLiteral("NAO_EXISTE"));
    ASSERT_TRUE(ausente);
    EXPECT_TRUE(ausente->Id_Descricao().isEmpty());
    EXPECT_TRUE(ausente->CampoString().isEmpty());
    EXPECT_EQ(ausente->CampoInteger(), 0);
    EXPECT_EQ(ausente->CampoFloat(), 0.0);
    EXPECT_EQ(ausente->CampoDate(), kZero);
}

// The lookup matches the stored text as given, while the entity reports its name in upper case.
// Searching 'minusculo' finds the lower-case row yet returns 'MINUSCULO', and searching
// 'MINUSCULO' finds nothing.
TEST_F(TParametrosBOTest, NamedParameterNameComesBackInUpperCase)
{
    executa(QStringLiteral("INSERT INTO PARADIV (ID_DESCRICAO, CAMPOSTRING) VALUES ('minusculo', 'x')"));
    const auto p = TParametrosBO::getInstancia()->getParaDiv(QStringLiteral("minusculo"));
    EXPECT_EQ(p->Id_Descricao(), QStringLiteral("MINUSCULO"));
    EXPECT_EQ(p->CampoString(), QStringLiteral("x"));
    EXPECT_TRUE(
        TParametrosBO::getInstancia()->getParaDiv(QStringLiteral("MINUSCULO"))->CampoString().isEmpty());
}

// A PARADIVEMP lookup needs both the branch code and the name to match. The second row's name
// exists only under branch '02', so asking for it under '01' returns an empty entity whose date is
// kZero.
TEST_F(TParametrosBOTest, BranchParametersNeedCodeAndName)
{
    executa(
        QStringLiteral("INSERT INTO PARADIVEMP (ID_CODEMPRESA, ID_DESCRICAO, TIPO, CAMPODATE, CAMPOINTEGER) "
                       "VALUES ('01', 'DATA_NT_2020.006_1.0', 'D', '2021-04-01 00:00:00', 5)"));
    executa(QStringLiteral("INSERT INTO PARADIVEMP (ID_CODEMPRESA, ID_DESCRICAO, TIPO, CAMPODATE) "
                           "VALUES ('02', 'DATA_NT_2020.006_1.0_NFCE', 'D', '2022-05-01 00:00:00')"));
    TParametrosBO *p = TParametrosBO::getInstancia();
    const auto nfe = p->getParaDivEmp(QStringLiteral("01"), QStringLiteral("DATA_NT_2020.006_1.0"));
    EXPECT_EQ(nfe->Id_CodEmpresa, QStringLiteral("01"));
    EXPECT_EQ(nfe->Id_Descricao, QStringLiteral("DATA_NT_2020.006_1.0"));
    EXPECT_EQ(nfe->Tipo, QStringLiteral("D"));
    EXPECT_EQ(nfe->CampoDate, QDateTime(QDate(2021, 4, 1), QTime(0, 0)));
    EXPECT_EQ(nfe->CampoInteger, 5);
    const auto outraFilial =
        p->getParaDivEmp(QStringLiteral("01"), QStringLiteral("DATA_NT_2020.006_1.0_NFCE"));
    EXPECT_TRUE(outraFilial->Id_Descricao.isEmpty());
    EXPECT_EQ(outraFilial->CampoDate, kZero);
    EXPECT_EQ(nfe->CampoInteger, 5); // still valid after the next request
}

TEST_F(TParametrosBOTest, WritingByTypeLetter)
{
    const struct {
        const char *tipo;
        QVariant valor;
        const char *tipoGravado;
        const char *coluna;
        QVariant esperado;
    } casos[] = {
        {"S", QStringLiteral("máquina 1"), "S", "CAMPOSTRING", QStringLiteral("MÁQUINA 1")},
        {"s", QStringLiteral("abc"), "S", "CAMPOSTRING", QStringLiteral("ABC")},
        {"C", QStringLiteral("x"), "C", "CAMPOCHAR", QStringLiteral("X")},
        {"B", QStringLiteral("texto longo"), "B", "CAMPOBLOB", QStringLiteral("TEXTO LONGO")},
        {"D", QStringLiteral("15/03/2025"), "D", "CAMPODATE", QDateTime(QDate(2025, 3, 15), QTime(0, 0))},
        {"d", QStringLiteral("15/03/2025 10:20:30"), "D", "CAMPODATE",
         QDateTime(QDate(2025, 3, 15), QTime(10, 20, 30))},
        {"D", QDate(2024, 2, 29), "D", "CAMPODATE", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"F", QStringLiteral("1,5"), "F", "CAMPOFLOAT", 1.5},
        {"F", 2.25, "F", "CAMPOFLOAT", 2.25},
        {"I", QStringLiteral("42"), "I", "CAMPOINTEGER", 42},
        {"I", 0, "I", "CAMPOINTEGER", 0},
    };
    // Every value column, all of which are checked in each case.
    const QStringList valores = {QStringLiteral("CAMPOSTRING"),  QStringLiteral("CAMPOCHAR"),
                                 QStringLiteral("CAMPOBLOB"),    QStringLiteral("CAMPODATE"),
                                 QStringLiteral("CAMPOINTEGER"), QStringLiteral("CAMPOFLOAT")};
    // What the columns a case does not target must hold: blank, zero or kZero, but never NULL.
    const QVariantMap vazios = {
        {QStringLiteral("CAMPOSTRING"), QString()}, {QStringLiteral("CAMPOCHAR"), QString()},
        {QStringLiteral("CAMPOBLOB"), QString()},   {QStringLiteral("CAMPODATE"), kZero},
        {QStringLiteral("CAMPOINTEGER"), 0},        {QStringLiteral("CAMPOFLOAT"), 0.0}};
    for (const auto &c : casos) {
        // Emptied per case so that the row read back is the one just written.
        executa(QStringLiteral("DELETE FROM PARADIV"));
        TParametrosBO::getInstancia()->setParaDiv(QStringLiteral("nome_teste"), QString::fromLatin1(c.tipo),
                                                  c.valor);
        const QVariantMap linha = linhaParaDiv(QStringLiteral("NOME_TESTE"));
        ASSERT_FALSE(linha.isEmpty()) << c.tipo << " " << c.valor.toString().toStdString();
        EXPECT_EQ(linha.value(QStringLiteral("TIPO")).toString(), QLatin1String(c.tipoGravado));
        for (const QString &coluna : valores) {
            const QVariant esperado = coluna == QLatin1String(c.coluna) ? c.esperado : vazios.value(coluna);
            const QVariant lido = linha.value(coluna);
            EXPECT_FALSE(lido.isNull()) << coluna.toStdString() << " is written, never NULL";
            // The comparison is chosen by the expected value's type. The remaining cases are
            // numeric and compared as doubles, so the int 42 matches the stored integer.
            if (esperado.typeId() == QMetaType::QString)
                EXPECT_EQ(lido.toString(), esperado.toString()) << c.tipo << " " << coluna.toStdString();
            else if (esperado.typeId() == QMetaType::QDateTime)
                EXPECT_EQ(lido.toDateTime(), esperado.toDateTime()) << c.tipo << " " << coluna.toStdString();
            else
                EXPECT_DOUBLE_EQ(lido.toDouble(), esperado.toDouble())
                    << c.tipo << " " << coluna.toStdString();
        }
    }
}

// An unrecognised letter still inserts a row holding the name and the upper-cased letter, but the
// value reaches no column: '123' lands in neither CAMPOSTRING nor CAMPOINTEGER.
TEST_F(TParametrosBOTest, WritingWithAnUnknownLetterStoresNameAndTypeOnly)
{
    TParametrosBO::getInstancia()->setParaDiv(QStringLiteral("OUTRO"), QStringLiteral("x"),
                                              QStringLiteral("123"));
    const QVariantMap linha = linhaParaDiv(QStringLiteral("OUTRO"));
    EXPECT_EQ(linha.value(QStringLiteral("TIPO")).toString(), QStringLiteral("X"));
    EXPECT_EQ(linha.value(QStringLiteral("CAMPOSTRING")).toString(), QString());
    EXPECT_EQ(linha.value(QStringLiteral("CAMPOINTEGER")).toInt(), 0);
}

// setParaDiv rewrites every column of the named row. Writing I = 0 to ATUALIZANDO_BD also blanks
// its CAMPOSTRING 'PC-01', while the other row keeps its own 'PC-01'.
TEST_F(TParametrosBOTest, WritingReplacesTheWholeRowOfThatNameOnly)
{
    executa(QStringLiteral("INSERT INTO PARADIV (ID_DESCRICAO, TIPO, CAMPOINTEGER, CAMPOSTRING) "
                           "VALUES ('ATUALIZANDO_BD', 'I', 1, 'PC-01')"));
    executa(QStringLiteral(
        "INSERT INTO PARADIV (ID_DESCRICAO, TIPO, CAMPOSTRING) VALUES ('MAQUINA_ATLZ_BD', 'S', 'PC-01')"));
    TParametrosBO::getInstancia()->setParaDiv(QStringLiteral("ATUALIZANDO_BD"), QStringLiteral("I"), 0);
    const auto lido = TParametrosBO::getInstancia()->getParaDiv(QStringLiteral("ATUALIZANDO_BD"));
    EXPECT_EQ(lido->CampoInteger(), 0);
    EXPECT_TRUE(lido->CampoString().isEmpty());
    EXPECT_EQ(TParametrosBO::getInstancia()->getParaDiv(QStringLiteral("MAQUINA_ATLZ_BD"))->CampoString(),
              QStringLiteral("PC-01"));
}

// Each bad value must throw rtl::Exception and leave the existing row, with CAMPOINTEGER 7,
// untouched. The cases are an impossible date, text that is not a date, hour 25, a dot decimal
// where a comma is expected, an empty float, and text that is not an integer, including '1,5'.
TEST_F(TParametrosBOTest, ValueThatDoesNotConvertWritesNothing)
{
    executa(QStringLiteral("INSERT INTO PARADIV (ID_DESCRICAO, TIPO, CAMPOINTEGER) VALUES ('P', 'I', 7)"));
    const struct {
        const char *tipo;
        const char *valor;
    } casos[] = {{"D", "31/02/2025"}, {"D", "amanhã"}, {"D", "15/03/2025 25:00"}, {"F", "1.5"}, {"F", ""},
                 {"I", "abc"},        {"I", "1,5"}};
    for (const auto &c : casos) {
        EXPECT_THROW(TParametrosBO::getInstancia()->setParaDiv(
                         QStringLiteral("P"), QString::fromLatin1(c.tipo), QString::fromUtf8(c.valor)),
                     rtl::Exception)
            << c.tipo << " " << c.valor;
        EXPECT_EQ(linhaParaDiv(QStringLiteral("P")).value(QStringLiteral("CAMPOINTEGER")).toInt(), 7);
    }
}

// Writes through TParaDivDao directly. A TIPO too long for its column makes the database reject
// the insert; the message must start with the DAO's own prefix, and no row may be left behind.
TEST_F(TParametrosBOTest, DatabaseFailureOfAWriteHasItsOwnText)
{
    try {
        // TIPO holds one character.
        TParaDiv p;
        p.setId_Descricao(QStringLiteral("LONGO"));
        p.setTipo(QStringLiteral("XYZ"));
        TParaDivDao(&banco->connection()).Grava(p);
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(
            "Ocorreu um erro ao tentar inserir ou atualizar os dados da TParaDivDao.\rMotivo: ")))
            << e.what();
    }
    EXPECT_TRUE(linhaParaDiv(QStringLiteral("LONGO")).isEmpty());
}

// An entity never given a date is stored with kZero in CAMPODATE, and Carrega reads it back as
// kZero. setId_Descricao upper-cases the name before it is stored.
TEST_F(TParametrosBOTest, GravaOfAnEntityWithoutDateStoresDayZero)
{
    TParaDiv p;
    p.setId_Descricao(QStringLiteral("sem_data"));
    EXPECT_EQ(p.Id_Descricao(), QStringLiteral("SEM_DATA"));
    EXPECT_TRUE(TParaDivDao(&banco->connection()).Grava(p));
    EXPECT_EQ(linhaParaDiv(QStringLiteral("SEM_DATA")).value(QStringLiteral("CAMPODATE")).toDateTime(),
              kZero);
    EXPECT_EQ(TParaDivDao(&banco->connection()).Carrega(QStringLiteral("SEM_DATA"))->CampoDate(), kZero);
}

// The same name holds a different value in each fixture, so every read shows which database
// answered. getInstancia with a connection reads from that connection, and a later getInstancia
// without one reads from the main fixture again.
TEST_F(TParametrosBOTest, EveryGetInstanciaSetsTheConnection)
{
    // SetUp does not clear the second fixture, so its PARADIV is emptied here.
    outro->connection().execute(QStringLiteral("DELETE FROM PARADIV"));
    outro->connection().execute(
        QStringLiteral("INSERT INTO PARADIV (ID_DESCRICAO, CAMPOSTRING) VALUES ('ONDE', 'outro')"));
    executa(QStringLiteral("INSERT INTO PARADIV (ID_DESCRICAO, CAMPOSTRING) VALUES ('ONDE', 'singleton')"));

    EXPECT_EQ(
        TParametrosBO::getInstancia(&outro->connection())->getParaDiv(QStringLiteral("ONDE"))->CampoString(),
        QStringLiteral("outro"));
    EXPECT_EQ(TParametrosBO::getInstancia()->getParaDiv(QStringLiteral("ONDE"))->CampoString(),
              QStringLiteral("singleton"));

    // A separate instance reads on its own connection and leaves the shared one alone.
    std::unique_ptr<TParametrosBO> nova = TParametrosBO::NovaInstancia(&outro->connection());
    EXPECT_NE(nova.get(), TParametrosBO::getInstancia());
    EXPECT_EQ(nova->getParaDiv(QStringLiteral("ONDE"))->CampoString(), QStringLiteral("outro"));
    // setParaDiv writes on the connection it is given, else on the singleton's.
    TParametrosBO::getInstancia()->setParaDiv(QStringLiteral("ONDE"), QStringLiteral("S"),
                                              QStringLiteral("novo"), &outro->connection());
    EXPECT_EQ(nova->getParaDiv(QStringLiteral("ONDE"))->CampoString(), QStringLiteral("NOVO"));
    EXPECT_EQ(TParametrosBO::getInstancia()->getParaDiv(QStringLiteral("ONDE"))->CampoString(),
              QStringLiteral("singleton"));
}

// The main connection is closed first, and the first getInstancia must reopen it.
TEST_F(TParametrosBOTest, FirstUseOpensTheSingletonsConnection)
{
    banco->connection().close();
    ASSERT_FALSE(banco->connection().isConnected());
    TParametrosBO::getInstancia();
    EXPECT_TRUE(banco->connection().isConnected());
}
