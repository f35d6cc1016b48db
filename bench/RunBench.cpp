// The console counter on a whole tree, next to the plain readers of the same
// files: natively cat (and wc -l), under Wine a plain Win32 program that
// opens and reads them (kq_plainread.exe); then qvTarvikC natively and
// qvTarvikC.exe / qvTarvikCA.exe under the same Wine. Wall time, CPU time,
// files/s, MB/s and peak memory, and each program's time against its
// yardstick.
//
//   kq_bench run [--workload sources|uniform] [--files N] [--kb K]
//                [--rounds R] [--win DIR] [--keep] [--no-window] [FOLDER]
//
// Without FOLDER a tree is generated into a temporary folder and deleted
// afterwards (--keep leaves it). "sources" (the default) is shaped like a
// real project: 14,691 files in 2,776 folders, half of them not claimed,
// the claimed ones small (median 3.9 KB, mean 11.2 KB), most with CR LF;
// "uniform" is N files (3,000) of about K KiB (40) each, all claimed.
// The Windows programs are taken from DIR (default: the "win" build folder
// beside this program's) and run in its Wine prefix; the window programs'
// runs are timed through their windows on a display of their own
// (bench/window-run; --no-window leaves them out).
#include "bench/Bench.h"

#ifdef _WIN32

#include <cstdio>

KQ_BENCH(run, "qvTarvikC next to cat and a plain Win32 reader (driven from the native build)") {
    std::printf("run: the comparison runs from the native build: build/native-rel/kq_bench run\n");
    return 0;
}

#else

#include "bench/BenchTree.h"
#include "core/Str.h"
#include "engine/FileTypeDef.h"
#include "engine/RuleSet.h"
#include "settings/Config.h"
#include "settings/Util.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <sched.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Measure {
    double seconds = 0;  // wall
    double user = 0, sys = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs the command (argv) with standard output to outPath (or /dev/null) and
// the extra environment, and returns its wall time, CPU time and peak
// resident memory (under Wine: of the Windows process; the wine server is
// not a child and is not counted).
Measure Spawn(const std::vector<std::string>& args, const char* outPath = "/dev/null",
              const std::vector<std::string>& env = {}) {
    Measure m;
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const double t0 = bench::Now();
    pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_WRONLY);
        dup2(out, 1);
        dup2(null, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int st = 0;
    struct rusage ru;
    std::memset(&ru, 0, sizeof ru);
    wait4(pid, &st, 0, &ru);
    m.seconds = bench::Now() - t0;
    m.user = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6;
    m.sys = ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
    m.peakKiB = ru.ru_maxrss;
    m.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return m;
}

// The median of the rounds (by wall time, CPU times of that round), the
// highest peak of them all; a failing round's status is kept.
Measure Median(const std::vector<std::string>& args, int rounds, const char* out = "/dev/null",
               const std::vector<std::string>& env = {}) {
    std::vector<Measure> all;
    long peak = 0;
    int status = 0;
    for (int i = 0; i < rounds; ++i) {
        all.push_back(Spawn(args, out, env));
        peak = std::max(peak, all.back().peakKiB);
        if (all.back().status != 0) status = all.back().status;
    }
    std::sort(all.begin(), all.end(), [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    Measure m = all[all.size() / 2];
    m.peakKiB = peak;
    m.status = status;
    return m;
}

void ListTree(const std::string& dir, std::vector<std::string>& files, long long& folders) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    ++folders;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        std::string p = dir + "/" + n;
        struct stat st;
        if (lstat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) ListTree(p, files, folders);
        else if (S_ISREG(st.st_mode)) files.push_back(p);
    }
}

