/*
 * Defines the framework's log category, on from warnings up by default.
 */
#include "framework/Log.h"

Q_LOGGING_CATEGORY(lcFramework, "zv.framework", QtWarningMsg)
