/*
 * Times template expansion together with report output in three passes that share one set of
 * made-up counts, so they differ only in template body, file path and stamp lookup. Each pass
 * prepares its own template and writer, opens both reports, then writes the head and the rows and
 * closes the reports under the clock. A temporary folder holds the reports and the one real file,
 * and is removed once the passes are done.
 */
#include "bench/Bench.h"

#include "core/Str.h"
#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"
#include "platform/File.h"
#include "report/ReportWriter.h"
#include "report/RowTemplate.h"
#include "report/TemplateDef.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// The report side of a run: expanding the default main template for every
// file and writing the row to both reports, without [FILE_SIZE] and [FILE_DATA],
// with them from a fake lookup, and with them from the file system.
//   kq_bench report [ROWS]     rows per pass (default 200000)
namespace {

const kq::wchar kBodyWithStamp[] =
    u"[LANG_NAME]\r\n[PATH_FILE_NAME]\r\n[ALL_LINE]\r\n[CODE_LINE]\r\n[BLANK_LINE]\r\n"
    u"[COMT_LINE]\r\n[COMT_PA]\r\n[CODE_PA]\r\n[FILE_SIZE]\r\n[FILE_DATA]\r\n";
// The same eight fields in the same order as kBodyWithStamp, so the gap between the first two
// passes is the cost of the two extra fields.
const kq::wchar kBodyPlain[] =
    u"[LANG_NAME]\r\n[PATH_FILE_NAME]\r\n[ALL_LINE]\r\n[CODE_LINE]\r\n[BLANK_LINE]\r\n"
    u"[COMT_LINE]\r\n[COMT_PA]\r\n[CODE_PA]\r\n";

// Ignores the path and succeeds with fixed values, which keeps the file system out of the timing.
bool FixedStamp(const kq::Str&, kq::FileStamp& out) {
    out = kq::FileStamp{123456, 2026, 12, 18, 11, 30};
    return true;
}

} // namespace

KQ_BENCH(report, "row expansion and HTML/CSV writing throughput [rows, default 200000]") {
    int rows = argc >= 2 ? std::atoi(argv[1]) : 200000;
    // atoi yields 0 for text that is not a number, so "abc", "0" and "-5" all end up as the
    // default.
    if (rows <= 0) rows = 200000;
    const std::u16string dir = kq::platform::MakeTempFolder(u"kq_report_bench");
    if (dir.empty()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    kq::LanguageDef lang;
    lang.mName = kq::Str(u"C/C++");
    lang.mGroup = lang.mName;
    kq::FileTypeDef type;
    type.mExt = kq::Str(u".cpp");
    type.mLang = &lang;
    kq::LineCounts counts;
    counts.mFiles = 1;
    counts.mAll = 120;
    counts.mCode = 90;
    counts.mBlank = 20;
    counts.mComment = 10;
    const kq::Str path(u"c:\\projects\\qvTarvik\\engine\\sources\\FileCounter.cpp");

    struct Pass {
        const char* name;
        const kq::wchar* body;
        bool realLookup;
    } passes[] = {
        {"plain body          ", kBodyPlain, false},
        {"size+date, fake fs  ", kBodyWithStamp, false},
        {"size+date, real file", kBodyWithStamp, true},
    };
    const kq::Str realFile((dir + u"FileCounter.cpp").c_str());
    {
        kq::platform::File f;
        if (f.Open(realFile.GetWide(), kq::platform::kFileWrite | kq::platform::kFileCreate)) {
            f.Write("int x;\n", 7);
            f.Close();
        }
    }
    for (const Pass& p : passes) {
        kq::RowTemplate tmpl;
        tmpl.PrepareRowTemplate(kq::TemplateDef(kq::Str(u"main"), kq::Str(u"t\r\n"), kq::Str(p.body)));
        if (!p.realLookup) tmpl.SetFileStampLookup(&FixedStamp);
        kq::ReportWriter w;
        const kq::Str html((dir + u"bench.html").c_str()), csv((dir + u"bench.csv").c_str());
        if (!w.OpenReports(html, csv)) {
            std::fprintf(stderr, "cannot create the reports in the temporary folder\n");
            return 1;
        }
        // Preparing the template and creating the reports stay outside the measured time. Closing
        // is inside it, so output held back until then is counted too.
        const double t0 = bench::Now();
        w.WriteReportHead();
        const kq::Str& file = p.realLookup ? realFile : path;
        for (int i = 0; i < rows; i++) w.WriteRow(tmpl.ExpandFileRow(file, counts, type));
        const bool ok = w.CloseReports();
        const double t = bench::Now() - t0;
        std::printf("%s %9.0f rows/s  %7.1f MB/s written  (%d rows, %.3f s%s)\n", p.name, rows / t,
                    w.BytesWritten() / (1024.0 * 1024.0) / t, rows, t, ok ? "" : ", WRITE FAILED");
    }
    std::printf("peak memory %ld KiB\n", bench::PeakMemoryKiB());
    kq::platform::RemoveTree(dir.c_str());
    return 0;
}
