#ifndef KQ_SHELL_LOGSYSTEM_H
#define KQ_SHELL_LOGSYSTEM_H

// The few system services of the log, one implementation per platform.

#include "core/Types.h"

#include <cstdint>

namespace kq {
namespace logsys {

// The log lock. On Windows a manual-reset event that starts signalled;
// waiting for it dispatches the thread's sent window messages, so a window
// of another thread that the thread is talking to is never blocked by it.
void* CreateLock();
void DestroyLock(void* lock);
void TakeLock(void* lock);
void ReleaseLock(void* lock);

// Identifies the calling thread.
uintptr_t CurrentThread();

// A message box where there is a screen (standard error elsewhere).
void ShowMessage(const wchar* text, const wchar* caption);

// A program without windows of its own (the console counter, the tests, any
// native program): it may be installed where it cannot write, so its log
// file is written only when asked for.
bool IsConsoleProgram();

} // namespace logsys
} // namespace kq

#endif
