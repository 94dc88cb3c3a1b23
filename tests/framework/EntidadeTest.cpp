/*
 * Checks the column-table loader. A table of entidade::Coluna entries maps each result column name
 * to a member of a plain struct, and entidade::carrega fills that struct from a db::DataSet row.
 * The first tests build a one-row in-memory DataSet with Resultado, which can leave one column
 * out. They read it into Amostra through carrega and cover each member kind, NULLs, switch values,
 * and optional versus required columns. A count test pins the size of the real column tables. The
 * ColunasAusentes fixture then runs the business objects against databases with columns dropped.
 */
#include "framework/Entidade.h"

#include "FixtureDb.h"
#include "framework/TCadusua.h"
#include "framework/TConexao.h"
#include "framework/TFiliais.h"
#include "framework/TFilialBO.h"
#include "framework/TParacad.h"
#include "framework/TParafat.h"
#include "framework/TParametrosBO.h"
#include "framework/TParapesq.h"
#include "framework/TUsuarioBO.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{

// One member per kind the loader reads. The initializers are what a skipped column leaves behind:
// Opcional starts at 7, so a test can tell a kept value (7) from a NULL read (0). Data starts at
// entidade::dataZero(), which NullsGiveInitialValues expects to equal 1899-12-30 00:00.
struct Amostra {
    QString Texto;
    QString Aparado;
    qint32 Inteiro = 0;
    double Real = 0;
    QDateTime Data = entidade::dataZero();
    bool Logico = false;
    qint32 Opcional = 7;
};

// clang-format off
const entidade::Coluna<Amostra> kAmostra[] = {
    {"TEXTO", &Amostra::Texto},
    {"Aparado", &Amostra::Aparado, entidade::Aparada},
    {"INTEIRO", &Amostra::Inteiro},
    {"REAL", &Amostra::Real},
    {"DATA", &Amostra::Data},
    {"LOGICO", &Amostra::Logico},
    {"OPCIONAL", &Amostra::Opcional, entidade::Opcional},
};
// clang-format on

// An in-memory result with one row; `semColuna` leaves that column out, `valores` fills the row.
struct Resultado {
    // Holds a single posted row, built entirely in the constructor.
    db::DataSet dados;

    // semColuna is compared exactly against the upper-case names below, so "OPCIONAL" drops that
    // field and an empty QString drops none. valores runs between append and post, so any field it
    // does not set stays NULL, which NullsGiveInitialValues relies on.
    Resultado(const QString &semColuna, const std::function<void(db::DataSet &)> &valores)
    {
        // The names here are upper-case, while kAmostra says "Aparado" and ReadsEachKindByName
        // writes through "texto". The loads work only because lookups by name ignore case.
        const std::pair<const char *, db::FieldType> campos[] = {
            {"TEXTO", db::FieldType::String},     {"APARADO", db::FieldType::String},
            {"INTEIRO", db::FieldType::Integer},  {"REAL", db::FieldType::Float},
            {"DATA", db::FieldType::DateTime},    {"LOGICO", db::FieldType::Integer},
            {"OPCIONAL", db::FieldType::Integer},
        };
        // String fields get size 20 and the others 0; the longest test value, "  MESTRE  ", has 10
        // characters.
        for (const auto &[nome, tipo] : campos)
            if (semColuna != QLatin1String(nome))
                dados.addFieldDef(QString::fromLatin1(nome), tipo, tipo == db::FieldType::String ? 20 : 0);
        // All field definitions must be added before createDataSet, and the row can only be
        // appended after it.
        dados.createDataSet();
        dados.append();
        valores(dados);
        dados.post();
    }
};

// Starts from the member initializers, so a column the loader skips leaves the initial value in
// the returned copy.
Amostra carrega(const db::DataSet &dados)
{
    Amostra a;
    entidade::carrega(a, dados, std::span<const entidade::Coluna<Amostra>>(kAmostra));
    return a;
}

} // namespace

