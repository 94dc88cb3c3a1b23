#pragma once

#include <QLoggingCategory>

// "zv.print": the log category of the text-report dialogs.
// Warnings and errors are on; QT_LOGGING_RULES turns on more (e.g. QT_LOGGING_RULES="zv.print.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcPrint)
