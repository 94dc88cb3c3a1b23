#pragma once

#include <QLoggingCategory>

// "zv.search": the log category of the searches.
// Warnings and errors are on; QT_LOGGING_RULES turns on more (e.g. QT_LOGGING_RULES="zv.search.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcSearch)
