#pragma once

#include <QLoggingCategory>

// "zv.rtl": the log category of the text, format and INI-file routines.
// Warnings and errors are on; QT_LOGGING_RULES turns on more (e.g. QT_LOGGING_RULES="zv.rtl.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcRtl)
