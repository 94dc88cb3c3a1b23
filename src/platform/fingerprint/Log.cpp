/*
 * Defines the fingerprint log category, with warnings and above on by default.
 */
#include "platform/fingerprint/Log.h"

Q_LOGGING_CATEGORY(lcFingerprint, "zv.fingerprint", QtWarningMsg)
