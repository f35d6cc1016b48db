#include "report/RowTemplate.h"

#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"
#include "platform/Path.h"
#include "report/TemplateDef.h"
#include "settings/Util.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace kq {

namespace {

// The placeholders in the order the values are listed everywhere.
enum Placeholder {
    kFullPath, kPathName, kFileName, kLangName, kExtName, kGroupName, kInfo,
    kAllFile, kAllLine, kCodeLine, kBlankLine, kComtLine, kComtPa, kCodePa,
    kFileSize, kFileDate, kPlaceholderCount
};

// Indexed by Placeholder, so both lists must keep the same order and length. Templates spell the
// date placeholder "[FILE_DATA]", and that is the text matched for kFileDate.
const std::u16string_view kPlaceholders[kPlaceholderCount] = {
    u"[PATH_FILE_NAME]", u"[PATH_NAME]", u"[FILE_NAME]", u"[LANG_NAME]",
    u"[EXT_NAME]", u"[GROUP_NAME]", u"[INFO]", u"[ALL_FILE]", u"[ALL_LINE]",
    u"[CODE_LINE]", u"[BLANK_LINE]", u"[COMT_LINE]", u"[COMT_PA]", u"[CODE_PA]",
    u"[FILE_SIZE]", u"[FILE_DATA]",
};

typedef std::u16string Text;

// Going through unsigned char keeps a byte above 0x7F from being sign-extended into a wrong unit.
Text FromAscii(const char* s) {
    Text t;
    for (; *s; ++s) t.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
    return t;
}

// Text that cannot be decoded gives nothing.
Text FromStr(const Str& s) {
    if (s.IsNull() || s.GetLength() == 0) return Text();
    const Str wide(kCodePageUtf16, s);
    // When the conversion gave no units, the empty literal stands in, so GetWide is not relied on
    // for an empty text.
    return Text(wide.GetLength() > 0 ? wide.GetWide() : u"", static_cast<size_t>(wide.GetLength()));
}

// Digits written by hand: a row has a handful of numbers, and the C
// library's formatting of each cost more than the rest of the row.
void AppendDigits(Text& t, unsigned long long v, int width) {
    char16_t digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n < width) digits[n++] = u'0';
    while (n > 0) t.push_back(digits[--n]);
}

Text FormatInt(long long v) {
    Text t;
    unsigned long long magnitude = static_cast<unsigned long long>(v);
    if (v < 0) {
        t.push_back(u'-');
        magnitude = 0ULL - magnitude;
    }
    AppendDigits(t, magnitude, 1);
    return t;
}

// The format must take exactly one double. A result longer than 63 characters would be cut by
// snprintf, not overflow the buffer.
Text FormatDouble(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return FromAscii(buf);
}

const Text kDash = u"-";

// num / den (both positive) with `decimals` decimals, rounded to the
// nearest, and the unit; false for a value halfway between two results,
// where the C library's own rounding of the double is kept.
bool FormatFraction(Text& t, unsigned long long num, unsigned long long den, int decimals, const char16_t* unit) {
    unsigned long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const unsigned long long scaled = num * scale;
    unsigned long long q = scaled / den;
    const unsigned long long r = scaled % den;
    if (2 * r == den) return false;
    if (2 * r > den) ++q;
    AppendDigits(t, q / scale, 1);
    t.push_back(u'.');
    AppendDigits(t, q % scale, decimals);
    t.append(unit);
    return true;
}

// One decimal and a percent sign; a table without lines has no share.
// Counts are far from the ends of a double's precision, so the exact
// fraction rounds as the double does, but for halfway values.
Text FormatPercent(int part, int total) {
    if (total <= 0) return kDash;
    Text t;
    if (part >= 0 && FormatFraction(t, static_cast<unsigned long long>(part) * 100, static_cast<unsigned>(total), 1,
                                    u"%"))
        return t;
    return FormatDouble("%.1f%%", static_cast<double>(part) * 100.0 / total);
}

// Kilo is 1024 bytes, mega 1,024,000: the sizes users compare across reports.
Text FormatFileSize(uint32_t size) {
    if (size < 1024u) return FormatInt(size);
    Text t;
    if (size < 1024000u) {
        if (FormatFraction(t, size, 1024, 3, u"KB")) return t;
        return FormatDouble("%.3fKB", size / 1024.0);
    }
    if (FormatFraction(t, size, 1024000, 3, u"MB")) return t;
    return FormatDouble("%.3fMB", size / 1024000.0);
}

