#pragma once

#include <QString>
#include <ostream>

// Readable QString values in test failures. Every test file of this program that compares texts must
// include it before the comparisons (gtest's printer is a template: one definition for the whole program).
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
