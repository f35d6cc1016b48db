#include "report/ReportWriter.h"

#include "core/Types.h"
#include "platform/File.h"

namespace kq {

namespace {

const char kHtmlStart[] =
    "\xEF\xBB\xBF"
    "<html><head><META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; charset=UTF-8\">"
    "<title>qvTarvik Result</title></head>\r\n<body>\r\n<table border=1>\r\n";
const char kHtmlEnd[] = "</table></body></html>\r\n";

// Takes the row's final line break off: it ends the last cell, not a new one.
Str RowCells(const Str& row) {
    Str s(row);
    s.ConvertTo(kCodePageUtf16);
    if (s.EndsWith(u"\r\n", false)) s.SetLength(s.GetLength() - 2, true);
    return s;
}

// A file or folder name must never turn into markup of the page.
void EscapeHtml(Str& s) {
    s.ReplaceAll(u"&", u"&amp;", false);
    s.ReplaceAll(u"<", u"&lt;", false);
    s.ReplaceAll(u">", u"&gt;", false);
    s.ReplaceAll(u"\"", u"&quot;", false);
}

Str Wide(const char16_t* a, const Str& b, const char16_t* c) {
    Str s(kCodePageUtf16, 0);
    s.Assign(a);
    s.Append(b);
    s.Append(c);
    return s;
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
    ok = file->Close() && ok;
    delete file;
    return ok;
}

} // namespace

ReportWriter::ReportWriter()
    : mHtml(nullptr), mCsv(nullptr), mFailed(kReportNone), mWritesOk(true), mBytesWritten(0) {}

ReportWriter::~ReportWriter() {
    CloseAll();
}

bool ReportWriter::OpenReports(const Str& htmlPath, const Str& csvPath) {
    CloseAll();
    mFailed = kReportNone;
    mWritesOk = true;
    mBytesWritten = 0;
    if (!htmlPath.IsNull() && htmlPath.GetLength() > 0) {
        mHtml = CreateReportFile(htmlPath);
        if (!mHtml) {
            mFailed = kReportHtml;
            return false;
        }
    }
    if (!csvPath.IsNull() && csvPath.GetLength() > 0) {
        mCsv = CreateReportFile(csvPath);
        if (!mCsv) {
            mFailed = kReportCsv;
            CloseAll();
            return false;
        }
    }
    return true;
}

bool ReportWriter::IsOpen() const {
    return mHtml || mCsv;
}

void ReportWriter::Write(platform::File* file, const char* bytes, size_t count) {
    if (!file) return;
    if (count > 0 && !file->Write(bytes, static_cast<int64_t>(count))) mWritesOk = false;
    mBytesWritten += static_cast<long long>(count);
}

void ReportWriter::Write(platform::File* file, Str& text, int codePage) {
    if (!file) return;
    if (!text.ConvertTo(codePage)) {
        mWritesOk = false;
        return;
    }
    Write(file, text.GetNarrow(), static_cast<size_t>(text.GetLength()));
}

void ReportWriter::WriteReportHead() {
    Write(mHtml, kHtmlStart, sizeof kHtmlStart - 1);
}

void ReportWriter::WriteRow(const Str& row) {
    const Str cells = RowCells(row);
    if (mHtml) {
        Str s(cells);
        EscapeHtml(s);
        s.ReplaceAll(u"\r\n", u"</td><td>", false);
        Str line = Wide(u"<tr><td>", s, u"</td></tr>\r\n");
        Write(mHtml, line, kCodePageUtf8);
    }
    if (mCsv) {
        Str s(cells);
        s.ReplaceAll(u"\"", u"\"\"", false);
        s.ReplaceAll(u"\r\n", u"\",\"", false);
        Str line = Wide(u"\"", s, u"\",\r\n");
        Write(mCsv, line, kCodePageAnsi);
    }
}

void ReportWriter::WriteSectionHead(const Str& caption) {
    Str c(caption);
    c.ConvertTo(kCodePageUtf16);
    if (mHtml) {
        Str s(c);
        EscapeHtml(s);
        Str head = Wide(u"</table>\r\n<br>\r\n", s, u"<br>\r\n<table border=1>\r\n");
        Write(mHtml, head, kCodePageUtf8);
    }
    if (mCsv) {
        Str head = Wide(u"\r\n", c, u",\r\n");
        Write(mCsv, head, kCodePageAnsi);
    }
}

bool ReportWriter::CloseReports() {
    Write(mHtml, kHtmlEnd, sizeof kHtmlEnd - 1);
    CloseAll();
    return mWritesOk;
}

void ReportWriter::CloseAll() {
    if (mHtml && !CloseReportFile(mHtml)) mWritesOk = false;
    if (mCsv && !CloseReportFile(mCsv)) mWritesOk = false;
    mHtml = nullptr;
    mCsv = nullptr;
}

} // namespace kq
