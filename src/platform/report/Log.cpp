/*
 * Defines the report engine's log category, with warnings and errors on by default.
 */
#include "platform/report/Log.h"

Q_LOGGING_CATEGORY(lcReport, "zv.report", QtWarningMsg)