// Plain text comes back as stored, blanks and accents included. The Aparada column is trimmed ("
// MESTRE  " gives "MESTRE"). LOGICO is an integer column read into a bool.
TEST(Entidade, ReadsEachKindByName)
{
    Resultado r({}, [](db::DataSet &d) {
        d.fieldByName("texto").setAsString(QStringLiteral(" Açúcar "));
        d.fieldByName("APARADO").setAsString(QStringLiteral("  MESTRE  "));
        d.fieldByName("INTEIRO").setAsInteger(-42);
        d.fieldByName("REAL").setAsFloat(12.5);
        d.fieldByName("DATA").setAsDateTime(QDateTime(QDate(2025, 3, 1), QTime(8, 30)));
        d.fieldByName("LOGICO").setAsInteger(1);
        d.fieldByName("OPCIONAL").setAsInteger(3);
    });
    const Amostra a = carrega(r.dados);
    EXPECT_EQ(a.Texto, QStringLiteral(" Açúcar ")); // as stored
    EXPECT_EQ(a.Aparado, QStringLiteral("MESTRE"));
    EXPECT_EQ(a.Inteiro, -42);
    EXPECT_DOUBLE_EQ(a.Real, 12.5);
    EXPECT_EQ(a.Data, QDateTime(QDate(2025, 3, 1), QTime(8, 30)));
    EXPECT_TRUE(a.Logico);
    EXPECT_EQ(a.Opcional, 3);
}

// With every field NULL, each member gets its type's empty value rather than its initializer.
// Opcional exists in the row, so it reads 0 instead of keeping 7.
TEST(Entidade, NullsGiveInitialValues)
{
    Resultado r({}, [](db::DataSet &) {});
    const Amostra a = carrega(r.dados);
    EXPECT_TRUE(a.Texto.isEmpty());
    EXPECT_TRUE(a.Aparado.isEmpty());
    EXPECT_EQ(a.Inteiro, 0);
    EXPECT_EQ(a.Real, 0.0);
    EXPECT_EQ(a.Data, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_FALSE(a.Logico);
    EXPECT_EQ(a.Opcional, 0); // present but NULL: 0, not the initial 7
}

// Only the integer 1 switches the bool on; 2, 0, -1 and NULL all give false.
TEST(Entidade, IntegerSwitchIsOnOnlyForOne)
{
    const struct {
        QVariant valor;
        bool ligado;
    } casos[] = {{1, true}, {2, false}, {0, false}, {-1, false}, {QVariant(), false}};
    for (const auto &c : casos) {
        // c is captured by reference, which is fine because the lambda runs inside the Resultado
        // constructor, before the loop moves on.
        Resultado r({}, [&](db::DataSet &d) { d.fieldByName("LOGICO").setValue(c.valor); });
        EXPECT_EQ(carrega(r.dados).Logico, c.ligado) << c.valor.toString().toStdString();
    }
}

// The text form turns on only for exactly "S". Lower case, padding, longer words, an empty string
// and a null QString are all off.
TEST(Entidade, TextSwitchIsOnOnlyForCapitalS)
{
    for (const char *v : {"s", "N", "", " S", "SIM"})
        EXPECT_FALSE(entidade::ligado(QString::fromLatin1(v))) << v;
    EXPECT_FALSE(entidade::ligado(QString()));
    EXPECT_TRUE(entidade::ligado(QStringLiteral("S")));
}

// OPCIONAL is absent from the DataSet, so the loader skips it and Opcional keeps 7, while the
// remaining columns still load (INTEIRO becomes 5).
TEST(Entidade, OptionalColumnMissingKeepsInitialValue)
{
    Resultado r(QStringLiteral("OPCIONAL"), [](db::DataSet &d) { d.fieldByName("INTEIRO").setAsInteger(5); });
    const Amostra a = carrega(r.dados);
    EXPECT_EQ(a.Opcional, 7);
    EXPECT_EQ(a.Inteiro, 5);
}

// A missing required column (DATA) makes carrega throw rtl::Exception whose message names the
// column in any case; FAIL() is reached only if no exception comes.
TEST(Entidade, RequiredColumnMissingFailsNamingIt)
{
    Resultado r(QStringLiteral("DATA"), [](db::DataSet &) {});
    try {
        carrega(r.dados);
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("DATA"), Qt::CaseInsensitive)) << e.what();
    }
}

