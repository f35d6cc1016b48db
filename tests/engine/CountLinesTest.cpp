#include "engine/CountLines.h"

#include "BlockFeed.h"

#include <gtest/gtest.h>

#include <string>

using kq::LanguageDef;
using kq::LineCounts;
using kq::Str;

namespace {

// Marker sets and switches the cases below run under.
enum Rules {
    kC,              // "//" line, "/*" ... "*/", double quotes
    kCNoQuotes,      // the same markers, every switch off
    kCSingleOnly,    // the same markers, single quotes only
    kCVerbatim,      // the same markers, double quotes and verbatim strings
    kVerbatimOnly,   // the same markers, verbatim strings only
    kApostrophe,     // "'" line comment, switches off
    kRem,            // "rem" line comment
    kHtml,           // "<!--" ... "-->"
    kDelphi,         // "//" line, "{" ... "}", "(*" ... "*)", double quotes
    kSection,        // a non-ASCII line comment marker, U+00A7
    kPrefix,         // "/" line, slot 2 empty, "/*" ... "*/", "<" ... ">"
    kAtMarker,       // "@rem" line, double quotes and verbatim strings
    kWords,          // "=begin" ... "=end"
    kUmlaut,         // a line comment marker that is a small letter a umlaut
};

LanguageDef MakeRules(Rules r) {
    LanguageDef lang;
    switch (r) {
    case kC:
    case kCNoQuotes:
    case kCSingleOnly:
    case kCVerbatim:
    case kVerbatimOnly:
        lang.SetMarkers(0, Str(u"//"), Str(u""));
        lang.SetMarkers(1, Str(u"/*"), Str(u"*/"));
        lang.mDoubleQuoteValid = r == kC || r == kCVerbatim;
        lang.mSingleQuoteValid = r == kCSingleOnly;
        lang.mVerbatimValid = r == kCVerbatim || r == kVerbatimOnly;
        break;
    case kApostrophe:
        lang.SetMarkers(0, Str(u"'"), Str(u""));
        break;
    case kRem:
        lang.SetMarkers(0, Str(u"rem"), Str(u""));
        break;
    case kHtml:
        lang.SetMarkers(0, Str(u"<!--"), Str(u"-->"));
        break;
    case kDelphi:
        lang.SetMarkers(0, Str(u"//"), Str(u""));
        lang.SetMarkers(1, Str(u"{"), Str(u"}"));
        lang.SetMarkers(2, Str(u"(*"), Str(u"*)"));
        lang.mDoubleQuoteValid = true;
        break;
    case kSection:
        lang.SetMarkers(0, Str(u"\u00a7"), Str(u""));
        break;
    case kPrefix:
        lang.SetMarkers(0, Str(u"/"), Str(u""));
        lang.SetMarkers(2, Str(u"/*"), Str(u"*/"));
        lang.SetMarkers(3, Str(u"<"), Str(u">"));
        break;
    case kAtMarker:
        lang.SetMarkers(0, Str(u"@rem"), Str(u""));
        lang.mDoubleQuoteValid = true;
        lang.mVerbatimValid = true;
        break;
    case kWords:
        lang.SetMarkers(0, Str(u"=begin"), Str(u"=end"));
        break;
    case kUmlaut:
        lang.SetMarkers(0, Str(u"\u00e4"), Str(u""));
        break;
    }
    return lang;
}

struct LineCase {
    const char* what;
    Rules rules;
    const char16_t* text;
    int code, blank, comment;
};

const LineCase kLineCases[] = {
    {"three line feeds", kC, u"\n\n\n", 0, 3, 0},
    {"spaces and tabs only", kC, u"  \t \t\n", 0, 1, 0},
    {"code then line comment", kC, u"int a; // note\n", 1, 0, 0},
    {"line comment after spaces", kC, u"   // note\n", 0, 0, 1},
    {"block over four lines", kC, u"/*\n\nwords\n*/\n", 0, 1, 3},
    {"code around a block over two lines", kC, u"a = 1; /* words\nwords */ b = 2;\n", 2, 0, 0},
    {"block over two lines alone", kC, u"/* words\nwords */\n", 0, 0, 2},
    {"block opened and closed, then code", kC, u"/* a */ int x;\n", 1, 0, 0},
    {"closing marker then code", kC, u"/* a\n*/ x;\n", 1, 0, 1},
    {"code then block that continues", kC, u"x; /* a\nb\n\t \n*/\n", 1, 1, 2},
    {"start marker's last unit closes", kC, u"/*/\nint y;\n", 1, 0, 1},
    {"block left open at end of text", kC, u"x;\n/* a\nb\n", 1, 0, 2},
    {"marker in a string, scan goes on", kC, u"s = \"//\"; /* x\nb\n", 1, 0, 1},
    {"marker after a quote, strings off", kCNoQuotes, u"s = \"//\"; /* x\nb\n", 2, 0, 0},
    {"backslash keeps string open", kC, u"s = \"a\\\" /* \";\nb\n", 2, 0, 0},
    {"escaped backslash still escapes", kC, u"s = \"a\\\\\"; /* x\nb\n", 2, 0, 0},
    {"open string ends at line end", kC, u"s = \"open /*\nb\n", 2, 0, 0},
    {"single quotes hide markers", kCSingleOnly, u"c = '/*';\nb\n", 2, 0, 0},
    {"double quote ignored with single only", kCSingleOnly, u"s = \"/*\"\nb\n", 1, 0, 1},
    {"open single quote ends at line end", kCSingleOnly, u"c = '/*\nb\n", 2, 0, 0},
    {"apostrophe as line comment", kApostrophe, u"' note\nx = 1 ' note\n", 1, 0, 1},
    {"verbatim over three lines", kCVerbatim, u"s = @\"a\n\nb\";\n", 3, 0, 0},
    {"verbatim hides markers", kCVerbatim, u"s = @\"\n// not\n/* not\n\";\n", 4, 0, 0},
    {"verbatim ends at first quote", kVerbatimOnly, u"s = @\"a\"\" /* x\nb\n", 1, 0, 1},
    {"at sign alone is code", kCVerbatim, u"@x\n", 1, 0, 0},
    {"verbatim switch off", kC, u"s = @\"a\n\nb\";\n", 2, 1, 0},
    {"REM in capitals", kRem, u"  REM note\n", 0, 0, 1},
    {"word starting with rem", kRem, u"x = remain\n", 1, 0, 0},
    {"html comments", kHtml, u"<!-- a -->\n<p>\n<!-- b\n  -->  <p>\n", 2, 0, 2},
    {"html block over three lines", kHtml, u"<!-- a\nB\n-->\n", 0, 0, 3},
    {"three slots", kDelphi, u"{ a }\n(* b\n*) x\n// c\n", 1, 0, 3},
    {"non-ASCII marker", kSection, u"\u00e9 x \u00a7 c\n  \u00a7 only\n\u00e9\n", 2, 0, 1},
    {"non-ASCII code", kC, u"\u00e4 = 1; // x\n\u65e5\u672c\n", 2, 0, 0},
    {"quote in a block comment opens no string", kC, u"/* \" */\ny;\n", 1, 0, 1},
    {"apostrophe in a block comment opens no string", kCSingleOnly, u"/* it's */ x;\n/* 'a */\n", 1, 0, 1},
    {"line marker inside a block comment", kC, u"/* a // b */ x;\ny;\n", 2, 0, 0},
    {"end marker's first unit doubled", kC, u"/* a **/ x;\n", 1, 0, 0},
    {"html end marker after an extra dash", kHtml, u"<!-- a --->\n", 0, 0, 1},
    {"no escape in single quotes", kCSingleOnly, u"c = '\\' /* x\nb\n", 1, 0, 1},
    {"verbatim opener inside a string", kCVerbatim, u"s = \"@\"; /* c\nd\n", 1, 0, 1},
    {"open verbatim runs to the end of text", kCVerbatim, u"s = @\"a\n\n// b\n", 3, 0, 0},
    {"first active slot wins", kPrefix, u"/* a\nb */\n", 1, 0, 1},
    {"slot 4 after an empty slot", kPrefix, u"< a\nb > x\n", 1, 0, 1},
    {"marker starting with an at sign", kAtMarker, u"@rem note\n@\"a\nb\"\n@x\n", 3, 0, 1},
    {"end marker matched without case", kWords, u"=BEGIN\nx\n=End\ny\n", 1, 0, 3},
    {"only spaces and tabs are white space", kC, u"\f\n\v\n\u00a0\n\u3000\n", 4, 0, 0},
    {"only A-Z fold: umlaut", kUmlaut, u"\u00c4 x\n\u00e4 x\n", 1, 0, 1},
    {"only A-Z fold: brackets are no braces", kDelphi, u"[ a ]\n{ b ]\nc }\n", 1, 0, 2},
    {"last line without line feed", kC, u"x;\ny;", 1, 0, 0},
    {"blank last line without line feed", kC, u"x;\n   ", 1, 0, 0},
};

class LineTable : public ::testing::TestWithParam<LineCase> {};

// True when the build's own strings hold the text as it is: the narrow
// build's are in the ANSI code page, which lacks most of Unicode.
bool BuildHolds(const char16_t* text) {
    const Str wide = Str::WideCopy(Str(text));
    return std::u16string(wide.GetWide(), size_t(wide.GetLength())) == text;
}

TEST_P(LineTable, Classifies) {
    const LineCase& c = GetParam();
    LanguageDef rules = MakeRules(c.rules);
    // A marker that the build cannot hold is no rule of that build: the
    // narrow build in a Japanese or Chinese code page has no umlaut.
    if (c.rules == kUmlaut && !BuildHolds(u"\u00e4\u00c4"))
        GTEST_SKIP() << c.what << ": the ANSI code page holds no umlaut";
    LineCounts file;
    EXPECT_TRUE(kq::CountLines(Str(c.text), rules, rules, file));
    EXPECT_EQ(file.mCode, c.code) << c.what;
    EXPECT_EQ(file.mBlank, c.blank) << c.what;
    EXPECT_EQ(file.mComment, c.comment) << c.what;
    EXPECT_EQ(rules.mCounts, file) << c.what;
    EXPECT_EQ(file.mFiles, 0);
    EXPECT_EQ(file.mAll, 0);
    // Fed in blocks, down to one unit at a time, the lines come out the same.
    const std::u16string text(c.text);
    for (int block = 0; block <= 9; ++block) {
        LineCounts streamed = kqtest::CountInBlocks(text.data(), static_cast<int>(text.size()), rules, block);
        EXPECT_EQ(streamed.mCode, c.code) << c.what << ", blocks of " << block;
        EXPECT_EQ(streamed.mBlank, c.blank) << c.what << ", blocks of " << block;
        EXPECT_EQ(streamed.mComment, c.comment) << c.what << ", blocks of " << block;
    }
}

INSTANTIATE_TEST_SUITE_P(Typical, LineTable, ::testing::ValuesIn(kLineCases));

struct CountingProgress : kq::LineProgress {
    int calls = 0;
    void OnCountLines() override { ++calls; }
};

TEST(CountLines, EmptyTextCountsNothingAndLeavesLanguageUnused) {
    LanguageDef rules = MakeRules(kC);
    LineCounts file;
    CountingProgress progress;
    EXPECT_FALSE(kq::CountLines(Str(u""), rules, rules, file, &progress));
    EXPECT_FALSE(kq::CountLines(Str(), rules, rules, file, &progress));
    EXPECT_FALSE(rules.mUsed);
    EXPECT_EQ(rules.mCounts, LineCounts());
    EXPECT_EQ(file, LineCounts());
    EXPECT_EQ(progress.calls, 2);  // the progress text is still reported
}

TEST(CountLines, RulesLanguageDecidesTargetAndFileReceive) {
    LanguageDef rules = MakeRules(kC);
    LanguageDef target = MakeRules(kApostrophe);  // its own markers must not apply
    target.mCounts.mCode = 10;
    LineCounts file;
    file.mComment = 5;
    CountingProgress progress;
    EXPECT_TRUE(kq::CountLines(Str(u"' x\n// y\n\n"), rules, target, file, &progress));
    EXPECT_TRUE(target.mUsed);
    EXPECT_FALSE(rules.mUsed);
    EXPECT_EQ(rules.mCounts, LineCounts());
    EXPECT_EQ(target.mCounts.mCode, 11);
    EXPECT_EQ(target.mCounts.mComment, 1);
    EXPECT_EQ(target.mCounts.mBlank, 1);
    EXPECT_EQ(file.mCode, 1);
    EXPECT_EQ(file.mComment, 6);
    EXPECT_EQ(file.mBlank, 1);
    EXPECT_EQ(progress.calls, 1);
}

// The scans jump from one unit that matters to the next, several units at a
// time: a marker, a quote or a line feed must be seen whatever its distance
// from where a scan started, also among the last few units of the text. Each
// '~' stands for a run of filler that changes no line's kind.
TEST(CountLines, StopsAreSeenAtEveryDistance) {
    const LineCase templates[] = {
        {"code, line comment", kC, u"~int a;~ // note~\n   // note~\n~", 1, 0, 1},
        {"block comment", kC, u"x;~ /* a~\nb~\n\t \n~*/\n/*~*/\n", 1, 1, 3},
        {"marker's first unit alone", kC, u"x = a /~ b;~ // c\ny = a~/b /* c~\n~*/\n", 2, 0, 1},
        {"escaped quote in a string", kC, u"s = \"~\\\"~/*~\";~\nb\n", 2, 0, 0},
        {"single quotes", kCSingleOnly, u"c = '~/*~';~\nb~ /*~\n~*/\n", 2, 0, 1},
        {"verbatim string", kCVerbatim, u"s = @\"a~\n\nb~\";~ // c\n", 3, 0, 0},
        {"html comment", kHtml, u"x~<!-- a~ -->~\n<!--~\n~-->\n", 1, 0, 2},
        {"marker in capitals", kRem, u"~x = 1~\n  REM~ note\n", 1, 0, 1},
        {"non-ASCII marker", kSection, u"~x~ \u00a7 c~\n  \u00a7~\n", 1, 0, 1},
    };
    for (const LineCase& t : templates) {
        for (char16_t filler : {u'x', u'\u00e9'}) {
            for (int run = 0; run <= 20; ++run) {
                std::u16string text;
                for (const char16_t* p = t.text; *p; ++p) {
                    if (*p == u'~') text.append(static_cast<size_t>(run), filler);
                    else text += *p;
                }
                LanguageDef rules = MakeRules(t.rules);
                LineCounts file;
                kq::CountLines(Str(text.c_str()), rules, rules, file);
                EXPECT_EQ(file.mCode, t.code) << t.what << " run " << run;
                EXPECT_EQ(file.mBlank, t.blank) << t.what << " run " << run;
                EXPECT_EQ(file.mComment, t.comment) << t.what << " run " << run;
            }
        }
    }
}

TEST(CountLines, SlotIsActiveOnlyByItsCachedLength) {
    LanguageDef rules;
    rules.mStartMarkers[0] = u"//";  // set without its length: inactive
    rules.mStartMarkers[1] = u"#";
    rules.mStartLengths[1] = 1;
    LineCounts file;
    kq::CountLines(Str(u"// a\n# b\n"), rules, rules, file);
    EXPECT_EQ(file.mCode, 1);
    EXPECT_EQ(file.mComment, 1);
}

TEST(CountLines, CachedLengthLongerThanMarkerIsSafe) {
    LanguageDef rules;
    rules.mStartMarkers[0] = u"#";
    rules.mStartLengths[0] = 40;
    LineCounts file;
    kq::CountLines(Str(u"# a\n"), rules, rules, file);
    EXPECT_EQ(file.mComment, 1);
}

} // namespace
