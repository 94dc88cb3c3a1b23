/*
 * Defines the login's log category, with only warnings and worse on by default.
 */
#include "login/Log.h"

Q_LOGGING_CATEGORY(lcLogin, "zv.login", QtWarningMsg)
