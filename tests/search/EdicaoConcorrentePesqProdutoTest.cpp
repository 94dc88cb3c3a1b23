// A product search read while another user edits the catalogue: the rows fetched as the grid scrolls come
// from the same state of the database as the first packet, whichever part of the search's statement reads
// them, and a product another user deletes never becomes a row without a code.

#include "BasePesquisa.h"
#include "EsperaEventos.h"

#include "framework/TClassProdutoBase.h"
#include "platform/db/SqlQuery.h"
#include "search/GradeDados.h"
#include "search/PesquisaProduto.h"
#include "search/SqlPesqProduto.h"
#include "search/TFConfPesq.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <memory>

namespace
{

// 300 products after the small catalogue in every order, each with a class of its own.
const char *const Catalogo = R"SQL(
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE I INTEGER = 1;
  DECLARE N VARCHAR(3);
BEGIN
  WHILE (I <= 300) DO
  BEGIN
    N = LPAD(I, 3, '0');
    INSERT INTO CLASFISC (CODCLASFIS, CODNBM, CODIGONCM) VALUES ('C' || :N, '9999', '9' || :N);
    INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, ATIVO,
        CODCLASFIS, PRECO, GRADE)
      VALUES ('200' || :N, 'ZZ PRODUTO ' || :N, 'ZZ LINHA ' || :N, 'ZZ EMB ' || :N, 'ZZREF' || :N,
        'ZZFAB' || :N, 'S', 'C' || :N, :I, 0);
    I = I + 1;
  END
END^
SET TERM ; ^
)SQL";

const char *const Filtros = " FROM PRODUTO LEFT JOIN CLASFISC ON (CLASFISC.CODCLASFIS = PRODUTO.CODCLASFIS) "
                            "WHERE PRODUTO.CODPROD NOT LIKE 'P%' AND PRODUTO.ATIVO = 'S' "
                            "AND PRODUTO.DESCRICAO LIKE '%'";

// Each order's keys, as the search sorts by them.
const char *const Ordens[] = {
    "PRODUTO.CODPROD",
    "PRODUTO.DESCRICAO, PRODUTO.DESCRICAO2, PRODUTO.DESCRICAO3",
    "PRODUTO.DESCRICAO2, PRODUTO.DESCRICAO",
    "PRODUTO.DESCRICAO3, PRODUTO.DESCRICAO",
    "PRODUTO.REFERENCIA",
    "PRODUTO.REFFABRICANTE, PRODUTO.DESCRICAO",
    "CLASFISC.CODIGONCM, PRODUTO.DESCRICAO",
    "PRODUTO.DESCRICAO, PRODUTO.DESCRICAO2, PRODUTO.DESCRICAO3, PRODUTO.CAMPOLIVRE1, PRODUTO.EMBALAGEM",
};

class EdicaoConcorrentePesqProdutoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        base =
            new BasePesquisa(TFConfPesq::SqlCriaTabela() + QStringLiteral(";\n") + QLatin1String(Catalogo));
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }
    void SetUp() override { pesquisa = abrePesquisaProduto(*base); }
    void TearDown() override
    {
        pesquisa->Fecha();
        pesquisa.reset();
    }

    // The codes of every product an empty name lists, in an order (read by the other attachment).
    static QStringList todos(int ordem, bool decrescente = false)
    {
        QString chaves = QLatin1String(Ordens[ordem]);
        if (decrescente)
            chaves.replace(QLatin1String(","), QLatin1String(" DESC,")).append(QLatin1String(" DESC"));
        return base
            ->linhas(QStringLiteral("SELECT PRODUTO.CODPROD") + QLatin1String(Filtros) +
                     QStringLiteral(" ORDER BY ") + chaves)
            .split(QLatin1Char(';'));
    }

    // An empty name, or a typed text with "contains" (its matches sorted at once), in an order.
    static PedidoPesquisa pedido(int ordem, const char *texto)
    {
        PedidoPesquisa p;
        p.ordem = ordem;
        p.texto = QLatin1String(texto);
        if (*texto)
            p.criterio = 3;
        return p;
    }

    // The codes of the result's rows, as read so far.
    static QStringList codigos(const db::SqlQuery &q)
    {
        QStringList r;
        const int campo = q.fieldIndex(QStringLiteral("CODPROD"));
        for (int i = 0; i < q.rowCount(); ++i)
            r << q.valueAt(i, campo).toString().trimmed();
        return r;
    }

    // Another attachment swaps the column's values of two products and commits.
    static void troca(const QString &coluna, const QString &a, const QString &b)
    {
        auto valor = [&](const QString &codigo) {
            return base->valor(
                QStringLiteral("SELECT %1 FROM PRODUTO WHERE CODPROD = '%2'").arg(coluna, codigo));
        };
        const QString va = valor(a), vb = valor(b);
        ASSERT_EQ(base->conexao().execute(
                      QStringLiteral(
                          "UPDATE PRODUTO SET %1 = IIF(CODPROD = :A, :VB, :VA) WHERE CODPROD IN (:A, :B)")
                          .arg(coluna),
                      {{QStringLiteral("A"), a},
                       {QStringLiteral("B"), b},
                       {QStringLiteral("VA"), va},
                       {QStringLiteral("VB"), vb}}),
                  2);
    }

    // The snapshot transactions of the search's attachment, seen by the other one.
    static int snapshots()
    {
        db::SqlQuery anexo(&base->cnQuorian());
        anexo.setSql(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
        anexo.open();
        base->conexao().startTransaction();
        const int n =
            base->valor(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = "
                                       "%1 AND MON$ISOLATION_MODE = 1")
                            .arg(anexo.field(0).asString()))
                .toInt();
        base->conexao().commit();
        return n;
    }

    static void leAteOFim(db::SqlQuery &q)
    {
        while (q.canFetchMore())
            q.fetchMore(50);
    }

    static inline BasePesquisa *base = nullptr;
    std::unique_ptr<PesquisaProduto> pesquisa;
};

QStringList ordenados(QStringList l)
{
    l.sort();
    return l;
}

// The search's snapshot lasts while rows remain to be read, and no longer.
TEST_F(EdicaoConcorrentePesqProdutoTest, TheSearchsSnapshotLastsWhileRowsRemain)
{
    PedidoPesquisa todos;
    todos.ordem = 2;
    PedidoPesquisa poucos = todos;
    poucos.texto = QStringLiteral("DOCE");
    db::SqlQuery &r = *pesquisa->Resultado();

    ASSERT_TRUE(pesquisa->Pesquisa(todos));
    EXPECT_EQ(snapshots(), 1);
    leAteOFim(r);
    EXPECT_EQ(snapshots(), 0) << "the last row read";
    ASSERT_TRUE(pesquisa->Pesquisa(todos));
    ASSERT_TRUE(pesquisa->Pesquisa(todos));
    EXPECT_EQ(snapshots(), 1) << "the search repeated";
    ASSERT_TRUE(pesquisa->Pesquisa(poucos));
    EXPECT_EQ(snapshots(), 0) << "every row in the first packet";
    ASSERT_TRUE(pesquisa->Pesquisa(todos));
    pesquisa->FechaResultado();
    EXPECT_EQ(snapshots(), 0) << "the result closed";
    ASSERT_TRUE(pesquisa->Pesquisa(todos));
    pesquisa->Fecha();
    EXPECT_EQ(snapshots(), 0) << "the search closed";
    ASSERT_TRUE(pesquisa->Pesquisa(todos));
    pesquisa.reset();
    EXPECT_EQ(snapshots(), 0) << "the search gone";
    pesquisa = std::make_unique<PesquisaProduto>(&base->cnQuorian());
}

