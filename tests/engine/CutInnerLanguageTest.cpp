/*
 * Checks two text steps on UTF-16 strings. CutInnerLanguage moves the sections between a start and
 * an end marker out of a text and appends them to a piece, and NormalizeLineBreaks gives a text
 * uniform line feeds. Tables of short inputs pin down the rules, and longer generated texts move
 * markers and breaks to many offsets. Both functions change their arguments in place, so each
 * check builds its strings anew and then compares what they hold.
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
    // False when nothing was cut; the text must then be unchanged and the piece empty.
    bool result;
    const char16_t* piece;  // what was cut out
    const char16_t* rest;   // what stays in the text
};

// A section takes the line feed right behind it but nothing in front, so an indented tag leaves
// its tab to the next line: the tab before <script> ends up before </html>. In "<<%a%>%b%>" the
// cut of "<%a%>" joins the first < to %b, but the search goes on behind that <, so "<%b%>" stays.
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

// The result, the piece and the rest are checked together, so text that is lost or doubled in the
// move shows up.
TEST_P(CutTable, MovesSections) {
    const CutCase& c = GetParam();
    Str text(kq::kCodePageUtf16, c.text);
    Str piece(kq::kCodePageUtf16, u"");
    EXPECT_EQ(kq::CutInnerLanguage(text, piece, Str(c.start), Str(c.end)), c.result) << c.what;
    EXPECT_TRUE(piece.Equals(c.piece)) << c.what;
    EXPECT_TRUE(text.Equals(c.rest)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sections, CutTable, ::testing::ValuesIn(kCutCases));

// The piece is not cleared by the call, so new sections follow what it held before.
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

TEST(NormalizeLineBreaks, EveryBreakBecomesOneLineFeedAndLastLineIsEnded) {
    // A carriage return with a line feed is one break, but each of them alone is one as well:
    // "\r\r\n\n" is read as \r, \r\n and \n and gives three line feeds. An empty text stays empty
    // and gets no line.
    const BreakCase cases[] = {
        {u"a\r\nb\rc\n\r\n", u"a\nb\nc\n\n"},
        {u"\r\r\n\n", u"\n\n\n"},
        {u"one line", u"one line\n"},
        {u"x\r", u"x\n"},
        {u"\n", u"\n"},
        {u"", u""},
    };
    for (const BreakCase& c : cases) {
        Str text(kq::kCodePageUtf16, c.in);
        kq::NormalizeLineBreaks(text);
        EXPECT_TRUE(text.IsWide());
        EXPECT_TRUE(text.Equals(c.out)) << "input of length " << Str(c.in).GetLength();
    }
}

// Texts long enough that the breaks fall inside, at the edges of and after
// the blocks a fast scan looks at first.
TEST(NormalizeLineBreaks, LongTextsWithBreaksAnywhere) {
    // The lengths lie around 64 and 128. With 63 units in front, the carriage return is at offset
    // 63 and its line feed at 64, so the pair lies across that edge.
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
    for (const LongCase& c : cases) {
        std::u16string in(c.before, u'a'), out(c.before, u'a');
        in += c.brk;
        out += c.tail;
        in += std::u16string(c.after, u'b');
        out += std::u16string(c.after, u'b');
        // A line feed is expected at the end only where the text lacks one: the case with 128 and
        // nothing behind the break gets none, the one with 200 and no break gets one.
        if (out.back() != u'\n') out += u'\n';
        Str text(kq::kCodePageUtf16, in.c_str());
        kq::NormalizeLineBreaks(text);
        ASSERT_EQ(text.GetLength(), static_cast<int>(out.size())) << c.before;
        EXPECT_EQ(std::u16string(text.GetWide(), text.GetLength()), out) << c.before;
    }
    // A zero unit far into the text ends it there.
    std::u16string in(150, u'a');
    in[140] = 0;
    Str text(kq::kCodePageUtf16, u"");
    // The length is set first and the units are written one by one, because a zero inside a
    // literal would end the text while the string is built.
    text.SetLength(150, false);
    for (int i = 0; i < 150; ++i) text.GetWide()[i] = in[i];
    kq::NormalizeLineBreaks(text);
    // The zero is at offset 140, so 140 units remain and the cut-off line is ended.
    EXPECT_EQ(std::u16string(text.GetWide(), text.GetLength()), std::u16string(140, u'a') + u"\n");
}

TEST(NormalizeLineBreaks, TextEndsAtFirstZeroUnit) {
    const kq::wchar units[] = {u'a', u'\r', u'\n', u'b', 0, u'c', u'\n'};
    Str text(kq::kCodePageUtf16, u"");
    text.SetLength(7, false);
    for (int i = 0; i < 7; ++i) text.GetWide()[i] = units[i];
    kq::NormalizeLineBreaks(text);
    // The c and its line feed behind the zero are gone, and b, now the last line, is ended.
    EXPECT_TRUE(text.Equals(u"a\nb\n"));
}

// Candidates are picked by a marker's first and last units, several
// positions at a time: markers that share those units with a decoy, in any
// case, are found at every distance from where the search starts.
TEST(CutInnerLanguage, MarkersAreFoundAtEveryDistance) {
    for (int run = 0; run <= 20; ++run) {
        const std::u16string f(static_cast<size_t>(run), u'x');
        // The decoy <scrapt has the same first and last unit as <script, and </scripX> differs
        // from the end marker in one unit. The filler f shifts them all by 0 to 20 units.
        const std::u16string text = f + u"<scrip>" + f + u"<scrapt" + f + u"<sCrIpT>" + f + u"a</scripX>" + f +
                                    u"</scriPt>" + f + u"\n" + f;
        const std::u16string piece =
            u"<sCrIpT>" + f + u"a</scripX>" + f + u"</scriPt>" + (run == 0 ? u"\n" : u"");
        // With run 0 the line feed directly follows the end marker and goes into the piece. With
        // any filler between them it stays in the rest.
        const std::u16string rest = f + u"<scrip>" + f + u"<scrapt" + (run == 0 ? u"" : f + f + u"\n" + f);
        Str t(kq::kCodePageUtf16, text.c_str());
        Str p(kq::kCodePageUtf16, u"");
        EXPECT_TRUE(kq::CutInnerLanguage(t, p, Str(u"<script"), Str(u"</script>"))) << run;
        EXPECT_TRUE(std::u16string(p.GetWide(), size_t(p.GetLength())) == piece) << run;
        EXPECT_TRUE(std::u16string(t.GetWide(), size_t(t.GetLength())) == rest) << run;
    }
}

} // namespace
