#pragma once

#include <QLoggingCategory>

// "zv.net": the log category of the HTTP client (requests at debug level, never a query string,
// credentials or a body).
// Warnings and errors are on; QT_LOGGING_RULES turns on more ("zv.net.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcNet)
