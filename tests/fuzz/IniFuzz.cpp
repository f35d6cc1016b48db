// The INI reader on arbitrary bytes, with each of the three byte-order marks
// or none; then what it read is written, read again and written again: the
// second file must equal the first.
//
// Input: a choice byte (bits 0-1 the mark put before the text: none, FF FE,
// FE FF, EF BB BF; bits 2-3 the code page of a text without a mark: the
// system ANSI code page, UTF-8, 932, 1252; bits 4-5 the code page written:
// UTF-8, 1200, 1201, ANSI; bit 6 keys compared without case, as the settings
// and language documents do), then the file's bytes.

#include "tests/fuzz/FuzzTarget.h"

#include "platform/CodePage.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"

namespace kqfuzz {

namespace {

const char* const kMarks[] = {"", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"};
const int kReadPages[] = {kq::kCodePageAnsi, kq::kCodePageUtf8, 932, 1252};
const int kWritePages[] = {kq::kCodePageUtf8, kq::kCodePageUtf16, kq::kCodePageUtf16BE, kq::kCodePageAnsi};

// A code page that cannot hold every character of the document writes
// substitutes, and two keys may then read back as one: the comparison of
// the two writes holds only for what the code page can hold.
bool Holds(int codePage, const kq::Str& text) {
    if (text.IsNull() || text.GetLength() == 0 || codePage == kq::kCodePageUtf16 ||
        codePage == kq::kCodePageUtf16BE)
        return true;
    kq::Str w(kq::kCodePageUtf16, text);
    std::string bytes;
    if (!kq::platform::Encode(codePage, w.GetWide(), w.GetLength(), bytes))
        return false;
    std::u16string back;
    if (!kq::platform::Decode(codePage, bytes.data(), static_cast<int>(bytes.size()), back))
        return false;
    return back == std::u16string(w.GetWide(), static_cast<size_t>(w.GetLength()));
}

bool DocumentHolds(int codePage, kq::IniDoc& doc) {
    kq::IniMap& map = doc.GetMap();
    for (int i = 0; i < map.GetCount(); ++i)
        if (!Holds(codePage, map.GetKey(i)) || !Holds(codePage, map.GetValue(i)))
            return false;
    return true;
}

std::string ShownBytes(const std::string& b) {
    std::u16string u;
    for (char c : b)
        u.push_back(static_cast<uint8_t>(c));
    return Shown(u);
}

} // namespace

int FuzzIni(const uint8_t* data, size_t size) {
    Input in(data, size);
    uint8_t choice = in.Byte();
    const int readPage = kReadPages[(choice >> 2) & 3];
    const int writePage = kWritePages[(choice >> 4) & 3];
    const bool ignoreCase = (choice & 0x40) != 0;
    std::string file = kMarks[choice & 3] + in.Rest();

    static const kq::Str source = ScratchPath(u"in.ini");
    static const kq::Str first = ScratchPath(u"first.ini");
    static const kq::Str second = ScratchPath(u"second.ini");
    KQ_FUZZ_CHECK(WriteFileBytes(source, file), "ini", "cannot write the input file");

    kq::IniDoc doc;
    doc.SetIgnoreCase(ignoreCase);
    int read = doc.LoadFile(source, readPage, true);
    KQ_FUZZ_CHECK(read >= 0, "ini", "a readable file was not read");

    // the language list reads one value from the head of a pack file
    kq::ReadIniValueFromFile(kq::Str(u"Lang"), kq::Str(u"LangName"), source, readPage, true, 128);

    kq::Util::RemoveFile(first);
    kq::Util::RemoveFile(second);
    doc.SetModified(true);
    if (doc.Save(first, writePage) <= 0)
        return 0; // nothing that is written (no keys with a section)
    if (!DocumentHolds(writePage, doc))
        return 0;

    kq::IniDoc again;
    again.SetIgnoreCase(ignoreCase);
    KQ_FUZZ_CHECK(again.LoadFile(first, readPage, true) >= 0, "ini", "the written file cannot be read");
    again.SetModified(true);
    again.Save(second, writePage);
    std::string a, b;
    KQ_FUZZ_CHECK(ReadFileBytes(first, a), "ini", "the first write cannot be read back");
    ReadFileBytes(second, b);
    KQ_FUZZ_CHECK(a == b, "ini", "second write differs from the first: " + ShownBytes(a) + " then " + ShownBytes(b));
    return 0;
}

} // namespace kqfuzz
