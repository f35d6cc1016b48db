// Counting throughput: the line classifier alone over a generated text, and
// per-file counting over a tree of files next to plainly reading the same
// bytes.

#include "bench/Bench.h"

#include "core/List.h"
#include "core/Str.h"
#include "engine/CountLines.h"
#include "engine/FileCounter.h"
#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "settings/Util.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using kq::FileTypeDef;
using kq::LanguageDef;
using kq::LineCounts;
using kq::Str;
using kq::wchar;

// A small deterministic generator, so every run measures the same text.
struct Rng {
    // Must not start at zero, since this generator would then return nothing but zeros.
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed) {}
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Gives 0 to n - 1; n must be positive.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// Lines of a C++-like source, with the mix a real file has: code, comments
// after code, comment blocks, strings holding markers, blank lines.
const char* const kCppLines[] = {
    "#include <vector>",
    "namespace app {",
    "int Compute(const std::vector<int>& values, int limit) {",
    "    int total = 0; // running sum",
    "    for (size_t i = 0; i < values.size(); ++i) {",
    "        if (values[i] > limit) continue;",
    "        total += values[i] * 2 + (i % 3);",
    "    }",
    "    return total;",
    "}",
    "",
    "// Formats the result for the log; keeps the old prefix.",
    "static const char* kPrefix = \"result: // not a comment\";",
    "/* A block comment that explains",
    "   why the value is doubled before it is stored.",
    "*/",
    "    std::string name = \"a \\\"quoted\\\" name\"; /* inline */ int x = 1;",
    "\t\tcallback(\"/* still a string */\", 'c', 42);",
    "",
    "    ",
    "class Widget : public Base {",
    "public:",
    "    explicit Widget(int id) : mId(id) {}",
    "    int Id() const { return mId; }",
    "private:",
    "    int mId;",
    "};",
    "} // namespace app",
};

// The last line holds a # inside a string, which must not be taken for a comment.
const char* const kPyLines[] = {
    "import os", "def walk(root):", "    # yields every file", "    for d, _, files in os.walk(root):",
    "        for f in files:", "            yield os.path.join(d, f)", "", "print(\"# not a comment\")",
};

// These lines switch between HTML, script and style, each with its own comment marks. One script
// string holds a closing tag.
const char* const kHtmlLines[] = {
    "<html>", "<!-- page header -->", "<body>", "<p class=\"x\">Some text</p>", "<script>",
    "// script comment", "var s = '</p>';", "function f(a) { return a + 1; }", "</script>",
    "<style>", "/* css */", "p { color: red; }", "</style>", "", "</body>", "</html>",
};

// Holds the start and end marks of all three slots of the .asp row in kTypes.
const char* const kAspLines[] = {
    "<%@ Language=VBScript %>", "<html>", "<% ' server comment", "Dim x", "x = \"<b>\"", "%>",
    "<p><%= x %></p>", "<script>", "var n = 1; // count", "</script>", "<style>", "td { padding: 2px; }",
    "</style>", "<!-- footer -->", "",
};

// The second line has both a doubled quote and a -- inside a single-quoted string; a counter that
// loses track of the string would see a comment there.
const char* const kSqlLines[] = {
    "-- report query", "SELECT name, 'it''s -- here' AS note", "FROM users /* active */",
    "WHERE id > 10;", "",
};

// N is deduced from the array, so a line added to a table is drawn without a change to the
// callers.
template <size_t N>
void AppendLines(std::string& out, const char* const (&lines)[N], Rng& rng, size_t bytes,
                 const char* eol) {
    // Lines are drawn independently of each other, not in table order. A block comment opened by
    // one line thus stays open until a line with its end mark happens to be drawn. The size test
    // counts what out held before, and the last line may run past bytes.
    while (out.size() < bytes) {
        out += lines[rng.Below(static_cast<int>(N))];
        out += eol;
    }
}

