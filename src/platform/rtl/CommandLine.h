#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <span>

namespace rtl
{

// One option of a command line, named without its dashes.
struct CommandLineOption {
    enum Form {
        Alone,      // -name
        WithValue,  // -name value
        WithEquals, // -name value or -name=value
    };
    const char *name;
    Form form;
};

// A command line as read by readCommandLine.
struct CommandLine {
    QString error;                  // what was wrong, as a sentence; empty when the line was read
    QStringList given;              // the program's own options given, by the name used
    QStringList arguments;          // the arguments that are no option, in order
    QHash<QString, QString> values; // the value of each option given with one, its own or another's, by name

    bool has(const char *name) const { return given.contains(QLatin1String(name)); }
};

// Reads `line` (the program's name first): an option is "-name" or "--name", "--" ends the options. `own` are
// the program's options; `others` options taken by someone else (such as Qt's), skipped with their values.
// Without `takesArguments` an argument that is no option is an error. Stops at the first error.
CommandLine readCommandLine(const QStringList &line, std::span<const CommandLineOption> own,
                            std::span<const CommandLineOption> others = {}, bool takesArguments = false);

} // namespace rtl
