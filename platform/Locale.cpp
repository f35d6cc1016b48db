/*
 * Turns a POSIX locale text into a language-country name and finds the ANSI code page for such a
 * name. The first step cuts the text at its separators and settles the case of both parts; the
 * second walks a fixed table from the top and takes the first row that fits. An empty name, or one
 * that fits no row, ends at 1252.
 */
#include "platform/Locale.h"

namespace kq {
namespace platform {

namespace {

struct LanguageCodePage {
    const char* language; // ISO 639; "zh-XX" entries match language and country
    int codePage;
};

// The ANSI code pages Windows gives its locales; languages not listed use 1252.
const LanguageCodePage kCodePages[] = {
    {"zh-TW", 950}, {"zh-HK", 950}, {"zh-MO", 950}, {"zh", 936},
    {"ja", 932},    {"ko", 949},    {"th", 874},    {"vi", 1258},
    {"cs", 1250},   {"hu", 1250},   {"pl", 1250},   {"ro", 1250},   {"hr", 1250},
    {"sk", 1250},   {"sl", 1250},   {"sq", 1250},   {"bs", 1250},
    {"ru", 1251},   {"uk", 1251},   {"be", 1251},   {"bg", 1251},   {"mk", 1251},
    {"sr", 1251},   {"kk", 1251},   {"ky", 1251},   {"mn", 1251},   {"tt", 1251},
    {"el", 1253},   {"tr", 1254},   {"az", 1254},   {"uz", 1254},   {"he", 1255},
    {"ar", 1256},   {"fa", 1256},   {"ur", 1256},   {"lt", 1257},   {"lv", 1257},
    {"et", 1257},
    // Unicode-only locales have no ANSI code page.
    {"hi", 0},      {"bn", 0},      {"ta", 0},      {"te", 0},      {"mr", 0},
    {"gu", 0},      {"kn", 0},      {"ml", 0},      {"pa", 0},      {"ka", 0},
    {"hy", 0},
};

// Matches a bare language without regard to A-Z case. The text may end after it or go on with "-",
// so "ja" fits "ja" and "JA-jp" but not "jav".
bool SameAscii(const std::u16string& text, const char* ascii) {
    size_t n = 0;
    for (; ascii[n]; ++n) {
        if (n >= text.size())
            return false;
        char16_t a = text[n], b = static_cast<char16_t>(ascii[n]);
        if (a >= u'A' && a <= u'Z')
            a = static_cast<char16_t>(a + 32);
        if (b >= u'A' && b <= u'Z')
            b = static_cast<char16_t>(b + 32);
        if (a != b)
            return false;
    }
    return n == text.size() || text[n] == u'-';
}

// Unlike SameAscii, allows nothing left over: "zh-TW" fits "zh-tw" but neither "zh" nor "zh-TW-x".
bool SameWhole(const std::u16string& text, const char* ascii) {
    size_t n = 0;
    for (; ascii[n]; ++n) {
        if (n >= text.size())
            return false;
        char16_t a = text[n], b = static_cast<char16_t>(ascii[n]);
        if (a >= u'A' && a <= u'Z')
            a = static_cast<char16_t>(a + 32);
        if (b >= u'A' && b <= u'Z')
            b = static_cast<char16_t>(b + 32);
        if (a != b)
            return false;
    }
    return n == text.size();
}

} // namespace

std::u16string LocaleNameFromPosix(const char* locale) {
    std::u16string language, country;
    if (!locale)
        return std::u16string();
    const char* p = locale;
    for (; *p && *p != '_' && *p != '-' && *p != '.' && *p != '@'; ++p)
        language.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    // An encoding or modifier ends the country and is dropped: "sr_RS@latin" gives "sr" and "RS".
    if (*p == '_' || *p == '-') {
        for (++p; *p && *p != '.' && *p != '@'; ++p)
            country.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    }
    // Has to come before the lower-casing below, which would turn "C" into "c" and miss both
    // names. "C.UTF-8" ends here too, its encoding already cut off.
    if (language.empty() || language == u"C" || language == u"POSIX")
        return std::u16string();
    for (char16_t& c : language)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    for (char16_t& c : country)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return country.empty() ? language : language + u"-" + country;
}

int AnsiCodePageForLocale(const std::u16string& name) {
    if (name.empty())
        return 1252;
    // The first fit wins, so the "zh-TW", "zh-HK" and "zh-MO" rows must stay ahead of "zh", which
    // would otherwise claim them and give 936 instead of 950.
    for (const LanguageCodePage& e : kCodePages) {
        // Needs languages of exactly two letters in the table: index 2 is then "-" or the closing
        // zero.
        bool withCountry = e.language[2] == '-';
        if (withCountry ? SameWhole(name, e.language) : SameAscii(name, e.language))
            return e.codePage;
    }
    return 1252;
}

} // namespace platform
} // namespace kq
