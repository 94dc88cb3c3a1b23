#pragma once

#include <QString>
#include <QStringList>

namespace db
{

// Error texts never carry a password. Every place where an SQL text or a connection string (or an
// engine message about one) goes into an error passes it through maskPasswords first.

// The text with every value written after a PASSWORD keyword ("PASSWORD 'x'", "PASSWORD = \"x\"",
// "Password=x", "ISC_PASSWORD=x"; not case-sensitive) and every whole-word occurrence of the given
// secrets replaced by "****".
QString maskPasswords(const QString &text, const QStringList &secrets = {});

// The password values written in an SQL text or a connection string (those above, and the bare word
// of "PASSWORD x"), to mask where they show again: an engine message may quote a token of the statement.
QStringList passwordsIn(const QString &text);

} // namespace db
