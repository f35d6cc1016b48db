/*
 * Checks two text operations: moving marked sections out of a text into a second one, and turning
 * every line break into a single line feed. CutInnerLanguage changes both of its texts in place,
 * so each cutting test makes one call and then compares what was moved and what stayed. The line
 * break tests mostly run the same input through the in-place call and the copying one, and hold
 * both to one expected text. Expected values come from tables for chosen edge cases, and from a
 * unit-by-unit model for pseudo-random mixes.
 */
#include "engine/FileCounter.h"

#include <gtest/gtest.h>

#include <string>

using kq::Str;

namespace {

struct CutCase {
    const char* what;
    const char16_t* text;
    const char16_t* start;
    const char16_t* end;
    // True as soon as one complete section was moved, even if a later start marker has no end:
    // "<%a%>\n<%b\n" gives true and leaves "<%b\n" in the text.
    bool result;
    const char16_t* piece;  // what was cut out
    const char16_t* rest;   // what stays in the text
};

// The rows fix these rules: a section runs from a start marker to the first end marker behind it,
// and takes a line feed along only if that is the very next unit. The search goes on behind the
// cut, not across it: in "<<%a%>%b%>\n" cutting "<%a%>" leaves "<%b%>\n", whose new "<%" is not
// taken as a marker.
const CutCase kCutCases[] = {
    {"two sections on separate lines", u"a\n<script>x</script>\nb\n<script>y</script>\nc\n",
     u"<script", u"</script>", true, u"<script>x</script>\n<script>y</script>\n", u"a\nb\nc\n"},
    {"indented tags add no line", u"<html>\n\t<script>\nx();\n\t</script>\n</html>\n", u"<script",
     u"</script>", true, u"<script>\nx();\n\t</script>\n", u"<html>\n\t</html>\n"},
    {"blank line before section adds no line", u"a\n\n<%b%>\n", u"<%", u"%>", true, u"<%b%>\n",
     u"a\n\n"},
    {"unterminated start marker stays", u"a\n<script>\nx\n", u"<script", u"</script>", false, u"",
     u"a\n<script>\nx\n"},
    {"unterminated after a complete section", u"<%a%>\n<%b\n", u"<%", u"%>", true, u"<%a%>\n",
     u"<%b\n"},
    {"text after section on its line stays", u"x <%a%> y\n", u"<%", u"%>", true, u"<%a%>",
     u"x  y\n"},
    {"two sections on one line", u"<%a%><%b%>\n", u"<%", u"%>", true, u"<%a%><%b%>\n", u""},
    {"markers matched without case", u"<SCRIPT>x</Script>\nb\n", u"<script", u"</script>", true,
     u"<SCRIPT>x</Script>\n", u"b\n"},
    {"end marker not searched inside start", u"<%>x%>\n", u"<%", u"%>", true, u"<%>x%>\n", u""},
    {"no nesting", u"<%a<%b%>c%>\n", u"<%", u"%>", true, u"<%a<%b%>", u"c%>\n"},
    {"only the line feed right after is taken", u"<%a%> \nb\n", u"<%", u"%>", true, u"<%a%>",
     u" \nb\n"},
    {"markers starting with a letter, any case", u"x BEGIN y End\nBegin z end\n", u"begin", u"end",
     true, u"BEGIN y End\nBegin z end\n", u"x "},
    {"three sections close up", u"a<%1%>b<%2%>c<%3%>d\n", u"<%", u"%>", true, u"<%1%><%2%><%3%>",
     u"abcd\n"},
    {"marker formed across a cut starts no section", u"<<%a%>%b%>\n", u"<%", u"%>", true, u"<%a%>",
     u"<%b%>\n"},
    {"end marker before the start marker stays", u"%> a <%b%>\n", u"<%", u"%>", true, u"<%b%>\n",
     u"%> a "},
    {"no start marker", u"plain\n", u"<%", u"%>", false, u"", u"plain\n"},
    {"empty start marker", u"<%a%>\n", u"", u"%>", false, u"", u"<%a%>\n"},
    {"empty end marker", u"<%a%>\n", u"<%", u"", false, u"", u"<%a%>\n"},
};

class CutTable : public ::testing::TestWithParam<CutCase> {};

// Row names are passed to every check because the generated test names carry only an index.
TEST_P(CutTable, MovesSections) {
    const CutCase& c = GetParam();
    Str text(kq::kCodePageUtf16, c.text);
    Str piece(kq::kCodePageUtf16, u"");
    EXPECT_EQ(kq::CutInnerLanguage(text, piece, Str(c.start), Str(c.end)), c.result) << c.what;
    EXPECT_TRUE(piece.Equals(c.piece)) << c.what;
    EXPECT_TRUE(text.Equals(c.rest)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sections, CutTable, ::testing::ValuesIn(kCutCases));

// Sections are added behind what piece already holds, so one piece can collect from several calls.
TEST(CutInnerLanguage, AppendsToWhatPieceHolds) {
    Str text(kq::kCodePageUtf16, u"<%b%>\nc\n");
    Str piece(kq::kCodePageUtf16, u"<%a%>\n");
    EXPECT_TRUE(kq::CutInnerLanguage(text, piece, Str(u"<%"), Str(u"%>")));
    EXPECT_TRUE(piece.Equals(u"<%a%>\n<%b%>\n"));
    EXPECT_TRUE(text.Equals(u"c\n"));
}

struct BreakCase {
    const char16_t* in;
    const char16_t* out;
};

// Builds the string from the length, so a zero unit inside the text would show up in a comparison
// instead of ending it early.
std::u16string UnitsOf(const Str& s) {
    return s.GetLength() > 0 ? std::u16string(s.GetWide(), static_cast<size_t>(s.GetLength())) : std::u16string();
}

// Both forms: in place, and while copying.
void Normalize(Str& text, bool copying) {
    if (!copying) {
        kq::NormalizeLineBreaks(text);
        return;
    }
    const Str wide(kq::kCodePageUtf16, text);
    std::u16string units(wide.GetLength() > 0 ? wide.GetWide() : u"", static_cast<size_t>(wide.GetLength()));
    // Starts with old content so that a copy which appended, or left the target alone, would fail
    // the comparison.
    Str into(kq::kCodePageUtf16, u"stale");
    kq::CopyWithNormalizedLineBreaks(into, units.data(), static_cast<int>(units.size()));
    text = into;
}

// "\r\r\n\n" holds three breaks: a lone "\r", the pair "\r\n" and a lone "\n". A text without a
// final break gets one, but an empty text stays empty.
TEST(NormalizeLineBreaks, EveryBreakBecomesOneLineFeedAndLastLineIsEnded) {
    const BreakCase cases[] = {
        {u"a\r\nb\rc\n\r\n", u"a\nb\nc\n\n"},
        {u"\r\r\n\n", u"\n\n\n"},
        {u"one line", u"one line\n"},
        {u"x\r", u"x\n"},
        {u"\n", u"\n"},
        {u"", u""},
    };
    for (bool copying : {false, true})
        for (const BreakCase& c : cases) {
            Str text(kq::kCodePageUtf16, c.in);
            Normalize(text, copying);
            EXPECT_TRUE(text.IsWide());
            EXPECT_TRUE(text.Equals(c.out)) << "input of length " << Str(c.in).GetLength() << ", copying " << copying;
        }
}

// Texts long enough that the breaks fall inside, at the edges of and after
// the blocks a fast scan looks at first.
TEST(NormalizeLineBreaks, LongTextsWithBreaksAnywhere) {
    // Lengths can shrink, stay or grow: 128 units plus "\r\n" go from 130 to 129, 63 + 2 + 70 stay
    // at 135 because the added final feed makes up for the lost "\r", and 200 plain units become
    // 201.
    struct LongCase {
        int before;             // plain units before the break
        const char16_t* brk;    // what follows them
        int after;              // plain units after it
        const char16_t* tail;   // the normalised form of brk
    } cases[] = {
        {63, u"\r\n", 70, u"\n"}, {64, u"\r\n", 1, u"\n"}, {127, u"\r", 3, u"\n"},
        {128, u"\r\n", 0, u"\n"}, {65, u"\r\r\n", 200, u"\n\n"}, {200, u"", 0, u""},
        {129, u"\n", 64, u"\n"},
    };
    for (bool copying : {false, true}) {
        for (const LongCase& c : cases) {
            std::u16string in(c.before, u'a'), out(c.before, u'a');
            in += c.brk;
            out += c.tail;
            in += std::u16string(c.after, u'b');
            out += std::u16string(c.after, u'b');
            // Safe to call back() here, since every case has at least 63 units before the break.
            if (out.back() != u'\n') out += u'\n';
            Str text(kq::kCodePageUtf16, in.c_str());
            Normalize(text, copying);
            ASSERT_EQ(text.GetLength(), static_cast<int>(out.size())) << c.before;
            EXPECT_EQ(std::u16string(text.GetWide(), text.GetLength()), out) << c.before;
        }
        // A zero unit far into the text ends it there, in or after a chunk.
        for (int at : {140, 8, 0, 149}) {
            Str text(kq::kCodePageUtf16, u"");
            text.SetLength(150, false);
            // Written unit by unit, because a zero-terminated literal could not carry anything
            // past the zero unit.
            for (int i = 0; i < 150; ++i) text.GetWide()[i] = i == at ? 0 : u'a';
            if (copying) {
                // The units are copied out first because text is also the target of the call
                // below.
                std::u16string units(text.GetWide(), 150);
                kq::CopyWithNormalizedLineBreaks(text, units.data(), 150);
            } else {
                kq::NormalizeLineBreaks(text);
            }
            // A zero unit at 0 leaves nothing, so no feed is added; at 149 the result is 149 units
            // and a feed.
            const std::u16string want = at == 0 ? std::u16string() : std::u16string(size_t(at), u'a') + u"\n";
            EXPECT_EQ(UnitsOf(text), want) << at << ", copying " << copying;
        }
    }
}

// Every mix of plain units, carriage returns, line feeds and zero units over
// the lengths around a chunk of the fast copy gives what the rule gives, unit
// by unit.
TEST(NormalizeLineBreaks, CopyingFollowsTheRuleForEveryMixOfBreaks) {
    // Slow model of the rule, used as the reference: stop at the first zero unit, turn "\r" with
    // an optional "\n" behind it into one feed, then end a non-empty result with a feed.
    auto rule = [](const std::u16string& in) {
        std::u16string out;
        for (size_t i = 0; i < in.size() && in[i] != 0; ++i) {
            if (in[i] != u'\r') {
                out.push_back(in[i]);
                continue;
            }
            out.push_back(u'\n');
            if (i + 1 < in.size() && in[i + 1] == u'\n') ++i;
        }
        if (!out.empty() && out.back() != u'\n') out.push_back(u'\n');
        return out;
    };
    const kq::wchar alphabet[] = {u'x', u'\r', u'\n', 0};
    // A fixed seed gives the same inputs on each run, so a reported round can be reproduced.
    unsigned seed = 12345;
    for (int round = 0; round < 20000; ++round) {
        // Lengths cycle from 0 to 39, giving each one 500 different mixes.
        const int n = round % 40;
        std::u16string units;
        for (int i = 0; i < n; ++i) {
            // Unsigned arithmetic wraps by definition; the pick uses the upper bits because the
            // low bits of such a generator repeat in short cycles.
            seed = seed * 1103515245u + 12345u;
            // zero units rarely: one ends the text
            const unsigned pick = (seed >> 16) % 16;
            // Out of 16 picks, 9 give a plain unit, 3 a carriage return, 3 a line feed and 1 a
            // zero unit.
            units.push_back(pick < 9 ? alphabet[0] : pick < 12 ? alphabet[1] : pick < 15 ? alphabet[2] : alphabet[3]);
        }
        Str copied(kq::kCodePageUtf16, u"stale text");
        kq::CopyWithNormalizedLineBreaks(copied, units.data(), n);
        ASSERT_EQ(UnitsOf(copied), rule(units)) << "round " << round;
    }
}

// The units behind the zero are dropped, and "b", now last, gets its own line feed.
TEST(NormalizeLineBreaks, TextEndsAtFirstZeroUnit) {
    const kq::wchar units[] = {u'a', u'\r', u'\n', u'b', 0, u'c', u'\n'};
    Str text(kq::kCodePageUtf16, u"");
    text.SetLength(7, false);
    for (int i = 0; i < 7; ++i) text.GetWide()[i] = units[i];
    kq::NormalizeLineBreaks(text);
    EXPECT_TRUE(text.Equals(u"a\nb\n"));
}

// Candidates are picked by a marker's first and last units, several
// positions at a time: markers that share those units with a decoy, in any
// case, are found at every distance from where the search starts.
TEST(CutInnerLanguage, MarkersAreFoundAtEveryDistance) {
    for (int run = 0; run <= 20; ++run) {
        const std::u16string f(static_cast<size_t>(run), u'x');
        // "<scrapt" has the length and the outer units of "<script", and "</scripX>" those of
        // "</script>", so only comparing the units between them tells decoy from marker.
        const std::u16string text = f + u"<scrip>" + f + u"<scrapt" + f + u"<sCrIpT>" + f + u"a</scripX>" + f +
                                    u"</scriPt>" + f + u"\n" + f;
        // With run 0 the line feed directly follows the end marker and moves along; otherwise
        // filler stands between them and the feed stays in the rest.
        const std::u16string piece =
            u"<sCrIpT>" + f + u"a</scripX>" + f + u"</scriPt>" + (run == 0 ? u"\n" : u"");
        const std::u16string rest = f + u"<scrip>" + f + u"<scrapt" + (run == 0 ? u"" : f + f + u"\n" + f);
        Str t(kq::kCodePageUtf16, text.c_str());
        Str p(kq::kCodePageUtf16, u"");
        EXPECT_TRUE(kq::CutInnerLanguage(t, p, Str(u"<script"), Str(u"</script>"))) << run;
        EXPECT_TRUE(std::u16string(p.GetWide(), size_t(p.GetLength())) == piece) << run;
        EXPECT_TRUE(std::u16string(t.GetWide(), size_t(t.GetLength())) == rest) << run;
    }
}

} // namespace