// markers holds up to four pairs, start at 2k and end at 2k + 1. A start with a null end is a line
// comment; entries left out of the initialiser are null.
struct LangRow {
    const char16_t* name;
    const char16_t* markers[8];
    bool dq, sq, vb;
};

// The names are keys: the lang fields of kTypes and the classify benchmark look languages up by
// them, so a renamed row must be renamed there as well.
const LangRow kLangs[] = {
    {u"C/C++", {u"//", nullptr, u"/*", u"*/"}, true, false, false},
    {u"Python", {u"#", nullptr}, true, false, false},
    {u"HTML", {u"<!--", u"-->"}, false, false, false},
    {u"JavaScript", {u"//", nullptr, u"/*", u"*/"}, true, true, false},
    {u"HTML Style", {u"/*", u"*/"}, true, true, false},
    {u"ASP(HTML)", {u"<!--", u"-->"}, false, false, false},
    {u"ASP(Asp Code)", {u"'", nullptr}, true, false, false},
    {u"SQL (PL/SQL)", {u"--", nullptr, u"/*", u"*/"}, false, true, false},
    {u"Visual C#", {u"//", nullptr, u"/*", u"*/"}, true, false, true},
};

// A stretch of another language inside a file: where it starts, where it ends and which language
// holds in between.
struct SlotRow {
    const char16_t *start, *end, *lang;
    bool into;
};

// Slots left out have a null start, which the Rules constructor takes as unused.
struct TypeRow {
    const char16_t* ext;
    const char16_t* lang;
    SlotRow slots[3];
};

const TypeRow kTypes[] = {
    {u".asp", u"ASP(HTML)",
     {{u"<%", u"%>", u"ASP(Asp Code)", true},
      {u"<script", u"</script>", u"JavaScript", true},
      {u"<style", u"</style>", u"HTML Style", false}}},
    {u".html", u"HTML",
     {{u"<script", u"</script>", u"JavaScript", true}, {u"<style", u"</style>", u"HTML Style", true}}},
    {u".cs", u"Visual C#", {}},   {u".c", u"C/C++", {}},    {u".h", u"C/C++", {}},
    {u".cpp", u"C/C++", {}},      {u".py", u"Python", {}}, {u".js", u"JavaScript", {}},
    {u".sql", u"SQL (PL/SQL)", {}},
};

// The languages and file types the benchmarks count with, resolved as the
// counting run leaves them before its walk.
struct Rules {
    // Owned through pointers so that the objects stay where they are when the vector grows: types
    // and list keep plain pointers to them.
    std::vector<std::unique_ptr<LanguageDef>> langs;
    std::vector<std::unique_ptr<FileTypeDef>> types;
    // Does not own its entries; they live in types. FileCounter is given the address of this list,
    // so the Rules object must stay in place while the counter is used.
    kq::List<FileTypeDef*> list;

    // Returns null for an unknown name. Languages must be added before types look them up.
    LanguageDef* Lang(const char16_t* name) {
        for (auto& l : langs)
            if (l->mName.Equals(Str(name), true)) return l.get();
        return nullptr;
    }
    Rules() {
        // Languages come first because the second loop resolves each type's main and inner
        // languages to pointers through Lang.
        for (const LangRow& r : kLangs) {
            langs.emplace_back(new LanguageDef());
            LanguageDef& l = *langs.back();
            l.mName = r.name;
            for (int k = 0; k < 4; ++k)
                l.SetMarkers(k, Str(r.markers[2 * k] ? r.markers[2 * k] : u""),
                             Str(r.markers[2 * k + 1] ? r.markers[2 * k + 1] : u""));
            l.mDoubleQuoteValid = r.dq;
            l.mSingleQuoteValid = r.sq;
            l.mVerbatimValid = r.vb;
        }
        for (const TypeRow& r : kTypes) {
            types.emplace_back(new FileTypeDef());
            FileTypeDef& t = *types.back();
            t.mExt = r.ext;
            t.mLangName = r.lang;
            t.mChecked = true;
            t.mLang = Lang(r.lang);
            for (int k = 0; k < 3; ++k) {
                if (r.slots[k].start == nullptr) continue;
                t.SetSlot(k, Str(r.slots[k].start), Str(r.slots[k].end), Str(r.slots[k].lang),
                          r.slots[k].into);
                // Kept beside the name given to SetSlot: the slot holds the language's name, this
                // the object found for it.
                t.mInnerLangs[k] = Lang(r.slots[k].lang);
            }
            list.Add(&t);
        }
    }
};

