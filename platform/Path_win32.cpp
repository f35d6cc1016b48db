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

// Windows names are UTF-16 units as the system lists them: nothing to show otherwise.
Str Path::Shown(const Str& path) { return path; }

bool Path::IsDevice(const Str& path) {
    const Str w = Str::WideCopy(path);
    const int n = w.GetLength();
    if (n >= 4 && IsSeparator(w.GetAt(0)) && IsSeparator(w.GetAt(1)) && w.GetAt(2) == '.' && IsSeparator(w.GetAt(3)))
        return true;
    int start = n;
    while (start > 0 && !IsSeparator(w.GetAt(start - 1)) && !(start == 2 && w.GetAt(1) == ':')) --start;
    // the name up to its first dot, trailing spaces and a colon left out
    int end = start;
    while (end < n && w.GetAt(end) != '.' && w.GetAt(end) != ':') ++end;
    while (end > start && w.GetAt(end - 1) == ' ') --end;
    Str name = w.Substring(start, end);
    name.ToUpper();
    static const wchar* const kNames[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    for (const wchar* d : kNames)
        if (name.Equals(d, false)) return true;
    if (name.GetLength() == 4 && (name.StartsWith(u"COM") || name.StartsWith(u"LPT")) && name.GetAt(3) >= '1' &&
        name.GetAt(3) <= '9')
        return true;
    return false;
}

} // namespace platform
} // namespace kq
