/*
 * Exercises the string class kq::Str through its public interface: storage sizing, null against
 * empty, searching, editing, formatting and code page conversion. Expected values mostly sit in
 * tables, which a loop feeds to freshly built strings, so the tests share no state and can run in
 * any order. Wide results are compared through U16, narrow ones through Bytes, which takes the
 * length explicitly so that embedded zero bytes survive. Capacities and lengths are counted in
 * units of the string's current form, so the same text may have a different length after
 * conversion.
 */
#include "core/Exception.h"
#include "core/Str.h"
#include "tests/TestText.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using kq::Str;
using kq::wchar;
using kqtest::U16;

namespace {

// An explicitly wide string: behaves the same in both Windows builds.
std::string Bytes(const Str& s) { return std::string(s.GetNarrow(), static_cast<size_t>(s.GetLength())); }

} // namespace

// The rule pinned here is that an existing storage is reallocated to 1.3 times the need, rounded
// down, when the need no longer fits or when that product is below the current capacity. Steps
// within a case build on each other, because the outcome depends on the capacity left by the step
// before.
TEST(Str, StorageFollowsGrowAndShrinkRule) {
    struct Step {
        int n;
        bool keep;
        int capacity;
    };
    struct Case {
        const char* name;
        int minCapacity;
        std::vector<Step> steps;
    };
    // Growing from 5 to 6 gives 7, since 6 * 1.3 is 7.8; 7 then fits, and 8 gives 10. From 100, a
    // need of 77 stays because 100.1 reaches 100, but 76 gives 98.8 and shrinks to 98. The minimum
    // is applied before the factor, so length 0 after 2600 leaves 1331, which is 1024 * 1.3, and
    // not 1024.
    const Case cases[] = {
        {"first allocation is exact", 0, {{5, true, 5}}},
        {"growth multiplies the need", 0, {{5, true, 5}, {6, true, 7}, {7, true, 7}, {8, true, 10}}},
        {"shrinks past 1.3 times the need", 0, {{100, false, 100}, {10, false, 13}}},
        {"stays while within the factor", 0, {{100, false, 100}, {77, true, 100}, {76, true, 98}}},
        {"minimum capacity is the floor", 1024, {{3, true, 1024}, {2000, true, 2600}, {0, true, 1331}}},
        {"zero length keeps one unit", 0, {{4, true, 4}, {0, true, 0}}},
        {"negative counts as zero", 0, {{-3, true, 0}}},
    };
    for (const Case& c : cases) {
        // Capacity counts units and not bytes, so the two-byte and the one-byte form must give the
        // same numbers.
        for (int cp : {kq::kCodePageUtf16, kq::kCodePageUtf8}) {
            Str s(cp, c.minCapacity);
            for (const Step& st : c.steps) {
                s.SetLength(st.n, st.keep);
                EXPECT_EQ(s.GetCapacity(), st.capacity) << c.name << " cp " << cp << " n " << st.n;
                EXPECT_EQ(s.GetLength(), st.n < 0 ? 0 : st.n) << c.name;
                // Reading at the index equal to the length must be allowed and must find the
                // terminator, even when the reported capacity is 0.
                EXPECT_EQ(s.GetAt(s.GetLength()), 0) << c.name;
                EXPECT_FALSE(s.IsNull());
            }
        }
    }
}

// Text decoded straight into the storage: sized like SetLength without keep,
// terminated, non-null; only the zeroing is left out.
TEST(Str, SetLengthForOverwriteSizesLikeSetLength) {
    // The order walks through a first allocation, small and large growth, shrinking, zero and a
    // jump past the 1024 minimum. Without a minimum the first four steps give capacities 5, 7, 130
    // and 13.
    const int steps[] = {5, 6, 100, 10, 0, 2000, 3};
    for (int cp : {kq::kCodePageUtf16, kq::kCodePageUtf8}) {
        for (int minCapacity : {0, 1024}) {
            // Both strings go through the same history side by side, so the zeroing version serves
            // as the expected value and no capacities have to be written out.
            Str fill(cp, minCapacity), over(cp, minCapacity);
            for (int n : steps) {
                fill.SetLength(n, false);
                over.SetLengthForOverwrite(n);
                EXPECT_EQ(over.GetCapacity(), fill.GetCapacity()) << cp << " " << minCapacity << " " << n;
                EXPECT_EQ(over.GetLength(), n);
                EXPECT_FALSE(over.IsNull());
                // The storage is read in its own form. GetNarrow on a wide string would convert it
                // in place, and the check would then look at a different buffer.
                if (cp == kq::kCodePageUtf16) EXPECT_EQ(over.GetWide()[n], 0) << n;
                else EXPECT_EQ(over.GetNarrow()[n], 0) << n;
            }
        }
    }
    // A kept storage emptied by Clear(false) reads as an empty text, and a
    // shorter text written over a longer one ends at its own length.
    Str kept(kq::kCodePageUtf16, 64);
    kept.Assign(u"a longer text");
    kept.Clear(false);
    EXPECT_TRUE(kept.IsNull());
    EXPECT_EQ(kept.GetWide()[0], 0);
    // After this call only the terminator at index 2 is certain. The two units before it may still
    // hold old text and have to be written before the string is read.
    kept.SetLengthForOverwrite(2);
    kept.GetWide()[0] = u'o';
    kept.GetWide()[1] = u'k';
    EXPECT_EQ(U16(kept), u"ok");
    EXPECT_TRUE(kept.Equals(u"ok"));
}

