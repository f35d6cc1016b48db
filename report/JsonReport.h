#ifndef KQ_REPORT_JSONREPORT_H
#define KQ_REPORT_JSONREPORT_H

#include "core/Object.h"
#include "core/Str.h"
#include "platform/File.h"

#include <cstdint>
#include <string>

namespace kq {

class FileTypeDef;
class LanguageDef;
struct LineCounts;

// The counts of a run as one JSON document (UTF-8, no byte-order mark), for
// scripts: the files' rows, then the four summations, then the run's counts.
// Counts are numbers, sizes bytes, dates ISO 8601 in local time with the UTC
// offset. The rows do not depend on the templates. Written as the run goes,
// in blocks; every write is checked.
//
//   {"schema": 1,
//    "files": [{"path", "fileType", "language", "group", "size", "modified",
//               "lines", "code", "blank", "comment"}, ...],
//    "byGroup": [{"group", "info", "files", "lines", "code", "blank", "comment"}, ...],
//    "byLanguage": [{"language", "group", "info", "files", ...}, ...],
//    "byExtension": [{"fileType", "info", "files", ...}, ...],
//    "total": {"files", "lines", "code", "blank", "comment"},
//    "filesFound", "filesCounted", "filesNotReadable", "foldersNotReadable", "complete"}
class JsonReport : public Object {
public:
    // The summations, in the order of the document.
    enum Section { kByGroup, kByLanguage, kByExtension, kTotal };

    JsonReport();
    ~JsonReport() override;
    JsonReport(const JsonReport&) = delete;
    JsonReport& operator=(const JsonReport&) = delete;

    // Creates the file anew, replacing an existing one. False when it cannot
    // be created.
    bool Open(const Str& path);
    bool IsOpen() const { return mFile != nullptr; }
    bool GetId(platform::FileId& id);

    // The document's start and the files' list.
    void WriteHead();
    void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type);
    // The file's item as WriteFileRow writes it after the separator, made on
    // any thread; then written in its turn.
    static void RenderFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type, std::string& out);
    void WriteRenderedRow(const std::string& item);
    // Ends what came before and begins the summation.
    void BeginSection(Section section);
    void WriteGroupRow(const Str& group, const Str& info, const LineCounts& counts);
    void WriteLanguageRow(const LanguageDef& lang);
    void WriteExtensionRow(const FileTypeDef& type);
    void WriteTotalRow(const LineCounts& counts);
    void WriteRunEnd(int32_t allFiles, int32_t treated, int32_t unreadable, int32_t unlistedFolders, bool complete);

    // Ends the document, flushes and closes the file. False when any write
    // since Open failed (the document is then incomplete).
    bool Close();
    bool Failed() const { return mFailed; }

    // Appends text as a JSON string, quotes included: quote, backslash and
    // control characters escaped, the rest as UTF-8; a unit that is not part
    // of valid UTF-16 text (a lone surrogate) becomes U+FFFD.
    static void AppendString(std::string& out, const Str& text);
    // "2024-01-15T12:34:56+01:00".
    static void AppendDate(std::string& out, int year, int month, int day, int hour, int minute, int second,
                           int offsetMinutes);

private:
    void Key(const char* name);
    void Counts(const LineCounts& counts, bool files);
    static void AppendCounts(std::string& out, const LineCounts& counts, bool files);
    void Separate();  // before an item of a list
    void BeginItem();
    void EndList();
    void Flush(bool always);

    platform::File* mFile;
    std::string mBuffer;
    bool mFailed;
    bool mFirstItem;  // no item yet in the current list
    bool mInList;     // a list is open
    bool mEnded;      // the document's end was written
};

} // namespace kq

#endif
