// How long a write waits for a row another attachment holds: with "LockTimeout" 1 and 2 (the engine counts
// whole seconds, so a wait of N seconds ends between N-1 and N) and with "WaitOnLocks=False" (no wait at
// all). Goal: each wait inside its bound; without waiting, a few milliseconds.

#include "FixtureDb.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseError.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace
{

FixtureDb *g_db;

// One blocked update of the held row, timed; `params`: the waiting attachment's settings.
void lockWait(benchmark::State &state, const QList<QPair<QString, QString>> &params)
{
    auto holder = g_db->newConnection();
    holder->open();
    auto other = g_db->newConnection();
    for (const auto &p : params)
        other->setParam(p.first, p.second);
    other->open();
    for (auto _ : state) {
        state.PauseTiming();
        holder->startTransaction();
        holder->execute(QStringLiteral("update ITEM set QTDE = QTDE + 1 where CODIGO = 'L1'"));
        state.ResumeTiming();
        try {
            other->execute(QStringLiteral("update ITEM set QTDE = 0 where CODIGO = 'L1'"));
            state.SkipWithError("no lock conflict");
        } catch (const db::DatabaseError &e) {
            if (!e.isLockConflict())
                state.SkipWithError("not a lock conflict");
        }
        state.PauseTiming();
        holder->rollback();
        state.ResumeTiming();
    }
}

void waitOneSecond(benchmark::State &state)
{
    lockWait(state, {{QStringLiteral("LockTimeout"), QStringLiteral("1")}});
}

void waitTwoSeconds(benchmark::State &state)
{
    lockWait(state, {{QStringLiteral("LockTimeout"), QStringLiteral("2")}});
}

void noWait(benchmark::State &state)
{
    lockWait(state, {{QStringLiteral("WaitOnLocks"), QStringLiteral("False")}});
}

} // namespace

BENCHMARK(waitOneSecond)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(waitTwoSeconds)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(noWait)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_db = new FixtureDb(FixtureDb::Options::only(
        QStringLiteral("CREATE TABLE ITEM (CODIGO CHAR(6) NOT NULL PRIMARY KEY, QTDE INTEGER);\n"
                       "INSERT INTO ITEM (CODIGO, QTDE) VALUES ('L1', 1);\n")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_db;
    return 0;
}
