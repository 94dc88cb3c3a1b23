/*
 * Starts programs as processes of their own on Linux. startDetached forks twice: the middle
 * process starts a new session, forks the program and reports, as Registro records over a
 * close-on-exec pipe, its pid or the errno of a failed fork, descriptor setup or exec, then exits
 * so that the program is not the caller's child. prepareChild runs in each child before exec,
 * leaving only descriptors 0 to 2 open across it and restoring default signal handling. run uses
 * it too through QProcess, reading the merged output under one deadline and a size cap.
 */
#include "platform/os/ChildProcess.h"

#include "platform/os/Log.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace os
{

namespace
{

// What the two processes of a detached start tell the caller through the start pipe.
enum class Aviso : int { Iniciado = 1, ForkFalhou, ExecFalhou, DescritoresFalharam };

// Records have a fixed size: the parent reads whole records, and a short read ends its reading.
struct Registro {
    Aviso aviso;
    int valor; // the program's pid, or errno
};

// Retries only on EINTR; any other failed write is dropped, and the parent then reports the error
// from what it did get, or ECHILD.
void avisa(int fd, Aviso aviso, int valor) noexcept
{
    const Registro r{aviso, valor};
    while (::write(fd, &r, sizeof r) < 0 && errno == EINTR) {
    }
}

// Logs the failure and, when asked, hands the reason to the caller.
void falha(const QString &programa, const QString &motivo, QString *error)
{
    qCWarning(lcOs).noquote() << "não foi possível iniciar" << programa << ":" << motivo;
    if (error)
        *error = motivo;
}

} // namespace

// Used when close_range fails: lists /proc/self/fd and sets FD_CLOEXEC on each descriptor above 2
// except the listing's own. Returns false when the listing cannot be opened or read, or a
// descriptor still open cannot be marked.
bool markInheritedByList() noexcept
{
    const int lista = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lista < 0)
        return false;
    // getdents64 into a stack buffer instead of opendir, which allocates; between fork and exec
    // only async-signal-safe calls belong.
    alignas(struct dirent64) char bloco[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::getdents64(lista, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t em = 0; em < n;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(bloco + em);
            em += e->d_reclen;
            int fd = 0;
            const char *c = e->d_name;
            // Parses the name as a decimal number: "17" gives 17, while "." and ".." stop at once
            // and are skipped. The bound stops the parse before it can overflow, and a longer name
            // then stops on a digit and is skipped.
            for (; *c >= '0' && *c <= '9' && fd < (1 << 24); ++c)
                fd = fd * 10 + (*c - '0');
            if (c == e->d_name || *c != '\0' || fd <= 2 || fd == lista)
                continue;
            if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 && errno != EBADF)
                ok = false;
        }
    }
    ::close(lista);
    return ok;
}

// Returns false only when the descriptors could not be marked. All signals are unblocked because
// startDetached blocks them all before forking, and exec keeps a blocked mask.
bool prepareChild() noexcept
{
    // close_range marks descriptors 3 and up in one call; the /proc listing is tried only when
    // that call fails.
    const bool descritores = ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0 || markInheritedByList();
    struct sigaction padrao {
    };
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    for (int sinal = 1; sinal < NSIG; ++sinal)
        if (sinal != SIGKILL && sinal != SIGSTOP)
            ::sigaction(sinal, &padrao, nullptr); // the C library's own signals refuse: left as they are
    sigset_t nenhum;
    sigemptyset(&nenhum);
    ::sigprocmask(SIG_SETMASK, &nenhum, nullptr);
    return descritores;
}

