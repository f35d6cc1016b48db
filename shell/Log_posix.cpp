/*
 * Backs the log's services with std::mutex, pthreads and standard error; the thread that takes a
 * lock must release it.
 */
#include "shell/LogSystem.h"

#include "platform/CodePage.h"

#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <string>

namespace kq {
namespace logsys {

void* CreateLock() { return new std::mutex(); }

void DestroyLock(void* lock) { delete static_cast<std::mutex*>(lock); }

void TakeLock(void* lock) { static_cast<std::mutex*>(lock)->lock(); }

void ReleaseLock(void* lock) { static_cast<std::mutex*>(lock)->unlock(); }

uintptr_t CurrentThread() { return reinterpret_cast<uintptr_t>(reinterpret_cast<void*>(pthread_self())); }

// Makes the Log constructor start without a file, so its error box is not reached here.
bool IsConsoleProgram() { return true; }

void ShowMessage(const wchar* text, const wchar* caption) {
    std::string a, b;
    // Encode takes lengths, so units are counted first; null counts as 0.
    int n = 0, m = 0;
    while (text && text[n]) ++n;
    while (caption && caption[m]) ++m;
    platform::Encode(kCodePageUtf8, caption, m, b);
    platform::Encode(kCodePageUtf8, text, n, a);
    std::fprintf(stderr, "%s: %s\n", b.c_str(), a.c_str());
}

} // namespace logsys
} // namespace kq