TEST(Str, SetLengthKeepCarriesTextAndZeroesTheRest) {
    Str s = Str::FromWide(u"abcdef");
    s.SetLength(3, true);
    EXPECT_EQ(U16(s), u"abc");
    s.SetLength(6, true); // the old units past the cut must not come back
    EXPECT_EQ(s.GetAt(3), 0);
    EXPECT_EQ(s.GetAt(5), 0);
    s = Str::FromWide(u"abcdef");
    // The length does not change here, yet the text must still go: without keep, all six units are
    // zeroed and not only newly added ones.
    s.SetLength(6, false);
    for (int i = 0; i < 6; i++) EXPECT_EQ(s.GetAt(i), 0);
}

// Null and empty both have length 0, so IsNull is what tells them apart. Appending nothing
// preserves null, while assigning an empty text ends it.
TEST(Str, NullIsDistinctFromEmpty) {
    Str fresh;
    EXPECT_TRUE(fresh.IsNull());
    EXPECT_EQ(fresh.GetLength(), 0);
    EXPECT_EQ(fresh.GetCodePage(), kq::kDefaultCodePage);

    Str appended;
    appended.Append(u"");
    appended.Append(static_cast<const wchar*>(nullptr));
    appended.Append(Str());
    EXPECT_TRUE(appended.IsNull()) << "appending nothing leaves a null string null";

    Str assigned;
    assigned.Assign(u"");
    EXPECT_FALSE(assigned.IsNull());
    EXPECT_EQ(assigned.GetLength(), 0);

    Str fromNull(static_cast<const wchar*>(nullptr));
    EXPECT_TRUE(fromNull.IsNull());
    EXPECT_FALSE(Str(u"").IsNull());

    // Equality treats a null pointer as a null string, so null equals null but never the empty
    // text. Compare follows the same split and orders null before empty, returning exactly -1 or 1
    // here.
    EXPECT_TRUE(fresh.Equals(Str()));
    EXPECT_TRUE(fresh.Equals(static_cast<const wchar*>(nullptr)));
    EXPECT_FALSE(assigned.Equals(static_cast<const wchar*>(nullptr)));
    EXPECT_FALSE(fresh.Equals(u""));
    EXPECT_EQ(fresh.Compare(assigned), -1);
    EXPECT_EQ(assigned.Compare(fresh), 1);
    EXPECT_EQ(fresh.Compare(Str()), 0);

    Str cleared = Str::FromWide(u"text");
    cleared.Clear();
    EXPECT_TRUE(cleared.IsNull());
    EXPECT_EQ(cleared.GetCapacity(), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(fresh.GetNarrow()), "") << "no storage reads as empty text";

    // Clear(false) makes the string null but leaves the 16 units allocated, so null does not imply
    // a capacity of 0. Clear(true) releases them in spite of the minimum.
    Str kept(kq::kCodePageUtf16, 16);
    kept.Assign(u"abc");
    kept.Clear(false);
    EXPECT_TRUE(kept.IsNull());
    EXPECT_EQ(kept.GetCapacity(), 16) << "a minimum capacity keeps its storage when asked";
    kept.Clear(true);
    EXPECT_EQ(kept.GetCapacity(), 0);
}


