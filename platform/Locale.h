#ifndef KQ_PLATFORM_LOCALE_H
#define KQ_PLATFORM_LOCALE_H

#include "core/Types.h"

#include <string>

namespace kq {
namespace platform {

// The user's default locale as ISO 639 language, "-" and ISO 3166 country
// ("ja-JP"); empty when the system names none.
std::u16string GetUserLocaleName();

// The default ANSI code page of the user's locale (932 for ja-JP, 1252 for
// de-DE); 0 when the locale has none (a Unicode-only locale).
int GetUserAnsiCodePage();

// The POSIX side, exposed so that its reading of locale texts can be checked
// on any system: "ja_JP.UTF-8" gives "ja-JP"; "C", "POSIX" and "" give "".
std::u16string LocaleNameFromPosix(const char* locale);
// The Windows ANSI code page a locale of that language and country uses.
int AnsiCodePageForLocale(const std::u16string& name);

} // namespace platform
} // namespace kq

#endif
