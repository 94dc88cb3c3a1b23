#pragma once

#include <QLoggingCategory>

// "zv.services": the log category of the post-login work and web services.
// Warnings and errors are on; QT_LOGGING_RULES turns on more ("zv.services.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcServices)
