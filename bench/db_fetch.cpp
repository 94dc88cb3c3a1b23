// The data layer against a bare Firebird OO-API loop on the same statements (embedded engine):
// fetching 100,000 product-like rows whose dates repeat (700 distinct days), the same rows with a different
// timestamp each, and 10,000 key lookups with a bound parameter. The bare loop caches timestamps as the layer
// does, so it stays the layer's floor. Goal: the layer within 1.3x of the bare loop. The data is built once
// per run in a temporary database.

#include "platform/db/Attachment.h"
#include "platform/db/Connection.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Win1252.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <cstring>
#include <random>

using namespace Firebird;

namespace
{

constexpr int kRows = 100000;
constexpr int kLookups = 10000;
const QString kSelectAll = QStringLiteral("select * from PRODUTO");
const QString kSelectDistinct = QStringLiteral("select * from PRODUTO_HORA"); // a timestamp per row
const QString kSelectOne = QStringLiteral("select * from PRODUTO where CODIGO = :CODIGO");

QTemporaryDir *g_dir;
db::Connection *g_conn;
std::vector<QString> g_keys; // lookup keys, in a random order fixed for the run

void buildDatabase()
{
    // Owned through a raw pointer and deleted at the end of main after the connection; the
    // temporary folder and the database file in it are removed when the object is deleted.
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.fdb"));
    db::createDatabase(path, QStringLiteral("SYSDBA"), QString(), 8192, false);
    g_conn = new db::Connection;
    g_conn->setParam(QStringLiteral("Database"), path);
    g_conn->open();
    // PRODUTO and PRODUTO_HORA have the same columns.
    const QString tabela = QStringLiteral(R"(
CREATE TABLE %1 (
  CODIGO     CHAR(6) NOT NULL PRIMARY KEY,
  DESCRICAO  VARCHAR(60),
  UNIDADE    VARCHAR(3),
  MARCA      VARCHAR(30),
  REFERENCIA VARCHAR(20),
  PRECO      NUMERIC(15,2),
  CUSTO      DOUBLE PRECISION,
  PESO       DOUBLE PRECISION,
  ESTOQUE    INTEGER,
  CADASTRO   DATE
);)");
    // One script creates both tables from the same column template and fills them inside an
    // EXECUTE BLOCK. In PRODUTO the date is the start day plus MOD(I, 700), so rows 1 and 701
    // share a day and only 700 distinct dates repeat across 100,000 rows. PRODUTO_HORA copies each
    // row and adds CODIGO / 1440.0 days, one minute per code, so 1,440 codes span one day and
    // every row's timestamp differs.
    db::ScriptRunner(g_conn).run(tabela.arg(QStringLiteral("PRODUTO")) +
                                 tabela.arg(QStringLiteral("PRODUTO_HORA")) +
                                 QStringLiteral(R"(
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %1) DO BEGIN
    INSERT INTO PRODUTO VALUES (LPAD(:I, 6, '0'), 'Açúcar refinado pacote ' || :I || ' kg', 'UN', 'Marca ' || MOD(:I, 97),
      'REF-' || :I, MOD(:I, 1000) + 0.99, :I * 0.37, MOD(:I, 50) / 10.0, MOD(:I, 300), CAST('01.01.2024' AS DATE) + MOD(:I, 700));
    I = I + 1;
  END
  INSERT INTO PRODUTO_HORA SELECT CODIGO, DESCRICAO, UNIDADE, MARCA, REFERENCIA, PRECO, CUSTO, PESO, ESTOQUE,
    CAST('01.01.2024' AS DATE) + CAST(CODIGO AS INTEGER) / 1440.0 FROM PRODUTO;
END^
SET TERM ; ^
)")
                                     .arg(kRows));
    // A fixed seed gives the same key sequence on every run, so runs stay comparable. Draws may
    // repeat a key.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(1, kRows);
    for (int i = 0; i < kLookups; ++i)
        g_keys.push_back(QString::number(pick(random)).rightJustified(6, QLatin1Char('0')));
}

// --- through the layer ---

