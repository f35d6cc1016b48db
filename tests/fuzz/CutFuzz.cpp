// The inner-language cut on arbitrary text and markers, held against the
// reference that removes one section at a time from a copy of the text.
//
// Input: a flag byte (bit 0: the text as UTF-16LE pairs), the start and the
// end marker (a length byte and marker bytes each), what the piece already
// holds (the same form), then the text.

#include "tests/fuzz/FuzzTarget.h"

#include "engine/FileCounter.h"
#include "tests/engine/CountReference.h"

namespace kqfuzz {

namespace {

std::u16string Units(const kq::Str& s) {
    kq::Str w(kq::kCodePageUtf16, s);
    return w.GetLength() > 0 ? std::u16string(w.GetWide(), static_cast<size_t>(w.GetLength())) : std::u16string();
}

kq::Str Wide(const std::u16string& t) {
    kq::Str s(kq::kCodePageUtf16, 0);
    s.Assign(t.c_str(), 0, static_cast<int>(t.size()));
    return s;
}

} // namespace

int FuzzCut(const uint8_t* data, size_t size) {
    Input in(data, size);
    uint8_t flags = in.Byte();
    std::u16string start = SmallText(in, 10);
    std::u16string end = SmallText(in, 10);
    std::u16string before = SmallText(in, 4);
    size_t zero = before.find(char16_t(0));
    if (zero != std::u16string::npos)
        before.resize(zero);
    std::u16string text = TextUnits(in, (flags & 1) != 0);

    std::u16string rest = text, piece = before;
    bool expected = kqtest::ReferenceCut(rest, piece, start, end);
    kq::Str gotText = Wide(text);
    kq::Str gotPiece = Wide(before);
    bool result = kq::CutInnerLanguage(gotText, gotPiece, Wide(start), Wide(end));
    auto about = [&] {
        return "markers " + Shown(start) + " " + Shown(end) + ", piece " + Shown(before) + ", text " + Shown(text);
    };
    KQ_FUZZ_CHECK(Units(gotText) == rest, "cut", about() + ": text left " + Shown(gotText) + ", expected " + Shown(rest));
    KQ_FUZZ_CHECK(Units(gotPiece) == piece, "cut", about() + ": piece " + Shown(gotPiece) + ", expected " + Shown(piece));
    KQ_FUZZ_CHECK(result == expected, "cut", about() + ": result " + (result ? "true" : "false"));
    return 0;
}

} // namespace kqfuzz
