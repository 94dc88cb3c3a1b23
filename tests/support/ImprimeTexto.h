#pragma once

// Readable QString values in test failures (gtest would print a QString as a list of characters).
// Every test source gets this header as a forced include (see CMakeLists.txt here), so all the files of a
// test program print texts the same way. A constrained template rather than a plain function: a test
// that still declares its own PrintTo(const QString &, std::ostream *) keeps compiling and uses its own.

#include <QString>
#include <concepts>
#include <ostream>

template <class T>
requires std::same_as<T, QString>
void PrintTo(const T &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
