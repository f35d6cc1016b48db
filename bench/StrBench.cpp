#include "bench/Bench.h"

#include "core/Str.h"

#include <cstdio>
#include <cstdlib>

// Str throughput on the two jobs that dominate a counting run: building a
// large text from small pieces (report rows, the rule-set writer) and
// normalising line breaks of a whole file with ReplaceAll.
//   kq_bench str [MB]     text size in MB of UTF-16 (default 16)
namespace {

const kq::wchar* const kPieces[] = {
    u"    int count = 0;", u"\r\n", u"// a comment line", u"\r\n", u"for (int i = 0; i < n; i++) {",
    u"\r\n", u"", u"\r\n", u"        total += lines[i];", u"\r\n", u"}", u"\r\n",
};
const int kPieceCount = sizeof kPieces / sizeof kPieces[0];

// Appends pieces until the text holds `units` code units.
kq::Str Build(int codePage, int units) {
    kq::Str s(codePage, 0);
    s.Assign(u"");
    for (int i = 0; s.GetLength() < units; i++) s.Append(kPieces[i % kPieceCount]);
    return s;
}

double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

} // namespace

KQ_BENCH(str, "Str append and ReplaceAll throughput [MB of UTF-16 text, default 16]") {
    int mb = argc >= 2 ? std::atoi(argv[1]) : 16;
    if (mb <= 0) mb = 16;
    const int units = mb * 1024 * 512; // UTF-16: two bytes a unit
    const int rounds = 10;

    // Append: many small pieces (average 11 units) into one growing string
    double best = 1e30;
    int length = 0;
    long appends = 0;
    for (int r = 0; r < rounds; r++) {
        double t0 = bench::Now();
        kq::Str s = Build(kq::kCodePageUtf16, units);
        double t = bench::Now() - t0;
        if (t < best) best = t;
        length = s.GetLength();
    }
    for (int i = 0, n = 0; n < length; i++, appends++) {
        const kq::wchar* p = kPieces[i % kPieceCount];
        while (*p++) n++;
    }
    std::printf("append     %8.1f MB/s  (%d MB UTF-16 from %ld pieces, best of %d: %.3f s)\n",
                Mb(length * 2.0) / best, mb, appends, rounds, best);

    // ReplaceAll "\r\n" -> "\n", wide and UTF-8 narrow
    for (int cp : {kq::kCodePageUtf16, kq::kCodePageUtf8}) {
        kq::Str source = Build(kq::kCodePageUtf16, units);
        if (cp != kq::kCodePageUtf16) source.ConvertTo(cp);
        double bestR = 1e30;
        int replaced = 0, before = source.GetLength(), after = 0;
        for (int r = 0; r < rounds; r++) {
            kq::Str s(source);
            double t0 = bench::Now();
            replaced = s.ReplaceAll(u"\r\n", u"\n");
            double t = bench::Now() - t0;
            if (t < bestR) bestR = t;
            after = s.GetLength();
        }
        double bytes = before * (cp == kq::kCodePageUtf16 ? 2.0 : 1.0);
        std::printf("replaceall %8.1f MB/s  (%s, %.1f MB, %d line breaks, %d -> %d units, best of %d: %.3f s)\n",
                    Mb(bytes) / bestR, cp == kq::kCodePageUtf16 ? "UTF-16" : "UTF-8", Mb(bytes), replaced, before,
                    after, rounds, bestR);
    }

    // growing replacement: "\n" -> "\r\n" takes the one-allocation path
    {
        kq::Str source = Build(kq::kCodePageUtf16, units);
        source.ReplaceAll(u"\r\n", u"\n");
        double bestG = 1e30;
        for (int r = 0; r < rounds; r++) {
            kq::Str s(source);
            double t0 = bench::Now();
            s.ReplaceAll(u"\n", u"\r\n");
            double t = bench::Now() - t0;
            if (t < bestG) bestG = t;
        }
        std::printf("replaceall %8.1f MB/s  (UTF-16, growing \"\\n\" -> \"\\r\\n\", best of %d: %.3f s)\n",
                    Mb(source.GetLength() * 2.0) / bestG, rounds, bestG);
    }
    std::printf("peak memory %ld KiB\n", bench::PeakMemoryKiB());
    return 0;
}
