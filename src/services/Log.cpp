/*
 * Defines the lcServices category, which shows warnings and above by default.
 */
#include "services/Log.h"

Q_LOGGING_CATEGORY(lcServices, "zv.services", QtWarningMsg)
