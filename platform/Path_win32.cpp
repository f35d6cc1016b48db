#include "platform/Path.h"

#include <windows.h>

#include <string>

namespace kq {
namespace platform {

Str Path::MakeAbsolute(const Str& path) {
    Str w = Str::WideCopy(path);
    const wchar_t* in = reinterpret_cast<const wchar_t*>(w.GetWide());
    DWORD n = GetFullPathNameW(in, 0, nullptr, nullptr);
    if (n == 0) return w;
    std::wstring buf(n, L'\0');
    n = GetFullPathNameW(in, n, &buf[0], nullptr);
    if (n == 0 || n >= buf.size()) return w;
    buf.resize(n);
    return Str::FromWide(reinterpret_cast<const wchar*>(buf.c_str()));
}

} // namespace platform
} // namespace kq