double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

} // namespace

KQ_BENCH(classify, "[MB] [REPEATS]  line classifier over generated C++-like text (default 50 MB, 5 runs)") {
    // argv[0] is the benchmark's own name, so the first parameter is argv[1]. Text that is no
    // number gives 0 from atoi and is raised to 1.
    const int mb = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const size_t bytes = static_cast<size_t>(mb) * 1024 * 1024;

    std::string src;
    // The spare 256 bytes take the last line's overrun, so the big buffer is not moved while it is
    // filled.
    src.reserve(bytes + 256);
    Rng rng(12345);
    AppendLines(src, kCppLines, rng, bytes, "\n");
    Str text(kq::kCodePageUtf16, u"");
    text.SetLength(static_cast<int>(src.size()), false);
    wchar* w = text.GetWide();
    // One byte becomes one UTF-16 unit, which is right because the lines are plain ASCII. The text
    // therefore has as many units as src had bytes.
    for (size_t i = 0; i < src.size(); ++i) w[i] = static_cast<unsigned char>(src[i]);
    // Swapping with an empty string frees the buffer; clear() would normally keep the memory
    // during the timed runs.
    std::string().swap(src);

    Rules rules;
    LanguageDef* cpp = rules.Lang(u"C/C++");
    std::vector<double> secs;
    LineCounts file;
    for (int r = 0; r < repeats; ++r) {
        // Without this the counts printed below would be the sum of the runs instead of one pass.
        file.Reset();
        double t0 = bench::Now();
        kq::CountLines(text, *cpp, *cpp, file);
        secs.push_back(bench::Now() - t0);
    }
    // Sorted so that front() is the fastest run and the middle one the median. With 4 runs the
    // median is entry 2, the third fastest.
    std::sort(secs.begin(), secs.end());
    const double size = static_cast<double>(text.GetLength());
    std::printf("classify: %d MB of C++-like lines (%d units), %d runs\n", mb, text.GetLength(), repeats);
    std::printf("  lines: code %d, blank %d, comment %d\n", file.mCode, file.mBlank, file.mComment);
    std::printf("  best %.1f MB/s, median %.1f MB/s (MB = 2^20 characters of source)\n",
                Mb(size) / secs.front(), Mb(size) / secs[secs.size() / 2]);
    return 0;
}

