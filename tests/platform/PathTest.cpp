#include "platform/Path.h"
#include "tests/TestText.h"

#include <gtest/gtest.h>

#include <string>

using kq::Str;
using kq::platform::Path;
using kqtest::U8;

// The form report paths are compared in while a run walks: two spellings of
// one file must meet, and nothing may climb above a drive or a root.
TEST(Path, NormaliseGivesTheOneFormOfTwoSpellings) {
    struct Case {
        const char16_t* in;
        const char* out;
    };
    const Case cases[] = {
        {u"c:\\a\\b.html", "c:\\a\\b.html"},
        {u"c:/a/b.html", "c:\\a\\b.html"},
        {u"c:\\a\\\\.\\b.html", "c:\\a\\b.html"},
        {u"c:\\a\\x\\..\\b.html", "c:\\a\\b.html"},
        {u"c:\\..\\..\\b.html", "c:\\b.html"},
        {u"/home/u/../v/r.csv", "\\home\\v\\r.csv"},
        {u"/../r.csv", "\\r.csv"},
        {u"\\\\server\\share\\r.csv", "\\\\server\\share\\r.csv"},
        {u"///x", "\\\\x"},
        {u"c:\\a\\", "c:\\a"},
        {u"C:\\A\\B.html", "C:\\A\\B.html"},  // case stays; Equals decides
        {u"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(Path::Normalise(Str::FromWide(c.in))), c.out) << U8(Str::FromWide(c.in));
    EXPECT_TRUE(Path::Normalise(Str()).IsEmpty());
    // Narrow text comes back wide.
    EXPECT_TRUE(Path::Normalise(Str(kq::kCodePageAnsi, "c:/a")).IsWide());
}

TEST(Path, SeparatorsRootsAndNamesAsTheSystemHasThem) {
    EXPECT_TRUE(Path::EndsWithSeparator(Str(u"a/")));
    EXPECT_TRUE(Path::EndsWithSeparator(Str(u"a\\")));
    EXPECT_FALSE(Path::EndsWithSeparator(Str(u"a")));
    EXPECT_FALSE(Path::EndsWithSeparator(Str()));
    for (const char16_t* rooted : {u"\\x", u"/x", u"c:x", u"c:", u"c:\\x"})
        EXPECT_TRUE(Path::IsRooted(Str::FromWide(rooted))) << U8(Str::FromWide(rooted));
    for (const char16_t* relative : {u"x", u"ab:c", u".\\x", u""})
        EXPECT_FALSE(Path::IsRooted(Str::FromWide(relative))) << U8(Str::FromWide(relative));
    EXPECT_FALSE(Path::IsRooted(Str()));

    EXPECT_EQ(Path::Equals(Str(u"c:\\A.html"), Str(u"C:\\a.HTML")), Path::kIgnoreCase);
    EXPECT_TRUE(Path::Equals(Str(u"c:\\a.html"), Str(u"c:\\a.html")));
    EXPECT_FALSE(Path::Equals(Str(u"c:\\a\\"), Str(u"c:\\a")));  // as written: only SameFile normalises
    EXPECT_TRUE(Path::SameFile(Str(u"c:\\a\\"), Str(u"c:/x/../a")));
    EXPECT_FALSE(Path::SameFile(Str(u"c:\\a.html"), Str(u"c:\\a.csv")));
#ifdef _WIN32
    EXPECT_EQ(Path::kSeparator, u'\\');
#else
    EXPECT_EQ(Path::kSeparator, u'/');
#endif
}

// The console counter's folders and reports: absolute against the current
// folder, resolved, a trailing separator kept.
TEST(Path, MakeAbsoluteResolvesAgainstTheCurrentFolder) {
    const Str here = Path::MakeAbsolute(Str(u"."));
    ASSERT_GT(here.GetLength(), 0);
    EXPECT_TRUE(Path::IsRooted(here)) << U8(here);
    const Str sep = Str::FromWide(std::u16string(1, Path::kSeparator));
    const Str base = Path::EndsWithSeparator(here) ? here : here + sep;

    EXPECT_EQ(U8(Path::MakeAbsolute(Str(u"a"))), U8(base + u"a"));
    EXPECT_EQ(U8(Path::MakeAbsolute(Str(u"a/./b/../c"))), U8(base + u"a" + sep + u"c"));
    EXPECT_EQ(U8(Path::MakeAbsolute(Str(u"a//b/"))), U8(base + u"a" + sep + u"b" + sep));
    // An absolute path keeps its place.
    EXPECT_EQ(U8(Path::MakeAbsolute(base + u"x")), U8(base + u"x"));
    EXPECT_TRUE(Path::MakeAbsolute(Str(kq::kCodePageAnsi, "a")).IsWide());
}

namespace {

// A report must never be written into a device: on Windows a reserved name
// is one whatever folder and extension it has.
TEST(Path, DevicesAreKnownByTheirNamesOnWindowsOnly) {
    const struct {
        const char16_t* path;
        bool device;
    } cases[] = {
        {u"NUL", true},           {u"nul.csv", true},       {u"C:\\out\\con.html", true}, {u"aux.h", true},
        {u"d:/x/Com1.txt", true}, {u"lpt9", true},          {u"\\\\.\\PhysicalDrive0", true},
        {u"CONOUT$", true},       {u"prn .txt", true},      {u"nul:", true},
        {u"null.csv", false},     {u"COM0.txt", false},     {u"console.csv", false},      {u"C:\\nul\\r.csv", false},
        {u"report.csv", false},   {u"LPT10", false},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        const bool expected = c.device;
#else
        const bool expected = false;  // only the system's own device files are devices here
#endif
        EXPECT_EQ(kq::platform::Path::IsDevice(kq::Str(c.path)), expected) << kqtest::U8(kq::Str(c.path));
    }
}

} // namespace
