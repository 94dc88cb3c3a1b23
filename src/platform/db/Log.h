#pragma once

#include <QLoggingCategory>

// The log category of the data layer: "zv.db", with every statement's text at debug level and the
// failing ones as warnings (never a parameter value or a password). Warnings and errors are on;
// QT_LOGGING_RULES turns on more (e.g. QT_LOGGING_RULES="zv.db.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcDb)
