#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QUrl;

namespace os
{

// Every program the application starts goes through here. The child keeps none of our descriptors but
// 0, 1 and 2 (the embedded database engine opens its database and lock files without close-on-exec; a
// child holding them keeps the database from every other process), starts with no signal blocked and
// every signal at its default action.

// Starts `program` (a path, or a name looked up on PATH) on its own and does not wait for it. It runs in
// a session of its own as the child of a short-lived intermediate process, so it is never our child
// and no zombie is left behind. Returns once the program is running: false, with the reason in
// `error`, when it could not be started (not found, not executable, refused by exec). `pid` gets its
// process id.
bool startDetached(const QString &program, const QStringList &arguments, QString *error = nullptr,
                   qint64 *pid = nullptr);

// Opens a URL (a local file as a file:// URL) with the desktop's handler, "xdg-open", started detached.
// False when the URL is not valid or the handler could not be started.
bool openUrl(const QUrl &url, QString *error = nullptr);

struct RunResult {
    bool started = false;  // the program ran
    bool finished = false; // it ended by itself within the time (else it was killed)
    int exitCode = -1;
    QByteArray output; // its standard output and error together, at most the most taken
    QString error;     // why it did not start or did not finish
};

// Runs `program` and waits for it, at most `timeoutMs` in all; its output beyond `maxOutput` bytes ends
// it as a time-out does.
RunResult run(const QString &program, const QStringList &arguments, int timeoutMs, qint64 maxOutput);

// In a child between fork and exec (async-signal-safe): marks every descriptor but 0, 1 and 2 close-on-
// exec (close_range; where the kernel has none, through the list in /proc/self/fd), sets every signal
// to its default action and unblocks all. A descriptor that reports a failed exec stays usable until
// the exec. False when the descriptors could not be marked: the program must not be run then.
bool prepareChild() noexcept;

// prepareChild's way without close_range: every descriptor listed in /proc/self/fd but 0, 1 and 2
// marked close-on-exec. Async-signal-safe; false when the list cannot be read.
bool markInheritedByList() noexcept;

} // namespace os
