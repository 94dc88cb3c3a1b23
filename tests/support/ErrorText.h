#pragma once

#include "platform/rtl/Exception.h"

#include <QString>
#include <functional>

// The message of the exception that `work` throws, or "(no error)".
inline QString errorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        return rtl::Exception::messageOf(e);
    }
    return QStringLiteral("(no error)");
}
