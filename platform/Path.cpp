/*
 * Examines, tidies and compares paths purely as text, without asking the file system. SameFile
 * brings both paths into one form through Normalise and hands them to Equals, whose case rule is
 * the platform's kIgnoreCase.
 */
#include "platform/Path.h"

#include <string>
#include <vector>

namespace kq {
namespace platform {

bool Path::EndsWithSeparator(const Str& path) {
    const int n = path.GetLength();
    return n > 0 && IsSeparator(path.GetAt(n - 1));
}

bool Path::IsRooted(const Str& path) {
    const int n = path.GetLength();
    return n > 0 && (IsSeparator(path.GetAt(0)) || (n > 1 && path.GetAt(1) == ':'));
}

// Splits the path into parts and joins them again: "/a/./b//../c/" leaves the root "\" and the
// parts a and c, giving "\a\c".
Str Path::Normalise(const Str& path) {
    Str w = Str::WideCopy(path);
    const wchar* s = w.GetWide();
    const int n = w.GetLength();
    std::u16string root;
    int i = 0;
    // "\\", "\\server" and "/" roots keep up to two separators.
    while (i < n && IsSeparator(s[i])) {
        if (root.size() < 2) root.push_back(u'\\');
        ++i;
    }
    // Works as a stack: ".." takes the last part off. In "c:\x\..\..\y" the second ".." finds only
    // the drive and is dropped, giving "c:\y".
    std::vector<std::u16string> parts;
    while (i < n) {
        int j = i;
        while (j < n && !IsSeparator(s[j])) ++j;
        std::u16string part(s + i, s + j);
        if (part == u"..") {
            // Never above a drive ("c:") or the root.
            if (!parts.empty() && !(parts.size() == 1 && root.empty() && parts[0].size() == 2 && parts[0][1] == u':'))
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        i = j;
        while (i < n && IsSeparator(s[i])) ++i;
    }
    std::u16string out = root;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out.push_back(u'\\');
        out += parts[k];
    }
    return Str::FromWide(out.c_str());
}

bool Path::Equals(const Str& a, const Str& b) {
    return a.Equals(b, kIgnoreCase);
}

bool Path::SameFile(const Str& a, const Str& b) {
    return Equals(Normalise(a), Normalise(b));
}

} // namespace platform
} // namespace kq
