// The JSON counts' texts: every string a strict parser takes back as the
// same text (names that are not valid text with the replacement character),
// and dates in ISO 8601 with their UTC offset.
#include "report/JsonReport.h"
#include "tests/TestJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kq::JsonReport;
using kq::Str;
using kqtest::Json;
using kqtest::JsonReader;

Str Units(const std::u16string& units) {
    return Str::FromWide(units);
}

TEST(JsonReport, StringsAreEscapedAndParseBackToTheirText) {
    struct Case {
        std::u16string units;
        std::string json;    // as written
        std::string parsed;  // the value a parser reads, UTF-8
    };
    const Case cases[] = {
        {u"", "\"\"", ""},
        {u"C:\\src\\a.c", "\"C:\\\\src\\\\a.c\"", "C:\\src\\a.c"},
        {u"say \"hi\"", "\"say \\\"hi\\\"\"", "say \"hi\""},
        {u"a/b", "\"a/b\"", "a/b"},
        {u"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\"", "\n\r\t\b\f"},
        {std::u16string(u"x\x01y\x1f", 4), "\"x\\u0001y\\u001f\"", "x\x01y\x1f"},
        {u"\x7f", "\"\x7f\"", "\x7f"},
        {u"\u00e9t\u00e9", "\"\xC3\xA9t\xC3\xA9\"", "\xC3\xA9t\xC3\xA9"},
        {u"\u65e5\u672c.c", "\"\xE6\x97\xA5\xE6\x9C\xAC.c\"", "\xE6\x97\xA5\xE6\x9C\xAC.c"},
        // a pair of surrogates is one character of four bytes
        {u"\U0001F600.c", "\"\xF0\x9F\x98\x80.c\"", "\xF0\x9F\x98\x80.c"},
        // units that are no text: the replacement character, one each
        {std::u16string(u"bad") + char16_t(0xDCFF) + u".c", "\"bad\xEF\xBF\xBD.c\"", "bad\xEF\xBF\xBD.c"},
        {std::u16string(1, char16_t(0xD83D)), "\"\xEF\xBF\xBD\"", "\xEF\xBF\xBD"},
        {std::u16string(1, char16_t(0xD83D)) + char16_t(0xD83D) + char16_t(0xDE00),
         "\"\xEF\xBF\xBD\xF0\x9F\x98\x80\"", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xDE00)) + char16_t(0xD83D), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"",
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        std::string out;
        JsonReport::AppendString(out, Units(c.units));
        EXPECT_EQ(out, c.json);
        Json v;
        std::string error;
        ASSERT_TRUE(JsonReader::Parse(out, v, error)) << error << " in " << out;
        EXPECT_EQ(v.kind, Json::kString);
        EXPECT_EQ(v.text, c.parsed) << out;
    }
}

TEST(JsonReport, ANarrowTextIsWrittenAsTheCharactersItHolds) {
    // A text in the ANSI code page (Windows-1252 or what the system has):
    // plain ASCII stays the same bytes, whatever that code page is.
    std::string out;
    JsonReport::AppendString(out, Str(kq::kCodePageAnsi, Str(u"src\\main \"x\".c")));
    EXPECT_EQ(out, "\"src\\\\main \\\"x\\\".c\"");
}

TEST(JsonReport, DatesAreLocalTimeWithTheirUtcOffset) {
    struct Case {
        int year, month, day, hour, minute, second, offset;
        std::string text;
    };
    const Case cases[] = {
        {2024, 1, 15, 12, 34, 56, 60, "\"2024-01-15T12:34:56+01:00\""},
        {2024, 7, 1, 0, 0, 0, 0, "\"2024-07-01T00:00:00+00:00\""},
        {1999, 12, 31, 23, 59, 59, -300, "\"1999-12-31T23:59:59-05:00\""},
        {2030, 3, 9, 8, 5, 3, 330, "\"2030-03-09T08:05:03+05:30\""},
        {2001, 2, 3, 4, 5, 6, -570, "\"2001-02-03T04:05:06-09:30\""},
        {987, 6, 5, 4, 3, 2, 765, "\"0987-06-05T04:03:02+12:45\""},
    };
    for (const Case& c : cases) {
        std::string out;
        JsonReport::AppendDate(out, c.year, c.month, c.day, c.hour, c.minute, c.second, c.offset);
        EXPECT_EQ(out, c.text);
    }
}

TEST(JsonReader, RefusesWhatIsNotJson) {
    // The tests' own reader must refuse broken documents, or a broken report
    // would pass the tests.
    const char* const bad[] = {"",         "{",          "[1,]",          "{\"a\":1,}",  "{\"a\" 1}", "01",
                               "1.",       "-",          "\"\x01\"",      "\"\\x\"",     "\"\\ud800\"", "\"\xC3\"",
                               "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "[1] 2", "{\"a\":1,\"a\":2}", "nul", "[\"a\"\"b\"]"};
    for (const char* text : bad) {
        Json v;
        std::string error;
        EXPECT_FALSE(JsonReader::Parse(text, v, error)) << text;
    }
    Json v;
    std::string error;
    ASSERT_TRUE(JsonReader::Parse(" {\"a\":[1,-2.5e3,true,false,null,\"\\u00e9\\ud83d\\ude00\"],\"b\":{}} ", v, error))
        << error;
    EXPECT_EQ(v["a"].items.size(), 6u);
    EXPECT_EQ(v["a"].items[0].Integer(), 1);
    EXPECT_FALSE(v["a"].items[1].IsInteger());
    EXPECT_EQ(v["a"].items[5].text, "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(v["b"].kind, Json::kObject);
}

} // namespace
