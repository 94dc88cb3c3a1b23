/*
 * Defines the "zv.db" category, enabled from warning level by default.
 */
#include "platform/db/Log.h"

Q_LOGGING_CATEGORY(lcDb, "zv.db", QtWarningMsg)
