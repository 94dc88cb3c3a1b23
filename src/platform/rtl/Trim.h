#pragma once

#include <QString>

namespace rtl
{

// Delphi's Trim: drops the characters up to and including the blank (codes 0 to 32) at both ends, and
// only those. A no-break space (U+00A0) or any other Unicode space stays, where QString::trimmed() would
// drop it; what a user typed is trimmed with this before it reaches a statement or a comparison.
QString trim(const QString &text);

// Whether `text` holds nothing but such characters.
bool isBlank(const QString &text);

} // namespace rtl
