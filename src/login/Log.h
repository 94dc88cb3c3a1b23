#pragma once

#include <QLoggingCategory>

// "zv.login": the log category of the login.
// Warnings and errors are on; QT_LOGGING_RULES turns on more (e.g. QT_LOGGING_RULES="zv.login.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcLogin)
