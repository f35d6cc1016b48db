#include "platform/CodePage.h"

#include <windows.h>

namespace kq {
namespace platform {

// Code page 0 is whatever the system says; the setting is for other systems.
int GetAnsiCodePage() { return static_cast<int>(GetACP()); }

void SetAnsiCodePage(int) {}

bool DecodeSystem(int codePage, const char* bytes, int count, std::u16string& out) {
    int n = MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes, count, nullptr, 0);
    if (n <= 0) return false;
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(n));
    n = MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes, count, reinterpret_cast<wchar_t*>(&out[at]), n);
    out.resize(at + static_cast<size_t>(n > 0 ? n : 0));
    return n > 0;
}

// The system decodes straight into the buffer; one that is too small (a
// code page that gives more units than bytes) fails, and Decode does it.
int DecodeSystemInto(int codePage, const char* bytes, int count, wchar* out) {
    int n = MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes, count, reinterpret_cast<wchar_t*>(out), count);
    return n > 0 ? n : -1;
}

// No best-fit mapping: a character the code page lacks becomes "?" rather
// than a look-alike (a full-width solidus must not turn into a path separator).
bool EncodeSystem(int codePage, const wchar* units, int count, std::string& out) {
    const wchar_t* w = reinterpret_cast<const wchar_t*>(units);
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int n = WideCharToMultiByte(static_cast<UINT>(codePage), flags, w, count, nullptr, 0, nullptr, nullptr);
    if (n <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        n = WideCharToMultiByte(static_cast<UINT>(codePage), flags, w, count, nullptr, 0, nullptr, nullptr);
    }
    if (n <= 0) return false;
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(n));
    n = WideCharToMultiByte(static_cast<UINT>(codePage), flags, w, count, &out[at], n, nullptr, nullptr);
    out.resize(at + static_cast<size_t>(n > 0 ? n : 0));
    return n > 0;
}

} // namespace platform
} // namespace kq
