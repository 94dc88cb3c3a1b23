/*
 * Defines the zv.app category, its messages below warnings off by default.
 */
#include "app/Log.h"

Q_LOGGING_CATEGORY(lcApp, "zv.app", QtWarningMsg)
