/*
 * Writes rows of text as an HTML table and as CSV lines. A row is decoded to UTF-16 and split into
 * cells, encoded for each open report, converted to that report's code page and gathered in its
 * buffer, which goes to the file in large pieces. A null file pointer means the report is left
 * out, and the writing methods pass over it. Failures do not stop the run: they are kept in flags
 * until CloseReports gives the result. WriteRow does the whole path at once, while RenderRow and
 * WriteRendered split it so that the encoding can be done ahead of the writing.
 */
#include "report/ReportWriter.h"

#include "core/Types.h"
#include "platform/File.h"

#include <string>

namespace kq {

namespace {

typedef std::u16string Text;

const char kHtmlStart[] =
    "\xEF\xBB\xBF"
    "<html><head><META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; charset=UTF-8\">"
    "<title>qvTarvik Result</title></head>\r\n<body>\r\n<table border=1>\r\n";
const char kHtmlEnd[] = "</table></body></html>\r\n";

// The units of a row's cells: its lines, each "\r\n" ending one cell; the
// final "\r\n" ends the last cell, not a new one. Text that cannot be
// decoded gives no units.
struct Cells {
    explicit Cells(const Str& row) : text(kCodePageUtf16, row) {
        units = text.GetLength() > 0 ? text.GetWide() : u"";
        count = text.GetLength();
        if (count >= 2 && units[count - 2] == u'\r' && units[count - 1] == u'\n') count -= 2;
    }
    Str text;
    const wchar* units;
    int count;
};

bool LineBreakAt(const wchar* p, int i, int n) {
    return p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n';
}

// Appends p[0..n) with each unit for which `special` holds handed to `put`;
// runs of ordinary units are copied at once.
template <class Special, class Put>
void AppendEncoded(Text& out, const wchar* p, int n, Special special, Put put) {
    int run = 0;
    for (int i = 0; i < n; ++i) {
        if (!special(p[i])) continue;
        out.append(p + run, static_cast<size_t>(i - run));
        i = put(out, p, i, n);
        run = i + 1;
    }
    out.append(p + run, static_cast<size_t>(n - run));
}

// A file or folder name must never turn into markup of the page.
void AppendHtml(Text& out, const wchar* p, int n, bool splitCells) {
    AppendEncoded(
        out, p, n,
        [](wchar c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\r'; },
        [splitCells](Text& o, const wchar* q, int i, int count) {
            switch (q[i]) {
            case u'&': o += u"&amp;"; return i;
            case u'<': o += u"&lt;"; return i;
            case u'>': o += u"&gt;"; return i;
            case u'"': o += u"&quot;"; return i;
            }
            // In a caption, or for a carriage return without a line feed, the unit is kept as it
            // is: a caption stands outside the table, where cell tags have no place.
            if (splitCells && LineBreakAt(q, i, count)) {
                o += u"</td><td>";
                return i + 1;
            }
            o.push_back(q[i]);
            return i;
        });
}

// Quotes inside a cell are doubled so that the cell stays one field.
void AppendCsvCells(Text& out, const wchar* p, int n) {
    AppendEncoded(
        out, p, n, [](wchar c) { return c == u'"' || c == u'\r'; },
        [](Text& o, const wchar* q, int i, int count) {
            if (q[i] == u'"') {
                o += u"\"\"";
                return i;
            }
            if (LineBreakAt(q, i, count)) {
                o += u"\",\"";
                return i + 1;
            }
            o.push_back(q[i]);
            return i;
        });
}

// A caption line is one field followed by a comma. Ordinary captions stand
// bare; one that holds a quote, a comma or a line break (a translated
// language pack may) is quoted with its quotes doubled, or it would split the
// line into other fields and rows.
void AppendCsvCaption(Text& out, const wchar* p, int n) {
    bool quote = false;
    for (int i = 0; i < n && !quote; ++i)
        quote = p[i] == u'"' || p[i] == u',' || p[i] == u'\r' || p[i] == u'\n';
    if (!quote) {
        out.append(p, static_cast<size_t>(n));
        return;
    }
    out.push_back(u'"');
    for (int i = 0; i < n; ++i) {
        if (p[i] == u'"') out.push_back(u'"');
        out.push_back(p[i]);
    }
    out.push_back(u'"');
}

// Created anew for sequential writing; others may write but not read it
// while the run writes.
platform::File* CreateReportFile(const Str& path) {
    Str p(path);
    p.ConvertTo(kCodePageUtf16);
    platform::File* f = new platform::File();
    if (!f->Open(p.GetWide(), platform::kFileWrite | platform::kFileCreate |
                                  platform::kFileTruncate | platform::kFileShareWrite)) {
        delete f;
        return nullptr;
    }
    return f;
}

bool CloseReportFile(platform::File* file) {
    bool ok = file->Flush();
    // Close stands before the && so that it runs even after a failed flush; the file object is
    // deleted in either case.
    ok = file->Close() && ok;
    delete file;
    return ok;
}

} // namespace

ReportWriter::ReportWriter()
    : mHtml(nullptr),
      mCsv(nullptr),
      mFailed(kReportNone),
      mWritesOk(true),
      mHtmlFailed(false),
      mCsvFailed(false),
      mBytesWritten(0) {}

// A report still open here gets its buffered rows but not the closing HTML tags, which
// CloseReports adds.
ReportWriter::~ReportWriter() {
    CloseAll();
}

bool ReportWriter::OpenReports(const Str& htmlPath, const Str& csvPath) {
    // Must precede the resets: closing reports left from an earlier run may set the failure flags,
    // which would then count against the new run.
    CloseAll();
    mFailed = kReportNone;
    mWritesOk = true;
    mHtmlFailed = false;
    mCsvFailed = false;
    mBytesWritten = 0;
    if (!htmlPath.IsNull() && htmlPath.GetLength() > 0) {
        mHtml = CreateReportFile(htmlPath);
        if (!mHtml) {
            mFailed = kReportHtml;
            // Makes a later CloseReports return false, although no file is open by then.
            mWritesOk = false;
            return false;
        }
    }
    if (!csvPath.IsNull() && csvPath.GetLength() > 0) {
        mCsv = CreateReportFile(csvPath);
        if (!mCsv) {
            mFailed = kReportCsv;
            CloseAll();
            mWritesOk = false;
            return false;
        }
    }
    return true;
}

int ReportWriter::GetIds(platform::FileId* ids) {
    int n = 0;
    if (mHtml && mHtml->GetId(ids[n])) ++n;
    if (mCsv && mCsv->GetId(ids[n])) ++n;
    return n;
}

bool ReportWriter::IsOpen() const {
    return mHtml || mCsv;
}

void ReportWriter::WriteFailed(platform::File* file) {
    mWritesOk = false;
    if (file == mHtml) mHtmlFailed = true;
    else mCsvFailed = true;
}

namespace {

const size_t kBufferBytes = 1 << 16;

} // namespace

void ReportWriter::Write(platform::File* file, const char* bytes, size_t count) {
    if (!file) return;
    std::string& buffer = BufferOf(file);
    buffer.append(bytes, count);
    // The limit is tested after appending, so a piece is never split: with 65,000 bytes waiting,
    // 600 more make 65,600, above 65,536, and all go out in one write.
    if (buffer.size() >= kBufferBytes) Drain(file);
    mBytesWritten += static_cast<long long>(count);
}

bool ReportWriter::AllWritesSucceeded() {
    if (mHtml) Drain(mHtml);
    if (mCsv) Drain(mCsv);
    return mWritesOk;
}

void ReportWriter::Drain(platform::File* file) {
    std::string& buffer = BufferOf(file);
    if (!buffer.empty() && !file->Write(buffer.data(), static_cast<int64_t>(buffer.size()))) WriteFailed(file);
    // Cleared after a failed write too. Those bytes are given up and the report stays marked as
    // failed, while the buffer cannot grow without bound.
    buffer.clear();
}

void ReportWriter::Write(platform::File* file, Str& text, int codePage) {
    if (!file) return;
    // Converts the caller's text in place. When that fails the row is left out and the report
    // counts as failed, just as if the write had failed.
    if (!text.ConvertTo(codePage)) {
        WriteFailed(file);
        return;
    }
    Write(file, text.GetNarrow(), static_cast<size_t>(text.GetLength()));
}

void ReportWriter::WriteReportHead() {
    // The size less one leaves out the terminating zero of the literal, which would otherwise land
    // in the page.
    Write(mHtml, kHtmlStart, sizeof kHtmlStart - 1);
}

// A row's line of each open report, as wide text.
void ReportWriter::RowLines(const Str& row, Str& html, Str& csv) const {
    const Cells cells(row);
    Text line;
    line.reserve(static_cast<size_t>(cells.count) * 2 + 32);
    if (mHtml) {
        line.assign(u"<tr><td>");
        AppendHtml(line, cells.units, cells.count, true);
        line += u"</td></tr>\r\n";
        html = Str::FromWide(line);
    }
    if (mCsv) {
        line.assign(1, u'"');
        AppendCsvCells(line, cells.units, cells.count);
        line += u"\",\r\n";
        csv = Str::FromWide(line);
    }
}

void ReportWriter::WriteRow(const Str& row) {
    if (!mHtml && !mCsv) return;
    Str html, csv;
    RowLines(row, html, csv);
    Write(mHtml, html, kCodePageUtf8);
    Write(mCsv, csv, kCodePageAnsi);
}

// Being const, it cannot mark a report as failed, so the result of each conversion travels in rows
// and WriteRendered records it. It reads which reports are open, so they must not be opened or
// closed meanwhile.
void ReportWriter::RenderRow(const Str& row, PreparedRows& rows) const {
    if (!mHtml && !mCsv) return;
    Str html, csv;
    RowLines(row, html, csv);
    if (mHtml) {
        rows.htmlOk = html.ConvertTo(kCodePageUtf8);
        if (rows.htmlOk) rows.html.assign(html.GetNarrow(), static_cast<size_t>(html.GetLength()));
    }
    if (mCsv) {
        rows.csvOk = csv.ConvertTo(kCodePageAnsi);
        if (rows.csvOk) rows.csv.assign(csv.GetNarrow(), static_cast<size_t>(csv.GetLength()));
    }
}

void ReportWriter::WriteRendered(const PreparedRows& rows) {
    if (mHtml) {
        if (!rows.htmlOk) WriteFailed(mHtml);
        else Write(mHtml, rows.html.data(), rows.html.size());
    }
    if (mCsv) {
        if (!rows.csvOk) WriteFailed(mCsv);
        else Write(mCsv, rows.csv.data(), rows.csv.size());
    }
}

void ReportWriter::WriteSectionHead(const Str& caption) {
    const Str c(kCodePageUtf16, caption);
    const wchar* units = c.GetLength() > 0 ? c.GetWide() : u"";
    if (mHtml) {
        // Ends the table begun by WriteReportHead or by the previous section and opens the next
        // one, which CloseReports or a further section ends in turn.
        Text head = u"</table>\r\n<br>\r\n";
        AppendHtml(head, units, c.GetLength(), false);
        head += u"<br>\r\n<table border=1>\r\n";
        Str s = Str::FromWide(head);
        Write(mHtml, s, kCodePageUtf8);
    }
    if (mCsv) {
        // The line break first gives an empty line between sections: the caption Total becomes an
        // empty line, then Total and a comma.
        Text head = u"\r\n";
        AppendCsvCaption(head, units, c.GetLength());
        head += u",\r\n";
        Str s = Str::FromWide(head);
        Write(mCsv, s, kCodePageAnsi);
    }
}

bool ReportWriter::CloseReports() {
    // Has to come before CloseAll, which sets the pointers to null; after that this write would do
    // nothing. For the same reason a second call adds no second end and returns the same result.
    Write(mHtml, kHtmlEnd, sizeof kHtmlEnd - 1);
    CloseAll();
    // Only the report that failed is named; with both failed, neither is.
    if (mFailed == kReportNone && mHtmlFailed != mCsvFailed) mFailed = mHtmlFailed ? kReportHtml : kReportCsv;
    return mWritesOk;
}

void ReportWriter::CloseAll() {
    // The buffers are emptied before the files are closed, because the flush in CloseReportFile
    // does not know of rows still waiting here.
    if (mHtml) Drain(mHtml);
    if (mCsv) Drain(mCsv);
    if (mHtml && !CloseReportFile(mHtml)) WriteFailed(mHtml);
    if (mCsv && !CloseReportFile(mCsv)) WriteFailed(mCsv);
    mHtmlBuffer.clear();
    mCsvBuffer.clear();
    mHtml = nullptr;
    mCsv = nullptr;
}

} // namespace kq
