// Per-file counting as a stream of blocks against the same text counted
// whole: normalised, each inner-language slot cut from what the earlier ones
// left, the pieces and the rest classified. Blocks of random sizes put their
// edges anywhere: inside markers, strings, comments and "\r\n" pairs; a
// section left open at the end sends the reading back, as a file is read
// again from an earlier point.
//
// Input: a flag byte (bit 0 the text as UTF-16LE pairs), the rules of three
// languages (a switch byte and four comment slots each, as in ClassifyFuzz),
// five inner-language slots (start and end marker, a byte choosing the inner
// language and whether the slot counts into it), eight block sizes used in
// turn, then the text, zero units and carriage returns as they come.

#include "tests/fuzz/FuzzTarget.h"

#include "engine/FileCounter.h"
#include "engine/TextCounter.h"

#include <vector>

namespace kqfuzz {

namespace {

const int kLanguages = 3; // the main language and two inner ones

void ReadRules(Input& in, kq::LanguageDef& lang) {
    uint8_t flags = in.Byte();
    lang.mDoubleQuoteValid = (flags & 1) != 0;
    lang.mSingleQuoteValid = (flags & 2) != 0;
    lang.mVerbatimValid = (flags & 4) != 0;
    for (int k = 0; k < kq::LanguageDef::kCommentSlots; ++k) {
        std::u16string start = SmallText(in, 5), end = SmallText(in, 5);
        lang.SetMarkers(k, WideStr(start), WideStr(end));
    }
}

// One rule set, built twice from the same input: the whole and the streamed
// count each raise their own languages.
struct Rules {
    kq::LanguageDef langs[kLanguages];
    kq::FileTypeDef type;
};

void ReadType(Input& in, Rules& r) {
    for (kq::LanguageDef& l : r.langs)
        ReadRules(in, l);
    r.type.mExt = kq::Str(u".x");
    r.type.mLang = &r.langs[0];
    for (int k = 0; k < kq::FileTypeDef::kInnerSlots; ++k) {
        std::u16string start = SmallText(in, 8), end = SmallText(in, 8);
        uint8_t choice = in.Byte();
        r.type.SetSlot(k, WideStr(start), WideStr(end), kq::Str(u"inner"), (choice & 1) != 0);
        r.type.mInnerLangs[k] = (choice & 2) ? nullptr : &r.langs[1 + ((choice >> 2) & 1)];
    }
}

kq::LineCounts CountWhole(Rules& r, const std::u16string& content) {
    kq::FileTypeDef& type = r.type;
    kq::Str text = WideStr(content);
    kq::NormalizeLineBreaks(text);
    kq::LineCounts file;
    for (int k = 0; k < kq::FileTypeDef::kInnerSlots; ++k) {
        if (!type.IsSlotActive(k) || type.mInnerLangs[k] == nullptr)
            continue;
        kq::Str piece(kq::kCodePageUtf16, 0);
        if (!kq::CutInnerLanguage(text, piece, type.mStartMarkers[k], type.mEndMarkers[k]))
            continue;
        kq::LanguageDef* target = type.mCountInto[k] ? type.mInnerLangs[k] : type.mLang;
        kq::CountLines(piece, *type.mInnerLangs[k], *target, file);
    }
    ++type.mLang->mCounts.mFiles;
    kq::CountLines(text, *type.mLang, *type.mLang, file);
    return file;
}

std::string Counts(const kq::LineCounts& c) {
    return "code " + std::to_string(c.mCode) + ", blank " + std::to_string(c.mBlank) + ", comment " +
           std::to_string(c.mComment) + ", files " + std::to_string(c.mFiles);
}

} // namespace

int FuzzBlocks(const uint8_t* data, size_t size) {
    Input in(data, size);
    uint8_t flags = in.Byte();
    const size_t typeStart = size - in.Left();
    Rules whole, streamed;
    ReadType(in, whole);
    Input again(data + typeStart, size - typeStart);
    ReadType(again, streamed);
    int blocks[8];
    for (int& b : blocks)
        b = 1 + static_cast<int>(in.Byte() % 64);
    std::string rest = in.Rest();
    std::u16string text;
    if (flags & 1) {
        for (size_t i = 0; i + 1 < rest.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<uint8_t>(rest[i]) | (static_cast<uint8_t>(rest[i + 1]) << 8)));
    } else {
        for (char c : rest)
            text.push_back(UnitOf(static_cast<uint8_t>(c)));
    }

    kq::LineCounts expected = CountWhole(whole, text);

    kq::TextCounter counter(streamed.type);
    std::vector<kq::wchar> block;
    size_t at = 0;
    int step = 0, rounds = 0;
    for (;;) {
        const int64_t point = static_cast<int64_t>(at);
        const size_t n = std::min(static_cast<size_t>(blocks[step++ % 8]), text.size() - at);
        block.assign(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (n > 0 && counter.Feed(block.data(), static_cast<int>(n), point))
            continue;
        int64_t back = 0;
        if (counter.Finish(back))
            break;
        KQ_FUZZ_CHECK(back >= 0 && back <= point && ++rounds <= kq::FileTypeDef::kInnerSlots * 64, "blocks",
                      "reading goes back to " + std::to_string(back) + " from " + std::to_string(point) +
                          " in round " + std::to_string(rounds));
        at = static_cast<size_t>(back);
    }
    kq::LineCounts got;
    counter.AddTo(streamed.type, got, nullptr);

    auto about = [&] { return "text " + Shown(text); };
    KQ_FUZZ_CHECK(got == expected, "blocks", about() + ": blocks counted " + Counts(got) + ", whole " + Counts(expected));
    for (int i = 0; i < kLanguages; ++i) {
        KQ_FUZZ_CHECK(streamed.langs[i].mCounts == whole.langs[i].mCounts, "blocks",
                      about() + ": language " + std::to_string(i) + " counted " + Counts(streamed.langs[i].mCounts) +
                          ", whole " + Counts(whole.langs[i].mCounts));
        KQ_FUZZ_CHECK(streamed.langs[i].mUsed == whole.langs[i].mUsed, "blocks",
                      about() + ": language " + std::to_string(i) + " used differs");
    }
    return 0;
}

} // namespace kqfuzz
