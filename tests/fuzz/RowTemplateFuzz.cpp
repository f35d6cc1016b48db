// Report rows from arbitrary template bodies, file names and record texts,
// held against a plain expansion: the body read once from left to right,
// each of the sixteen placeholders replaced by its value where it starts,
// values never read again, every other text copied.
//
// Input: a choice byte (bits 0-2 the row: a file row, one of the four
// summations; bit 3 the file type has its language; bit 4 the file can be
// looked up), the path, the language's name, group and info, the type's
// extension, language name and info (a length byte and units each), five
// counts, the file's size and date, then the body.

#include "tests/fuzz/FuzzTarget.h"

#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"
#include "report/RowTemplate.h"
#include "report/TemplateDef.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace kqfuzz {

namespace {

typedef std::u16string Text;

// The order is a contract: entry k is replaced by values[k] in Expected, and FuzzRowTemplate fills
// v[k] by literal index, so moving a name means renumbering there too.
const char16_t* const kNames[] = {
    u"[PATH_FILE_NAME]", u"[PATH_NAME]", u"[FILE_NAME]", u"[LANG_NAME]", u"[EXT_NAME]", u"[GROUP_NAME]",
    u"[INFO]", u"[ALL_FILE]", u"[ALL_LINE]", u"[CODE_LINE]", u"[BLANK_LINE]", u"[COMT_LINE]",
    u"[COMT_PA]", u"[CODE_PA]", u"[FILE_SIZE]", u"[FILE_DATA]",
};
const int kNameCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
static_assert(sizeof(kNames) / sizeof(kNames[0]) == 16, "the sixteen placeholders");

Text Ascii(const char* s) { return Text(s, s + std::strlen(s)); }

Text Number(long long v) { return Ascii(std::to_string(v).c_str()); }

// Takes the total as given, so a part may exceed it: 1 of 3 gives "33.3%", 5 of 2 gives "250.0%".
// A zero or negative total has no share and yields "-" before any division.
Text Percent(int part, int total) {
    if (total <= 0)
        return u"-";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f%%", static_cast<double>(part) * 100.0 / total);
    return Ascii(buf);
}

Text OrDash(const Text& t) { return t.empty() ? Text(u"-") : t; }

size_t LastSeparator(const Text& p) { return p.find_last_of(u"\\/"); }

// The lookup handed to the template is a plain function that captures nothing, so its answer
// travels through these two globals. They must be set before the row is expanded.
kq::FileStamp gStamp;
bool gFound;
// Fills the stamp even when it reports failure, so a row that used the stamp without heeding the
// result would differ from the expected "-".
bool FakeLookup(const kq::Str&, kq::FileStamp& out) {
    out = gStamp;
    return gFound;
}

// With the body "[[INFO]x", nothing matches at 0 and "[" is copied; at 1 "[INFO]" matches, its
// value is appended and i jumps to "x". Values go only to out, so a path that itself contains
// "[INFO]" stays as it is.
Text Expected(const Text& body, const Text (&values)[16]) {
    static const std::vector<Text> names(kNames, kNames + kNameCount);
    Text out;
    for (size_t i = 0; i < body.size();) {
        int k = 0;
        // compare() shortens its range at the end of the body, so a placeholder cut off there is
        // simply unequal. Each name's only "]" is its last character, so none is a prefix of
        // another and the order of trying does not matter.
        while (k < kNameCount && body.compare(i, names[k].size(), names[k]) != 0)
            ++k;
        if (k < kNameCount) {
            out += values[k];
            i += names[k].size();
        } else {
            out.push_back(body[i++]);
        }
    }
    return out;
}

kq::Str ToStr(const Text& t) {
    kq::Str s(kq::kCodePageUtf16, 0);
    s.Assign(t.c_str(), 0, static_cast<int>(t.size()));
    return s;
}

} // namespace