Text FormatFileDate(const FileStamp& st) {
    // "%04d/%02d/%02d  %02d:%02d"; the fields are never negative
    if (st.mYear < 0 || st.mMonth < 0 || st.mDay < 0 || st.mHour < 0 || st.mMinute < 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d  %02d:%02d", st.mYear, st.mMonth, st.mDay, st.mHour,
                      st.mMinute);
        return FromAscii(buf);
    }
    Text t;
    AppendDigits(t, static_cast<unsigned>(st.mYear), 4);
    t.push_back(u'/');
    AppendDigits(t, static_cast<unsigned>(st.mMonth), 2);
    t.push_back(u'/');
    AppendDigits(t, static_cast<unsigned>(st.mDay), 2);
    t.append(u"  ");
    AppendDigits(t, static_cast<unsigned>(st.mHour), 2);
    t.push_back(u':');
    AppendDigits(t, static_cast<unsigned>(st.mMinute), 2);
    return t;
}

Text OrDash(const Str& s) {
    Text t = FromStr(s);
    return t.empty() ? kDash : t;
}

bool Contains(const Str& body, Placeholder p) {
    // The data pointer can be passed as zero-terminated text only because each table entry views a
    // whole string literal.
    return body.IndexOf(kPlaceholders[p].data(), false) >= 0;
}

// Replaces every placeholder of the body by its value in one pass. Values are
// never scanned again, so a file or folder whose name happens to contain a
// placeholder's text is shown as it is named.
Str Expand(const Str& body, const Text (&values)[kPlaceholderCount]) {
    const std::u16string_view text(body.GetLength() > 0 ? body.GetWide() : u"",
                                   static_cast<size_t>(body.GetLength()));
    Text out;
    out.reserve(text.size() + 64);
    size_t i = 0;
    while (i < text.size()) {
        // Text up to the next bracket is copied unchanged; without a further bracket the remainder
        // is copied and the loop ends.
        const size_t open = text.find(u'[', i);
        if (open == std::u16string_view::npos) {
            out.append(text.data() + i, text.size() - i);
            break;
        }
        out.append(text.data() + i, open - i);
        const std::u16string_view rest = text.substr(open);
        // The size test comes first so that rest[1] is read only when it exists. Each placeholder
        // ends at its only closing bracket, so none is the start of another and the order of the
        // table cannot change the match.
        int k = 0;
        // the second unit tells most placeholders apart before a full compare
        while (k < kPlaceholderCount &&
               (rest.size() < kPlaceholders[k].size() || rest[1] != kPlaceholders[k][1] ||
                rest.compare(0, kPlaceholders[k].size(), kPlaceholders[k]) != 0))
            ++k;
        if (k < kPlaceholderCount) {
            out += values[k];
            i = open + kPlaceholders[k].size();
        } else {
            // An unknown bracket is ordinary text. Only the bracket itself is consumed, so in
            // "[x[INFO]" the scan goes on at "x" and still finds "[INFO]".
            out.push_back(u'[');
            i = open + 1;
        }
    }
    return Str::FromWide(out);
}

// Both shares are taken of mAll, so the caller must have set it; with 0 lines they become dashes.
void SetCounts(Text (&v)[kPlaceholderCount], const LineCounts& c) {
    v[kAllLine] = FormatInt(c.mAll);
    v[kCodeLine] = FormatInt(c.mCode);
    v[kBlankLine] = FormatInt(c.mBlank);
    v[kComtLine] = FormatInt(c.mComment);
    v[kComtPa] = FormatPercent(c.mComment, c.mAll);
    v[kCodePa] = FormatPercent(c.mCode, c.mAll);
}

} // namespace

SummaryTexts SummaryTexts::ForGroup(const Str& group, const Str& firstLanguageInfo) {
    SummaryTexts t;
    t.mGroup = group;
    t.mInfo = firstLanguageInfo;
    return t;
}

SummaryTexts SummaryTexts::ForLanguage(const LanguageDef& lang) {
    SummaryTexts t;
    t.mLangName = lang.mName;
    t.mGroup = lang.mGroup;
    t.mInfo = lang.mInfo;
    return t;
}

SummaryTexts SummaryTexts::ForFileType(const FileTypeDef& type) {
    SummaryTexts t;
    t.mExt = type.mExt;
    t.mInfo = type.mInfo;
    return t;
}

RowTemplate::RowTemplate()
    : mBody(kCodePageUtf16, 0), mHasFullPath(false), mHasPathName(false), mHasFileName(false),
      mHasExtName(false), mHasFileSize(false), mHasFileDate(false), mLookup(&LookUpFileStamp) {}

