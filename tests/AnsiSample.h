#ifndef KQ_TESTS_ANSISAMPLE_H
#define KQ_TESTS_ANSISAMPLE_H

// A non-ASCII text that the system's ANSI code page holds, with its bytes in
// that code page and in UTF-8: for fixtures that need such a text to come
// through the narrow build (whose own strings are in that code page) and
// the ANSI files (CSV reports, files without a byte-order mark) unchanged.
// The texts of the double-byte pages hold a trail byte 0x5C, the backslash,
// which must never be taken for a separator.

#include "platform/CodePage.h"

#include <string>

namespace kqtest {

struct AnsiSample {
    int codePage;
    std::u16string text;
    std::string ansi;  // in the code page
    std::string utf8;
};

// The sample of the code page in force, or null where the tests have none
// for it (a test then says it is skipped and why).
inline const AnsiSample* FindAnsiSample() {
    static const AnsiSample kSamples[] = {
        {1252, u"Gr\u00f6\u00dfe", "Gr\xF6\xDF" "e", "Gr\xC3\xB6\xC3\x9F" "e"},
        {932, u"\u8868\u793a", "\x95\x5C\x8E\xA6", "\xE8\xA1\xA8\xE7\xA4\xBA"},
        {936, u"\u7b80\u4f53\u4e57", "\xBC\xF2\xCC\xE5\x81\x5C", "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB9\x97"},
        {950, u"\u529f\u80fd", "\xA5\x5C\xAF\xE0", "\xE5\x8A\x9F\xE8\x83\xBD"},
    };
    const int page = kq::platform::GetAnsiCodePage();
    for (const AnsiSample& s : kSamples)
        if (s.codePage == page) return &s;
    return nullptr;
}

} // namespace kqtest

#endif
