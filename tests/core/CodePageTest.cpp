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
