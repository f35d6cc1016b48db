#ifndef KQ_WIN_WINLOG_H
#define KQ_WIN_WINLOG_H

// The framework logs its failures through the program's log.
#include "core/Exception.h"
#include "shell/Log.h"

namespace kq {
namespace win {

// A failure of the framework: logged at the fatal level, then thrown with the
// same text naming the operation.
[[noreturn]] inline void FailFatal(const wchar* text) {
    LogFatal(text);
    throw UserException(text);
}

} // namespace win
} // namespace kq

#endif
