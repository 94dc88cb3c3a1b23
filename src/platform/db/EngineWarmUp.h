#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace db
{

// Loads the embedded engine and opens a database file on a thread of its own, while the program builds its
// windows: the program's first attachment then finds the engine loaded and the database open. The warm-up's
// own attachment lasts until release() (or the object's end), so the database stays open until the program's
// connections hold it. Nothing happens for a database on a server ("host:path"); a failure is left for the
// program's own attachment to report.
class EngineWarmUp
{
public:
    explicit EngineWarmUp(const QString &database);
    ~EngineWarmUp();
    EngineWarmUp(const EngineWarmUp &) = delete;
    EngineWarmUp &operator=(const EngineWarmUp &) = delete;

    void release(); // ends the warm-up's attachment (on its thread)

private:
    void run(const QString &database);

    std::mutex m_mutex;
    std::condition_variable m_releaseAsked;
    bool m_release = false;
    std::thread m_thread;
};

} // namespace db
