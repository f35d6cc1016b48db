#ifndef KQ_ENGINE_RUNOUTPUT_H
#define KQ_ENGINE_RUNOUTPUT_H

#include "core/Str.h"
#include "platform/File.h"

#include <cstdint>
#include <string>

namespace kq {

class FileTypeDef;
class LanguageDef;
class TemplateDef;
struct LineCounts;

// Which report a failure concerns; FailedReports() gives a set of them.
enum ReportKind {
    kReportNone = 0,
    kReportHtml = 1,
    kReportCsv = 2,
    kReportJson = 4
};

// A file's rows made ahead of their turn on another thread (a worker of the
// console counter), as the bytes each report takes.
struct PreparedRows {
    bool made = false;
    std::string html, csv, json;
    bool htmlOk = true, csvOk = true;  // the row could be put in the report's encoding
    void Clear() {
        made = false;
        html.clear();
        csv.clear();
        json.clear();
        htmlOk = csvOk = true;
    }
};

// Where a counting run writes what it counted: in the program and in the
// console counter the HTML and CSV reports, in the console counter also the
// JSON counts (ReportOutput). The run hands over
// templates and counts in report order; how they become rows and bytes is
// the output's. Like the progress display, it is handed to the run and
// outlives it.
class RunOutput {
public:
    virtual ~RunOutput() {}

    // Creates the reports whose paths are given (a null or empty path leaves
    // that one out), replacing existing files. False when one cannot be
    // created: FailedReport() then names it and nothing stays open.
    virtual bool Open(const Str& htmlPath, const Str& csvPath, const Str& jsonPath) = 0;
    virtual ReportKind FailedReport() const = 0;
    // After Close: every report that could not be written completely (a set
    // of ReportKind); 0 when the output cannot tell which.
    virtual unsigned FailedReports() const { return FailedReport(); }
    // The report start, the main template as row template and its title row.
    virtual void WriteHead(const TemplateDef& mainTemplate) = 0;
    // A summation (slot: by group, by language, by extension, total), its
    // caption, its template as row template and its title row. A null
    // template: the summation is switched off, and only an output that wants
    // every summation gets it (without caption and title).
    virtual void BeginSection(int slot, const Str& caption, const TemplateDef* tmpl) = 0;
    // Whether the run hands over the summations that are switched off too.
    virtual bool WantsEverySummation() const { return false; }

    // One counted file: its own counts (mAll set) and the type that claimed it.
    virtual void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) = 0;
    // Whether a file's rows can be made on other threads while the run goes
    // on (PrepareFileRow), once the head is written.
    virtual bool PreparesRows() const { return false; }
    // The bytes WriteFileRow would write for the file, made on any thread:
    // it only reads what Open and WriteHead set up. The file's size and time
    // are those the calling thread noted last (Util::NoteOpenFile).
    virtual void PrepareFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type,
                                PreparedRows& rows) const {}
    // Writes rows PrepareFileRow made, in their turn.
    virtual void WritePreparedRows(const PreparedRows& rows) {}
    virtual void WriteGroupRow(const Str& group, const Str& firstLanguageInfo, const LineCounts& counts) = 0;
    virtual void WriteLanguageRow(const LanguageDef& lang) = 0;
    virtual void WriteExtensionRow(const FileTypeDef& type) = 0;
    // counts.mFiles is the run's number of treated files.
    virtual void WriteTotalRow(const LineCounts& counts) = 0;

    // The run's counts, after the summations: files met, counted, not
    // readable, folders not listed, and whether the walk reached its end.
    virtual void WriteRunEnd(int32_t allFiles, int32_t treated, int32_t unreadable, int32_t unlistedFolders,
                             bool complete) {}

    // The report end; flushes and closes everything. False when any write
    // since Open failed: the reports are then incomplete. When only one of
    // the two failed, FailedReport() names it afterwards.
    virtual bool Close() = 0;

    // The identities of the open reports (up to three); how many were found.
    virtual int GetReportIds(platform::FileId* ids) { return 0; }
};

} // namespace kq

#endif
