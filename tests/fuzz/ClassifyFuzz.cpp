// The line classifier on arbitrary text under arbitrary rules, held against
// the slow reference that reads the rules one character at a time.
//
// The streaming classifier gets the same text in blocks (of the size the
// flag byte's high bits give, or sizes from 1 to 9 in turn) and must count
// the same.
//
// Input: a flag byte (bit 0 double-quoted strings, bit 1 single-quoted,
// bit 2 verbatim strings, bit 3 the text as UTF-16LE pairs instead of one unit
// per byte, bits 4-7 the block size), then four comment slots (start and end marker, each a length
// byte and that many marker bytes), then the text.

#include "tests/fuzz/FuzzTarget.h"

#include "engine/CountLines.h"
#include "tests/engine/BlockFeed.h"
#include "tests/engine/CountReference.h"

namespace kqfuzz {

namespace {

std::string Counts(const kq::LineCounts& c) {
    return "code " + std::to_string(c.mCode) + ", blank " + std::to_string(c.mBlank) + ", comment " +
           std::to_string(c.mComment) + ", files " + std::to_string(c.mFiles) + ", all " +
           std::to_string(c.mAll);
}

} // namespace

int FuzzClassify(const uint8_t* data, size_t size) {
    Input in(data, size);
    uint8_t flags = in.Byte();
    kqtest::Rules r;
    r.dq = (flags & 1) != 0;
    r.sq = (flags & 2) != 0;
    r.vb = (flags & 4) != 0;
    kq::LanguageDef lang;
    for (int k = 0; k < 4; ++k) {
        r.starts[k] = SmallText(in, 6);
        r.ends[k] = SmallText(in, 6);
        lang.SetMarkers(k, kq::Str(kq::kCodePageUtf16, r.starts[k].c_str()),
                        kq::Str(kq::kCodePageUtf16, r.ends[k].c_str()));
    }
    lang.mDoubleQuoteValid = r.dq;
    lang.mSingleQuoteValid = r.sq;
    lang.mVerbatimValid = r.vb;
    std::u16string text = TextUnits(in, (flags & 8) != 0);

    kq::LineCounts expected = kqtest::Reference(text, r);
    kq::LineCounts got;
    kq::LanguageDef target;
    bool used = kq::CountLines(text.data(), static_cast<int>(text.size()), lang, target, got);
    auto about = [&] {
        std::string s = "rules";
        for (int k = 0; k < 4; ++k)
            s += " " + Shown(r.starts[k]) + "-" + Shown(r.ends[k]);
        return s + (r.dq ? " dq" : "") + (r.sq ? " sq" : "") + (r.vb ? " vb" : "") + ", text " + Shown(text);
    };
    KQ_FUZZ_CHECK(got == expected, "classify", about() + ": counted " + Counts(got) + ", expected " + Counts(expected));
    KQ_FUZZ_CHECK(used == !text.empty(), "classify", about() + ": wrong result for the text's emptiness");
    KQ_FUZZ_CHECK(target.mCounts == got && target.mUsed == used, "classify", about() + ": language counters differ");

    // the Str form of the same text counts the same
    kq::Str s(kq::kCodePageUtf16, 0);
    s.Assign(text.c_str(), 0, static_cast<int>(text.size()));
    kq::LineCounts again;
    kq::LanguageDef target2;
    kq::CountLines(s, lang, target2, again);
    KQ_FUZZ_CHECK(again == got, "classify", about() + ": the Str form counted " + Counts(again));

    const int block = flags >> 4;
    kq::LineCounts streamed = kqtest::CountInBlocks(text.data(), static_cast<int>(text.size()), lang, block);
    KQ_FUZZ_CHECK(streamed == expected, "classify",
                  about() + ": in blocks of " + std::to_string(block) + " counted " + Counts(streamed));
    return 0;
}

} // namespace kqfuzz