bool startDetached(const QString &program, const QStringList &arguments, QString *error, qint64 *pid)
{
    // A name with "/" is used as given; any other is searched in PATH, so "xdg-open" becomes its
    // full path while argv[0] stays "xdg-open".
    const QString caminho =
        program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (program.isEmpty() || caminho.isEmpty()) {
        falha(program, QStringLiteral("programa não encontrado"), error);
        return false;
    }

    // Everything the children use is made before the fork: between fork and exec they call only
    // async-signal-safe functions.
    std::vector<QByteArray> textos;
    // textos[0] is the path given to execve and textos[1], the program as named, becomes argv[0];
    // argv points into textos, which must therefore not change until the fork.
    textos.reserve(size_t(arguments.size()) + 2);
    textos.push_back(QFile::encodeName(caminho));
    textos.push_back(QFile::encodeName(program));
    for (const QString &a : arguments)
        textos.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (size_t i = 1; i < textos.size(); ++i)
        argv.push_back(textos[i].data());
    argv.push_back(nullptr);
    const char *const arquivo = textos[0].constData();

    int aviso[2];
    // Both ends close on exec: when the program starts, its copy of the write end closes, so the
    // parent's read reaches EOF once both children have exec'd or exited.
    if (::pipe2(aviso, O_CLOEXEC) != 0) {
        falha(program, qt_error_string(errno), error);
        return false;
    }
    // No signal handler of ours runs in the children; the program gets the default actions.
    sigset_t todos, antes;
    sigfillset(&todos);
    // Signals stay blocked across the fork so that no handler runs in a child before prepareChild
    // resets them; the parent restores its own mask right after.
    pthread_sigmask(SIG_SETMASK, &todos, &antes);
    const pid_t intermediario = ::fork();
    if (intermediario == 0) {
        ::close(aviso[0]);
        ::setsid();
        const pid_t filho = ::fork();
        if (filho == 0) {
            if (!prepareChild()) {
                avisa(aviso[1], Aviso::DescritoresFalharam, errno);
                ::_exit(127);
            }
            ::execve(arquivo, argv.data(), environ);
            avisa(aviso[1], Aviso::ExecFalhou, errno);
            ::_exit(127);
        }
        if (filho < 0)
            avisa(aviso[1], Aviso::ForkFalhou, errno);
        else
            avisa(aviso[1], Aviso::Iniciado, int(filho));
        ::_exit(0);
    }
    // Kept at once, before pthread_sigmask and close can change errno.
    const int erroFork = errno;
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    ::close(aviso[1]);
    if (intermediario < 0) {
        ::close(aviso[0]);
        falha(program, qt_error_string(erroFork), error);
        return false;
    }
    // The intermediate process ends at once; the program, its child, is then adopted (by init, or the
    // session's subreaper), which waits for it.
    while (::waitpid(intermediario, nullptr, 0) < 0 && errno == EINTR) {
    }

    // Until the end of the pipe: its last writer closes it at the program's exec, or ends.
    qint64 iniciado = -1;
    int erro = 0;
    Registro r{};
    // Reads records until EOF or a short read. An Iniciado record gives the pid; any other sets
    // erro, with 0 turned into EIO. If exec fails with ENOENT, the parent gets Iniciado and then
    // ExecFalhou(ENOENT), and the call fails with ENOENT.
    for (;;) {
        const ssize_t n = ::read(aviso[0], &r, sizeof r);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != ssize_t(sizeof r))
            break;
        if (r.aviso == Aviso::Iniciado)
            iniciado = r.valor;
        else
            erro = r.valor != 0 ? r.valor : EIO;
    }
    ::close(aviso[0]);
    // No record at all, as when the middle process ended before writing, is reported as ECHILD.
    if (erro != 0 || iniciado <= 0) {
        falha(program, qt_error_string(erro != 0 ? erro : ECHILD), error);
        return false;
    }
    if (pid)
        *pid = iniciado;
    return true;
}

bool openUrl(const QUrl &url, QString *error)
{
    if (!url.isValid()) {
        falha(QStringLiteral("xdg-open"), QStringLiteral("endereço inválido"), error);
        return false;
    }
    // The encoded address goes as one argument to xdg-open, started detached, so the call does not
    // wait for the program it opens.
    return startDetached(QStringLiteral("xdg-open"), {QString::fromUtf8(url.toEncoded())}, error);
}

RunResult run(const QString &program, const QStringList &arguments, int timeoutMs, qint64 maxOutput)
{
    RunResult r;
    // One deadline covers the start, the reading and the waits.
    const QDeadlineTimer prazo(timeoutMs);
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    // Qt runs the modifier in the child of start() (not in that of startDetached).
    processo.setChildProcessModifier([] {
        if (!prepareChild())
            ::_exit(127);
    });
    processo.start(program, arguments, QIODevice::ReadOnly);
    if (!processo.waitForStarted(int(prazo.remainingTime()))) {
        r.error = processo.errorString();
        qCWarning(lcOs).noquote() << "não foi possível iniciar" << program << ":" << r.error;
        return r;
    }
    r.started = true;
    for (;;) {
        // Reads at most one byte past the cap, so an overflow shows without keeping more: with a
        // cap of 100 and 60 bytes held, up to 41 more are read, and 101 in total is cut back to
        // 100 and fails.
        r.output += processo.read(maxOutput + 1 - r.output.size());
        if (r.output.size() > maxOutput) {
            r.output.truncate(qsizetype(maxOutput));
            r.error = QStringLiteral("a saída passa de %1 bytes").arg(maxOutput);
            break;
        }
        // Checked after reading, so output that came before the exit is kept; a crash sets
        // finished to false and the error text.
        if (processo.state() == QProcess::NotRunning) {
            r.finished = processo.exitStatus() == QProcess::NormalExit;
            r.exitCode = processo.exitCode();
            if (!r.finished)
                r.error = processo.errorString();
            return r;
        }
        if (prazo.hasExpired()) {
            r.error = QStringLiteral("não terminou em %1 ms").arg(timeoutMs);
            break;
        }
        // Waits for more output until the deadline.
        processo.waitForReadyRead(int(prazo.remainingTime()));
    }
    qCWarning(lcOs).noquote() << program << ":" << r.error;
    // Reached on the cap or the deadline: the process is killed and waited for up to 5 s, and r
    // keeps started true with finished false.
    processo.kill();
    processo.waitForFinished(5000);
    return r;
}

} // namespace os
