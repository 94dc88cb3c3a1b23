/*
 * Defines the zv.rtl category; by default only warnings and worse are logged.
 */
#include "platform/rtl/Log.h"

Q_LOGGING_CATEGORY(lcRtl, "zv.rtl", QtWarningMsg)
