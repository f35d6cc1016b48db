#include "report/ReportWriter.h"
#include "tests/AnsiSample.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <sys/resource.h>
#endif

using namespace kq;
namespace fs = std::filesystem;

namespace {

Str PathStr(const fs::path& p) {
    return Str::FromWide(p.u16string());
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Golden(const char* name) {
    return ReadBytes(fs::path(KQ_TEST_DATA) / "report" / name);
}

// A golden file with the name it shows put in place of another.
std::string WithName(std::string golden, const std::string& shown, const std::string& name) {
    const size_t at = golden.find(shown);
    EXPECT_NE(at, std::string::npos) << shown;
    if (at != std::string::npos) golden.replace(at, shown.size(), name);
    return golden;
}

class ReportWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              (std::string("kq_report_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        html = dir / "out.html";
        csv = dir / "out.csv";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir, html, csv;
};

const char kHtmlHead[] =
    "\xEF\xBB\xBF<html><head><META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; "
    "charset=UTF-8\"><title>qvTarvik Result</title></head>\r\n<body>\r\n<table border=1>\r\n";
const char kHtmlTail[] = "</table></body></html>\r\n";

// The rows hold a name of the ANSI code page in force (the goldens show the
// one of Windows-1252), so that the narrow build's strings hold it.
TEST_F(ReportWriterTest, TwoRowsAndOneSectionGiveTheExactBytes) {
    const kqtest::AnsiSample* sample = kqtest::FindAnsiSample();
    if (!sample) GTEST_SKIP() << "no sample text for this ANSI code page";
    ReportWriter w;
    ASSERT_TRUE(w.OpenReports(PathStr(html), PathStr(csv)));
    w.WriteReportHead();
    w.WriteRow(Str(u"Language\r\nFull Path Name\r\nTotal Lines\r\n"));
    w.WriteRow(Str((u"C/C++\r\nc:\\src\\" + sample->text + u".cpp\r\n12\r\n").c_str()));
    w.WriteRow(Str(u"C/C++\r\nc:\\src\\b.h\r\n3"));  // last line without its line break
    w.WriteSectionHead(Str(u"summation(by group):"));
    w.WriteRow(Str(u"Group\r\nFile's Count\r\n"));
    w.WriteRow(Str(u"C/C++\r\n2\r\n"));
    EXPECT_TRUE(w.CloseReports());
    EXPECT_FALSE(w.IsOpen());

    const std::string h = ReadBytes(html), c = ReadBytes(csv);
    EXPECT_EQ(h, WithName(Golden("two-rows.html"), "Gr\xC3\xB6\xC3\x9F" "e", sample->utf8));
    EXPECT_EQ(c, WithName(Golden("two-rows.csv"), "Gr\xF6\xDF" "e", sample->ansi));
    // the properties a reader of the files relies on, spelled out
    EXPECT_EQ(h.compare(0, 3, "\xEF\xBB\xBF"), 0);
    EXPECT_EQ(c.compare(0, 1, "\""), 0);
    EXPECT_EQ(h.find('\0'), std::string::npos);
    EXPECT_EQ(c.find('\0'), std::string::npos);
    EXPECT_NE(h.find("\\" + sample->utf8 + ".cpp"), std::string::npos);  // UTF-8
    EXPECT_NE(c.find("\\" + sample->ansi + ".cpp"), std::string::npos);  // the ANSI code page
}

TEST_F(ReportWriterTest, EmptyRowsAndEmptyReports) {
    ReportWriter w;
    ASSERT_TRUE(w.OpenReports(PathStr(html), PathStr(csv)));
    w.WriteReportHead();
    w.WriteRow(Str());  // a template whose body was never set
    w.WriteRow(Str(u""));
    w.WriteRow(Str(u"\r\n"));
    w.WriteRow(Str(u"\r\n\r\n"));
    EXPECT_TRUE(w.CloseReports());
    EXPECT_EQ(ReadBytes(html), std::string(kHtmlHead) +
                                   "<tr><td></td></tr>\r\n<tr><td></td></tr>\r\n<tr><td></td></tr>\r\n"
                                   "<tr><td></td><td></td></tr>\r\n" + kHtmlTail);
    EXPECT_EQ(ReadBytes(csv), "\"\",\r\n\"\",\r\n\"\",\r\n\"\",\"\",\r\n");
}

TEST_F(ReportWriterTest, MarkupAndQuotesInCellsAndCaptions) {
    struct Case {
        const char16_t* cell;
        const char* csvCaption;
        const char* html;
        const char* csv;
    } cases[] = {
        {u"c:\\R&D\\a.c", "c:\\R&D\\a.c", "c:\\R&amp;D\\a.c", "c:\\R&D\\a.c"},
        {u"<script>x</script>", "<script>x</script>", "&lt;script&gt;x&lt;/script&gt;",
         "<script>x</script>"},
        {u"say \"hi\"", "\"say \"\"hi\"\"\"", "say &quot;hi&quot;", "say \"\"hi\"\""},
        {u"\"", "\"\"\"\"", "&quot;", "\"\""},
        {u"&amp;", "&amp;", "&amp;amp;", "&amp;"},
        {u"a,b", "\"a,b\"", "a,b", "a,b"},
        {u"two\nlines", "\"two\nlines\"", "two\nlines", "two\nlines"},
        {u"summation(by group):", "summation(by group):", "summation(by group):", "summation(by group):"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        ReportWriter w;
        ASSERT_TRUE(w.OpenReports(PathStr(html), PathStr(csv)));
        Str row(c.cell);
        row.Append(u"\r\nnext\r\n");
        w.WriteRow(row);
        w.WriteSectionHead(Str(c.cell));
        ASSERT_TRUE(w.CloseReports());
        EXPECT_EQ(ReadBytes(html), std::string("<tr><td>") + c.html + "</td><td>next</td></tr>\r\n" +
                                       "</table>\r\n<br>\r\n" + c.html +
                                       "<br>\r\n<table border=1>\r\n" + kHtmlTail);
        // a caption is written as it is unless it would break its CSV line:
        // then it is one quoted field
        EXPECT_EQ(ReadBytes(csv), std::string("\"") + c.csv + "\",\"next\",\r\n\r\n" +
                                      c.csvCaption + ",\r\n");
    }
}

// Text in a code page the system cannot read is left out, never read past
// its end as if it had been decoded.
TEST_F(ReportWriterTest, TextOfAnUnreadableCodePageGivesEmptyCells) {
    ReportWriter w;
    ASSERT_TRUE(w.OpenReports(PathStr(html), PathStr(csv)));
    const Str unreadable("a,b\r\nsome longer text\r\n", 12345);
    ASSERT_EQ(unreadable.GetCodePage(), 12345);
    w.WriteRow(unreadable);
    w.WriteSectionHead(unreadable);
    ASSERT_TRUE(w.CloseReports());
    EXPECT_EQ(ReadBytes(html), std::string("<tr><td></td></tr>\r\n</table>\r\n<br>\r\n<br>\r\n<table border=1>\r\n") +
                                   kHtmlTail);
    EXPECT_EQ(ReadBytes(csv), "\"\",\r\n\r\n,\r\n");
}

TEST_F(ReportWriterTest, OnlyTheChosenReportIsCreated) {
    {
        ReportWriter w;
        ASSERT_TRUE(w.OpenReports(PathStr(html), Str()));
        w.WriteReportHead();
        w.WriteRow(Str(u"a\r\n"));
        w.WriteSectionHead(Str(u"total:"));
        EXPECT_TRUE(w.CloseReports());
        EXPECT_TRUE(fs::exists(html));
        EXPECT_FALSE(fs::exists(csv));
    }
    fs::remove(html);
    {
        ReportWriter w;
        ASSERT_TRUE(w.OpenReports(Str(u""), PathStr(csv)));
        w.WriteReportHead();
        w.WriteRow(Str(u"a\r\n"));
        EXPECT_TRUE(w.CloseReports());
        EXPECT_FALSE(fs::exists(html));
        EXPECT_EQ(ReadBytes(csv), "\"a\",\r\n");
    }
}

TEST_F(ReportWriterTest, ExistingReportIsReplaced) {
    {
        std::ofstream(html, std::ios::binary) << std::string(5000, 'x');
        std::ofstream(csv, std::ios::binary) << std::string(5000, 'y');
    }
    ReportWriter w;
    ASSERT_TRUE(w.OpenReports(PathStr(html), PathStr(csv)));
    w.WriteReportHead();
    EXPECT_TRUE(w.CloseReports());
    EXPECT_EQ(ReadBytes(html), std::string(kHtmlHead) + kHtmlTail);
    EXPECT_EQ(ReadBytes(csv), "");
}

TEST_F(ReportWriterTest, ReportThatCannotBeCreatedIsNamed) {
    const Str missing = PathStr(dir / "no such folder" / "out.x");
    {
        ReportWriter w;
        EXPECT_FALSE(w.OpenReports(missing, PathStr(csv)));
        EXPECT_EQ(w.FailedReport(), kReportHtml);
        EXPECT_FALSE(w.IsOpen());
        EXPECT_FALSE(fs::exists(csv));
        // a caller that goes on anyway is not told the reports are complete
        w.WriteReportHead();
        w.WriteRow(Str(u"a\r\n"));
        EXPECT_FALSE(w.CloseReports());
    }
    {
        // the HTML file made before the failing CSV file is closed, empty
        ReportWriter w;
        EXPECT_FALSE(w.OpenReports(PathStr(html), missing));
        EXPECT_EQ(w.FailedReport(), kReportCsv);
        EXPECT_FALSE(w.IsOpen());
        EXPECT_TRUE(fs::exists(html));
        EXPECT_EQ(fs::file_size(html), 0u);
        fs::remove(html);  // nothing holds it open any more
        EXPECT_FALSE(fs::exists(html));
    }
    {
        ReportWriter w;
        EXPECT_TRUE(w.OpenReports(PathStr(html), PathStr(csv)));
        EXPECT_EQ(w.FailedReport(), kReportNone);
        EXPECT_TRUE(w.CloseReports());
    }
}

#ifndef _WIN32
// Files may grow to `bytes` while it lives: a write beyond fails as on a
// full disk (EFBIG), and the signal that would end the process is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &mOld);
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mOld;
        limit.rlim_cur = bytes;
        mActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }
    bool IsActive() const { return mActive; }

private:
    rlimit mOld;
    void (*mOldHandler)(int);
    bool mActive;
};
#endif

TEST_F(ReportWriterTest, FailedWriteIsReportedAtClose) {
    ReportWriter w;
#ifdef _WIN32
    {
        // Under Wine the host's /dev/full is reachable as a file that refuses
        // every write the way a full disk does; elsewhere there is no such
        // file to open and nothing to try.
        if (!w.OpenReports(Str(kCodePageUtf16, u"Z:\\dev\\full"), PathStr(csv)))
            GTEST_SKIP() << "no file here that refuses writes";
        w.WriteReportHead();
        w.WriteRow(Str(u"a row that the disk has no room for\r\n"));
        EXPECT_FALSE(w.AllWritesSucceeded());
        // the CSV file took its row, but the run's reports are incomplete
        EXPECT_FALSE(w.CloseReports());
        EXPECT_EQ(ReadBytes(csv), "\"a row that the disk has no room for\",\r\n");
    }
#else
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsActive());
        ASSERT_TRUE(w.OpenReports(PathStr(html), PathStr(csv)));
        w.WriteReportHead();
        for (int i = 0; i < 200; ++i) w.WriteRow(Str(u"a row that the disk has no room for\r\n"));
        EXPECT_FALSE(w.AllWritesSucceeded());
        EXPECT_FALSE(w.CloseReports());
    }
    EXPECT_LE(fs::file_size(html), 4096u);
#endif