// Text entering the program is wide in both builds (the narrow build's
// default code page could not hold a pack in another script), and a null
// source stays null.
TEST(Str, FactoriesGiveWideTextAndKeepNull) {
    const Str fromUtf8 = Str::FromUtf8("a\xC3\xA9\xE6\x97\xA5");  // "a", e acute, a CJK character
    EXPECT_TRUE(fromUtf8.IsWide());
    EXPECT_EQ(U16(fromUtf8), u"a\u00e9\u65e5");
    EXPECT_EQ(U16(Str::FromUtf8(std::string("x\xC3\xA9"))), u"x\u00e9");

    // A count of -1 means up to the terminator, while 0 is a real count that gives an empty,
    // non-null string.
    EXPECT_EQ(U16(Str::FromWide(u"abc", 2)), u"ab");
    EXPECT_EQ(U16(Str::FromWide(u"abc", -1)), u"abc");
    EXPECT_EQ(U16(Str::FromWide(std::u16string(u"a\u65e5"))), u"a\u65e5");
    const Str empty = Str::FromWide(u"abc", 0);
    EXPECT_TRUE(empty.IsWide() && !empty.IsNull() && empty.IsEmpty());

    const Str narrow(932, "\x93\xfa");  // the CJK character in code page 932
    const Str wide = Str::WideCopy(narrow);
    EXPECT_TRUE(wide.IsWide());
    EXPECT_EQ(U16(wide), u"\u65e5");
    EXPECT_EQ(narrow.GetCodePage(), 932) << "the source keeps its own form";

    EXPECT_TRUE(Str::FromUtf8(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_TRUE(Str::FromWide(static_cast<const wchar*>(nullptr)).IsNull());
    // With a null source the count is ignored; the pointer must not be read for three units.
    EXPECT_TRUE(Str::FromWide(nullptr, 3).IsNull());
    EXPECT_TRUE(Str::WideCopy(Str()).IsNull());
    // A null result still carries the wide form, so text assigned to it later is held as UTF-16.
    EXPECT_TRUE(Str::WideCopy(Str()).IsWide());
}
TEST(Str, CaseInsensitiveMatchingFoldsOnlyAsciiLetters) {
    Str html = Str::FromWide(u"<html><script>x</script>");
    // The opening tag "<html>" fills units 0 to 5, which puts "<script" at 6. The closing tag
    // follows the 8 units of "<script>" and the "x", hence 15.
    EXPECT_EQ(html.IndexOf(u"<SCRIPT", true), 6);
    EXPECT_EQ(html.IndexOf(u"<SCRIPT", false), -1);
    EXPECT_EQ(html.LastIndexOf(u"</SCRIPT>", true), 15);

    struct Case {
        const wchar* a;
        const wchar* b;
        bool equal;
    };
    const Case cases[] = {
        {u"Main", u"MAIN", true},
        {u"z", u"Z", true},
        {u"\u00c9t\u00e9", u"\u00e9T\u00c9", false}, // accented letters never fold
        {u"[", u"{", false},                          // 0x5B and 0x7B differ by 32 but are no letters
        {u"@", u"`", false},
        {u"\u0130", u"i", false},
    };
    // One table drives all the matching methods, so they cannot drift apart in what they take as
    // the same letter.
    for (const Case& c : cases) {
        Str a = Str::FromWide(c.a);
        EXPECT_EQ(a.Equals(c.b, true), c.equal) << U16(a).size();
        EXPECT_EQ(a.IndexOf(c.b, true) == 0, c.equal);
        EXPECT_EQ(a.StartsWith(c.b, true), c.equal);
        EXPECT_EQ(a.EndsWith(c.b, true), c.equal);
        Str r = Str::FromWide(c.a);
        // The third argument must be taken as the ignore-case flag. Read as a start index of 1 it
        // would skip the match at 0, and the count would be 0.
        EXPECT_EQ(r.ReplaceAll(c.b, u"#", true), c.equal ? 1 : 0);
    }
    // Compare without a flag respects case: 'A' (0x41) sorts before 'a' (0x61) at the second
    // letter.
    EXPECT_LT(Str::FromWide(u"MAIN").Compare(u"Main"), 0);
    Str lower = Str::FromWide(u"ABC xyz \u00c9[");
    lower.ToLower();
    EXPECT_EQ(U16(lower), u"abc xyz \u00c9[");
}

TEST(Str, SplitPieces) {
    struct Case {
        const wchar* text;
        const wchar* sep;
        int maxSplits;
        std::vector<std::u16string> pieces;
    };
    // Empty pieces at the start or in the middle are kept, but an empty one at the end is dropped,
    // so "a,b," gives two. A limit of 0 means no limit; otherwise it counts cuts and not pieces,
    // so "a=b=c" with 1 gives "a" and "b=c". An empty text or an empty separator gives no pieces.
    const Case cases[] = {
        {u"a,b", u",", 0, {u"a", u"b"}},
        {u"a,b,", u",", 0, {u"a", u"b"}},
        {u"a,,b", u",", 0, {u"a", u"", u"b"}},
        {u",a", u",", 0, {u"", u"a"}},
        {u"abc", u",", 0, {u"abc"}},
        {u"", u",", 0, {}},
        {u"abc", u"", 0, {}},
        {u"r1;\tr2;\t", u";\t", 0, {u"r1", u"r2"}},
        {u"a=b=c", u"=", 1, {u"a", u"b=c"}},
        {u"a=b=c", u"=", 5, {u"a", u"b", u"c"}},
        {u"a=", u"=", 1, {u"a"}},
        {u"xAyaz", u"a", 0, {u"xAy", u"z"}},
    };
    for (const Case& c : cases) {
        Str* pieces = nullptr;
        int n = Str::FromWide(c.text).Split(c.sep, pieces, c.maxSplits);
        // An array is handed out even when the count is 0, and the caller owns it. ASSERT stops
        // the test here because the code below indexes into it.
        ASSERT_NE(pieces, nullptr);
        ASSERT_EQ(n, static_cast<int>(c.pieces.size())) << "split of " << std::string(c.text, c.text + 0);
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(U16(pieces[i]), c.pieces[static_cast<size_t>(i)]);
            EXPECT_FALSE(pieces[i].IsNull());
        }
        // The array has one element more than the count, so a caller can also walk it until the
        // first null string. Empty pieces do not end such a walk, since they are not null.
        EXPECT_TRUE(pieces[n].IsNull()) << "the array ends with a null string";
        delete[] pieces;
    }
    Str* pieces = nullptr;
    EXPECT_EQ(Str().Split(u",", pieces), 0);
    EXPECT_TRUE(pieces[0].IsNull());
    delete[] pieces;
    // Here true selects the ignore-case overload and cuts at both 'A' and 'a' into three pieces.
    // Taken as a limit of 1, it would give only "xAy" and "z".
    EXPECT_EQ(Str::FromWide(u"xAyaz").Split(u"a", pieces, true), 3);
    delete[] pieces;
}

TEST(Str, ReplaceAllDoesNotRescan) {
    struct Case {
        const wchar* text;
        const wchar* find;
        const wchar* repl;
        int start;
        bool ic;
        const wchar* expected;
        int count;
    };
    // The search resumes after the matched text and never looks into the replacement. "aaaa" with
    // "aa" to "a" therefore gives "aa" from two matches, and "xyx" can grow to "xyxyxyx" without
    // looping. A start of 2 in "abcabc" skips the 'b' at 1 and replaces the one at 4. A start
    // equal to the length is allowed and finds nothing.
    const Case cases[] = {
        {u"a\r\n\r\nb", u"\r\n", u"\n", 0, false, u"a\n\nb", 2},
        {u"aaaa", u"aa", u"a", 0, false, u"aa", 2},
        {u"aaa", u"aa", u"b", 0, false, u"ba", 1},
        {u"ab", u"a", u"aa", 0, false, u"aab", 1},
        {u"xyx", u"x", u"xyx", 0, false, u"xyxyxyx", 2},
        {u"abcabc", u"b", u"", 0, false, u"acac", 2},
        {u"abcabc", u"b", u"B", 2, false, u"abcaBc", 1},
        {u"ABab", u"ab", u"-", 0, true, u"--", 2},
        {u"abc", u"abcd", u"-", 0, false, u"abc", 0},
        {u"abc", u"c", u"-", 3, false, u"abc", 0},
        {u"abc", u"", u"-", 0, false, u"abc", 0},
    };
    for (const Case& c : cases) {
        Str s = Str::FromWide(c.text);
        EXPECT_EQ(s.ReplaceAll(c.find, c.repl, c.start, c.ic), c.count);
        EXPECT_EQ(U16(s), c.expected);
        EXPECT_EQ(s.GetAt(s.GetLength()), 0);
    }
    Str s = Str::FromWide(u"abc");
    // A null replacement means do nothing, unlike an empty one, which deletes the matches.
    EXPECT_EQ(s.ReplaceAll(u"b", static_cast<const wchar*>(nullptr)), 0);
    EXPECT_EQ(U16(s), u"abc");
    Str null;
    EXPECT_EQ(null.ReplaceAll(u"b", u"c"), 0);
    EXPECT_TRUE(null.IsNull());
    // the replacement taken from the string itself
    Str self = Str::FromWide(u"ab");
    Str copy = self;
    self.ReplaceAll(Str(u"a"), copy);
    EXPECT_EQ(U16(self), u"abb");
}

TEST(Str, SearchesAndTheirErrors) {
    Str s = Str::FromWide(u"abcabc");
    struct Case {
        int got;
        int expected;
    };
    // The calls run while the table is being built, so a failing row is identified only by its
    // index. The four-argument form takes a start and a count: 2 and 3 cover units 2 to 4, which
    // cut the "bc" at 4 in half, while a count of 4 includes it. The number given to LastIndexOf
    // is the length of the prefix searched, so 5 looks at "abcab" and finds 1.
    const Case cases[] = {
        {s.IndexOf(u"bc"), 1},
        {s.IndexOf(u"bc", 2), 4},
        {s.IndexOf(u"bc", 1, 2, false), 1},
        {s.IndexOf(u"bc", 2, 3, false), -1}, // not wholly inside 2..4
        {s.IndexOf(u"bc", 2, 4, false), 4},
        {s.IndexOf(u""), 0},
        {s.IndexOf(u"a", 6), -1},
        {s.IndexOf(u"x"), -1},
        {s.IndexOf(static_cast<const wchar*>(nullptr)), -1},
        {Str().IndexOf(u"a"), -1},
        {s.LastIndexOf(u"bc"), 4},
        {s.LastIndexOf(u"bc", 5), 1},
        {s.LastIndexOf(u"x"), -1},
        {s.IndexOf(Str(u"ca"), 0, false), 2},
        {s.IndexOf("cab", kq::kCodePageUtf8), 2},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;

    // For a text of length 6, these are the nearest values outside the valid range 0 to 6. The
    // length itself is valid, as the search from 6 in the table shows.
    for (int bad : {-1, 7}) {
        try {
            s.IndexOf(u"a", bad);
            // Reached only if nothing was thrown; without this line a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "start " << bad << " accepted";
        } catch (const kq::ArgumentException& e) {
            EXPECT_EQ(U16(e.GetText()), u"error for startIndex < 0.");
        }
        try {
            s.LastIndexOf(u"a", bad);
            ADD_FAILURE() << "end " << bad << " accepted";
        } catch (const kq::ArgumentException& e) {
            EXPECT_EQ(U16(e.GetText()), u"error for endLength > the length of buffer.");
        }
    }
}

// The two methods differ on an empty argument: a non-null string starts with it but does not end
// with it. A negative start gives false here, where IndexOf would throw.
TEST(Str, StartsWithEndsWith) {
    Str s = Str::FromWide(u"file.cpp");
    EXPECT_TRUE(s.StartsWith(u""));
    EXPECT_TRUE(s.StartsWith(u"file"));
    EXPECT_TRUE(s.StartsWith(u"cpp", 5));
    EXPECT_FALSE(s.StartsWith(u"cppx", 5));
    EXPECT_FALSE(s.StartsWith(u"f", -1));
    EXPECT_FALSE(Str().StartsWith(u""));
    EXPECT_FALSE(s.StartsWith(static_cast<const wchar*>(nullptr)));
    EXPECT_TRUE(s.EndsWith(u".CPP", true));
    EXPECT_FALSE(s.EndsWith(u".CPP"));
    EXPECT_FALSE(s.EndsWith(u""));
    EXPECT_FALSE(s.EndsWith(u"long.file.cpp"));
    EXPECT_FALSE(Str().EndsWith(u"x"));
}

TEST(Str, TrimAndEdits) {
    struct Case {
        Str got;
        const wchar* expected;
    };
    Str spaces = Str::FromWide(u"   ");
    spaces.TrimEnd(u" ");
    // Trim without an argument removes spaces only, so the tabs stay and shield nothing beyond
    // them.
    Str tabs = Str::FromWide(u" \ta\t ");
    tabs.Trim();
    // The argument is a whole text removed repeatedly and not a set of characters: "ababxab" loses
    // two copies of "ab" and stops at the 'x'.
    Str rep = Str::FromWide(u"ababxab");
    rep.TrimStart(u"ab");
    Str rep2 = Str::FromWide(u"xababab");
    rep2.TrimEnd(u"ab");
    Str emptyTrim = Str::FromWide(u"aa");
    emptyTrim.TrimStart(u"");
    Str ins = Str::FromWide(u"ac");
    // Indexes outside the text are clamped, so -5 inserts at the front and 99 at the end.
    ins.Insert(1, u"b").Insert(-5, u"<").Insert(99, u">");
    Str twice = Str::FromWide(u"ab");
    // Append gives "abab", then that whole text goes in after the first unit: "a" + "abab" +
    // "bab". The argument is the string being resized, so its text must be secured before the
    // storage changes.
    twice.Append(twice).Insert(1, twice); // the text read while it is being changed
    Str rem = Str::FromWide(u"abcdef");
    // Remove takes a start and an exclusive end. 1 to 3 leaves "adef", 2 to 99 is cut at the end
    // and leaves "ad", and the last two calls, with a negative start and an empty range, change
    // nothing.
    rem.Remove(1, 3).Remove(2, 99).Remove(-1, 1).Remove(1, 1);
    // Substring also takes an exclusive end, so 2 and 4 give "cd", but the copying constructor
    // takes a count, so 1 and 3 give "bcd". Ranges that hold nothing yield an empty string and
    // never a null one.
    const Case cases[] = {
        {spaces, u""},
        {tabs, u"\ta\t"},
        {rep, u"xab"},
        {rep2, u"x"},
        {emptyTrim, u"aa"},
        {ins, u"<abc>"},
        {twice, u"aababbab"},
        {rem, u"ad"},
        {Str::FromWide(u"abcdef").Substring(2), u"cdef"},
        {Str::FromWide(u"abcdef").Substring(2, 4), u"cd"},
        {Str::FromWide(u"abcdef").Substring(1, 1), u""},
        {Str::FromWide(u"abcdef").Substring(4, 99), u"ef"},
        {Str::FromWide(u"abc").Substring(3), u""},
        {Str::FromWide(u"abc").Substring(-1, 2), u""},
        {Str(Str::FromWide(u"abcdef"), 1, 3), u"bcd"},
        {Str::FromWide(u"ab") + u"cd" + Str::FromWide(u"ef") + 42, u"abcdef42"},
        {u"x" + Str::FromWide(u"y"), u"xy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U16(c.got), c.expected);
        EXPECT_FALSE(c.got.IsNull());
    }
    EXPECT_TRUE(Str().Trim().IsNull());
}

TEST(Str, AttachTakesOverTheBuffer) {
    // The buffer comes from malloc and belongs to the string after Attach, which clears the
    // caller's pointer. The test must not free it afterwards.
    char* narrow = static_cast<char*>(std::malloc(4));
    std::memcpy(narrow, "abc", 4);
    Str s;
    s.Attach(narrow, kq::kCodePageUtf8);
    EXPECT_EQ(narrow, nullptr);
    EXPECT_EQ(s.GetLength(), 3);
    // Capacity is derived from the text up to its terminator and leaves the terminator out, so
    // four allocated bytes give 3.
    EXPECT_EQ(s.GetCapacity(), 3);
    EXPECT_EQ(s.GetCodePage(), kq::kCodePageUtf8);
    EXPECT_EQ(Bytes(s), "abc");
    wchar* wide = static_cast<wchar*>(std::malloc(3 * sizeof(wchar)));
    wide[0] = u'h';
    wide[1] = u'i';
    wide[2] = 0;
    s.Attach(wide);
    EXPECT_EQ(wide, nullptr);
    EXPECT_TRUE(s.IsWide());
    EXPECT_EQ(U16(s), u"hi");
    char* utf16 = static_cast<char*>(std::malloc(4));
    // The literal supplies three bytes and its own terminator the fourth, which together form one
    // unit and a zero unit. The low byte comes first, so 41 30 is U+3041.
    std::memcpy(utf16, "\x41\x30\0", 4);
    s.Attach(utf16, kq::kCodePageUtf16); // bytes of the wide form are taken as its units
    EXPECT_EQ(utf16, nullptr);
    EXPECT_EQ(U16(s), u"\u3041");
    // ASCII text in the wide form has zero high bytes; it ends at its zero unit
    char* ascii16 = static_cast<char*>(std::malloc(6));
    std::memcpy(ascii16, "h\0i\0\0", 6);
    s.Attach(ascii16, kq::kCodePageUtf16);
    EXPECT_TRUE(s.IsWide());
    // Counting bytes up to the first zero would stop after the 'h'; the length has to be found in
    // 16-bit units.
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_EQ(U16(s), u"hi");
    char* none = nullptr;
    s.Attach(none, 0);
    EXPECT_TRUE(s.IsNull());
}

TEST(Str, FormatConversions) {
    struct Case {
        Str got;
        const wchar* expected;
    };
    // Formatted knows the type of each argument, so missing ones print as 0 or "(null)" and
    // mismatched ones are converted. Rounding works on the exact binary value: 0.25 is a true tie
    // and goes to the even 0.2, while 1.005 is stored slightly low and gives 1.00. Narrow integer
    // conversions wrap, so 70000 as %hd is 70000 - 65536 = 4464. An unknown conversion such as %y
    // is kept as text.
    const Case cases[] = {
        {Str::Formatted(u"%d|%d|%d", 0, -42, 2147483647), u"0|-42|2147483647"},
        {Str::Formatted(u"%04d/%02d/%02d %02d:%02d", 2026, 1, 9, 7, 5), u"2026/01/09 07:05"},
        {Str::Formatted(u"%04d|%04d", -7, 123456), u"-007|123456"},
        {Str::Formatted(u"%s=%s", u"key", Str::FromWide(u"val")), u"key=val"},
        {Str::Formatted(u"%s", static_cast<const wchar*>(nullptr)), u"(null)"},
        {Str::Formatted(u"%.01f%%", 12.345), u"12.3%"},
        {Str::Formatted(u"%.3f|%.3f|%.3f", 0.0, 1.0 / 3, -2.5), u"0.000|0.333|-2.500"},
        {Str::Formatted(u"%.01f|%.01f", 99.96, 0.04), u"100.0|0.0"},
        {Str::Formatted(u"%f|%.0f|%.2f", 3.14159, 1e15, 1e-10), u"3.141590|1000000000000000|0.00"},
        {Str::Formatted(u"%.0f|%.0f|%.1f|%.2f|%.2f", 0.5, 1.5, 0.25, 1.005, 0.375), u"0|2|0.2|1.00|0.38"},
        {Str::Formatted(u"%g|%g|%g|%g|%g", 0.0001, 123456.0, 1234567.0, 1e-5, 100.0), u"0.0001|123456|1.23457e+06|1e-05|100"},
        {Str::Formatted(u"%e|%.2E", 12345.678, 0.0), u"1.234568e+04|0.00E+00"},
        // ties of whole numbers, whose digits end in zeros, go to even too
        {Str::Formatted(u"%.0e|%.0e|%.1e|%.1g|%.2g", 250.0, 350.0, 12500.0, 250.0, 1250.0), u"2e+02|4e+02|1.2e+04|2e+02|1.2e+03"},
        {Str::Formatted(u"%5d|%-5d|%+d|% d", 42, 42, 42, 42), u"   42|42   |+42| 42"},
        {Str::Formatted(u"%u|%x|%X|%#x|%o", -1, 255, 255, 255, 8), u"4294967295|ff|FF|0xff|10"},
        {Str::Formatted(u"%ld|%lld|%lld", 7L, -9000000000LL, 18446744073709551615ULL), u"7|-9000000000|-1"},
        {Str::Formatted(u"%llu", 18446744073709551615ULL), u"18446744073709551615"},
        {Str::Formatted(u"%c%c", u'o', 'k'), u"ok"},
        {Str::Formatted(u"%.2s|%5s|%-4s|", u"abc", u"ab", u"ab"), u"ab|   ab|ab  |"},
        {Str::Formatted(u"%*d|%.*f", 4, 1, 2, 1.0), u"   1|1.00"},
        {Str::Formatted(u"%08.3f|%-8.1f|", -3.14159, 2.0), u"-003.142|2.0     |"},
        {Str::Formatted(u"100%% %y %"), u"100% %y %"},
        {Str::Formatted(u"%d %s"), u"0 (null)"},
        {Str::Formatted(u"%f|%f", 1.0 / 0.0, -1.0 / 0.0), u"inf|-inf"},
        {Str::Formatted(u"%hd|%hhu", 70000, 300), u"4464|44"},
        {Str::Formatted(u"%.2000g|%.900g", 0.5, 0.1), u"0.5|0.1000000000000000055511151231257827021181583404541015625"},
        // a unit beyond ASCII after "%" is text, whatever its low byte (U+3067 ends in 'g', U+0164 in 'd')
        {Str::Formatted(u"100%\u3067\u3059 %\u0164%d", 5), u"100%\u3067\u3059 %\u0164" u"5"},
        // a double given to %d prints its integer part; none that fits: saturated, NaN as 0
        {Str::Formatted(u"%d|%d|%lld|%lld|%lld", 2.9, -2.9, 1e300, -1.0 / 0.0, 0.0 / 0.0 * -1.0),
         u"2|-2|9223372036854775807|-9223372036854775808|0"},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) EXPECT_EQ(U16(cases[i].got), cases[i].expected) << "case " << i;
}

// Formats come from language packs that users edit: a text whose widths add
// up to more than a string may hold gives an empty string, and never has the
// whole oversized result built first (a 32-bit program runs out of memory).
TEST(Str, FormatBeyondTheLimitGivesEmptyTextWithoutBuildingIt) {
    std::u16string huge;
    // Each field alone is 102400000 units wide; 24 of them come to 2457600000, more than a 32-bit
    // signed int can count, so adding up the widths must not overflow either.
    for (int i = 0; i < 24; i++) huge += u"%102400000d";
    struct Case {
        const wchar* format;
        int length;
    };
    // A precision on %s is only an upper bound, so "%.99999999s|%s" is measured by its real output
    // "ab|c" and yields 4 units. A width or a %f precision does produce its full size and counts
    // as such.
    const Case cases[] = {
        {huge.c_str(), 0},
        {u"%.200000000f", 0},
        {u"%102400000s|", 0},
        {u"%.99999999s|%s", 4},
        {u"%1000d", 1000},
    };
    for (const Case& c : cases) {
        Str s(kq::kCodePageUtf16, 0);
        s.Format(c.format, u"ab", u"c");
        EXPECT_EQ(s.GetLength(), c.length);
        EXPECT_FALSE(s.IsNull());
    }
    // an infinity or NaN has no digits to fill a precision with: it fits
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(U16(Str::Formatted(u"%.200000000e|%.200000000f", nan, inf)), u"nan|inf");
    // the same for an exception's message, whose limit is far lower
    EXPECT_EQ(kq::Exception(huge.c_str(), 1).GetText().GetLength(), 0);
}

namespace {
// Variadic wrapper that gives FormatV a real va_list. FormatV consumes the list, so it is not used
// again before va_end, which has to be called in the function that called va_start.
Str WithArgs(const wchar* format, ...) {
    va_list ap;
    va_start(ap, format);
    Str s(kq::kCodePageUtf16, 0);
    s.FormatV(format, ap);
    va_end(ap);
    return s;
}
// The narrow counterpart: the format and its %s arguments are bytes in the string's own code page,
// here UTF-8.
Str WithNarrowArgs(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    Str s(kq::kCodePageUtf8, 0);
    s.FormatV(format, ap);
    va_end(ap);
    return s;
}
} // namespace

// A C argument list is read by the conversions' own types.
TEST(Str, FormatFromArgumentList) {
    // Nothing in a va_list records types, so each argument must match its conversion exactly, as
    // with the L and LL suffixes here. In a wide format %s reads wide text and %hs narrow text.
    EXPECT_EQ(U16(WithArgs(u"%04d/%02d %s:%hs %ld %lld %u %.3f %c %%", 2026, 7, u"INFO", "x", 5L, -9000000000LL, 4000000000u,
                         2.5, u'z')),
              u"2026/07 INFO:x 5 -9000000000 4000000000 2.500 z %");
    // A star takes its int from the list ahead of the value: 3 then 1 for the number, 3 then "ab"
    // for the text.
    EXPECT_EQ(U16(WithArgs(u"%*d|%-*s|", 3, 1, 3, u"ab")), u"  1|ab |");
    EXPECT_EQ(Bytes(WithNarrowArgs("%s-%ls-%d", "\xC3\xA9", u"\u00fc", 3)), "\xC3\xA9-\xC3\xBC-3");
}

#ifdef _WIN32
// Text handed back by the system arrives as wchar_t; it is wide text, not a pointer.
TEST(Str, FormatTakesSystemWideText) {
    EXPECT_EQ(U16(Str::Formatted(u"%s|%s", L"sys", static_cast<const wchar_t*>(nullptr))), u"sys|(null)");
}
#endif

// A null format makes the string null even if it held text, whereas an empty format leaves it
// empty and not null. Formatting keeps the target's code page, whichever form the format has.
TEST(Str, FormatKeepsNullFormatAndCodePage) {
    Str s = Str::FromWide(u"old");
    s.Format(static_cast<const wchar*>(nullptr));
    EXPECT_TRUE(s.IsNull());
    s.Format(u"");
    EXPECT_FALSE(s.IsNull());
    EXPECT_EQ(s.GetLength(), 0);

    Str utf8(kq::kCodePageUtf8, 0);
    utf8.Format(u"%s %d", u"\u00e9", 5);
    EXPECT_EQ(utf8.GetCodePage(), kq::kCodePageUtf8);
    EXPECT_EQ(Bytes(utf8), "\xC3\xA9 5");

    Str narrow(kq::kCodePageUtf8, 0);
    // In a narrow format %s is narrow and %ls is wide; both end up as UTF-8. 2.75 is an exact tie,
    // and the even digit gives 2.8, padded to five places.
    narrow.Format("%s|%5.1f|%ls", "\xC3\xA9", 2.75, u"\u00fc");
    EXPECT_EQ(Bytes(narrow), "\xC3\xA9|  2.8|\xC3\xBC");
    Str wideFromNarrow = Str::FromWide(u"");
    wideFromNarrow.Format("%d-%s", 3, "x");
    EXPECT_EQ(U16(wideFromNarrow), u"3-x");
}

TEST(Str, ConvertToCodePages) {
    struct Case {
        const wchar* text;
        int codePage;
        std::string bytes;
    };
    // The big-endian row needs an explicit length because its bytes contain zeros. The last row
    // has a character that code page 1252 cannot hold, which turns into "?".
    const Case cases[] = {
        {u"a\u00e9", kq::kCodePageUtf8, "a\xC3\xA9"},
        {u"\u65e5\u672c\u8a9e", kq::kCodePageUtf8, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {u"\U0001F600", kq::kCodePageUtf8, "\xF0\x9F\x98\x80"},
        {u"A\u00e9", kq::kCodePageUtf16BE, std::string("\0A\0\xE9", 4)},
        {u"\u20ac\u00e9", 1252, "\x80\xE9"},
        {u"\u65e5\u672c", 932, "\x93\xFA\x96\x7B"},
        {u"\u30a2", 932, "\x83\x41"},
        {u"\u4e2d\u6587", 936, "\xD6\xD0\xCE\xC4"},
        {u"\ud55c", 949, "\xC7\xD1"},
        {u"\u4e2d", 950, "\xA4\xA4"},
        {u"\u0416", 1251, "\xC6"},
        {u"\u0142", 1250, "\xB3"},
        {u"\u00e9\u2502", 850, "\x82\xB3"},
        {u"\u00e9\u2502", 437, "\x82\xB3"},
        {u"\u65e5a", 1252, "?a"},
    };
    for (const Case& c : cases) {
        Str s = Str::FromWide(c.text);
        ASSERT_TRUE(s.ConvertTo(c.codePage)) << c.codePage;
        EXPECT_EQ(s.GetCodePage(), c.codePage);
        EXPECT_FALSE(s.IsWide());
        EXPECT_EQ(s.GetLength(), static_cast<int>(c.bytes.size())) << c.codePage;
        EXPECT_EQ(Bytes(s), c.bytes) << c.codePage;
        // A "?" in the expected bytes marks a lossy conversion, from which the original text
        // cannot be recovered, so the round trip is skipped.
        if (c.bytes.find('?') == std::string::npos) {
            ASSERT_TRUE(s.ConvertTo(kq::kCodePageUtf16));
            EXPECT_EQ(U16(s), c.text) << "round trip through " << c.codePage;
        }
        // the same bytes, read in through the narrow constructor
        Str back(kq::kCodePageUtf16, c.bytes.c_str(), c.codePage);
        // The constructor reads bytes up to the first zero, so the big-endian row would be cut
        // short and is left out, as is the lossy one.
        if (c.bytes.find('\0') == std::string::npos && c.bytes.find('?') == std::string::npos) {
            EXPECT_EQ(U16(back), c.text) << c.codePage;
        }
    }
}

TEST(Str, ConvertToEdges) {
    Str empty = Str::FromWide(u"");
    EXPECT_TRUE(empty.ConvertTo(kq::kCodePageUtf8));
    EXPECT_EQ(empty.GetCodePage(), kq::kCodePageUtf8);
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(empty.GetLength(), 0);

    Str two = Str::FromWide(u"a\u00e9");
    EXPECT_TRUE(two.ConvertTo(kq::kCodePageUtf8));
    // Length follows the form: two UTF-16 units become three bytes, because U+00E9 takes two in
    // UTF-8.
    EXPECT_EQ(two.GetLength(), 3);

    Str unknown = Str::FromWide(u"abc");
    // An unknown code page is reported by the return value, and the string keeps both its text and
    // its form.
    EXPECT_FALSE(unknown.ConvertTo(12345));
    EXPECT_TRUE(unknown.IsWide());
    EXPECT_EQ(U16(unknown), u"abc");

    // malformed input is substituted, never fatal
    Str bad(kq::kCodePageUtf16, "a\xFF\xC3(b\xE6\x97", kq::kCodePageUtf8);
    // 0xFF gives one replacement character, and 0xC3 another because "(" cannot continue it; the
    // "(" itself survives. The cut-off pair E6 97 at the end counts as one error and not two.
    EXPECT_EQ(U16(bad), u"a\ufffd\ufffd(b\ufffd");
    Str lone(kq::kCodePageUtf8, u"x\xd800y");
    EXPECT_EQ(Bytes(lone), "x\xEF\xBF\xBDy");

    // a wide string read as narrow goes through the ANSI code page
    Str ascii = Str::FromWide(u"plain");
    // GetNarrow changes the string itself and not just the returned view, so pointers to its wide
    // text should not be kept across the call.
    EXPECT_STREQ(ascii.GetNarrow(), "plain");
    EXPECT_EQ(ascii.GetCodePage(), kq::kCodePageAnsi);
    EXPECT_EQ(U16(ascii), u"plain");
}

TEST(Str, NarrowStringsTakeArgumentsInTheirForm) {
    Str utf8("caf\xC3\xA9 au lait", kq::kCodePageUtf8);
    // Positions in a narrow string are byte offsets. The accented letter takes bytes 3 and 4, so
    // "au" is found at 6, where the wide form would have it at 5.
    EXPECT_EQ(utf8.IndexOf(u"\u00e9"), 3);
    EXPECT_EQ(utf8.IndexOf(u"au"), 6);
    EXPECT_TRUE(utf8.EndsWith(u"LAIT", true));
    EXPECT_TRUE(utf8.Equals(Str::FromWide(u"caf\u00e9 au lait")));
    utf8.Append(u" \u00fc");
    EXPECT_EQ(Bytes(utf8), "caf\xC3\xA9 au lait \xC3\xBC");
    EXPECT_EQ(utf8.ReplaceAll(u"\u00e9", u"e"), 1);
    EXPECT_EQ(Bytes(utf8).substr(0, 4), "cafe");

    // narrow text in UTF-16 byte order is decoded, not copied as units
    Str le(kq::kCodePageUtf16, "\x41\x30", kq::kCodePageUtf16);
    EXPECT_EQ(U16(le), u"\u3041");
    Str be(kq::kCodePageUtf8, "\x30\x41", kq::kCodePageUtf16BE);
    EXPECT_EQ(Bytes(be), "\xE3\x81\x81");
    Str wide = Str(kq::kCodePageUtf16, u"<");
    wide.Append("\x41\x30", kq::kCodePageUtf16).Append("\xC3\xA9", kq::kCodePageUtf8);
    EXPECT_EQ(U16(wide), u"<\u3041\u00e9");
    Str reserved(kq::kCodePageUtf8, 64);
    reserved.Assign("abc", kq::kCodePageUtf8);
    EXPECT_EQ(reserved.GetCapacity(), 64);
    // The source points into the string's own storage, so the text must be read correctly while it
    // is being replaced. Start 1 and count 1 pick the "b".
    reserved.Assign(reserved.GetNarrow(), kq::kCodePageUtf8, 1, 1);
    EXPECT_EQ(Bytes(reserved), "b");

    // ASCII-looking trail bytes of a double-byte page are not letters
    Str sjis("\x83\x41" "AB\xA0", 932);
    sjis.ToLower();
    EXPECT_EQ(Bytes(sjis), "\x83\x41" "ab\xA0") << "and bytes that decode to nothing stay as they are";
}

TEST(Str, CopiesAndObjectOperations) {
    Str a = Str::FromWide(u"text");
    Str b(a);
    b.SetAt(0, u'n');
    EXPECT_EQ(U16(a), u"text") << "copies never share storage";
    Str c(kq::kCodePageUtf8, a);
    Str d;
    // Assigning another Str takes over its code page along with its text, unlike assigning plain
    // text below.
    d = c;
    EXPECT_EQ(d.GetCodePage(), kq::kCodePageUtf8);
    // Self-assignment must not release the storage before copying from it.
    d = d;
    EXPECT_EQ(Bytes(d), "text");
    d = u"wide";
    EXPECT_EQ(d.GetCodePage(), kq::kCodePageUtf8) << "assigning text keeps the code page";
    EXPECT_TRUE(a == u"text");
    EXPECT_TRUE(u"text" == a);
    EXPECT_TRUE(a != b);
    EXPECT_EQ(U16(a.ToString()), u"text");
    EXPECT_EQ(U16(a.GetTypeName()), u"kq::Str");
    // Through the base class, equality means the same object: the string equals itself, but a copy
    // with identical text does not. The cast below selects that overload instead of the one
    // comparing text.
    const kq::Object& o = a;
    EXPECT_TRUE(o.Equals(a));
    EXPECT_FALSE(o.Equals(static_cast<const kq::Object&>(Str(a))));
}
