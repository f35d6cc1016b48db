#ifndef KQ_CORE_TYPES_H
#define KQ_CORE_TYPES_H

#include <cstdint>

namespace kq {

// One UTF-16 code unit. Held as 16 bits on every platform; the window layer
// reinterprets it as the system's wchar_t (16 bits on Windows) at the API border.
typedef char16_t wchar;
static_assert(sizeof(wchar) == 2, "a code unit is 16 bits everywhere");
#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(wchar), "text goes to the W API without copying");
#endif

constexpr int kCodePageAnsi = 0;
constexpr int kCodePageUtf16 = 1200;
constexpr int kCodePageUtf16BE = 1201;
constexpr int kCodePageUtf8 = 65001;

// Code page of a fresh Str: UTF-16 in the wide build, the system ANSI code page
// in the narrow build.
#ifdef KQ_NARROW_BUILD
constexpr int kDefaultCodePage = kCodePageAnsi;
#else
constexpr int kDefaultCodePage = kCodePageUtf16;
#endif

} // namespace kq

#endif
