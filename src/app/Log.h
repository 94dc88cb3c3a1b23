#pragma once

#include <QLoggingCategory>

// "zv.app": the log category of the program entry and main window.
// Warnings and errors are on; QT_LOGGING_RULES turns on more (e.g. QT_LOGGING_RULES="zv.app.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcApp)
