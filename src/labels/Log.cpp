/*
 * Defines the label windows' log category, showing warnings and above by default.
 */
#include "labels/Log.h"

Q_LOGGING_CATEGORY(lcLabels, "zv.labels", QtWarningMsg)
