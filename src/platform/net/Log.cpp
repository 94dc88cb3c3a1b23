/*
 * Defines the HTTP client's log category, with warnings and above on by default.
 */
#include "platform/net/Log.h"

Q_LOGGING_CATEGORY(lcNet, "zv.net", QtWarningMsg)
