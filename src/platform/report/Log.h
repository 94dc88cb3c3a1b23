#pragma once

#include <QLoggingCategory>

// "zv.report": the log category of the report engine.
// Warnings and errors are on; QT_LOGGING_RULES turns on more (e.g. QT_LOGGING_RULES="zv.report.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcReport)