// A result whose last row fills a packet ends its snapshot with that packet: 100 products after one more
// packet, 300 after five.
TEST_F(EdicaoConcorrentePesqProdutoTest, TheSnapshotEndsWithAResultThatFillsItsLastPacket)
{
    const struct {
        int criterio;
        const char *texto;
        int pacotes;
    } casos[] = {{0, "ZZ PRODUTO 1", 2}, {3, "ZZ", 6}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        PedidoPesquisa p;
        p.criterio = c.criterio;
        p.texto = QLatin1String(c.texto);
        ASSERT_TRUE(pesquisa->Pesquisa(p));
        db::SqlQuery &r = *pesquisa->Resultado();
        for (int i = 1; i < c.pacotes; ++i) {
            EXPECT_EQ(snapshots(), 1);
            EXPECT_EQ(r.fetchMore(50), 50);
        }
        EXPECT_EQ(r.rowCount(), 50 * c.pacotes);
        EXPECT_FALSE(r.canFetchMore());
        EXPECT_EQ(snapshots(), 0) << "the last row read";
    }
}

// The bound of a search's snapshot: the setting, in seconds (the default a minute).
TEST_F(EdicaoConcorrentePesqProdutoTest, TheSnapshotsBoundIsASetting)
{
    const struct {
        const char *ini;
        int ms;
    } casos[] = {{"", 60000},
                 {"[Pesquisa]\nTempoLimiteInstantaneo=5\n", 5000},
                 {"[Pesquisa]\nTempoLimiteInstantaneo=0\n", 60000},
                 {"[Pesquisa]\nTempoLimiteInstantaneo=3601\n", 60000}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ini);
        base->configura(QLatin1String(c.ini));
        EXPECT_EQ(PesquisaProduto(&base->cnQuorian()).Resultado()->snapshotLimit(), c.ms);
    }
    base->configura(QString());
}

// A search left with rows unread holds its snapshot no longer than its bound: the rest of its rows is read
// from the event loop, each product once and in order, and the grid stays on its row.
TEST_F(EdicaoConcorrentePesqProdutoTest, ASearchLeftOpenEndsItsSnapshotAtItsBound)
{
    db::SqlQuery &r = *pesquisa->Resultado();
    r.setSnapshotLimit(20);
    GradeDados grade;
    grade.setDataSet(&r);
    grade.resize(400, 300);
    grade.show();
    PedidoPesquisa p;
    p.ordem = 2;
    ASSERT_TRUE(pesquisa->Pesquisa(p));
    ASSERT_EQ(r.rowCount(), 50);
    grade.setCurrentIndex(grade.modelo()->index(20, 0));
    grade.scrollTo(grade.currentIndex(), QAbstractItemView::PositionAtTop);
    const int rolagem = grade.verticalScrollBar()->value();
    EXPECT_EQ(snapshots(), 1);

    EXPECT_TRUE(esperaEventos([&] { return !r.canFetchMore(); }));
    EXPECT_EQ(snapshots(), 0) << "past the bound";
    EXPECT_EQ(codigos(r), todos(2));
    EXPECT_EQ(r.currentRow(), 20);
    EXPECT_EQ(grade.currentIndex().row(), 20);
    EXPECT_EQ(grade.verticalScrollBar()->value(), rolagem);
}

// The orders whose later rows are read after the first packet: another attachment swaps the key of a row
// already shown with that of the order's last row and commits; every product is read once all the same.
TEST_F(EdicaoConcorrentePesqProdutoTest, EachProductOnceWhenAnotherUserSwapsKeysWhileScrolling)
{
    const struct {
        int ordem;
        const char *coluna;
    } casos[] = {{1, "DESCRICAO"},     {2, "DESCRICAO2"}, {3, "DESCRICAO3"}, {4, "REFERENCIA"},
                 {5, "REFFABRICANTE"}, {6, "CODCLASFIS"}, {7, "DESCRICAO"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << "order " << c.ordem);
        const QStringList naAbertura = todos(c.ordem);
        const QString ultimo = todos(c.ordem, true).first();
        PedidoPesquisa p;
        p.ordem = c.ordem;
        ASSERT_TRUE(pesquisa->Pesquisa(p));
        db::SqlQuery &r = *pesquisa->Resultado();
        ASSERT_EQ(r.rowCount(), 50);
        ASSERT_FALSE(codigos(r).contains(ultimo));
        const QString mostrado = codigos(r).at(20);

        troca(QLatin1String(c.coluna), mostrado, ultimo);
        leAteOFim(r);

        EXPECT_EQ(ordenados(codigos(r)), ordenados(naAbertura));
        EXPECT_EQ(codigos(r).count(mostrado), 1);
        EXPECT_EQ(codigos(r).count(ultimo), 1);
        pesquisa->FechaResultado();
    }
}