namespace {

// Reads every byte of the file into buf, the way cat does; the bytes read.
long long CatFile(const std::string& path, std::vector<char>& buf) {
    // A file that cannot be opened adds 0 bytes and does not stop the run. The caller's buffer is
    // reused from file to file, and its size sets the length of one read.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    long long total = 0;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) total += static_cast<long long>(n);
    std::fclose(f);
    return total;
}

struct Tree {
    std::vector<std::string> files;
    long long bytes = 0;
};

// Writes a tree of mixed source files under root: FILES files spread over
// nested folders, sizes from 1 KB to about 256 KB, some with CRLF breaks.
Tree MakeTree(const std::string& root, int files) {
    namespace fs = std::filesystem;
    Tree tree;
    // The fixed seed gives the same files for the same count, so results of separate runs can be
    // compared.
    Rng rng(777);
    // kTypes has no row for .txt, so the tree also holds files of a type that the rules do not
    // list.
    static const char* const kExts[] = {".cpp", ".h", ".c", ".cs", ".py", ".html", ".asp", ".sql", ".js", ".txt"};
    std::string body;
    for (int i = 0; i < files; ++i) {
        // 7 and 23 share no factor, so the pairs repeat only after 161 files: file 30 goes to
        // d2/s7, and larger trees fill 161 inner folders.
        std::string dir = root + "/d" + std::to_string(i % 7) + "/s" + std::to_string(i % 23);
        fs::create_directories(dir);
        const char* ext = kExts[rng.Below(10)];
        // Sizes double from 1,024 to 262,144 bytes with equal chance, and up to 1,023 more are
        // added. The small sizes are as frequent as the large ones, but the large ones hold most
        // of the bytes.
        size_t size = 1024u << rng.Below(9);  // 1 KB .. 256 KB
        size += static_cast<size_t>(rng.Below(1024));
        const char* eol = rng.Below(4) == 0 ? "\r\n" : "\n";
        body.clear();
        // Extensions without a table of their own, such as .cs, .js and .txt, are filled with the
        // C++ lines.
        if (!std::strcmp(ext, ".py")) AppendLines(body, kPyLines, rng, size, eol);
        else if (!std::strcmp(ext, ".html")) AppendLines(body, kHtmlLines, rng, size, eol);
        else if (!std::strcmp(ext, ".asp")) AppendLines(body, kAspLines, rng, size, eol);
        else if (!std::strcmp(ext, ".sql")) AppendLines(body, kSqlLines, rng, size, eol);
        else AppendLines(body, kCppLines, rng, size, eol);
        std::string path = dir + "/f" + std::to_string(i) + ext;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // A file that cannot be created is left out of both the list and the byte total.
        if (!f) continue;
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
        tree.files.push_back(path);
        tree.bytes += static_cast<long long>(body.size());
    }
    return tree;
}

// Every file below folder, its files before its subfolders.
void ListTree(const Str& folder, Tree& tree) {
    kq::List<Str> files;
    // The pattern is joined on directly, so folder must already end in a separator; the benchmark
    // adds one to the root before the first call.
    kq::Util::ListFiles(files, folder + u"*.*", false);
    for (int i = 0; i < files.GetCount(); ++i) {
        Str f(kq::kCodePageUtf16, files.GetAt(i));
        std::string path;
        for (int k = 0; k < f.GetLength(); ++k) path += static_cast<char>(f.GetWide()[k]);
#ifndef _WIN32
        // The C and C++ file functions used on these paths need forward slashes on this platform.
        std::replace(path.begin(), path.end(), '\\', '/');
#endif
        tree.files.push_back(path);
        tree.bytes += static_cast<long long>(std::filesystem::file_size(path));
    }
    kq::List<Str> dirs;
    kq::Util::ListDirectories(dirs, folder + u"*.*", false);
    for (int i = 0; i < dirs.GetCount(); ++i) ListTree(dirs.GetAt(i), tree);
}

} // namespace

