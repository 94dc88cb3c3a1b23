#pragma once

#include <QLoggingCategory>

// "zv.fingerprint": the log category of the fingerprint devices.
// Warnings and errors are on; QT_LOGGING_RULES turns on more ("zv.fingerprint.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcFingerprint)
