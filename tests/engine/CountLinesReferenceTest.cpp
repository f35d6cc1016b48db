// The classifier and the inner-language cut are tuned for speed (character
// classes, runs skipped in one loop, first units looked for directly). Here
// they are held against plain, slow forms of the same rules over many
// generated texts, so that a faster loop that changes a single count is caught.

#include "BlockFeed.h"
#include "engine/CountLines.h"
#include "engine/FileCounter.h"
#include "engine/InnerLanguageCutter.h"
#include "tests/engine/CountReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using kq::LanguageDef;
using kq::LineCounts;
using kq::Str;

namespace {

using U16 = std::u16string;
using kqtest::ReferenceCut;
using kqtest::Rules;

// A small deterministic generator, the same on every platform.
struct Gen {
    uint32_t x;
    explicit Gen(uint32_t seed) : x(seed) {}
    uint32_t Next(uint32_t bound) {
        x = x * 1664525u + 1013904223u;
        return (x >> 8) % bound;
    }
};

// Texts made of the pieces that matter to the rules, long enough to cross
// any block a fast scan works in.
U16 MakeText(Gen& g, const char16_t* const* pieces, int count) {
    U16 s;
    int n = static_cast<int>(g.Next(60));
    for (int i = 0; i < n; ++i) s += pieces[g.Next(count)];
    return s;
}

const char16_t* const kPieces[] = {
    u"/", u"*", u"/*", u"*/", u"//", u" ", u"\t", u"\n", u"\n", u"\"", u"'", u"@", u"@\"", u"\\",
    u"x", u"code;", u"abcdefghijklmnopqrstuvwxyz0123456789", u"REM", u"rem", u"<!--", u"-->", u"-",
    u"{", u"}", u"(*", u"*)", u"#", u"=", u"[", u"]", u"\u00e4", u"\u00c4", u"\u00a7", u"\u65e5",
    u"<%", u"%>", u"<script", u"</SCRIPT>", u"<", u">", u"%", u"  \t  ",
    // runs longer than the blocks a fast scan skips at once
    u"                                        \t        ",
    u"the_quick_brown_fox_jumps_over_the_lazy_dog_0123456789_the_quick_brown_fox",
};
const int kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);

const Rules kRuleSets[] = {
    {{u"//", u"/*"}, {u"", u"*/"}, true, false, false},             // C/C++
    {{u"//", u"/*"}, {u"", u"*/"}, true, false, true},              // Visual C#
    {{u"//", u"/*"}, {u"", u"*/"}, true, true, false},              // JavaScript
    {{u"'", u"rem"}, {u"", u""}, true, false, false},               // Visual Basic
    {{u"<!--"}, {u"-->"}, false, false, false},                     // HTML
    {{u"//", u"{", u"(*"}, {u"", u"}", u"*)"}, true, false, false}, // Delphi
    {{u"--", u"/*"}, {u"", u"*/"}, false, true, false},             // SQL
    {{u"#", u"="}, {u"", u""}, true, false, false},                 // Ruby
    {{u"//", u"<%--", u"/*"}, {u"", u"--%>", u"*/"}, true, false, false},
    {{u"", u"@rem", u"\u00e4", u"<"}, {u"", u"", u"\u00a7", u">"}, false, false, true},
    {{u"/*", u"/", u"*"}, {u"*/", u"", u"*"}, false, false, false},
};

U16 Held(const Str& marker) {
    const Str wide = Str::WideCopy(marker);
    return wide.GetLength() > 0 ? U16(wide.GetWide(), size_t(wide.GetLength())) : U16();
}

