#ifndef KQ_REPORT_ROWTEMPLATE_H
#define KQ_REPORT_ROWTEMPLATE_H

#include "core/Object.h"
#include "core/Str.h"

#include <cstdint>

namespace kq {

class FileTypeDef;
class LanguageDef;
struct LineCounts;
class TemplateDef;

// The four summation tables of a run.
enum SummaryKind {
    kSummaryByGroup,
    kSummaryByLanguage,
    kSummaryByExtension,
    kSummaryTotal
};

// The names a summation row shows; each kind reads only its own fields:
// by group mGroup and mInfo, by language mLangName, mGroup and mInfo, by
// extension mExt and mInfo, total none.
struct SummaryTexts {
    Str mGroup;
    Str mLangName;
    Str mExt;
    Str mInfo;

    static SummaryTexts ForGroup(const Str& group, const Str& firstLanguageInfo);
    static SummaryTexts ForLanguage(const LanguageDef& lang);
    static SummaryTexts ForFileType(const FileTypeDef& type);
};

// What a per-file row shows of the file itself: its size and its last-write
// time in local time.
struct FileStamp {
    uint32_t mSize;  // low 32 bits of the size in bytes
    int mYear;
    int mMonth;
    int mDay;
    int mHour;
    int mMinute;
};

// Looks a file up for [FILE_SIZE] and [FILE_DATA]; false when it cannot.
typedef bool (*FileStampLookup)(const Str& path, FileStamp& out);

// The template a run is expanding: the body of the main template while files
// are walked, then the body of each summation template in turn.
class RowTemplate : public Object {
public:
    RowTemplate();

    // Takes the template's body as the row template and notes, once, which
    // of the costly per-file placeholders it uses.
    void PrepareRowTemplate(const TemplateDef& tmpl);

    // The row of one counted file: `counts` are the file's own lines (mAll
    // already set), `type` the file type that claimed it, its main language
    // resolved.
    Str ExpandFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) const;

    // A summation row. For the total row, counts.mFiles is the run's number of
    // treated files.
    Str ExpandSummaryRow(SummaryKind kind, const LineCounts& counts, const SummaryTexts& texts) const;

    bool UsesFullPath() const { return mHasFullPath; }
    bool UsesPathName() const { return mHasPathName; }
    bool UsesFileName() const { return mHasFileName; }
    bool UsesExtName() const { return mHasExtName; }
    bool UsesFileSize() const { return mHasFileSize; }
    bool UsesFileDate() const { return mHasFileDate; }

    // The file-system lookup behind [FILE_SIZE] and [FILE_DATA]; replaceable
    // so that callers can watch or fake it. Null restores the default.
    void SetFileStampLookup(FileStampLookup lookup);
    static bool LookUpFileStamp(const Str& path, FileStamp& out);

private:
    Str mBody;  // always UTF-16
    bool mHasFullPath;
    bool mHasPathName;
    bool mHasFileName;
    bool mHasExtName;
    bool mHasFileSize;
    bool mHasFileDate;
    FileStampLookup mLookup;
};

} // namespace kq

#endif