// The searches whose rows are looked up by code after the codes were read (every order, the codes of a
// statement's first part sorted at once, of a typed text sorted at once, or walked on demand): another
// attachment deletes a product not yet shown and commits. The search still reads it, whole, from the
// moment it ran, and picking it gives its code.
TEST_F(EdicaoConcorrentePesqProdutoTest, AProductDeletedWhileScrollingIsReadAsItWasAtTheSearch)
{
    for (int ordem = 0; ordem < 8; ++ordem)
        for (const char *texto : {"", "%ZZ"}) {
            SCOPED_TRACE(testing::Message() << "order " << ordem << ", text \"" << texto << "\"");
            const QStringList naAbertura = todos(ordem);
            const QString &apagado = naAbertura.at(100);
            ASSERT_TRUE(pesquisa->Pesquisa(pedido(ordem, texto)));
            db::SqlQuery &r = *pesquisa->Resultado();
            ASSERT_EQ(r.rowCount(), 50);
            EXPECT_EQ(base->executa(QStringLiteral("DELETE FROM PRODUTO WHERE CODPROD = '%1'").arg(apagado)),
                      1);
            leAteOFim(r);

            const QStringList lidos = codigos(r);
            if (*texto)
                EXPECT_EQ(lidos.size(), naAbertura.size() - 7); // the small catalogue has no "ZZ"
            else
                EXPECT_EQ(ordenados(lidos), ordenados(naAbertura));
            EXPECT_FALSE(lidos.contains(QString()));
            EXPECT_EQ(lidos.count(apagado), 1);
            if (lidos.contains(apagado)) {
                r.setCurrentRow(int(lidos.indexOf(apagado)));
                EXPECT_EQ(pesquisa->Escolha().codProd, apagado);
                EXPECT_EQ(pesquisa->ValorAtual(QStringLiteral("DESCRICAO")),
                          QStringLiteral("ZZ PRODUTO ") + apagado.right(3));
            }
            pesquisa->FechaResultado();
        }
}

// The search's statement read alone, read-committed: a product deleted after the first packet is left out,
// never a row without a code.
TEST_F(EdicaoConcorrentePesqProdutoTest, TheStatementReadCommittedLeavesADeletedProductOut)
{
    for (int ordem = 0; ordem < 8; ++ordem)
        for (const char *texto : {"", "%ZZ"}) {
            SCOPED_TRACE(testing::Message() << "order " << ordem << ", text \"" << texto << "\"");
            const QStringList naAbertura = todos(ordem);
            const QString &apagado = naAbertura.at(100);
            const SqlPesqProduto montado = SqlPesqProduto::Monta(pesquisa->Opcoes(pedido(ordem, texto)));
            db::SqlQuery r(&base->cnQuorian());
            r.setFetchAll(false);
            r.setPacketRecords(50);
            r.setSql(montado.sql);
            for (const db::Param &param : montado.params)
                r.paramByName(param.name()).setValue(param.value());
            r.open();
            ASSERT_EQ(r.rowCount(), 50);
            EXPECT_EQ(base->executa(QStringLiteral("DELETE FROM PRODUTO WHERE CODPROD = '%1'").arg(apagado)),
                      1);
            leAteOFim(r);

            const QStringList lidos = codigos(r);
            EXPECT_FALSE(lidos.contains(QString()));
            EXPECT_FALSE(lidos.contains(apagado));
            // Read-committed, a later part may see another bound than the first one did: no count is kept.
            EXPECT_GT(lidos.size(), 250);
        }
}

} // namespace