void RowTemplate::PrepareRowTemplate(const TemplateDef& tmpl) {
    // Expand and Contains work on UTF-16 units, so the body is converted once here and not for
    // each row.
    mBody = Str(kCodePageUtf16, tmpl.mBody);
    mHasFullPath = Contains(mBody, kFullPath);
    mHasPathName = Contains(mBody, kPathName);
    mHasFileName = Contains(mBody, kFileName);
    mHasExtName = Contains(mBody, kExtName);
    mHasFileSize = Contains(mBody, kFileSize);
    mHasFileDate = Contains(mBody, kFileDate);
}

void RowTemplate::SetFileStampLookup(FileStampLookup lookup) {
    // mLookup is never null, which lets ExpandFileRow call it without a test.
    mLookup = lookup ? lookup : &LookUpFileStamp;
}

Str RowTemplate::ExpandFileRow(const Str& path, const LineCounts& counts,
                               const FileTypeDef& type) const {
    // Values start as empty texts. One skipped below because its flag is false cannot be missed,
    // since its placeholder does not occur in the body.
    Text v[kPlaceholderCount];
    // The row shows the path readably, each part cut from the path itself
    // (a "\\" shown inside a name must not split it); the file is looked up
    // by the path as it is.
    using platform::Path;
    if (mHasFullPath) v[kFullPath] = FromStr(Path::Shown(path));
    if (mHasPathName) v[kPathName] = FromStr(Path::Shown(Util::GetDirectoryPart(path)));
    if (mHasFileName) v[kFileName] = FromStr(Path::Shown(Util::GetFileNamePart(path)));
    if (mHasExtName) v[kExtName] = FromStr(Path::Shown(Util::GetExtensionPart(path)));
    if (const LanguageDef* lang = type.mLang) {
        v[kLangName] = FromStr(lang->mName);
        v[kGroupName] = FromStr(lang->mGroup);
        v[kInfo] = OrDash(lang->mInfo);
    } else {
        // A type whose language was not resolved still gets a readable row.
        v[kLangName] = FromStr(type.mLangName);
        v[kInfo] = kDash;
    }
    // A file row stands for one file, whatever counts.mFiles holds.
    v[kAllFile].push_back(u'1');
    SetCounts(v, counts);
    // One lookup serves both placeholders, and a template using neither causes no file access for
    // them. If the lookup fails, both show a dash and the row is still produced.
    if (mHasFileSize || mHasFileDate) {
        FileStamp st = FileStamp();
        if (mLookup(path, st)) {
            v[kFileSize] = FormatFileSize(st.mSize);
            v[kFileDate] = FormatFileDate(st);
        } else {
            v[kFileSize] = kDash;
            v[kFileDate] = kDash;
        }
    }
    return Expand(mBody, v);
}

Str RowTemplate::ExpandSummaryRow(SummaryKind kind, const LineCounts& counts,
                                  const SummaryTexts& texts) const {
    Text v[kPlaceholderCount];
    // Unlike in a file row, values start as dashes, so a placeholder with no meaning for this
    // kind, such as a file name, shows "-".
    for (Text& t : v) t = kDash;
    switch (kind) {
    case kSummaryByGroup:
        v[kGroupName] = FromStr(texts.mGroup);
        v[kInfo] = OrDash(texts.mInfo);
        break;
    case kSummaryByLanguage:
        v[kLangName] = FromStr(texts.mLangName);
        v[kGroupName] = FromStr(texts.mGroup);
        v[kInfo] = OrDash(texts.mInfo);
        break;
    case kSummaryByExtension:
        v[kExtName] = FromStr(texts.mExt);
        v[kInfo] = OrDash(texts.mInfo);
        break;
    case kSummaryTotal:
        // The total row has no names of its own and keeps the dashes; only the counts below are
        // filled in.
        break;
    }
    v[kAllFile] = FormatInt(counts.mFiles);
    SetCounts(v, counts);
    return Expand(mBody, v);
}

bool RowTemplate::LookUpFileStamp(const Str& path, FileStamp& out) {
    // Cleared first, so a failed lookup leaves zeros and not the values of an earlier file.
    out = FileStamp();
    uint64_t size = 0;
    platform::LocalTime written = platform::LocalTime();
    if (!Util::GetFileSizeAndTime(path, size, written)) return false;
    out.mSize = static_cast<uint32_t>(size);  // the low 32 bits: what the row has room for
    out.mYear = written.year;
    out.mMonth = written.month;
    out.mDay = written.day;
    out.mHour = written.hour;
    out.mMinute = written.minute;
    return true;
}

} // namespace kq