// The column tables against the tables' descriptions: how many columns each load reads, how
// many of them only when present, and that no member is filled from two columns.
TEST(Entidade, ColumnTablesCoverEveryLoadedColumn)
{
    // Returns the table's size and writes through the pointers the number of optional entries and
    // of pairs i < j that point at the same member. n entries give n(n-1)/2 comparisons, e.g. 249
    // give 30876.
    auto conta = [](auto colunas, int *opcionais, int *membrosRepetidos) {
        *opcionais =
            int(std::count_if(colunas.begin(), colunas.end(), [](const auto &c) { return c.opcional(); }));
        *membrosRepetidos = 0;
        for (size_t i = 0; i < colunas.size(); ++i)
            for (size_t j = i + 1; j < colunas.size(); ++j)
                if (colunas[i].membro == colunas[j].membro)
                    ++*membrosRepetidos;
        return int(colunas.size());
    };
    // These numbers pin each table, so adding a column or changing whether it is optional means
    // updating them. Each optional count equals the number of columns kSemOpcionais drops from
    // that table: 16, 5, 3, none for PARAPESQ, and 5.
    int opc = 0, rep = 0;
    EXPECT_EQ(conta(TCadusua::colunas(), &opc, &rep), 66);
    EXPECT_EQ(opc, 16);
    EXPECT_EQ(rep, 0);
    EXPECT_EQ(conta(TParacad::colunas(), &opc, &rep), 141);
    EXPECT_EQ(opc, 5);
    EXPECT_EQ(rep, 0);
    EXPECT_EQ(conta(TParafat::colunas(), &opc, &rep), 249);
    EXPECT_EQ(opc, 3);
    EXPECT_EQ(rep, 0);
    EXPECT_EQ(conta(TParapesq::colunas(), &opc, &rep), 33);
    EXPECT_EQ(opc, 0);
    EXPECT_EQ(rep, 0);
    EXPECT_EQ(conta(TFiliais::colunas(), &opc, &rep), 78);
    EXPECT_EQ(opc, 5);
    EXPECT_EQ(rep, 0);
}

// ---------------------------------------------------------------------------------------------
// Columns read only when present, and required columns missing, on real tables.

namespace
{

// One row for each table the loads read, using only columns that neither ALTER script drops.
// Filial "01" refers to state SP and city C, so getFilial can fill f->UF from the ESTADOS row.
const char *const kLinhas = R"(
INSERT INTO CADUSUA (USUARIO, NOME) VALUES ('U', 'Usuário');
INSERT INTO ESTADOS (ESTADO, ALIQICM) VALUES ('SP', 18);
INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('C', 'Campinas');
INSERT INTO FILIAIS (CODEMPRESA, ESTADO, CODCIDADE, NOMEEMPRESA) VALUES ('01', 'SP', 'C', 'Matriz');
INSERT INTO PARACAD (CODEMPRESAPROD) VALUES ('S');
INSERT INTO PARAFAT (CONTROLELOTE) VALUES ('S');
INSERT INTO PARAPESQ (ESTOQUEFILIAIS) VALUES ('S');
)";

// Every column that a load reads only when present.
const char *const kSemOpcionais = R"(
ALTER TABLE CADUSUA DROP HABILITAPRECODECUSTOORDPROD, DROP CANCELAFATURAMENTOAPOSPRAZO, DROP IDUSUARIOJAVA,
  DROP PERMISSAOLISTACLIENTES, DROP NIVELPERMISSAOPESQUISA, DROP PERCMAXDESCCHECKOUT, DROP EXCLUIRITEMDAV,
  DROP FATURARDAV, DROP GRAVARDAV, DROP PESQCLIENTECPFCNPJ, DROP ALTERAPRECOCUSTOVENDAMANUAL,
  DROP ALTERATPOIMPOSTOSPREVENDA, DROP BAIXANEGATIVACAOCLIENTE, DROP CONSULTACLIENTEPORCPFCNPJ,
  DROP LIBERANFDEVOLUCAOCOMDIFERENCA, DROP IMPRIMERELOUTRASFILIAIS;
