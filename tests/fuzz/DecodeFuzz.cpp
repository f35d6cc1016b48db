// File contents decoded in every supported code page: the buffer decoder
// agrees with the appending one, a string converted in place agrees with
// both, reading the bytes as a file gives the same text, encoding settles
// after one round, and normalising the line breaks of the text gives what
// the rule says.
//
// The streaming reader gives the same units in blocks of any size, also when
// sent back to a point where an earlier block began.
//
// Input: a choice byte (the code page, from the list below), a byte for the
// reader's block size, then the bytes.

#include "tests/fuzz/FuzzTarget.h"

#include "engine/FileCounter.h"
#include "platform/CodePage.h"
#include "settings/TextFileReader.h"
#include "settings/Util.h"

#include <utility>
#include <vector>

namespace kqfuzz {

namespace {

const int kCodePages[] = {
    kq::kCodePageAnsi, kq::kCodePageUtf8, kq::kCodePageUtf16, kq::kCodePageUtf16BE,
    932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 437, 850,
};
const int kCodePageCount = static_cast<int>(sizeof(kCodePages) / sizeof(kCodePages[0]));
static_assert(sizeof(kCodePages) / sizeof(kCodePages[0]) == 19, "every code page the platform layer names");

std::u16string Units(const kq::Str& s) {
    if (s.IsNull() || s.GetLength() == 0)
        return std::u16string();
    kq::Str w(kq::kCodePageUtf16, s);
    return std::u16string(w.GetWide(), static_cast<size_t>(w.GetLength()));
}

// Line feeds only, ended at the first zero unit, the last line ended.
std::u16string Normalized(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        if (text[i] == u'\r') {
            out.push_back(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    if (!out.empty() && out.back() != u'\n')
        out.push_back(u'\n');
    return out;
}

} // namespace

int FuzzDecode(const uint8_t* data, size_t size) {
    Input in(data, size);
    const int cp = kCodePages[in.Below(kCodePageCount)];
    const int blockBytes = 4 + static_cast<int>(in.Byte() % 61);
    const std::string bytes = in.Rest();
    const int n = static_cast<int>(bytes.size());
    const std::string about = "code page " + std::to_string(cp) + ", " + std::to_string(n) + " bytes";

    std::u16string decoded;
    KQ_FUZZ_CHECK(kq::platform::Decode(cp, bytes.data(), n, decoded), "decode", about + ": not decoded");
    std::vector<kq::wchar> buffer(static_cast<size_t>(n) + 1);
    int into = kq::platform::DecodeInto(cp, bytes.data(), n, buffer.data());
    if (into >= 0) {
        KQ_FUZZ_CHECK(into <= n, "decode", about + ": more units than bytes");
        KQ_FUZZ_CHECK(std::u16string(buffer.data(), static_cast<size_t>(into)) == decoded, "decode",
              about + ": the buffer decoder gave " + Shown(std::u16string(buffer.data(), static_cast<size_t>(into))) +
                  ", the other " + Shown(decoded));
    }

    // a narrow string of the bytes, made wide in place
    kq::Str narrow(cp, 0);
    narrow.SetLength(n, false);
    if (n > 0)
        std::memcpy(narrow.GetNarrow(), bytes.data(), bytes.size());
    kq::Str wide(narrow);
    if (n > 0 && cp != kq::kCodePageUtf16) { // a string of code page 1200 holds units, not bytes
        KQ_FUZZ_CHECK(wide.ConvertTo(kq::kCodePageUtf16) || decoded.empty(), "decode", about + ": not converted");
        if (wide.IsWide())
            KQ_FUZZ_CHECK(Units(wide) == decoded, "decode", about + ": converted in place to " + Shown(Units(wide)) +
                                                        ", decoded " + Shown(decoded));
    }

    // encoding settles after one round: substitutes stay substitutes
    std::string once, twice;
    std::u16string back;
    KQ_FUZZ_CHECK(kq::platform::Encode(cp, decoded.data(), static_cast<int>(decoded.size()), once), "decode",
          about + ": not encoded");
    kq::platform::Decode(cp, once.data(), static_cast<int>(once.size()), back);
    kq::platform::Encode(cp, back.data(), static_cast<int>(back.size()), twice);
    KQ_FUZZ_CHECK(once == twice, "decode", about + ": encoding " + Shown(decoded) + " does not settle");
    kq::Str encoded = WideStr(decoded);
    if (!decoded.empty() && encoded.ConvertTo(cp))
        KQ_FUZZ_CHECK(std::string(encoded.GetNarrow(), static_cast<size_t>(encoded.GetLength())) == once ||
                  cp == kq::kCodePageUtf16,
              "decode", about + ": a string converted in place encodes " + Shown(decoded) + " differently");

    // the same bytes as a file: a mark chooses its own code page and is
    // skipped, 8-bit text ends at its first zero byte
    static const kq::Str path = ScratchPath(u"text.src");
    KQ_FUZZ_CHECK(WriteFileBytes(path, bytes), "decode", "cannot write the input file");
    kq::Str read(kq::kCodePageUtf16, 0);
    int got = kq::Util::ReadTextFile(read, path, cp, 0);
    KQ_FUZZ_CHECK(got >= 0, "decode", about + ": a readable file was not read");
    int from = cp, skip = 0;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(bytes.data());
    if (n >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
        from = kq::kCodePageUtf8, skip = 3;
    else if (n >= 2 && u[0] == 0xFF && u[1] == 0xFE)
        from = kq::kCodePageUtf16, skip = 2;
    else if (n >= 2 && u[0] == 0xFE && u[1] == 0xFF)
        from = kq::kCodePageUtf16BE, skip = 2;
    std::string body = bytes.substr(static_cast<size_t>(skip));
    KQ_FUZZ_CHECK(got == static_cast<int>(body.size()), "decode", about + ": read " + std::to_string(got) + " bytes");
    if (from != kq::kCodePageUtf16 && from != kq::kCodePageUtf16BE && body.find('\0') != std::string::npos)
        body.resize(body.find('\0'));
    std::u16string expected;
    kq::platform::Decode(from, body.data(), static_cast<int>(body.size()), expected);
    KQ_FUZZ_CHECK(Units(read) == expected, "decode",
          about + ": the file read as " + Shown(Units(read)) + ", its bytes decode to " + Shown(expected));

    // in blocks, and again from the start of one of them
    kq::TextFileReader reader(blockBytes);
    kq::platform::FileError error = kq::platform::kFileOk;
    KQ_FUZZ_CHECK(reader.Open(path, cp, error), "decode", about + ": the reader cannot open the file");
    std::u16string streamed;
    std::vector<std::pair<int64_t, size_t>> starts; // a block's point and where its units begin
    for (;;) {
        const int64_t point = reader.Tell();
        kq::wchar* units = nullptr;
        const int got = reader.Next(units);
        KQ_FUZZ_CHECK(got >= 0, "decode", about + ": a block could not be read");
        if (got == 0)
            break;
        starts.push_back({point, streamed.size()});
        streamed.append(units, static_cast<size_t>(got));
    }
    KQ_FUZZ_CHECK(streamed == expected, "decode",
                  about + ", blocks of " + std::to_string(blockBytes) + " bytes: read as " + Shown(streamed) +
                      ", the whole file as " + Shown(expected));
    if (!starts.empty()) {
        const auto& from = starts[starts.size() / 2];
        KQ_FUZZ_CHECK(reader.Seek(from.first), "decode", about + ": the reader cannot go back");
        std::u16string again;
        for (;;) {
            kq::wchar* units = nullptr;
            const int got = reader.Next(units);
            if (got <= 0)
                break;
            again.append(units, static_cast<size_t>(got));
        }
        KQ_FUZZ_CHECK(again == streamed.substr(from.second), "decode",
                      about + ": read again from " + std::to_string(from.first) + " as " + Shown(again));
    }

    // line breaks as the per-file counter leaves them
    kq::Str lines(read);
    kq::NormalizeLineBreaks(lines);
    KQ_FUZZ_CHECK(Units(lines) == Normalized(expected), "decode",
          about + ": line breaks normalised to " + Shown(Units(lines)) + ", expected " + Shown(Normalized(expected)));
    return 0;
}

} // namespace kqfuzz
