/*
 * Defines lcOs, with warnings and above enabled by default.
 */
#include "platform/os/Log.h"

Q_LOGGING_CATEGORY(lcOs, "zv.os", QtWarningMsg)