long long SizeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// The files of a given folder that the default rules claim.
void FactsOf(const std::string& folder, bench::TreeFacts& facts) {
    kq::GetConfig().LoadLangFile(kq::LangRequest{kq::Str(u"en-US"), u"LANGFILE", false, false});
    kq::RuleSet rules;
    rules.LoadRuleSet(kq::GetLangDoc());
    std::vector<std::string> all;
    ListTree(folder, all, facts.folders);
    std::vector<long long> sizes;
    for (const std::string& f : all) {
        const long long size = SizeOf(f);
        facts.bytes += size;
        ++facts.files;
        const kq::Str path = kq::Str::FromUtf8(f);
        for (int i = 0; i < rules.mFileTypes.GetCount(); ++i) {
            const kq::FileTypeDef* type = rules.mFileTypes.GetAt(i);
            if (type == nullptr || !type->mChecked || !type->Claims(path)) continue;
            facts.claimed.push_back(f);
            sizes.push_back(size);
            break;
        }
    }
    bench::SummariseClaimed(sizes, facts);
}

std::string SelfFolder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string s(buf);
    return s.substr(0, s.rfind('/'));
}

// Wine sees the Linux root as drive Z:.
std::string WinPath(const std::string& path) {
    std::string w = "Z:" + path;
    std::replace(w.begin(), w.end(), '/', '\\');
    return w;
}

bool WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

std::string ReadText(const std::string& path) {
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

// The number after "Files counted: " in the counter's output, -1 when none.
long long CountedIn(const std::string& output) {
    const size_t at = output.find("Files counted: ");
    return at == std::string::npos ? -1 : std::atoll(output.c_str() + at + 15);
}

// The sum of wc -l's per-file lines (xargs may split the list into batches,
// each with its own "total" line).
long long LinesOf(const std::string& wcOutput) {
    long long sum = 0;
    size_t at = 0;
    while (at < wcOutput.size()) {
        size_t end = wcOutput.find('\n', at);
        if (end == std::string::npos) end = wcOutput.size();
        const std::string line = wcOutput.substr(at, end - at);
        if (line.size() < 6 || line.compare(line.size() - 6, 6, " total") != 0) sum += std::atoll(line.c_str());
        at = end + 1;
    }
    return sum;
}

struct Row {
    std::string name;
    Measure m;
    const Measure* yardstick;  // what its time is set against; null for none
    bool isYardstick = false;
};

void PrintRows(const std::vector<Row>& rows, const bench::TreeFacts& facts, long long lines) {
    const double mb = facts.claimedBytes / 1e6;
    const size_t files = facts.claimed.size();
    std::printf("%-32s %8s %8s %8s %10s %8s %12s %9s %8s\n", "program", "wall s", "user s", "sys s", "files/s",
                "MB/s", "lines/s", "peak MiB", "x time");
    for (const Row& r : rows) {
        const Measure& m = r.m;
        char ratio[32] = "       -";
        if (r.isYardstick) std::snprintf(ratio, sizeof ratio, "%8s", "(1.00)");
        else if (r.yardstick) std::snprintf(ratio, sizeof ratio, "%8.2f", m.seconds / r.yardstick->seconds);
        // what a row cannot tell (the window program's CPU time and memory) is "-"
        char user[16] = "       -", sys[16] = "       -", peak[16] = "        -";
        if (m.user >= 0) std::snprintf(user, sizeof user, "%8.3f", m.user);
        if (m.sys >= 0) std::snprintf(sys, sizeof sys, "%8.3f", m.sys);
        if (m.peakKiB >= 0) std::snprintf(peak, sizeof peak, "%9.1f", m.peakKiB / 1024.0);
        std::printf("%-32s %8.3f %s %s %10.0f %8.1f %12.0f %s %s%s\n", r.name.c_str(), m.seconds, user, sys,
                    files / m.seconds, mb / m.seconds, lines / m.seconds, peak, ratio,
                    m.status == 0 ? "" : "  (FAILED)");
    }
}

// The counter's time on the same files through its own reading, in this
// process: what counting adds is the rest of its time.
Measure ReadAll(const std::vector<std::string>& files, int rounds) {
    Measure best;
    for (int r = 0; r < rounds; ++r) {
        const double t0 = bench::Now();
        for (const std::string& f : files) {
            const kq::Str path = kq::Str::FromUtf8(f);
            kq::Str text(kq::kCodePageUtf16, 0);
            kq::Util::ReadTextFile(text, path);
        }
        const double t = bench::Now() - t0;
        if (r == 0 || t < best.seconds) best.seconds = t;
    }
    best.peakKiB = bench::PeakMemoryKiB();
    best.status = 0;
    return best;
}

// The window program's run through its window (bench/window-run): the
// median of the rounds' times from Yes to the end message.
Measure WindowRun(const std::string& script, const std::string& program, const std::string& folder, int rounds,
                  const std::string& scratch) {
    Measure m;
    m.user = m.sys = -1;
    m.peakKiB = -1;
    const std::string log = scratch + "/window-" + program + ".txt";
    const Measure whole = Spawn({script, "--program", program, "--rounds", std::to_string(rounds), folder}, log.c_str());
    std::vector<double> times;
    FILE* f = std::fopen(log.c_str(), "r");
    char line[1024];
    while (f && std::fgets(line, sizeof line, f)) {
        double t = 0;
        if (std::sscanf(line, "elapsed: %lf", &t) == 1) times.push_back(t);
    }
    if (f) std::fclose(f);
    m.status = whole.status != 0 || times.size() != size_t(rounds) ? 1 : 0;
    if (times.empty()) return m;
    std::sort(times.begin(), times.end());
    m.seconds = times[times.size() / 2];
    return m;
}

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0 || access(path.c_str(), R_OK) == 0; }

} // namespace

