#pragma once

#include <QLoggingCategory>

// "zv.labels": the log category of the label windows.
// Warnings and errors are on; QT_LOGGING_RULES turns on more (e.g. QT_LOGGING_RULES="zv.labels.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcLabels)
