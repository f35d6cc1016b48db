#include "platform/Path.h"

#include <string>

#include <unistd.h>

namespace kq {
namespace platform {

// Devices have paths like any file here (/dev/null); nothing is refused.
bool Path::IsDevice(const Str& path) { return false; }

Str Path::MakeAbsolute(const Str& path) {
    Str w = Str::WideCopy(path);
    std::u16string in(w.GetWide(), w.GetWide() + w.GetLength());
    std::u16string full;
    if (in.empty() || in[0] != u'/') {
        char buf[4096];
        Str cwd = Str::FromUtf8(::getcwd(buf, sizeof buf) ? buf : "");
        full.assign(cwd.GetWide(), cwd.GetWide() + cwd.GetLength());
        full.push_back(u'/');
    }
    full += in;
    // Resolve the parts as the shell's "cd -L" does.
    std::u16string out;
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
    if (!in.empty() && in.back() == u'/' && out.back() != u'/') out.push_back(u'/');
    return Str::FromWide(out.c_str());
}

} // namespace platform
} // namespace kq