KQ_BENCH(run, "qvTarvikC next to cat, and qvTarvikC.exe next to a plain Win32 reader under Wine: "
              "run [--workload sources|uniform] [--files N] [--kb K] [--rounds R] [--win DIR] [--keep] [--no-window] "
              "[FOLDER]") {
    std::string workload = "sources";
    int files = -1, kb = 40, rounds = 5;
    bool keep = false;
    bool window = true;  // time the window programs' runs too
    std::string folder;
    const std::string here = SelfFolder();
    std::string winDir = here + "/../win";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--workload" && i + 1 < argc) workload = argv[++i];
        else if (a == "--files" && i + 1 < argc) files = std::atoi(argv[++i]);
        else if (a == "--kb" && i + 1 < argc) kb = std::atoi(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--win" && i + 1 < argc) winDir = argv[++i];
        else if (a == "--keep") keep = true;
        else if (a == "--no-window") window = false;
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "run: unknown option %s\n", a.c_str());
            return 2;
        } else folder = a;
    }
    if (workload != "sources" && workload != "uniform") {
        std::fprintf(stderr, "run: the workload is \"sources\" or \"uniform\", not \"%s\"\n", workload.c_str());
        return 2;
    }
    const std::string counter = here + "/qvTarvikC";
    if (access(counter.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "run: %s not found; build it first\n", counter.c_str());
        return 1;
    }
    char real[PATH_MAX];
    if (realpath(winDir.c_str(), real)) winDir = real;

    // Scratch (and the generated tree) in a fresh temporary folder.
    const char* tmp = std::getenv("TMPDIR");
    std::string scratch = std::string(tmp && *tmp ? tmp : "/tmp") + "/kq-bench-run-XXXXXX";
    if (!mkdtemp(&scratch[0])) {
        std::fprintf(stderr, "run: cannot make a temporary folder: %s\n", std::strerror(errno));
        return 1;
    }
    bench::TreeFacts facts;
    const bool generate = folder.empty();
    if (generate) {
        folder = scratch + "/tree";
        std::printf("generating the %s tree in %s ...\n", workload.c_str(), folder.c_str());
        std::fflush(stdout);
        const bool ok = workload == "sources" ? bench::GenerateSourceTree(folder, files < 0 ? 14691 : files, facts)
                                              : bench::GenerateUniformTree(folder, files < 0 ? 3000 : files, kb, facts);
        if (!ok) {
            std::fprintf(stderr, "run: cannot write the tree\n");
            std::system(("rm -rf '" + scratch + "'").c_str());
            return 1;
        }
    } else {
        char abs[PATH_MAX];
        if (realpath(folder.c_str(), abs)) folder = abs;
        FactsOf(folder, facts);
    }
    if (facts.claimed.empty()) {
        std::fprintf(stderr, "run: no claimed files in %s\n", folder.c_str());
        std::system(("rm -rf '" + scratch + "'").c_str());
        return 1;
    }

    // The claimed files, for cat (NUL-separated) and for the Win32 reader.
    std::string nulList, winList;
    for (const std::string& p : facts.claimed) {
        nulList += p;
        nulList += '\0';
        winList += WinPath(p);
        winList += "\r\n";
    }
    WriteText(scratch + "/files", nulList);
    WriteText(scratch + "/files-win.txt", winList);
    WriteText(scratch + "/empty.txt", "");
    const std::string xargs = "xargs -0 -a '" + scratch + "/files' ";
    const std::vector<std::string> cat = {"/bin/sh", "-c", xargs + "cat"};
    const std::vector<std::string> wc = {"/bin/sh", "-c", xargs + "wc -l"};
    auto kqArgs = [&](const std::string& exe, bool win, const std::vector<std::string>& extra) {
        std::vector<std::string> a;
        if (win) a.push_back("wine");
        a.push_back(exe);
        a.insert(a.end(), extra.begin(), extra.end());
        const auto p = [&](const std::string& s) { return win ? WinPath(s) : s; };
        for (const char* s : {"--quiet", "--html"}) a.push_back(s);
        a.push_back(p(scratch + "/report.html"));
        a.push_back("--csv");
        a.push_back(p(scratch + "/report.csv"));
        a.push_back(p(folder));
        return a;
    };
    const std::string help = (Spawn({counter, "--help"}, (scratch + "/help").c_str()), ReadText(scratch + "/help"));
    const bool jobs = help.find("--jobs") != std::string::npos;
    // the processors this run may use ("taskset -c 0,1 kq_bench run" plays a
    // 2-core machine)
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    cpu_set_t affinity;
    CPU_ZERO(&affinity);
    if (sched_getaffinity(0, sizeof affinity, &affinity) == 0 && CPU_COUNT(&affinity) > 0) cores = CPU_COUNT(&affinity);

    std::vector<Row> rows;
    rows.reserve(16);  // the rows point at their yardsticks' measures
    // Warm the page cache so that every program reads from memory.
    Spawn(cat);
    rows.push_back({"cat", Median(cat, rounds), nullptr, true});
    const Measure* catM = &rows.back().m;
    rows.push_back({"wc -l", Median(wc, rounds, (scratch + "/wc").c_str()), catM});
    const long long lines = LinesOf(ReadText(scratch + "/wc"));
    const std::string out = scratch + "/out";
    std::vector<std::string> problems;
    auto checkCounted = [&](const std::string& name) {
        const long long n = CountedIn(ReadText(out));
        if (n != static_cast<long long>(facts.claimed.size()))
            problems.push_back(name + " counted " + std::to_string(n) + " files, not " +
                               std::to_string(facts.claimed.size()));
    };
    if (jobs) {
        rows.push_back({"qvTarvikC --jobs 1", Median(kqArgs(counter, false, {"--jobs", "1"}), rounds, out.c_str()), catM});
        checkCounted("qvTarvikC --jobs 1");
        rows.push_back({"qvTarvikC --jobs " + std::to_string(cores),
                        Median(kqArgs(counter, false, {"--jobs", std::to_string(cores)}), rounds, out.c_str()), catM});
        checkCounted("qvTarvikC --jobs N");
    } else {
        rows.push_back({"qvTarvikC", Median(kqArgs(counter, false, {}), rounds, out.c_str()), catM});
        checkCounted("qvTarvikC");
    }
    rows.push_back({"  its reading, in process", ReadAll(facts.claimed, rounds), catM});

    // Under Wine, in the Windows build's own prefix.
    const std::string reader = winDir + "/kq_plainread.exe";
    const std::string wineRun = here + "/../../tools/wine-run";
    bool wine = Executable(reader) && Executable(winDir + "/qvTarvikC.exe");
    if (wine) {
        // The build's own script creates the prefix when it is missing.
        struct stat st;
        if (stat((winDir + "/wineprefix/.kq-ready").c_str(), &st) != 0)
            wine = Spawn({wineRun, reader, WinPath(scratch + "/empty.txt")}).status == 0;
        if (!wine) problems.push_back("the Win32 reader does not start under Wine (" + wineRun + ")");
    } else {
        problems.push_back("no kq_plainread.exe / qvTarvikC.exe in " + winDir + ": build the Windows programs");
    }
    if (wine) {
        const std::vector<std::string> env = {"WINEPREFIX=" + winDir + "/wineprefix", "WINEARCH=win32",
                                              "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};
        const std::vector<std::string> start = {"wine", reader, WinPath(scratch + "/empty.txt")};
        const std::vector<std::string> read = {"wine", reader, WinPath(scratch + "/files-win.txt")};
        Spawn(read, "/dev/null", env);
        rows.push_back({"wine: start only", Median(start, rounds, "/dev/null", env), nullptr});
        rows.push_back({"Win32 reader (Wine)", Median(read, rounds, "/dev/null", env), nullptr, true});
        const Measure* readerM = &rows.back().m;
        for (const char* exe : {"qvTarvikC.exe", "qvTarvikCA.exe"}) {
            const std::string path = winDir + "/" + exe;
            if (!Executable(path)) continue;
            // With worker threads: one job (the window program's way) and one per processor.
            std::vector<std::vector<std::string>> variants = {{}};
            if (jobs) variants = {{"--jobs", "1"}, {"--jobs", std::to_string(cores)}};
            for (const std::vector<std::string>& v : variants) {
                const std::string name = std::string(exe) + (v.empty() ? "" : " " + v[0] + " " + v[1]) + " (Wine)";
                rows.push_back({name, Median(kqArgs(path, true, v), rounds, out.c_str(), env), readerM});
                checkCounted(name);
            }
        }
        // The window programs count on one thread, driven through the window
        // on a display of their own.
        const std::string script = here + "/../../bench/window-run";
        if (window && Executable(script)) {
            for (const char* exe : {"qvTarvik.exe", "qvTarvikA.exe"}) {
                if (!Executable(winDir + "/" + exe)) continue;
                rows.push_back({std::string(exe) + " window run (Wine)", WindowRun(script, exe, folder, rounds, scratch),
                                readerM});
                if (rows.back().m.status != 0)
                    problems.push_back(std::string(exe) + ": the run through the window failed (" + scratch +
                                       "/window-" + exe + ".txt)");
            }
        }
    }

    std::printf("tree: %s\n", folder.c_str());
    const std::string crlf = generate ? "; " + std::to_string(facts.crlfFiles) + " with CR LF" : "";
    std::printf("%lld files (%.1f MB) in %lld folders; %zu claimed (%.1f MB, %lld lines%s): "
                "median %.1f KB, mean %.1f KB, 90%% under %.1f KB, largest %.2f MB\n",
                facts.files, facts.bytes / 1e6, facts.folders, facts.claimed.size(), facts.claimedBytes / 1e6, lines,
                crlf.c_str(), facts.medianClaimed / 1e3, facts.meanClaimed / 1e3, facts.p90Claimed / 1e3,
                facts.largestClaimed / 1e6);
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("%ld processors, load %.2f %.2f %.2f; median of %d runs, warm cache; "
                "native rows against cat, Wine rows against the Win32 reader\n",
                cores, load[0], load[1], load[2], rounds);
    PrintRows(rows, facts, lines);
    for (const std::string& p : problems) std::printf("note: %s\n", p.c_str());

    if (keep) {
        std::printf("kept: %s\n", scratch.c_str());
    } else if (std::system(("rm -rf '" + scratch + "'").c_str()) != 0) {
        std::fprintf(stderr, "run: could not remove %s\n", scratch.c_str());
    }
    return problems.empty() ? 0 : 1;
}

#endif
