// The console counter on a large tree, next to cat and wc -l reading the same
// files: files/s, MB/s, lines/s and peak memory, and the ratios to cat.
//
//   kq_bench run [--files N] [--kb SIZE] [--keep] [FOLDER]
//
// Without FOLDER a tree of N files (default 3000) of about SIZE KiB each
// (default 40) in several languages is generated under the build folder.
#include "bench/Bench.h"

#include "core/Str.h"
#include "settings/Util.h"

#ifdef _WIN32

#include <cstdio>

KQ_BENCH(run, "qvTarvikC throughput and memory next to cat and wc -l (native only)") {
    std::printf("run: the comparison with cat and wc -l runs on the native build only\n");
    return 0;
}

#else

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Measure {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs the command (argv) with standard output to outPath (or /dev/null),
// and returns its wall time and peak resident memory.
Measure Spawn(const std::vector<std::string>& args, const char* outPath = "/dev/null") {
    Measure m;
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const double t0 = bench::Now();
    pid_t pid = fork();
    if (pid == 0) {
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
    m.peakKiB = ru.ru_maxrss;
    m.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return m;
}

// A small deterministic generator: the same tree on every machine.
struct Rng {
    unsigned long long s = 0x9E3779B97F4A7C15ull;
    unsigned Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<unsigned>(s >> 11);
    }
};

struct Flavor {
    const char* ext;
    const char* line;
    const char* blockStart;
    const char* blockEnd;
};

const Flavor kFlavors[] = {
    {".c", "//", "/*", "*/"},   {".cpp", "//", "/*", "*/"}, {".h", "//", "/*", "*/"}, {".java", "//", "/*", "*/"},
    {".js", "//", "/*", "*/"},  {".py", "#", nullptr, nullptr}, {".sql", "--", "/*", "*/"},
    {".cs", "//", "/*", "*/"},  {".sh", "#", nullptr, nullptr},
};

const char* const kWords[] = {"value", "count", "index", "result", "buffer", "length", "offset", "table",
                              "record", "name", "total", "limit", "state", "next", "first", "items"};

std::string CodeLine(Rng& r, const Flavor& f) {
    std::string s(4 * (r.Next() % 4), ' ');
    const int words = 2 + r.Next() % 6;
    for (int i = 0; i < words; ++i) {
        s += kWords[r.Next() % 16];
        s += (i + 1 < words) ? (r.Next() % 3 ? " = " : "(") : ";";
    }
    if (r.Next() % 8 == 0) s += " \"a string with // inside\";";
    if (r.Next() % 6 == 0) {
        s += " ";
        s += f.line;
        s += " trailing note";
    }
    return s;
}

bool GenerateFile(const std::string& path, Rng& r, const Flavor& f, size_t bytes, long long& lines) {
    std::string text;
    text.reserve(bytes + 256);
    while (text.size() < bytes) {
        const unsigned k = r.Next() % 20;
        if (k < 13) {
            text += CodeLine(r, f);
        } else if (k < 15) {
            // blank
        } else if (k < 18 || !f.blockStart) {
            text += "    ";
            text += f.line;
            text += " a comment about the next lines";
        } else {
            text += f.blockStart;
            text += " a block comment\n   spanning two lines ";
            text += f.blockEnd;
            ++lines;
        }
        text += '\n';
        ++lines;
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && ok;
}

bool Generate(const std::string& root, int files, int kb, long long& lines) {
    Rng r;
    mkdir(root.c_str(), 0755);
    const int perFolder = 60;
    for (int i = 0; i < files; ++i) {
        std::string dir = root + "/d" + std::to_string(i / perFolder / 10) + "/s" + std::to_string(i / perFolder);
        mkdir((root + "/d" + std::to_string(i / perFolder / 10)).c_str(), 0755);
        mkdir(dir.c_str(), 0755);
        const Flavor& f = kFlavors[r.Next() % (sizeof kFlavors / sizeof kFlavors[0])];
        // Sizes spread from a tenth to twice the mean, a few much larger.
        size_t bytes = static_cast<size_t>(kb) * 1024 / 10 + r.Next() % (static_cast<size_t>(kb) * 1024 * 19 / 10);
        if (i % 500 == 7) bytes *= 20;
        if (!GenerateFile(dir + "/f" + std::to_string(i) + f.ext, r, f, bytes, lines)) return false;
    }
    return true;
}

void ListTree(const std::string& dir, std::vector<std::string>& files, long long& bytes, long long& largest) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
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
        if (S_ISDIR(st.st_mode)) {
            ListTree(p, files, bytes, largest);
        } else if (S_ISREG(st.st_mode)) {
            files.push_back(p);
            bytes += st.st_size;
            largest = std::max<long long>(largest, st.st_size);
        }
    }
}

std::string SelfFolder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string s(buf);
    return s.substr(0, s.rfind('/'));
}

// Writes the file list for xargs: cat and wc read exactly the counter's files.
std::string WriteList(const std::string& path, const std::vector<std::string>& files) {
    FILE* f = std::fopen(path.c_str(), "wb");
    for (const std::string& p : files) {
        std::fwrite(p.data(), 1, p.size(), f);
        std::fputc(0, f);
    }
    std::fclose(f);
    return path;
}