ALTER TABLE PARACAD DROP CLIENTEUTILIZAENDERECOUNICO, DROP ICMSPFFORAUFPRODSTENT,
  DROP EXIBEPRECOCUSTOULTIMASENTRADAS, DROP AUDITORIACANCELAMENTO, DROP BLOQALTCNPJCPFCLIENTE;
ALTER TABLE PARAFAT DROP USANFELOTE, DROP CONSIDERAQTDRESERVADAINV, DROP INCLUIFATORCONVERSAOUM;
ALTER TABLE FILIAIS DROP GERARETENCAOISS, DROP CST_PADRAO_SN, DROP CSOSN_PADRAO_SN,
  DROP UTILIZAQUORIANCHECKOUT, DROP CODVERTICAL;
ALTER TABLE ESTADOS DROP USACONVENIOICMS5291, DROP DESCBASEICMSST, DROP DESCABATEICMS;
)";

// One required column of each table.
const char *const kSemObrigatorias = R"(
ALTER TABLE CADUSUA DROP VERSION;
ALTER TABLE FILIAIS DROP CADESPINSS_CEI;
ALTER TABLE PARACAD DROP ACESSACADUSUARIOSOMENTESERVIDOR;
ALTER TABLE PARAFAT DROP LINKCHATQEL;
ALTER TABLE PARAPESQ DROP NUMMESESULTVENDA;
ALTER TABLE PARADIV DROP CAMPOBLOB;
ALTER TABLE PARADIVEMP DROP CAMPOBLOB;
)";

// Two databases shared by the whole suite: one without any optional column and one without a
// required column of each table. Each test chooses one through usa before loading anything.
class ColunasAusentes : public ::testing::Test
{
protected:
    static std::unique_ptr<FixtureDb> base(const char *alteracao)
    {
        FixtureDb::Options o;
        // The ALTER script comes first, so the inserts go into the already altered tables.
        o.extraSql = QString::fromUtf8(alteracao) + QString::fromUtf8(kLinhas);
        return std::make_unique<FixtureDb>(o);
    }
    static void SetUpTestSuite()
    {
        // Built once, before any test of the suite, and kept until TearDownTestSuite, so tests
        // share their rows.
        semOpcionais = base(kSemOpcionais);
        semObrigatorias = base(kSemObrigatorias);
    }
    static void TearDownTestSuite()
    {
        // The parameter singleton and the connection are released before the fixture databases
        // they were given are destroyed.
        TParametrosBO::DestroyInstancia();
        TConexao::resetInstancia();
        semOpcionais.reset();
        semObrigatorias.reset();
    }
    void usa(FixtureDb &banco)
    {
        // Dropping the parameter singleton makes its next getInstancia load from the connection
        // chosen here instead of reusing data loaded earlier.
        TParametrosBO::DestroyInstancia();
        // Only a pointer is handed over; the FixtureDb stays alive in the static members until
        // TearDownTestSuite.
        TConexao::usaConexao(&banco.connection());
    }

    static inline std::unique_ptr<FixtureDb> semOpcionais;
    static inline std::unique_ptr<FixtureDb> semObrigatorias;
};

} // namespace

