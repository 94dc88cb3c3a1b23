/*
 * Defines the search log category, with warnings as its default minimum level.
 */
#include "search/Log.h"

Q_LOGGING_CATEGORY(lcSearch, "zv.search", QtWarningMsg)