// The order of the reads below is the input format: adding, moving or dropping one gives stored
// inputs another meaning.
int FuzzRowTemplate(const uint8_t* data, size_t size) {
    Input in(data, size);
    uint8_t choice = in.Byte();
    // Three bits hold 0 to 7 and the remainder folds 5, 6 and 7 onto rows 0, 1 and 2. For example
    // 0x1E has 6 in its low bits, so row 1, with both the language and the lookup bit set.
    int row = (choice & 7) % 5; // 0: a file row, 1 + kind: a summation
    bool hasLanguage = (choice & 8) != 0;
    gFound = (choice & 16) != 0;
    Text path = SmallText(in, 24);
    Text langName = SmallText(in, 8), group = SmallText(in, 8), info = SmallText(in, 8);
    Text ext = SmallText(in, 6), typeLang = SmallText(in, 8), typeInfo = SmallText(in, 8);
    kq::LineCounts c;
    // The masks clear the sign bit, so counts are never negative. The 24-bit ones also keep the
    // sum below within range: three times 16777215 is 50331645, far under the int32_t limit.
    c.mFiles = static_cast<int32_t>(in.Number() & 0x7fffffff);
    c.mCode = static_cast<int32_t>(in.Number() & 0xffffff);
    c.mBlank = static_cast<int32_t>(in.Number() & 0xffffff);
    c.mComment = static_cast<int32_t>(in.Number() & 0xffffff);
    // An odd byte takes a total unrelated to its parts, which reaches zero totals and shares above
    // 100%; an even one takes the true sum and reads no further number.
    c.mAll = (in.Byte() & 1) ? static_cast<int32_t>(in.Number() & 0x7fffffff) : c.mCode + c.mBlank + c.mComment;
    gStamp.mSize = in.Number();
    gStamp.mYear = static_cast<int>(in.Unit());
    gStamp.mMonth = in.Byte();
    gStamp.mDay = in.Byte();
    gStamp.mHour = in.Byte();
    gStamp.mMinute = in.Byte();
    Text body = TextUnits(in, false);

    kq::LanguageDef lang;
    lang.mName = ToStr(langName);
    lang.mGroup = ToStr(group);
    lang.mInfo = ToStr(info);
    kq::FileTypeDef type;
    type.mExt = ToStr(ext);
    type.mLangName = ToStr(typeLang);
    type.mInfo = ToStr(typeInfo);
    // The type only points at the local lang, which therefore has to outlive the expansion.
    type.mLang = hasLanguage ? &lang : nullptr;

    kq::RowTemplate rows;
    rows.SetFileStampLookup(&FakeLookup);
    rows.PrepareRowTemplate(kq::TemplateDef(kq::Str(u"t"), kq::Str(u"T\r\n"), ToStr(body)));

    // Each row kind overwrites only the values it has; what it leaves alone is expected as "-".
    Text v[16];
    for (Text& t : v)
        t = u"-";
    kq::Str got;
    if (row == 0) {
        size_t sep = LastSeparator(path);
        v[0] = path;
        // "src\a.c" splits into "src\" and "a.c". Without a separator the whole path serves as
        // both parts, the folder with a backslash added: "a.c" gives "a.c\" and "a.c".
        v[1] = sep == Text::npos ? path + u"\\" : path.substr(0, sep + 1);
        v[2] = sep == Text::npos ? path : path.substr(sep + 1);
        size_t dot = path.find_last_of(u'.');
        // A file row takes the extension from the path, not from the type. A dot counts only
        // behind the last separator: "x.tar.gz" gives "gz", "a.b\c" gives an empty text.
        v[4] = dot != Text::npos && (sep == Text::npos || dot > sep) ? path.substr(dot + 1) : Text();
        v[3] = hasLanguage ? langName : typeLang;
        // A missing group is empty in a file row, while a missing info is a dash.
        v[5] = hasLanguage ? group : Text();
        v[6] = hasLanguage ? OrDash(info) : Text(u"-");
        // A file row stands for one file whatever mFiles holds.
        v[7] = u"1";
        if (gFound) {
            char buf[64];
            uint32_t s = gStamp.mSize;
            // The units change at 1024 and at 1024000, so a megabyte here is 1000 KB: 1023 prints
            // "1023", 1024 "1.000KB", 1023999 "999.999KB" and 1024000 "1.000MB".
            if (s < 1024u)
                std::snprintf(buf, sizeof buf, "%u", s);
            else if (s < 1024000u)
                std::snprintf(buf, sizeof buf, "%.3fKB", s / 1024.0);
            else
                std::snprintf(buf, sizeof buf, "%.3fMB", s / 1024000.0);
            v[14] = Ascii(buf);
            // The date fields are unchecked input. The widths are minimums, so a month of 255
            // prints all three digits.
            std::snprintf(buf, sizeof buf, "%04d/%02d/%02d  %02d:%02d", gStamp.mYear, gStamp.mMonth, gStamp.mDay,
                          gStamp.mHour, gStamp.mMinute);
            v[15] = Ascii(buf);
        }
        got = rows.ExpandFileRow(ToStr(path), c, type);
    } else {
        kq::SummaryKind kind = static_cast<kq::SummaryKind>(row - 1);
        kq::SummaryTexts texts;
        switch (kind) {
        case kq::kSummaryByGroup:
            texts = kq::SummaryTexts::ForGroup(ToStr(group), ToStr(info));
            v[5] = group;
            v[6] = OrDash(info);
            break;
        // This row describes lang itself, so the language bit of the choice byte has no effect on
        // it.
        case kq::kSummaryByLanguage:
            texts = kq::SummaryTexts::ForLanguage(lang);
            v[3] = langName;
            v[5] = group;
            v[6] = OrDash(info);
            break;
        // Here the extension comes from the type, and the language name stays "-" even though the
        // type has one.
        case kq::kSummaryByExtension:
            texts = kq::SummaryTexts::ForFileType(type);
            v[4] = ext;
            v[6] = OrDash(typeInfo);
            break;
        case kq::kSummaryTotal:
            break;
        }
        v[7] = Number(c.mFiles);
        got = rows.ExpandSummaryRow(kind, c, texts);
    }
    v[8] = Number(c.mAll);
    v[9] = Number(c.mCode);
    v[10] = Number(c.mBlank);
    v[11] = Number(c.mComment);
    v[12] = Percent(c.mComment, c.mAll);
    v[13] = Percent(c.mCode, c.mAll);

    Text expected = Expected(body, v);
    // Brings the result to UTF-16 first, so that GetWide and the length speak of the same units.
    kq::Str w(kq::kCodePageUtf16, got);
    Text gotText = w.GetLength() > 0 ? Text(w.GetWide(), static_cast<size_t>(w.GetLength())) : Text();
    KQ_FUZZ_CHECK(gotText == expected, "rowtemplate",
          "row " + std::to_string(row) + ", path " + Shown(path) + ", body " + Shown(body) + ": expanded to " +
              Shown(gotText) + ", expected " + Shown(expected));
    return 0;
}

} // namespace kqfuzz
