#ifndef KQ_REPORT_REPORTWRITER_H
#define KQ_REPORT_REPORTWRITER_H

#include "core/Object.h"
#include "core/Str.h"
#include "engine/RunOutput.h"

#include <cstddef>
#include <string>

namespace kq {

namespace platform {
class File;
}

// The HTML and CSV reports of one run. Both receive the same rows: a row is a
// text of lines, each ended by "\r\n", and every line becomes one cell. The
// HTML page is UTF-8 with a byte-order mark; the CSV file is in the system's
// ANSI code page. Every write is checked, and CloseReports tells whether the
// reports are complete.
class ReportWriter : public Object {
public:
    ReportWriter();
    ~ReportWriter() override;

    // Creates the reports anew, replacing existing files; a null or empty path
    // leaves that report out. On failure nothing stays open (an HTML file
    // created before a failing CSV file is closed empty) and FailedReport()
    // names the report that could not be created.
    bool OpenReports(const Str& htmlPath, const Str& csvPath);
    ReportKind FailedReport() const { return mFailed; }
    // The reports whose creation, writes, flush or close failed (a set of
    // ReportKind).
    unsigned FailedReports() const {
        return (mFailed == kReportHtml || mHtmlFailed ? unsigned(kReportHtml) : 0u) |
               (mFailed == kReportCsv || mCsvFailed ? unsigned(kReportCsv) : 0u);
    }

    void WriteReportHead();
    void WriteRow(const Str& row);
    // The bytes WriteRow writes to each open report, made on any thread.
    void RenderRow(const Str& row, PreparedRows& rows) const;
    void WriteRendered(const PreparedRows& rows);
    void WriteSectionHead(const Str& caption);

    // Writes the HTML end, flushes and closes both reports. False when the
    // last OpenReports failed or any write, flush or close since failed: the
    // reports are then incomplete. When only one of two reports failed,
    // FailedReport() names it afterwards; the other one is complete.
    bool CloseReports();

    bool IsOpen() const;
    // Closes the reports as they are, without their end (a run that could
    // not create all its reports leaves the others empty).
    void CloseAsTheyAre() { CloseAll(); }
    // The identities of the open reports; how many there are.
    int GetIds(platform::FileId* ids);
    // Whether everything written so far reached the files (what waits in
    // the buffers is written out first to tell).
    bool AllWritesSucceeded();
    // Bytes handed to the files since OpenReports.
    long long BytesWritten() const { return mBytesWritten; }

    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

private:
    void RowLines(const Str& row, Str& html, Str& csv) const;
    void Write(platform::File* file, const char* bytes, size_t count);
    void Write(platform::File* file, Str& text, int codePage);
    void WriteFailed(platform::File* file);
    // Writes out what the report's buffer holds.
    void Drain(platform::File* file);
    std::string& BufferOf(platform::File* file) { return file == mHtml ? mHtmlBuffer : mCsvBuffer; }
    void CloseAll();

    platform::File* mHtml;
    platform::File* mCsv;
    ReportKind mFailed;
    bool mWritesOk;
    bool mHtmlFailed, mCsvFailed;  // a write, flush or close of that report failed
    long long mBytesWritten;
    // Rows are gathered and written in large pieces: one system call per
    // row and report would cost more than the row.
    std::string mHtmlBuffer, mCsvBuffer;
};

} // namespace kq

#endif
