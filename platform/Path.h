#ifndef KQ_PLATFORM_PATH_H
#define KQ_PLATFORM_PATH_H

#include "core/Str.h"

namespace kq {
namespace platform {

// Paths as texts. In every build both "\\" and "/" separate folders (the file
// layer takes both, see File.h); what the system itself writes and how it
// compares names differ between Windows and elsewhere. Results are wide
// strings; arguments may be in any code page.
class Path {
public:
#ifdef _WIN32
    static constexpr wchar kSeparator = u'\\';
    static constexpr bool kIgnoreCase = true;
#else
    static constexpr wchar kSeparator = u'/';
    static constexpr bool kIgnoreCase = false;
#endif

    static bool IsSeparator(int unit) { return unit == '\\' || unit == '/'; }
    static bool EndsWithSeparator(const Str& path);
    // A leading separator or a drive (":" as the second character): such a
    // path does not depend on the folder it is read from.
    static bool IsRooted(const Str& path);

    // The one form two spellings of the same path share, for comparing them:
    // "\\" and "/" alike and written "\\", repeated separators, "." parts and
    // a trailing separator dropped, ".." parts resolved but never above a
    // drive or the root; "\\\\" (a server) keeps both separators. Nothing is
    // looked up: links and short names stay as written.
    static Str Normalise(const Str& path);

    // The path made absolute against the current folder, as the system does
    // it (Windows: the system's full path; elsewhere "." and ".." parts and
    // repeated separators resolved as "cd -L" does, only "/" separating). A
    // trailing separator stays: it says "folder".
    static Str MakeAbsolute(const Str& path);

    // Two paths name the same entry as the system compares names: without
    // regard to case (A-Z only) on Windows, with case elsewhere. The texts
    // are compared as they stand; SameFile normalises them first.
    static bool Equals(const Str& a, const Str& b);
    static bool SameFile(const Str& a, const Str& b);

    // The path as a person reads it, for reports and messages. On POSIX
    // systems a name is bytes: where the file layer keeps "\\", "*", "?" or
    // bytes that are not UTF-8 as escape units (see FromSystemPath), the
    // first three are shown as themselves and the others as U+FFFD. Elsewhere
    // the path unchanged.
    static Str Shown(const Str& path);

    // A name the system takes for a device, not a file: on Windows a last
    // part CON, PRN, AUX, NUL, COM1-9 or LPT1-9 (with any extension, without
    // case), CONIN$ or CONOUT$, or a path in "\\\\.\\"; never elsewhere.
    static bool IsDevice(const Str& path);
};

} // namespace platform
} // namespace kq

#endif