KQ_BENCH(countfiles, "[FOLDER | -n FILES]  CountFile over a tree of files next to reading its bytes (default: 3000 generated files)") {
    namespace fs = std::filesystem;
    std::string root;
    bool generated = false;
    int count = 3000;
    if (argc > 2 && std::strcmp(argv[1], "-n") == 0) count = std::max(1, std::atoi(argv[2]));
    else if (argc > 1) root = argv[1];

    Tree tree;
    double t0 = bench::Now();
    if (root.empty()) {
        // The clock reading in the name keeps separate runs from sharing a folder.
        root = (fs::temp_directory_path() / ("kq-countbench-" + std::to_string(bench::Now()))).string();
        // Only a tree made here is deleted at the end; a folder named by the user is left alone.
        generated = true;
        tree = MakeTree(root, count);
        std::printf("countfiles: generated %zu files, %.1f MB under %s in %.2fs\n", tree.files.size(),
                    Mb(static_cast<double>(tree.bytes)), root.c_str(), bench::Now() - t0);
    } else {
        if (root.back() != '/' && root.back() != '\\') root += '/';
        ListTree(Str::FromUtf8(root), tree);
        std::printf("countfiles: %zu files, %.1f MB under %s\n", tree.files.size(),
                    Mb(static_cast<double>(tree.bytes)), root.c_str());
    }
    std::vector<Str> paths;
    // Converted ahead of the rounds so that this work is not charged to the reader or to
    // CountFile.
    for (const std::string& p : tree.files) paths.push_back(Str::FromUtf8(p));
    // The peak can only rise, so it is read after the tree and the paths are in memory. What the
    // last line of the report shows above this value was added by the rounds.
    const long peakBefore = bench::PeakMemoryKiB();

    std::vector<char> buf(1 << 16);
    long long catBytes = 0;
    for (const std::string& p : tree.files) catBytes += CatFile(p, buf);  // warm the cache

    // Alternate the two so that neither profits from running second.
    const int kRounds = 3;
    // Starts far above a real time, so the first round replaces it. The best of three rounds is
    // kept, which drops rounds slowed by other work on the machine.
    double catBest = 1e30, readBest = 1e30, countBest = 1e30;
    Rules rules;
    // One counter serves all rounds, so its run counters have to be reset before each of them.
    kq::FileCounter counter(&rules.list);
    for (int r = 0; r < kRounds; ++r) {
        double c0 = bench::Now();
        // Set back in each round, so that after the loop it holds the bytes of one pass; the MB/s
        // figures are worked out from it.
        catBytes = 0;
        for (const std::string& p : tree.files) catBytes += CatFile(p, buf);
        catBest = std::min(catBest, bench::Now() - c0);

        // The reader alone, to tell its share from the counting's.
        double r0 = bench::Now();
        for (const Str& p : paths) {
            // A new Str for each file, so the time includes getting and releasing its memory.
            Str text(kq::kCodePageUtf16, 0);
            kq::Util::ReadTextFile(text, p, kq::kCodePageAnsi, 0);
        }
        readBest = std::min(readBest, bench::Now() - r0);

        // Counts are kept in the counter, the languages and the types, and all three are cleared,
        // or the report would add up the rounds. The clock starts only afterwards, which leaves
        // the clearing out of the time.
        counter.ResetRunCounters();
        for (auto& l : rules.langs) l->ResetCounts();
        for (auto& t : rules.types) t->mCounts.Reset();
        double k0 = bench::Now();
        for (const Str& p : paths) counter.CountFile(p);
        countBest = std::min(countBest, bench::Now() - k0);
    }
    LineCounts total;
    // Adds up the types' counts, which at this point hold the last round only.
    for (auto& t : rules.types) total.Add(t->mCounts);
    const double mb = Mb(static_cast<double>(catBytes));
    // Every listed file is included, even one that CountFile does not count, and all three rates
    // share this number and mb. With 3,000 files, a best time of 0.5 s shows as 6,000 files/s.
    const double n = static_cast<double>(tree.files.size());
    std::printf("  counted %d of %d files: %d lines (code %d, blank %d, comment %d)\n", counter.mTreated,
                counter.mAllFiles, total.mAll, total.mCode, total.mBlank, total.mComment);
    std::printf("  cat:                %8.0f files/s  %8.1f MB/s  (%.3fs)\n", n / catBest, mb / catBest, catBest);
    std::printf("  ReadTextFile alone: %8.0f files/s  %8.1f MB/s  (%.3fs)\n", n / readBest, mb / readBest, readBest);
    std::printf("  CountFile:          %8.0f files/s  %8.1f MB/s  (%.3fs)\n", n / countBest, mb / countBest, countBest);
    // A value of 2.00 means that counting takes twice as long as reading the bytes.
    std::printf("  CountFile takes %.2fx the time of cat\n", countBest / catBest);
    std::printf("  peak memory: %ld KiB (%ld KiB before counting)\n", bench::PeakMemoryKiB(), peakBefore);
    if (generated) {
        // With an error_code, remove_all reports a failure there instead of throwing, so a
        // leftover folder does not turn a finished benchmark into a crash.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    return 0;
}