Measure Best(const std::vector<std::string>& args, int rounds, const char* out = "/dev/null") {
    Measure best;
    for (int i = 0; i < rounds; ++i) {
        Measure m = Spawn(args, out);
        if (i == 0 || m.seconds < best.seconds) {
            const long peak = std::max(best.peakKiB, m.peakKiB);
            best = m;
            best.peakKiB = peak;
        }
    }
    return best;
}

// The sum of wc -l's per-file lines (xargs may split the list into batches,
// each with its own "total" line).
long long LinesOf(const std::string& wcOutput) {
    FILE* f = std::fopen(wcOutput.c_str(), "rb");
    if (!f) return 0;
    long long sum = 0;
    char line[PATH_MAX + 64];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strstr(line, " total\n") == nullptr) sum += std::atoll(line);
    }
    std::fclose(f);
    return sum;
}

// The counter's own way of reading each file (as wide text, by byte-order
// mark or the ANSI code page), in this process: what counting adds is the
// rest of the counter's time.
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

void Row(const char* name, const Measure& m, size_t files, long long bytes, long long lines, const Measure& cat) {
    const double mb = bytes / 1e6;
    std::printf("%-16s %8.3f s %10.0f files/s %8.1f MB/s %12.0f lines/s %8.1f MiB peak   x%.2f of cat's speed\n",
                name, m.seconds, files / m.seconds, mb / m.seconds, lines / m.seconds, m.peakKiB / 1024.0,
                cat.seconds / m.seconds);
}

} // namespace

KQ_BENCH(run, "qvTarvikC throughput and memory on a large tree, next to cat and wc -l: run [--files N] [--kb K] [FOLDER]") {
    int files = 3000, kb = 40, rounds = 3;
    bool keep = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--files" && i + 1 < argc) files = std::atoi(argv[++i]);
        else if (a == "--kb" && i + 1 < argc) kb = std::atoi(argv[++i]);
        else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--keep") keep = true;
        else folder = a;
    }
    const std::string here = SelfFolder();
    const std::string counter = here + "/qvTarvikC";
    if (access(counter.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "run: %s not found; build it first\n", counter.c_str());
        return 1;
    }
    bool generated = false;
    long long generatedLines = 0;  // unused: wc -l tells
    if (folder.empty()) {
        folder = here + "/bench-tree";
        struct stat st;
        if (stat(folder.c_str(), &st) != 0) {
            std::printf("generating %d files of about %d KiB in %s ...\n", files, kb, folder.c_str());
            if (!Generate(folder, files, kb, generatedLines)) {
                std::fprintf(stderr, "run: cannot write the tree\n");
                return 1;
            }
            generated = true;
        }
    }
    std::vector<std::string> list;
    long long bytes = 0, largest = 0;
    ListTree(folder, list, bytes, largest);
    if (list.empty()) {
        std::fprintf(stderr, "run: no files in %s\n", folder.c_str());
        return 1;
    }
    const std::string scratch = here + "/bench-run-";
    const std::string fileList = WriteList(scratch + "files", list);
    const std::string xargs = "xargs -0 -a " + fileList + " ";
    std::vector<std::string> cat = {"/bin/sh", "-c", xargs + "cat"};
    std::vector<std::string> wc = {"/bin/sh", "-c", xargs + "wc -l"};
    std::vector<std::string> kq = {counter, "--quiet", "--html", scratch + "report.html", "--csv",
                                   scratch + "report.csv", folder};

    // Warm the page cache so that every tool reads from memory.
    Spawn(cat);
    Measure mCat = Best(cat, rounds);
    Measure mWc = Best(wc, rounds, (scratch + "wc").c_str());
    Measure mKq = Best(kq, rounds, (scratch + "out").c_str());
    Measure mRead = ReadAll(list, rounds);
    const long long lines = LinesOf(scratch + "wc");
    if (mKq.status != 0) std::fprintf(stderr, "run: qvTarvikC ended with %d\n", mKq.status);

    std::printf("tree: %s\n%zu files, %.1f MB, %lld lines, largest file %.1f MiB; best of %d runs, warm cache\n",
                folder.c_str(), list.size(), bytes / 1e6, lines, largest / 1048576.0, rounds);
    Row("cat", mCat, list.size(), bytes, lines, mCat);
    Row("wc -l", mWc, list.size(), bytes, lines, mCat);
    Row("qvTarvikC", mKq, list.size(), bytes, lines, mCat);
    Row("  its reading", mRead, list.size(), bytes, lines, mCat);
    std::printf("qvTarvikC peak memory: %.1f x the largest file; reading is %.0f%% of its time\n",
                mKq.peakKiB * 1024.0 / std::max(1LL, largest), 100.0 * mRead.seconds / mKq.seconds);
    if (generated && !keep) {
        std::string rm = "rm -rf '" + folder + "'";
        if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "run: could not remove %s\n", folder.c_str());
    }
    std::remove((scratch + "files").c_str());
    std::remove((scratch + "wc").c_str());
    std::remove((scratch + "out").c_str());
    (void)generatedLines;
    return 0;
}

#endif