    // a later run on a sound disk starts clean
    ASSERT_TRUE(w.OpenReports(PathStr(html), PathStr(csv)));
    EXPECT_TRUE(w.AllWritesSucceeded());
    w.WriteReportHead();
    w.WriteRow(Str(u"a\r\n"));
    EXPECT_TRUE(w.CloseReports());
}

TEST_F(ReportWriterTest, TextTheAnsiPageLacksIsReplacedOnlyInTheCsv) {
    ReportWriter w;
    ASSERT_TRUE(w.OpenReports(PathStr(html), PathStr(csv)));
    // wide on purpose: a narrow build's own strings could not hold these.
    // Korean, which none of the ANSI code pages the tests run in holds
    // (Windows-1252 and the Japanese and Chinese ones).
    w.WriteSectionHead(Str(kCodePageUtf16, u"\uc9d1\uacc4(\uadf8\ub8f9\uc774\ub984):"));
    w.WriteRow(Str(kCodePageUtf16, u"\ud55c\uad6d\uc5b4.cpp\r\n"));
    ASSERT_TRUE(w.CloseReports());
    const std::string h = ReadBytes(html), c = ReadBytes(csv);
    EXPECT_NE(h.find("\xEC\xA7\x91\xEA\xB3\x84(\xEA\xB7\xB8\xEB\xA3\xB9\xEC\x9D\xB4\xEB\xA6\x84):<br>"),
              std::string::npos);
    EXPECT_NE(h.find("<td>\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4.cpp</td>"), std::string::npos);
    // one substitute byte per character the page cannot hold, no UTF-8, no zero
    ASSERT_EQ(c.size(), 2u + 9 + 3 + 1 + 3 + 4 + 4);
    EXPECT_EQ(c.substr(0, 2), "\r\n");
    EXPECT_EQ(c.substr(4, 1), "(");
    EXPECT_EQ(c.substr(c.size() - 8), ".cpp\",\r\n");
    EXPECT_EQ(c.find('\0'), std::string::npos);
    for (char ch : c) EXPECT_LT(static_cast<unsigned char>(ch), 0x80u);
}

} // namespace
