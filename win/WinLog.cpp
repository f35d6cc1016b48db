/*
 * With KQ_WIN_LOG_FALLBACK defined, formats the log calls' variadic arguments through one shared
 * helper and sends them to the debugger.
 */
#include "win/WinLog.h"

#ifdef KQ_WIN_LOG_FALLBACK
#include <windows.h>
#include <cstdarg>
#include <cwchar>

namespace kq {
namespace {
void Out(const char* level, const wchar* format, va_list ap) {
    wchar_t buf[1024];
    vswprintf(buf, 1024, reinterpret_cast<const wchar_t*>(format), ap);
    // No newline is added here, so level and text join on one line, as in "WARN:text".
    OutputDebugStringA(level);
    OutputDebugStringW(buf);
}
} // namespace
void LogFatal(const wchar* format, ...) { va_list ap; va_start(ap, format); Out("FATAL:", format, ap); va_end(ap); }
void LogWarn(const wchar* format, ...) { va_list ap; va_start(ap, format); Out("WARN:", format, ap); va_end(ap); }
void LogInfo(const wchar* format, ...) { va_list ap; va_start(ap, format); Out("INFO:", format, ap); va_end(ap); }
} // namespace kq
#endif
