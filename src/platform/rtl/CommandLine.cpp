/*
 * Reads a program's arguments against two option tables. The program's own options are recorded in
 * `given`. Options owned by others are accepted but left out of `given`. The values of both kinds
 * go into `values`. Reading stops at the first problem, and `error` holds a sentence saying what
 * it was.
 */
#include "platform/rtl/CommandLine.h"

namespace rtl
{

namespace
{

// Exact, case-sensitive match on the name; the first entry in table order wins.
const CommandLineOption *find(std::span<const CommandLineOption> options, const QString &name)
{
    for (const CommandLineOption &o : options)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

} // namespace

CommandLine readCommandLine(const QStringList &line, std::span<const CommandLineOption> own,
                            std::span<const CommandLineOption> others, bool takesArguments)
{
    CommandLine r;
    bool optionsEnded = false;
    // Starts at 1 because entry 0 is the program's name.
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QString &a = line.at(i);
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is an argument, not an option.
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a.size() == 1) {
            if (!takesArguments) {
                r.error = QStringLiteral("Argumento inesperado '%1'.").arg(a);
                return r;
            }
            r.arguments << a;
            continue;
        }
        const QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const QString bare = equals < 0 ? name : name.left(equals);
        const CommandLineOption *ownOption = find(own, bare);
        const CommandLineOption *option = ownOption ? ownOption : find(others, bare);
        // A WithValue option written as "name=value" is reported as unknown, because only
        // WithEquals takes the "=" form.
        if (!option || (equals >= 0 && option->form == CommandLineOption::WithValue)) {
            r.error = QStringLiteral("Opção desconhecida '%1'.").arg(name);
            return r;
        }
        if (equals >= 0 && option->form == CommandLineOption::Alone) {
            r.error = QStringLiteral("Valor inesperado após '%1'.").arg(a.left(a.indexOf(QLatin1Char('='))));
            return r;
        }
        // For a value in the next entry, i is moved onto it here, so the loop does not read the
        // value again as an argument; running off the end means the value is missing.
        if (equals < 0 && option->form != CommandLineOption::Alone && ++i == line.size()) {
            r.error = QStringLiteral("Faltando valor após '%1'.").arg(a);
            return r;
        }
        if (option->form != CommandLineOption::Alone)
            r.values.insert(bare, equals < 0 ? line.at(i) : name.mid(equals + 1));
        if (ownOption)
            r.given << bare;
    }
    return r;
}

} // namespace rtl
