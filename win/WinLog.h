#ifndef KQ_WIN_WINLOG_H
#define KQ_WIN_WINLOG_H

// The framework logs through the program's log. Until the log is part of the
// tree this falls back to the debugger output, so the framework builds alone.
#if __has_include("shell/Log.h")
#include "shell/Log.h"
#else
#include "core/Types.h"
namespace kq {
void LogFatal(const wchar* format, ...);
void LogWarn(const wchar* format, ...);
void LogInfo(const wchar* format, ...);
} // namespace kq
#define KQ_WIN_LOG_FALLBACK 1
#endif

#endif
