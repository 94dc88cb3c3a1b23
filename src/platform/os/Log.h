#pragma once

#include <QLoggingCategory>

// "zv.os": the log category of the OS services.
// Warnings and errors are on; QT_LOGGING_RULES turns on more (e.g. QT_LOGGING_RULES="zv.os.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcOs)
