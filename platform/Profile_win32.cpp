/*
 * Hands profile reads and writes to the Windows private-profile functions, in their A or W form
 * depending on KQ_NARROW_BUILD. The narrow form wraps each text in an Ansi object first. Both
 * reads retry with a larger buffer until the value fits.
 */
#include "platform/Profile.h"

#include "platform/FileWin32.h"

#include <vector>

namespace kq {
namespace platform {

using namespace win32;

#ifdef KQ_NARROW_BUILD

namespace {

// The A functions take ANSI texts; null stays null.
struct Ansi {
    explicit Ansi(const wchar* text) : isNull(!text) {
        if (text) ToAnsi(text, value);
    }
    // The pointer lives only as long as this object, so callers keep it in a named local. Null has
    // to stay apart from "": a null key or value means removal when writing.
    const char* get() const { return isNull ? nullptr : value.c_str(); }
    bool isNull;
    std::string value;
};

} // namespace

std::u16string ProfileRead(const wchar* section, const wchar* key, const wchar* fallback,
                           const wchar* path) {
    Ansi s(section), k(key), f(fallback ? fallback : u""), p(path);
    // A cut-off value comes back with length size - 1, so that length means trying again with
    // double the size: 255 characters in 256 lead to a second call with 512. At 1 << 24 the loop
    // takes what it has, which bounds the memory used.
    for (DWORD size = 256;; size *= 2) {
        std::vector<char> buffer(size);
        DWORD n = GetPrivateProfileStringA(s.get(), k.get(), f.get(), buffer.data(), size, p.get());
        if (n < size - 1 || size >= (1u << 24)) return FromAnsi(buffer.data(), int(n));
    }
}

bool ProfileWrite(const wchar* section, const wchar* key, const wchar* value, const wchar* path) {
    Ansi s(section), k(key), v(value), p(path);
    return WritePrivateProfileStringA(s.get(), k.get(), v.get(), p.get()) != 0;
}

#else

std::u16string ProfileRead(const wchar* section, const wchar* key, const wchar* fallback,
                           const wchar* path) {
    for (DWORD size = 256;; size *= 2) {
        std::vector<wchar_t> buffer(size);
        DWORD n = GetPrivateProfileStringW(W(section), W(key), W(fallback ? fallback : u""), buffer.data(), size,
                                           W(path));
        if (n < size - 1 || size >= (1u << 24)) return std::u16string(U(buffer.data()), n);
    }
}

bool ProfileWrite(const wchar* section, const wchar* key, const wchar* value, const wchar* path) {
    return WritePrivateProfileStringW(W(section), W(key), W(value), W(path)) != 0;
}

#endif

} // namespace platform
} // namespace kq
