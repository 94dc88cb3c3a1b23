#pragma once

#include <QLoggingCategory>

// The log category of the framework: "zv.framework", with every message box shown (errors and
// warnings; the others at info level). Warnings and errors are on; QT_LOGGING_RULES turns on more
// (e.g. QT_LOGGING_RULES="zv.framework.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcFramework)
