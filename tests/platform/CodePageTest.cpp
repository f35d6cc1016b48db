#include "core/Str.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace cp = kq::platform;

TEST(CodePage, MalformedUtf8BecomesSubstitutes) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"\xC3", u"\ufffd"},                   // truncated
        {"\xE6\x97" "a", u"\ufffd" u"a"},      // truncated before ASCII
        {"\xC0\xAF", u"\ufffd\ufffd"},         // overlong slash stays no slash
        {"\xED\xA0\x80", u"\ufffd\ufffd\ufffd"}, // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"}, // beyond U+10FFFF
        {"\xEF\xBB\xBFx", u"\ufeffx"},         // a byte-order mark is text here
    };
    for (const Case& c : cases) {
        std::u16string out;
        ASSERT_TRUE(cp::Decode(kq::kCodePageUtf8, c.bytes.data(), static_cast<int>(c.bytes.size()), out));
        EXPECT_EQ(out, c.text);
    }
    std::u16string odd;
    ASSERT_TRUE(cp::Decode(kq::kCodePageUtf16BE, "\0A\0", 3, odd));
    EXPECT_EQ(odd, u"A\ufffd");
}

// ASCII is widened in blocks; the characters around and between the blocks
// go through the byte-by-byte decoding. Every split of a text into ASCII
// runs and other characters must decode as the characters one by one do,
// whether into a string or straight into a buffer.
TEST(CodePage, AsciiRunsDecodeLikeTheCharactersOneByOne) {
    struct Piece {
        std::string bytes;
        std::u16string text;
    };
    const Piece utf8[] = {
        {"\xC3\xA9", u"\u00e9"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xC3", u"\ufffd"}, // truncated by the ASCII after it
        {"\xFF", u"\ufffd"},
        {"\x7F", u"\x7f"},
    };
    const Piece ansi1252[] = {
        {"\x80", u"\u20ac"}, {"\x81", u"\u0081"}, {"\x9F", u"\u0178"},
        {"\xA0", u"\u00a0"}, {"\xE9", u"\u00e9"}, {"\xFF", u"\u00ff"},
    };
    struct Page {
        int codePage;
        const Piece* pieces;
        int count;
    } pages[] = {
        {kq::kCodePageUtf8, utf8, 6},
        {1252, ansi1252, 6},
    };
    for (const Page& page : pages) {
        // ASCII runs of lengths on both sides of the block size, between
        // every character of the page and at both ends of the text
        for (int run : {0, 1, 15, 16, 17, 31, 33, 100}) {
            std::string bytes;
            std::u16string expected;
            for (int k = 0; k <= page.count; ++k) {
                for (int i = 0; i < run; ++i) {
                    bytes += char('a' + (i + k) % 26);
                    expected += char16_t('a' + (i + k) % 26);
                }
                if (k == page.count) break;
                bytes += page.pieces[k].bytes;
                expected += page.pieces[k].text;
            }
            const int n = static_cast<int>(bytes.size());
            std::u16string decoded;
            ASSERT_TRUE(cp::Decode(page.codePage, bytes.data(), n, decoded));
            EXPECT_EQ(decoded, expected) << page.codePage << " run " << run;
            std::u16string direct(static_cast<size_t>(n), u'#');
            int units = cp::DecodeInto(page.codePage, bytes.data(), n, &direct[0]);
#ifdef _WIN32
            if (units < 0) continue; // the system may leave a page to Decode
#endif
            ASSERT_GE(units, 0) << page.codePage;
            direct.resize(static_cast<size_t>(units));
            EXPECT_EQ(direct, expected) << page.codePage << " run " << run;
        }
    }
    // a page that cannot be decoded straight into a buffer says so
    char16_t unit = 0;
    EXPECT_EQ(cp::DecodeInto(99999, "a", 1, &unit), -1);
}

// Converters that combine characters hold the last one back; it must not be lost.
TEST(CodePage, EveryPageKeepsTheLastCharacter) {
    for (int page : {932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 437, 850}) {
        std::u16string text;
        ASSERT_TRUE(cp::Decode(page, "ab", 2, text)) << page;
        EXPECT_EQ(text, u"ab") << page;
        text.clear();
        ASSERT_TRUE(cp::Decode(page, "a\x81\nb", 4, text)) << page; // a cut character in the double-byte pages
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), u'b') << page;
        std::string bytes;
        ASSERT_TRUE(cp::Encode(page, u"xy", 2, bytes)) << page;
        EXPECT_EQ(bytes, "xy") << page;
    }
}

TEST(CodePage, DoubleBytePagesSurviveBrokenInput) {
    for (int page : {932, 936, 949, 950}) {
        std::u16string out;
        ASSERT_TRUE(cp::Decode(page, "a\x81", 2, out)) << page; // a lead byte at the end
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0], u'a');
        std::string bytes;
        ASSERT_TRUE(cp::Encode(page, u"\u00e9\u0416", 2, bytes)) << page;
        EXPECT_FALSE(bytes.empty());
    }
    EXPECT_TRUE(cp::IsLeadByte(932, 0x83));
    EXPECT_FALSE(cp::IsLeadByte(932, 0xA1)); // half-width katakana is one byte
    EXPECT_FALSE(cp::IsLeadByte(1252, 0x83));
    EXPECT_FALSE(cp::IsCodePageSupported(12345));
    std::u16string none;
    EXPECT_FALSE(cp::Decode(12345, "a", 1, none));
    EXPECT_TRUE(none.empty());
}

#ifndef _WIN32
// Where the system has no ANSI code page, 1252 stands for it unless chosen.
TEST(CodePage, AnsiPageIsChosenBySettingOrEnvironment) {
    cp::SetAnsiCodePage(0);
    unsetenv("KQ_ANSI_CODEPAGE");
    EXPECT_EQ(cp::GetAnsiCodePage(), 1252);
    EXPECT_EQ(std::string(kq::Str(kq::kCodePageUtf16, u"\u20ac").GetNarrow()), "\x80");

    setenv("KQ_ANSI_CODEPAGE", "936", 1);
    cp::SetAnsiCodePage(0);
    EXPECT_EQ(cp::GetAnsiCodePage(), 936);
    EXPECT_EQ(std::string(kq::Str(kq::kCodePageUtf16, u"\u4e2d").GetNarrow()), "\xD6\xD0");

    setenv("KQ_ANSI_CODEPAGE", "nonsense", 1);
    cp::SetAnsiCodePage(0);
    EXPECT_EQ(cp::GetAnsiCodePage(), 1252);

    cp::SetAnsiCodePage(932);
    EXPECT_EQ(cp::GetAnsiCodePage(), 932);
    cp::SetAnsiCodePage(1201); // not an ANSI code page
    unsetenv("KQ_ANSI_CODEPAGE");
    EXPECT_EQ(cp::GetAnsiCodePage(), 1252);
}
#endif