TEST(CountLinesReference, AgreesWithTheRulesReadLiterally) {
    int compared = 0;
    for (const Rules& given : kRuleSets) {
        LanguageDef lang;
        for (int k = 0; k < 4; ++k)
            lang.SetMarkers(k, Str(given.starts[k].c_str()), Str(given.ends[k].c_str()));
        // The reference reads the markers as the build holds them: the
        // narrow build's strings are in the ANSI code page, where a marker
        // that page lacks (an umlaut in a Japanese or Chinese one) is "?".
        Rules r = given;
        for (int k = 0; k < 4; ++k) {
            r.starts[k] = Held(lang.mStartMarkers[k]);
            r.ends[k] = Held(lang.mEndMarkers[k]);
        }
        lang.mDoubleQuoteValid = r.dq;
        lang.mSingleQuoteValid = r.sq;
        lang.mVerbatimValid = r.vb;
        Gen g(12345u + static_cast<uint32_t>(compared));
        for (int i = 0; i < 1500; ++i) {
            U16 text = MakeText(g, kPieces, kPieceCount);
            LineCounts expected = kqtest::Reference(text, r);
            LineCounts got;
            LanguageDef target;
            kq::CountLines(text.data(), static_cast<int>(text.size()), lang, target, got);
            // the same text fed in blocks whose edges fall anywhere
            LineCounts streamed = kqtest::CountInBlocks(text.data(), static_cast<int>(text.size()), lang,
                                                        i % 6);
            if (streamed != expected) got = streamed;
            if (got != expected) {
                std::string shown;
                for (char16_t c : text) shown += c == u'\n' ? '|' : (c < 128 ? static_cast<char>(c) : '?');
                ADD_FAILURE() << "rules " << (&given - kRuleSets) << ", text \"" << shown << "\": code "
                              << got.mCode << "/" << expected.mCode << ", blank " << got.mBlank << "/"
                              << expected.mBlank << ", comment " << got.mComment << "/"
                              << expected.mComment << " (counted/expected)";
                return;
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, 1500 * static_cast<int>(sizeof(kRuleSets) / sizeof(kRuleSets[0])));
}

struct Collect : kq::UnitSink {
    U16 text;
    void Put(const char16_t* s, int n) override { text.append(s, static_cast<size_t>(n)); }
};

// Feeds the text to a streaming cutter in blocks; a section still open at
// the end sends the reading back to where it began, as the file counter does
// (here from the text's start, with the cutter's saved state).
bool CutInBlocks(const U16& in, const char16_t* start, const char16_t* end, int block, U16& rest, U16& piece) {
    static const int kPattern[] = {1, 3, 2, 7, 1, 9, 4, 1, 5, 2, 8, 6};
    Collect r, p;
    kq::InnerLanguageCutter cutter{Str(start), Str(end), &r, &p, 0};
    const kq::InnerLanguageCutter::State initial = cutter.GetState();
    for (int pass = 0; pass < 3; ++pass) {
        r.text.clear();
        p.text.clear();
        cutter.SetState(initial);
        size_t i = 0;
        int step = 0;
        while (i < in.size()) {
            size_t size = static_cast<size_t>(block > 0 ? block : kPattern[step++ % 12]);
            size = std::min(size, in.size() - i);
            cutter.Put(in.data() + i, static_cast<int>(size));
            i += size;
        }
        if (cutter.Finish()) {
            rest = r.text;
            piece = p.text;
            return true;
        }
        cutter.SetLimit(cutter.GetSectionStart());
    }
    return false;
}

TEST(CutInnerLanguageReference, AgreesWithTheStepsReadLiterally) {
    const char16_t* const markers[][2] = {
        {u"<%", u"%>"}, {u"<script", u"</script>"}, {u"<", u">"}, {u"%", u"%"}, {u"<%", u"<%"}, {u"%>", u"<"},
    };
    Gen g(777u);
    for (auto& m : markers) {
        for (int i = 0; i < 1500; ++i) {
            U16 in = MakeText(g, kPieces, kPieceCount);
            U16 rest = in, piece;
            bool expected = ReferenceCut(rest, piece, m[0], m[1]);
            Str text(kq::kCodePageUtf16, in.c_str());
            Str got(kq::kCodePageUtf16, u"");
            bool result = kq::CutInnerLanguage(text, got, Str(m[0]), Str(m[1]));
            U16 gotPiece = got.GetLength() > 0 ? U16(got.GetWide(), got.GetLength()) : U16();
            U16 gotRest = text.GetLength() > 0 ? U16(text.GetWide(), text.GetLength()) : U16();
            if (result != expected || gotPiece != piece || gotRest != rest) {
                ADD_FAILURE() << "markers " << (&m - markers) << ", case " << i;
                return;
            }
            // The streaming cutter, in blocks of 1 to 6 units (0: mixed sizes),
            // read again from the start when a section stays open.
            const int block = i % 7;
            U16 streamPiece, streamRest;
            if (!CutInBlocks(in, m[0], m[1], block, streamRest, streamPiece) || streamPiece != piece ||
                streamRest != rest) {
                std::string shown;
                for (char16_t c : in) shown += c == u'\n' ? '|' : (c < 128 ? static_cast<char>(c) : '?');
                ADD_FAILURE() << "streamed, markers " << (&m - markers) << ", blocks of " << block << ", text \""
                              << shown << "\"";
                return;
            }
        }
    }
}

} // namespace
