#include "platform/Locale.h"

#include <windows.h>

namespace kq {
namespace platform {

namespace {

// One locale value of the user's default locale; the values asked for here
// are all plain ASCII, so the narrow build reads them the same way.
std::u16string LocaleValue(LCTYPE type) {
    std::u16string out;
#ifdef KQ_NARROW_BUILD
    char buf[32];
    int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf, sizeof(buf));
    for (int i = 0; i + 1 < n && buf[i]; ++i)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buf[i])));
#else
    wchar_t buf[32];
    int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, sizeof(buf) / sizeof(buf[0]));
    for (int i = 0; i + 1 < n && buf[i]; ++i)
        out.push_back(static_cast<char16_t>(buf[i]));
#endif
    return out;
}

} // namespace

std::u16string GetUserLocaleName() {
    std::u16string language = LocaleValue(LOCALE_SISO639LANGNAME);
    if (language.empty())
        return language;
    std::u16string country = LocaleValue(LOCALE_SISO3166CTRYNAME);
    return country.empty() ? language : language + u"-" + country;
}

int GetUserAnsiCodePage() {
    std::u16string text = LocaleValue(LOCALE_IDEFAULTANSICODEPAGE);
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace platform
} // namespace kq
