#ifndef KQ_PLATFORM_PROFILE_H
#define KQ_PLATFORM_PROFILE_H

#include "core/Types.h"

#include <string>

namespace kq {
namespace platform {

// Single values of an INI file, read and written in place the way Windows'
// private-profile functions do it: sections and keys match without regard to
// case, the first match wins, spaces around keys and values are ignored and
// one pair of quotes around a value is removed. The file's text is in the
// system ANSI code page.

// The value of section.key, or `fallback` when the file, section or key is missing.
std::u16string ProfileRead(const wchar* section, const wchar* key, const wchar* fallback,
                           const wchar* path);

// Sets section.key to value, adding the key (and the section) when missing;
// a null value removes the key, a null key the whole section.
bool ProfileWrite(const wchar* section, const wchar* key, const wchar* value, const wchar* path);

// The value as a number as Windows reads it: optional spaces and sign, then
// decimal digits (anything after them is ignored; no digits gives 0);
// `fallback` when the key is missing.
int ProfileReadInt(const wchar* section, const wchar* key, int fallback, const wchar* path);

} // namespace platform
} // namespace kq

#endif
