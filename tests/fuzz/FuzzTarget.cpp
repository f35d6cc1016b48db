/*
 * Holds what the fuzz targets share: the table that runs them by name, the route a failed property
 * takes, files in a temporary folder, and the helpers that turn input bytes into text and text
 * into readable messages. A failure goes through Fail to one process-wide handler, which aborts
 * unless SetFailHandler has replaced it. Paths come from ScratchPath, which creates the folder on
 * first use. Input bytes become units through UnitOf, or in pairs in TextUnits.
 */
#include "tests/fuzz/FuzzTarget.h"

#include "platform/File.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kqfuzz {

// A const at namespace scope is normally local to its source file; the extern declarations in the
// header are what let the replay test link to this table and its count.
const Target kTargets[] = {
    {"ini", &FuzzIni},
    {"ruleset", &FuzzRuleSet},
    {"classify", &FuzzClassify},
    {"cut", &FuzzCut},
    {"decode", &FuzzDecode},
    {"format", &FuzzFormat},
    {"rowtemplate", &FuzzRowTemplate},
    {"blocks", &FuzzBlocks},
};
const int kTargetCount = static_cast<int>(sizeof(kTargets) / sizeof(kTargets[0]));
static_assert(sizeof(kTargets) / sizeof(kTargets[0]) == 8, "one entry per target function");

namespace {

void AbortOnFailure(const char* target, const std::string& what) {
    std::fprintf(stderr, "fuzz target %s: %s\n", target, what.c_str());
    std::fflush(stderr);
    // abort runs no static destructors, so a scratch folder already made stays on disk after a
    // failure here.
    std::abort();
}

FailHandler gHandler = &AbortOnFailure;

struct Scratch {
    std::u16string path;
    Scratch() : path(kq::platform::MakeTempFolder(u"kqfuzz")) {}
    ~Scratch() {
        if (!path.empty())
            kq::platform::RemoveTree(path.c_str());
    }
};

} // namespace

void Fail(const char* target, const std::string& what) { gHandler(target, what); }

// Null brings the aborting handler back, so gHandler can be called without a check.
void SetFailHandler(FailHandler handler) { gHandler = handler ? handler : &AbortOnFailure; }

const std::u16string& ScratchFolder() {
    // Built on the first call and destroyed at normal exit, which removes the folder with all its
    // files.
    static Scratch scratch;
    if (scratch.path.empty())
        Fail("scratch", "no temporary folder");
    return scratch.path;
}

kq::Str ScratchPath(const char16_t* name) {
    kq::Str s(kq::kCodePageUtf16, 0);
    s.Assign(ScratchFolder().c_str());
    s.Append(name);
    return s;
}

bool WriteFileBytes(const kq::Str& path, const std::string& bytes) {
    kq::platform::File f;
    kq::Str p(kq::kCodePageUtf16, path);
    using namespace kq::platform;
    if (!f.Open(p.GetWide(), kFileWrite | kFileCreate | kFileTruncate))
        return false;
    // Empty contents skip the write; opening with truncation has already left an empty file.
    bool ok = bytes.empty() || f.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Close comes first so that it runs even after a failed write, and its own failure also
    // counts.
    return f.Close() && ok;
}

bool ReadFileBytes(const kq::Str& path, std::string& bytes) {
    kq::platform::File f;
    kq::Str p(kq::kCodePageUtf16, path);
    bytes.clear();
    if (!f.Open(p.GetWide(), kq::platform::kFileRead | kq::platform::kFileShareRead))
        return false;
    char buf[8192];
    for (;;) {
        int64_t n = f.Read(buf, sizeof(buf));
        // A read error returns false with the part read so far still in bytes.
        if (n < 0)
            return false;
        if (n == 0)
            break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    return true;
}

kq::Str WideStr(const std::u16string& text) {
    kq::Str s(kq::kCodePageUtf16, 0);
    // The length is set before the copy and the units are copied by count, so a zero unit does not
    // end the text.
    s.SetLength(static_cast<int>(text.size()), false);
    if (!text.empty())
        std::memcpy(s.GetWide(), text.data(), text.size() * sizeof(char16_t));
    return s;
}

std::string Shown(const std::u16string& text) {
    std::string out = "\"";
    for (char16_t c : text) {
        if (c == u'\n')
            out += "\\n";
        else if (c == u'\r')
            out += "\\r";
        else if (c == u'\t')
            out += "\\t";
        else if (c == u'\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            out += static_cast<char>(c);
        else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out + "\"";
}

std::string Shown(const kq::Str& text) {
    if (text.IsNull())
        return "<null>";
    kq::Str w(kq::kCodePageUtf16, text);
    if (w.GetLength() == 0)
        return "\"\"";
    return Shown(std::u16string(w.GetWide(), static_cast<size_t>(w.GetLength())));
}

char16_t UnitOf(uint8_t b) {
    // a few letters outside ASCII: a Latin capital and its small letter (which
    // must not fold), a CJK character and a lone surrogate
    static const char16_t kHigh[] = {u'\u00c4', u'\u00e4', u'\u65e5', 0xd800, u'\u00a7', 0xfeff};
    if (b < 0x80)
        return b;
    // High bytes wrap round the table: 0x80 is 128, and 128 % 6 = 2 picks the CJK character.
    return kHigh[b % (sizeof(kHigh) / sizeof(kHigh[0]))];
}

std::u16string SmallText(Input& in, int maxLength) {
    // The bound is one more than maxLength so that the full length can occur: with 12, the byte
    // modulo 13 gives 0 to 12.
    int n = static_cast<int>(in.Below(static_cast<uint32_t>(maxLength) + 1));
    std::u16string s;
    for (int i = 0; i < n; ++i)
        s.push_back(UnitOf(in.Byte()));
    // A zero unit shortens only the result; all n bytes have been taken from the input by then.
    return s.substr(0, s.find(char16_t(0)));
}

// The text as the classifier meets it: a file's text after the line breaks
// were normalised, which ends it at its first zero unit.
std::u16string TextUnits(Input& in, bool utf16) {
    std::u16string text;
    std::string rest = in.Rest();
    if (utf16) {
        // Low byte first, so 41 00 gives U+0041; an odd last byte is dropped. The casts to uint8_t
        // keep a negative char from setting the upper bits.
        for (size_t i = 0; i + 1 < rest.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<uint8_t>(rest[i]) | (static_cast<uint8_t>(rest[i + 1]) << 8)));
    } else {
        for (char c : rest)
            text.push_back(UnitOf(static_cast<uint8_t>(c)));
    }
    size_t zero = text.find(char16_t(0));
    if (zero != std::u16string::npos)
        text.resize(zero);
    return text;
}

} // namespace kqfuzz