// The loads succeed, and present values come through (Nome, Aliqicm 18). Each dropped column's
// member shows its initial value. ImprimeRelOutrasFiliais reads 1, so its initial value differs
// from what a NULL would give.
TEST_F(ColunasAusentes, OptionalColumnsMissingKeepInitialValues)
{
    usa(*semOpcionais);
    auto u = TUsuarioBO::getInstancia()->getUsuario(QStringLiteral("U"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Nome, QStringLiteral("Usuário"));
    EXPECT_EQ(u->ImprimeRelOutrasFiliais, 1);
    EXPECT_EQ(u->IdUsuarioJava, 0);
    EXPECT_EQ(u->PercMaxDescCheckout, 0.0);
    EXPECT_FALSE(u->ExcluirItemDAV);

    auto f = TFilialBO::getInstancia()->getFilial(QStringLiteral("01"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Nomeempresa, QStringLiteral("Matriz"));
    EXPECT_EQ(f->CodVertical, 0);
    EXPECT_TRUE(f->CST_Padrao_SN.isEmpty());
    ASSERT_TRUE(f->UF);
    EXPECT_EQ(f->UF->Aliqicm, 18.0);
    EXPECT_EQ(f->UF->Usaconvenioicms5291, 0);
    EXPECT_FALSE(f->UF->Descbaseicmsst);
    EXPECT_FALSE(f->UF->Descabateicms);

    TParametrosBO *p = TParametrosBO::getInstancia();
    EXPECT_EQ(p->getParacad()->Codempresaprod, QStringLiteral("S"));
    EXPECT_FALSE(p->getParacad()->AuditoriaCancelamento);
    EXPECT_EQ(p->getParacad()->ClienteUtilizaEnderecoUnico, 0);
    EXPECT_EQ(p->getParafat()->Controlelote, QStringLiteral("S"));
    EXPECT_EQ(p->getParafat()->UsaNfeLote, 0);
}

// Each load throws rtl::Exception. The message starts with the caller's own sentence and '\r', and
// later contains the dropped column's name.
TEST_F(ColunasAusentes, RequiredColumnMissingFailsWithTheOwnSentenceFirst)
{
    usa(*semObrigatorias);
    const struct {
        const char *caso;
        std::function<void()> carga;
        QString frase;
        const char *coluna;
    } casos[] = {
        {"usuário", [] { TUsuarioBO::getInstancia()->getUsuario(QStringLiteral("U")); },
         QStringLiteral("Falha ao buscar dados do usuário \"U\"."), "VERSION"},
        {"filial", [] { TFilialBO::getInstancia()->getFilial(QStringLiteral("01")); },
         QStringLiteral("Falha ao buscar dados da Filial \"01\"."), "CADESPINSS_CEI"},
        {"paracad", [] { TParametrosBO::getInstancia()->getParacad(); },
         QStringLiteral("Falha ao buscar paracad."), "ACESSACADUSUARIOSOMENTESERVIDOR"},
        {"parafat", [] { TParametrosBO::getInstancia()->getParafat(); },
         QStringLiteral("Falha ao buscar parafat."), "LINKCHATQEL"},
        {"parapesq", [] { TParametrosBO::getInstancia()->getParapesq(); },
         QStringLiteral("Falha ao buscar paraPesq."), "NUMMESESULTVENDA"},
        {"paradiv", [] { TParametrosBO::getInstancia()->getParaDiv(QStringLiteral("X")); },
         QStringLiteral("Falha ao buscar ParaDiv."), "CAMPOBLOB"},
        {"paradivemp",
         [] { TParametrosBO::getInstancia()->getParaDivEmp(QStringLiteral("01"), QStringLiteral("X")); },
         QStringLiteral("Falha ao buscar ParaDivEmp."), "CAMPOBLOB"},
    };
    for (const auto &c : casos) {
        for (int vez = 0; vez < 2; ++vez) { // nothing is kept after a failure: the second call fails again
            try {
                c.carga();
                ADD_FAILURE() << c.caso << ": no error";
            } catch (const rtl::Exception &e) {
                const QString &m = e.message();
                // Requiring '\r' right after the sentence checks that the caller's text comes
                // first and the loader's detail follows it.
                EXPECT_TRUE(m.startsWith(c.frase + QLatin1Char('\r'))) << c.caso << ": " << e.what();
                EXPECT_TRUE(m.contains(QLatin1String(c.coluna), Qt::CaseInsensitive))
                    << c.caso << ": " << e.what();
            }
        }
    }
}
