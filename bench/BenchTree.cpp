/*
 * Writes trees of made-up source files to disk and reports what was written in a TreeFacts. Both
 * generators start a fresh Rng with the same seed and draw from it in a fixed order, so adding,
 * dropping or moving a single draw changes the files that follow. Text comes from SourceText,
 * which builds on CodeLine, and the sizes actually written are collected and passed to
 * SummariseClaimed at the end. A failed folder or file ends the run with false and leaves what was
 * written so far on disk.
 */
#include "bench/BenchTree.h"

#ifndef _WIN32

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <numeric>

#include <sys/stat.h>

namespace bench {

namespace {

// xorshift64: the same numbers on every machine.
struct Rng {
    // Must not be zero: shifts and xors of zero give zero, and the sequence would stay there.
    unsigned long long s = 0x9E3779B97F4A7C15ull;
    unsigned Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<unsigned>(s >> 11);
    }
    // Gives 0 to n - 1; n must not be zero.
    unsigned Below(unsigned n) { return Next() % n; }
    // Uniform in (0, 1).
    double Unit() { return (Next() % 16777213u + 1) / 16777215.0; }
    // Standard normal (Box-Muller).
    double Normal() { return std::sqrt(-2.0 * std::log(Unit())) * std::cos(6.283185307179586 * Unit()); }
};

// A null blockStart marks a language without block comments; SourceText then writes line comments
// in their place.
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
const int kFlavorCount = sizeof kFlavors / sizeof kFlavors[0];

// What a project holds besides its sources; no default file type ends so.
const char* const kOtherExts[] = {".txt", ".md", ".json", ".xml", ".png", ".svg", ".yml",
                                  ".cmake", ".in", ".o", ".lock", ".csv", ""};
const int kOtherCount = sizeof kOtherExts / sizeof kOtherExts[0];

// Callers draw from this with a literal Below(16), so the number of words and that 16 must change
// together.
const char* const kWords[] = {"value", "count", "index", "result", "buffer", "length", "offset", "table",
                              "record", "name", "total", "limit", "state", "next", "first", "items"};

std::string CodeLine(Rng& r, const Flavor& f, bool tabs) {
    std::string s = tabs ? std::string(r.Below(4), '\t') : std::string(4 * r.Below(4), ' ');
    const int words = 2 + r.Below(6);
    for (int i = 0; i < words; ++i) {
        s += kWords[r.Below(16)];
        s += (i + 1 < words) ? (r.Below(3) ? " = " : "(") : ";";
    }
    // The // inside the quotes is not a comment, so a counter has to follow strings to get this
    // line right.
    if (r.Below(8) == 0) s += " \"a string with // inside\";";
    if (r.Below(6) == 0) {
        s += " ";
        s += f.line;
        s += " trailing note";
    }
    return s;
}

// A source text of about `bytes` bytes: code, comments, blank lines and
// block comments, with the given line break.
std::string SourceText(Rng& r, const Flavor& f, size_t bytes, const char* eol, bool bom) {
    // The text ends with the first whole line that reaches the wanted size, so it can run past it
    // by part of a line or block comment. The extra 256 bytes reserved leave room for that.
    std::string text;
    text.reserve(bytes + 256);
    if (bom) {
        text += "\xEF\xBB\xBF";
        text += f.line;
        // The literal is split before the "e" because a hex escape takes in as many hex digits as
        // follow: \x9F and e together would be read as one escape.
        text += " Gr\xC3\xBC\xC3\x9F" "e, \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
        text += eol;
    }
    const bool tabs = r.Below(3) == 0;
    while (text.size() < bytes) {
        // Of 20 draws, 13 give code, 2 a blank line, 3 a line comment and 2 a block comment.
        // Without block comments the last 5 are all line comments.
        const unsigned k = r.Below(20);
        if (k < 13) {
            text += CodeLine(r, f, tabs);
        } else if (k < 15) {
            // blank
        } else if (k < 18 || !f.blockStart) {
            text += "    ";
            text += f.line;
            text += " a comment about the next lines";
        } else {
            text += f.blockStart;
            text += " a block comment";
            text += eol;
            text += "   spanning two lines ";
            text += f.blockEnd;
        }
        // Ends the line for every branch; for the blank one it is the whole line.
        text += eol;
    }
    return text;
}

// Bytes that are not source text: a mix of printable and binary.
std::string OtherBytes(Rng& r, size_t bytes) {
    std::string s(bytes, ' ');
    // About six bytes in seven are lower-case letters, the rest take any value from 0 to 255.
    for (size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>(r.Below(7) ? 'a' + r.Below(26) : r.Below(256));
    return s;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, since buffered bytes may fail only when they are flushed.
    return std::fclose(out) == 0 && ok;
}

// Creates only the last part of the path, so parents must be made first. A folder that exists
// already counts as success.
bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

} // namespace

void SummariseClaimed(const std::vector<long long>& sizes, TreeFacts& facts) {
    // Without sizes the figures keep the values they had, which are zeros after either generator's
    // reset.
    if (sizes.empty()) return;
    std::vector<long long> s = sizes;
    std::sort(s.begin(), s.end());
    facts.claimedBytes = std::accumulate(s.begin(), s.end(), 0LL);
    // Positions are rounded down in the sorted list: with 10 sizes the median is s[5], the upper
    // of the middle two, and the 90 % mark is s[9], the largest.
    facts.medianClaimed = s[s.size() / 2];
    facts.meanClaimed = facts.claimedBytes / static_cast<long long>(s.size());
    facts.p90Claimed = s[s.size() * 9 / 10];
    facts.largestClaimed = s.back();
}

bool GenerateSourceTree(const std::string& root, int files, TreeFacts& facts) {
    Rng r;
    facts = TreeFacts();
    if (files < 1) files = 1;
    // 2,776 folders for 14,691 files; each folder hangs below an earlier
    // one, which gives the depths of a real tree (a few levels, some deep).
    const int folders = std::max(1, static_cast<int>(files * 2776LL / 14691));
    std::vector<std::string> dirs(static_cast<size_t>(folders));
    dirs[0] = root;
    if (!MakeFolder(root)) return false;
    // Below(i) can only pick a folder that has been made already, so the parent exists when mkdir
    // runs. For i = 1 that is the root.
    for (int i = 1; i < folders; ++i) {
        dirs[i] = dirs[r.Below(static_cast<unsigned>(i))] + "/m" + std::to_string(i);
        if (!MakeFolder(dirs[i])) return false;
    }
    facts.folders = folders;

    // Exactly 7,274 in 14,691 claimed, in shuffled order.
    const int claimedCount = static_cast<int>(files * 7274LL / 14691);
    std::vector<char> claimed(static_cast<size_t>(files), 0);
    std::fill(claimed.begin(), claimed.begin() + claimedCount, 1);
    // A Fisher-Yates shuffle: it only swaps flags, so the number of claimed files stays exact.
    for (int i = files - 1; i > 0; --i) std::swap(claimed[i], claimed[r.Below(static_cast<unsigned>(i + 1))]);

    // Claimed sizes: log-normal around 3.9 KB (nine in ten under 22 KB), no
    // file over 1.07 MB, and a few generated files near that size that give
    // the mean of 11.2 KB.
    const long long kLargest = 1070000;
    // For 1,000 files 495 are claimed and 495 * 14 / 7274 rounds down to 0, so the minimum of 1
    // keeps the one file of the largest size.
    const int bigFiles = std::max(1, claimedCount * 14 / 7274);
    std::vector<long long> sizes;
    std::vector<std::pair<std::string, int>> where;  // path, folder
    int claimedSeen = 0;
    for (int i = 0; i < files; ++i) {
        const int folder = static_cast<int>(r.Below(static_cast<unsigned>(folders)));
        // The running number makes the name unique, however often a word and a folder come up
        // together.
        const std::string base = dirs[folder] + "/" + kWords[r.Below(16)] + std::to_string(i);
        if (!claimed[i]) {
            const size_t bytes = static_cast<size_t>(std::min(4e6, 2500.0 * std::exp(1.5 * r.Normal())));
            const std::string path = base + kOtherExts[r.Below(kOtherCount)];
            if (!WriteFile(path, OtherBytes(r, bytes))) return false;
            facts.bytes += static_cast<long long>(bytes);
            ++facts.files;
            continue;
        }
        long long bytes = 0;
        if (claimedSeen < bigFiles) {
            // the largest first, the others spread below it
            bytes = claimedSeen == 0 ? kLargest : 500000 + r.Below(520000);
        } else {
            // Too large a size is drawn again instead of being cut down, which would pile files up
            // at the limit.
            do bytes = static_cast<long long>(3900.0 * std::exp(1.35 * r.Normal()));
            while (bytes > kLargest);
        }
        ++claimedSeen;
        const Flavor& f = kFlavors[r.Below(kFlavorCount)];
        const bool crlf = r.Below(100) < 85;
        const bool bom = r.Below(100) < 3;
        std::string text = SourceText(r, f, static_cast<size_t>(bytes), crlf ? "\r\n" : "\n", bom);
        // SourceText may overshoot, so the first claimed file is trimmed here to exactly 1,070,000
        // bytes. The cut can fall in the middle of a line.
        if (text.size() > static_cast<size_t>(kLargest)) text.resize(static_cast<size_t>(kLargest));
        const std::string path = base + f.ext;
        if (!WriteFile(path, text)) return false;
        sizes.push_back(static_cast<long long>(text.size()));
        facts.bytes += static_cast<long long>(text.size());
        if (crlf) ++facts.crlfFiles;
        ++facts.files;
        facts.claimed.push_back(path);
    }
    SummariseClaimed(sizes, facts);
    return true;
}

// kb must be at least 1, because the size is drawn as a remainder by a multiple of it.
bool GenerateUniformTree(const std::string& root, int files, int kb, TreeFacts& facts) {
    Rng r;
    facts = TreeFacts();
    if (!MakeFolder(root)) return false;
    facts.folders = 1;
    const int perFolder = 60;
    std::vector<long long> sizes;
    for (int i = 0; i < files; ++i) {
        // Sixty files share an s folder and ten s folders share a d folder: file 661 goes to
        // d1/s11.
        const std::string top = root + "/d" + std::to_string(i / perFolder / 10);
        const std::string dir = top + "/s" + std::to_string(i / perFolder);
        // Folders are counted when the first file of a new one comes up, at multiples of 600 and
        // of 60. MakeFolder runs again for later files and accepts the existing folder.
        if (i % (perFolder * 10) == 0) ++facts.folders;
        if (i % perFolder == 0) ++facts.folders;
        if (!MakeFolder(top) || !MakeFolder(dir)) return false;
        const Flavor& f = kFlavors[r.Below(kFlavorCount)];
        // Sizes spread from a tenth to twice the mean, a few much larger.
        size_t bytes = static_cast<size_t>(kb) * 1024 / 10 + r.Next() % (static_cast<size_t>(kb) * 1024 * 19 / 10);
        // Hits files 7, 507, 1007 and so on, so the large files sit at fixed places in the tree.
        if (i % 500 == 7) bytes *= 20;
        const std::string text = SourceText(r, f, bytes, "\n", false);
        const std::string path = dir + "/f" + std::to_string(i) + f.ext;
        if (!WriteFile(path, text)) return false;
        sizes.push_back(static_cast<long long>(text.size()));
        facts.bytes += static_cast<long long>(text.size());
        ++facts.files;
        facts.claimed.push_back(path);
    }
    SummariseClaimed(sizes, facts);
    return true;
}

} // namespace bench

#endif
