/*
 * Defines zv.print, which by default logs only warnings and above.
 */
#include "framework/print/Log.h"

Q_LOGGING_CATEGORY(lcPrint, "zv.print", QtWarningMsg)