void layerFetch(benchmark::State &state, const QString &sql)
{
    for (auto _ : state) {
        // A new query on each iteration prepares the statement again, which is what bareFetch
        // repeats inside its loop.
        db::SqlQuery q(g_conn);
        q.setSql(sql);
        q.open();
        if (q.recordCount() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(q.recordCount());
    }
    // Throughput is counted in rows: 3 iterations report 300,000 items.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void layerFetchAll(benchmark::State &state)
{
    layerFetch(state, kSelectAll);
}

void layerFetchDistinctTimestamps(benchmark::State &state)
{
    layerFetch(state, kSelectDistinct);
}

void layerLookups(benchmark::State &state)
{
    // Prepared once, outside the timed loop; the parameter reference stays valid for the query's
    // life and only its value changes per lookup.
    db::SqlQuery q(g_conn);
    q.setSql(kSelectOne);
    db::Param &key = q.paramByName(QStringLiteral("CODIGO"));
    for (auto _ : state) {
        double total = 0;
        for (const QString &k : g_keys) {
            key.setAsString(k);
            q.open();
            // Summing PRECO forces each open to deliver a row; bareLookups reads the same column
            // as index 5.
            total += q.fieldByName(QStringLiteral("PRECO")).asFloat();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// --- a bare OO-API loop: the same statements, values turned into Qt types row by row ---

struct Bare {
    // Members are initialised in declaration order, so master exists before the status is taken
    // from it and the status before the wrapper that throws FbException on errors.
    IMaster *master = fb_get_master_interface();
    IStatus *raw = master->getStatus();
    ThrowStatusWrapper st{raw};
    IAttachment *att = nullptr;
    ITransaction *tra = nullptr;
    // The layer's own timestamp cache, so both sides make as many QDateTimes.
    db::TimestampCache timestamps;

    Bare()
    {
        IXpbBuilder *dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        const QString database = g_conn->param(QStringLiteral("Database"));
        dpb->insertString(&st, isc_dpb_config, db::providersFor(database).constData()); // no fallback
        // The same dialect is passed to every prepare below.
        dpb->insertInt(&st, isc_dpb_sql_dialect, 1);
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        const QByteArray path = database.toUtf8();
        att = master->getDispatcher()->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                                      dpb->getBuffer(&st));
        dpb->dispose();
        // A read-only, read-committed transaction with record versions and no wait: it reads the
        // latest committed rows without waiting on locks. It stays open for the whole Bare
        // lifetime and is committed in the destructor.
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                     isc_tpb_rec_version, isc_tpb_nowait};
        tra = att->startTransaction(&st, sizeof tpb, tpb);
    }
    ~Bare()
    {
        try {
            tra->commit(&st);
            att->detach(&st);
        } catch (const FbException &) {
            // the runs only read: a failed end changes no result, and a destructor must not throw
        }
        // The status is disposed last, after commit and detach have used the wrapper.
        raw->dispose();
    }

    // Reads every row of an open cursor into Qt values (what a program would do with them).
    size_t readRows(IResultSet *rs, IMessageMetadata *meta, std::vector<QVariantList> &rows)
    {
        const unsigned n = meta->getCount(&st);
        // One buffer, sized to the whole output message, is reused for every fetch. Each value is
        // copied out into a QVariant before the next fetch overwrites it.
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        std::vector<unsigned> type(n), offset(n), nullOffset(n), length(n);
        std::vector<int> scale(n);
        for (unsigned i = 0; i < n; ++i) {
            // The lowest bit of a Firebird type code marks a nullable column; clearing it lets one
            // case match both forms.
            type[i] = meta->getType(&st, i) & ~1u;
            offset[i] = meta->getOffset(&st, i);
            nullOffset[i] = meta->getNullOffset(&st, i);
            length[i] = meta->getLength(&st, i);
            scale[i] = meta->getScale(&st, i);
        }
        // Each row that arrives returns RESULT_OK. The end of the cursor returns another code and
        // ends the loop; errors throw through the wrapper.
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            QVariantList row;
            row.reserve(n);
            for (unsigned i = 0; i < n; ++i) {
                const unsigned char *p = buf.data() + offset[i];
                // The null indicator is a short at its own offset; a nonzero value means NULL, and
                // the data bytes are then not read.
                if (*reinterpret_cast<short *>(buf.data() + nullOffset[i])) {
                    row.append(QVariant());
                    continue;
                }
                switch (type[i]) {
                case SQL_TEXT:
                    row.append(rtl::Win1252::decode(reinterpret_cast<const char *>(p), length[i]));
                    break;
                case SQL_VARYING: {
                    unsigned short len;
                    // A VARYING value is a 2-byte length followed by the bytes. Copying through
                    // memcpy avoids reading through a possibly unaligned pointer.
                    std::memcpy(&len, p, 2);
                    row.append(rtl::Win1252::decode(reinterpret_cast<const char *>(p + 2), len));
                    break;
                }
                case SQL_LONG: {
                    int v;
                    std::memcpy(&v, p, 4);
                    row.append(v);
                    break;
                }
                case SQL_DOUBLE: {
                    double v;
                    std::memcpy(&v, p, 8);
                    row.append(v);
                    break;
                }
                case SQL_TIMESTAMP: {
                    ISC_TIMESTAMP ts;
                    std::memcpy(&ts, p, sizeof ts);
                    row.append(timestamps.value(ts.timestamp_date, ts.timestamp_time));
                    break;
                }
                default:
                    row.append(QVariant());
                }
            }
            rows.push_back(std::move(row));
        }
        // This counts all rows in the vector, not only the ones just read. The callers pass an
        // empty vector, so the result equals the number fetched.
        return rows.size();
    }
};

void bareFetch(benchmark::State &state, const QString &text)
{
    Bare bare;
    const QByteArray sql = text.toLatin1();
    for (auto _ : state) {
        bare.timestamps = db::TimestampCache(); // the layer prepares a new statement, with an empty cache
        // Preparing, opening and freeing inside the loop keeps statement preparation in the timed
        // work.
        IStatement *stmt = bare.att->prepare(&bare.st, bare.tra, 0, sql.constData(), 1,
                                             IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *meta = stmt->getOutputMetadata(&bare.st);
        IResultSet *rs = stmt->openCursor(&bare.st, bare.tra, nullptr, nullptr, meta, 0);
        std::vector<QVariantList> rows;
        if (bare.readRows(rs, meta, rows) != size_t(kRows))
            state.SkipWithError("wrong row count");
        rs->close(&bare.st);
        // The metadata is released and the statement freed on each iteration, so nothing builds up
        // across iterations.
        meta->release();
        stmt->free(&bare.st);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void bareFetchAll(benchmark::State &state)
{
    bareFetch(state, kSelectAll);
}

void bareFetchDistinctTimestamps(benchmark::State &state)
{
    bareFetch(state, kSelectDistinct);
}

void bareLookups(benchmark::State &state)
{
    Bare bare;
    // The bare API takes positional markers, so the key is bound as "?" where the layer uses
    // :CODIGO.
    const QByteArray sql = QStringLiteral("select * from PRODUTO where CODIGO = ?").toLatin1();
    IStatement *stmt =
        bare.att->prepare(&bare.st, bare.tra, 0, sql.constData(), 1, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *out = stmt->getOutputMetadata(&bare.st);
    // The key travels as VARCHAR(6) WIN1252.
    IMetadataBuilder *builder = stmt->getInputMetadata(&bare.st)->getBuilder(&bare.st);
    builder->setType(&bare.st, 0, SQL_VARYING | 1);
    builder->setLength(&bare.st, 0, 6);
    builder->setCharSet(&bare.st, 0, 53);
    IMessageMetadata *in = builder->getMetadata(&bare.st);
    builder->release();
    std::vector<unsigned char> inBuf(in->getMessageLength(&bare.st));
    // Offsets are read once; every lookup writes into the same buffer at these positions.
    const unsigned keyOffset = in->getOffset(&bare.st, 0), keyNull = in->getNullOffset(&bare.st, 0);
    for (auto _ : state) {
        double total = 0;
        for (const QString &k : g_keys) {
            const QByteArray bytes = rtl::Win1252::encode(k);
            // Keys are six characters, for example "004321", so len is 6 and fits the declared
            // length.
            const unsigned short len = static_cast<unsigned short>(bytes.size());
            std::memcpy(inBuf.data() + keyOffset, &len, 2);
            std::memcpy(inBuf.data() + keyOffset + 2, bytes.constData(), len);
            *reinterpret_cast<short *>(inBuf.data() + keyNull) = 0;
            // The statement is prepared once and only the cursor is reopened per key; readRows
            // collects the zero or one matching row.
            IResultSet *rs = stmt->openCursor(&bare.st, bare.tra, in, inBuf.data(), out, 0);
            std::vector<QVariantList> rows;
            bare.readRows(rs, out, rows);
            rs->close(&bare.st);
            // The keys all come from 1..kRows and the rows are never changed, so each lookup finds
            // a row. The empty check only avoids indexing into an empty result.
            total += rows.empty() ? 0 : rows[0][5].toDouble();
        }
        benchmark::DoNotOptimize(total);
    }
    in->release();
    out->release();
    stmt->free(&bare.st);
    state.SetItemsProcessed(state.iterations() * kLookups);
}

} // namespace

// Layer and bare cases are registered in pairs, so each pair's times print next to each other for
// the 1.3x comparison.
BENCHMARK(layerFetchAll)->Unit(benchmark::kMillisecond);
BENCHMARK(bareFetchAll)->Unit(benchmark::kMillisecond);
BENCHMARK(layerFetchDistinctTimestamps)->Unit(benchmark::kMillisecond);
BENCHMARK(bareFetchDistinctTimestamps)->Unit(benchmark::kMillisecond);
BENCHMARK(layerLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(bareLookups)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The application object exists before any Qt type is used, and it outlives the connection
    // deleted below.
    QCoreApplication app(argc, argv);
    // The database is built before the benchmarks start, so none of them time the build.
    buildDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connection is closed before the temporary folder holding its database file is deleted.
    delete g_conn;
    delete g_dir;
    return 0;
}
