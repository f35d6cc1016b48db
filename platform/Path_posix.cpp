/*
 * Makes paths absolute or readable on systems where names are bytes and "/" separates them.
 * MakeAbsolute puts the current folder before a relative path and resolves the parts in the text
 * alone, so links are not followed. Shown replaces the units that stand for single escaped bytes.
 */
#include "platform/Path.h"
#include "platform/FilePosix.h"

#include <string>

#include <unistd.h>

namespace kq {
namespace platform {

// Devices have paths like any file here (/dev/null); nothing is refused.
bool Path::IsDevice(const Str& path) { return false; }

// An escape unit is 0xDC00 plus the byte, so a lone 0xDC5C shows as "\" and a lone 0xDC80 as
// U+FFFD.
Str Path::Shown(const Str& path) {
    if (!path.IsWide()) return path;
    const wchar* s = path.GetWide();
    const int n = path.GetLength();
    int i = 0;
    while (i < n && (s[i] < 0xDC00 || s[i] > 0xDCFF)) ++i;
    if (i == n) return path;
    Str shown(path);
    wchar* w = shown.GetWide();
    for (; i < n; ++i) {
        const wchar c = w[i];
        // a low surrogate after a high one is half of a character
        if (c < 0xDC00 || c > 0xDCFF || (i > 0 && w[i - 1] >= 0xD800 && w[i - 1] <= 0xDBFF)) continue;
        const wchar byte = static_cast<wchar>(c - 0xDC00);
        w[i] = (byte == u'\\' || byte == u'*' || byte == u'?') ? byte : wchar(0xFFFD);
    }
    return shown;
}

Str Path::MakeAbsolute(const Str& path) {
    Str w = Str::WideCopy(path);
    std::u16string in(w.GetWide(), w.GetWide() + w.GetLength());
    std::u16string full;
    if (in.empty() || in[0] != u'/') {
        char buf[4096];
        const char* here = ::getcwd(buf, sizeof buf) ? buf : "";
        Str cwd = Str::FromWide(posix::FromSystem(here, std::char_traits<char>::length(here)).c_str());
        full.assign(cwd.GetWide(), cwd.GetWide() + cwd.GetLength());
        full.push_back(u'/');
    }
    full += in;
    // Resolve the parts as the shell's "cd -L" does.
    std::u16string out;
    // Between parts, out is empty or starts with "/" and has none at its end, so cutting at the
    // last "/" removes exactly one part. From /home/u, "../x/" passes through "/home/u" and
    // "/home" to "/home/x"; at the root ".." changes nothing.
    size_t i = 0;
    while (i < full.size()) {
        while (i < full.size() && full[i] == u'/') ++i;
        size_t j = i;
        while (j < full.size() && full[j] != u'/') ++j;
        std::u16string part = full.substr(i, j - i);
        if (part == u"..") {
            size_t cut = out.rfind(u'/');
            out.resize(cut == std::u16string::npos ? 0 : cut);
        } else if (!part.empty() && part != u".") {
            out.push_back(u'/');
            out += part;
        }
        i = j;
    }
    if (out.empty()) out = u"/";
    // The loop drops a final "/", so it is put back here, except on the root, which already ends
    // in one.
    if (!in.empty() && in.back() == u'/' && out.back() != u'/') out.push_back(u'/');
    return Str::FromWide(out.c_str());
}

} // namespace platform
} // namespace kq
