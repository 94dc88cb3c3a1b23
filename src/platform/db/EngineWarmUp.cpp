/*
 * Starts a thread that attaches to a local database and holds that attachment until release() is
 * called or the object is destroyed. The constructor starts the thread, run attaches and then
 * waits on the condition variable, and release sets the flag that ends the wait. Each warmUpStarts
 * is paired with one warmUpEnds, whether the thread fails to start, the attach fails or the attach
 * succeeds.
 */
#include "platform/db/EngineWarmUp.h"

#include "platform/db/Attachment.h"

namespace db
{

EngineWarmUp::EngineWarmUp(const QString &database)
{
    // Skips an empty name and any name with a colon that does not start with '/'. For example,
    // "srv:/x.fdb" is skipped and "/data/x.fdb" goes ahead.
    if (database.trimmed().isEmpty() ||
        (!database.startsWith(QLatin1Char('/')) && database.contains(QLatin1Char(':'))))
        return;
    fbMaster(); // its environment settings are made here, before another thread runs
    warmUpStarts();
    try {
        m_thread = std::thread([this, database] { run(database); });
    } catch (...) {
        warmUpEnds();
        throw;
    }
}

EngineWarmUp::~EngineWarmUp()
{
    release();
    // Releasing first is required; otherwise the thread would wait forever and join would never
    // return.
    if (m_thread.joinable())
        m_thread.join();
}

void EngineWarmUp::release()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is set under the mutex so the waiting thread cannot miss it between checking
        // its predicate and going to sleep.
        m_release = true;
    }
    m_releaseAsked.notify_all();
}

void EngineWarmUp::run(const QString &database)
{
    try {
        Attachment attachment;
        try {
            ConnectOptions options;
            options.database = database.trimmed();
            options.user = QStringLiteral("SYSDBA"); // the embedded engine checks no password
            attachment.attach(options, true);
        } catch (...) {
            warmUpEnds();
            throw;
        }
        // Signals the end right after a successful attach, before the possibly long wait for
        // release.
        warmUpEnds();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_releaseAsked.wait(lock, [this] { return m_release; });
        // The lock is dropped before detaching, so release() is not kept waiting on the mutex.
        lock.unlock();
        attachment.detach();
    } catch (...) {
        // The program's own attachment reports what is wrong.
    }
}

} // namespace db
