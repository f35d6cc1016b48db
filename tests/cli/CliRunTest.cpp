// The console counter end to end: it counts a small tree of several languages
// and its reports must come out byte for byte as the golden ones; every
// failed check ends it with its language-pack message; a cancel still sums up.
#include "tests/TestJson.h"
#include "tests/cli/CliProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#ifdef _WIN32
#include <windows.h>
#endif

#ifndef _WIN32
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

using kqtest::CliResult;
using kqtest::RunCli;

const std::string kData = KQ_TEST_DATA;
const std::string kRunData = kData + "/run/";

// The report dates come from the file system: every fixture gets this one.
const int kYear = 2024, kMonth = 1, kDay = 15, kHour = 12, kMinute = 34;

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// A text of a language pack as the pack file holds it, "\\n" turned into a
// line break and each "%s" or "%d" filled in order.
std::string PackText(const char* pack, const char* key, const std::vector<std::string>& args = {}) {
    const std::string text = kqtest::ReadBytes(kData + "/../../resources/" + pack + ".ini");
    const std::string find = std::string("\n") + key + "=";
    const size_t at = text.find(find);
    if (at == std::string::npos) return std::string("(no ") + key + ")";
    const size_t from = at + find.size();
    std::string value = ReplaceAll(text.substr(from, text.find_first_of("\r\n", from) - from), "\\n", "\n");
    size_t next = 0;
    for (const std::string& a : args) {
        size_t p = value.find('%', next);
        while (p != std::string::npos && (p + 1 >= value.size() || (value[p + 1] != 's' && value[p + 1] != 'd')))
            p = value.find('%', p + 1);
        if (p == std::string::npos) break;
        value.replace(p, 2, a);
        next = p + a.size();
    }
    return value;
}

std::string En(const char* key, const std::vector<std::string>& args = {}) {
    return PackText("EN-US", key, args);
}

std::string RunEnd(int found, int counted) {
    return En("U_RunEnd", {std::to_string(found), std::to_string(counted)}) + "\n";
}

// A config file's text: a [Config] section with the given lines.
std::string ConfigText(const std::string& lines) {
    return "[Config]\n" + lines;
}

// One FileType record: 27 fields, each followed by ",\t".
std::string FileTypeRecord(const std::string& ext, const std::string& lang, bool checked,
                           const std::string& slot1Start = "", const std::string& slot1End = "",
                           const std::string& slot1Lang = "") {
    std::string r;
    auto field = [&](const std::string& f) { r += f + ",\t"; };
    field(ext);
    field(lang);
    field("");
    field(slot1Start);
    field(slot1End);
    field(slot1Lang);
    field("1");
    for (int i = 0; i < 16; ++i) field("");
    field(checked ? "1" : "");
    for (int i = 0; i < 3; ++i) field("");
    return r + ";\t";
}

// The row of a file in the HTML report: its path, then its total, code,
// blank and comment lines.
std::string HtmlRow(const std::string& path, const char* counts) {
    return "<td>" + path + "</td>" + counts;
}

class CliRun : public ::testing::Test {
protected:
    void SetUp() override {
        mScratch = kqtest::MakeScratchFolder("run");
        ASSERT_FALSE(mScratch.empty());
        mTree = mScratch + "tree";
        std::error_code ec;
        fs::copy(fs::u8path(kRunData + "tree"), fs::u8path(mTree), fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        for (const auto& e : fs::recursive_directory_iterator(fs::u8path(mTree))) {
            if (!e.is_regular_file()) continue;
            ASSERT_TRUE(kqtest::SetLocalFileTime(e.path().u8string(), kYear, kMonth, kDay, kHour, kMinute));
        }
        mOut = mScratch + "out" + kqtest::Separator();
        fs::create_directory(fs::u8path(mOut), ec);
    }
    void TearDown() override { kqtest::RemoveFolder(mScratch); }

    // The report with the tree's folder as "@ROOT@" and "/" for every
    // separator, so one golden file serves every system.
    std::string Normalized(const std::string& bytes) const {
        std::string s = ReplaceAll(bytes, mTree + kqtest::Separator(), "@ROOT@/");
        return ReplaceAll(s, "\\", "/");
    }

    // After a deliberate change of the reports (or of the pack's captions),
    // KQ_UPDATE_GOLDEN=1 rewrites the golden files from this run.
    void ExpectGolden(const std::string& report, const std::string& golden) {
        const std::string actual = Normalized(kqtest::ReadBytes(report));
        if (std::getenv("KQ_UPDATE_GOLDEN")) kqtest::WriteBytes(kRunData + golden, actual);
        const std::string expected = kqtest::ReadBytes(kRunData + golden);
        ASSERT_FALSE(expected.empty()) << golden;
        EXPECT_EQ(actual, expected) << golden;
    }

    std::string WriteConfig(const std::string& name, const std::string& text) {
        std::string path = mScratch + name;
        EXPECT_TRUE(kqtest::WriteBytes(path, text));
        return path;
    }

    std::string mScratch;
    std::string mTree;
    std::string mOut;
};

TEST_F(CliRun, ReportsOfTheFixtureTreeMatchTheGoldenFiles) {
    CliResult r = RunCli({"--html", mOut + "report.html", "--csv", mOut + "report.csv", mTree}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectGolden(mOut + "report.html", "golden.html");
    ExpectGolden(mOut + "report.csv", "golden.csv");
    // 11 files met; notes.txt is claimed by no file type.
    EXPECT_EQ(r.out, RunEnd(11, 10));
}

TEST_F(CliRun, OneReportAloneIsTheSameAsWithBothAndAFolderCountsOnce) {
    // The folder given twice, once spelled differently, is counted once.
    CliResult r = RunCli({"--quiet", "--csv", mOut + "only.csv", mTree, mTree + "/sub/.."}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectGolden(mOut + "only.csv", "golden.csv");
    EXPECT_FALSE(kqtest::FileExists(mOut + "report.html"));
    EXPECT_EQ(r.err, "");  // quiet: no progress
}

TEST_F(CliRun, EveryFailedCheckEndsWithItsMessageAndStatusOne) {
    const std::string html = mOut + "r.html";
    const std::string missing = mScratch + "missing";
    const std::string noChecked = WriteConfig("nochecked.ini", ConfigText("FileType=" + FileTypeRecord(".c", "C/C++", false) + "\n"));
    const std::string badLang = WriteConfig("badlang.ini", ConfigText("FileType=" + FileTypeRecord(".c", "Nope", true) + "\n"));
    const std::string badSlot = WriteConfig(
        "badslot.ini", ConfigText("FileType=" + FileTypeRecord(".asp", "ASP(HTML)", true, "<%", "%>", "no such") + "\n"));
    auto config = [&](const char* name, const std::string& lines) { return WriteConfig(name, ConfigText(lines)); };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {"no folder", {"--html", html}, En("U_NoInput")},
        // a file where a folder belongs is named as a file
        {"folder that is a file", {"--html", html, mTree + "/main.c"}, En("U_NotDir", {mTree + kqtest::Separator() + "main.c"})},
        {"second folder missing",
         {"--html", html, mTree, missing},
         En("U_NoDir", {missing + kqtest::Separator()})},
        // Not the folder the counter was started in.
        {"empty folder argument", {"--html", html, mTree, ""}, En("U_NoDir", {""})},
        {"empty HTML path", {"--html", "", mTree}, En("U_NoHtml")},
        {"empty CSV path", {"--html", html, "--csv", "", mTree}, En("U_NoExcel")},
        {"no file type checked", {"--html", html, "--config", noChecked, mTree}, En("U_NoChkFType")},
        {"no main template",
         {"--html", html, "--config", config("t0.ini", "Temp.Index=-1\n"), mTree},
         En("U_NoTemp")},
        {"main template out of range",
         {"--html", html, "--config", config("t9.ini", "Temp.Index=9\n"), mTree},
         En("U_NoTemp")},
        {"by group",
         {"--html", html, "--config", config("g.ini", "TGroup.Index=-1\nTName.Index=-1\n"), mTree},
         En("U_NoTGroup")},
        {"by language",
         {"--html", html, "--config", config("n.ini", "TName.Index=-1\nTExt.Index=-1\n"), mTree},
         En("U_NoTName")},
        {"by extension",
         {"--html", html, "--config", config("e.ini", "TExt.Index=-1\nTTotal.Index=-1\n"), mTree},
         En("U_NoTExt")},
        {"total",
         {"--html", html, "--config", config("a.ini", "TTotal.Index=-1\n"), mTree},
         En("U_NoTTotal")},
        {"main language missing",
         {"--html", html, "--config", badLang, mTree},
         En("U_NotValidLang", {".c", "Nope"})},
        {"inner language missing",
         {"--html", html, "--config", badSlot, mTree},
         En("U_NotValidLang", {".asp", "no such"})},
        {"HTML cannot be created",
         {"--html", missing + "/r.html", mTree},
         En("U_ErrCreateHtml")},
        {"CSV cannot be created",
         {"--html", html, "--csv", missing + "/r.csv", mTree},
         En("U_ErrCreateExcel")},
        // One file cannot hold both reports; the HTML file is not even created.
        {"CSV is the HTML file",
         {"--html", html, "--csv", mOut + "./r.html", mTree},
         En("U_SameReport", {mOut + "r.html"})},
    };
    for (const Case& c : cases) {
        kqtest::RemoveFolder(mOut);
        fs::create_directory(fs::u8path(mOut));
        CliResult r = RunCli(c.args, mScratch);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, "qvTarvikC: " + c.message + "\n") << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        // Only the CSV failure leaves something behind: the HTML file, closed empty.
        const bool csvCase = std::string(c.what) == "CSV cannot be created";
        EXPECT_EQ(kqtest::FileExists(html), csvCase) << c.what;
        if (csvCase) {
            EXPECT_EQ(kqtest::ReadBytes(html), "") << c.what;
        }
    }
}

TEST_F(CliRun, ASummationSwitchedOffNeedsNoTemplate) {
    // An unchecked file type may name a missing language too.
    const std::string cfg = WriteConfig(
        "off.ini", ConfigText("TGroup.Index=-1\nTGroup.Check=0\nFileType=" + FileTypeRecord(".c", "C/C++", true) +
                                  FileTypeRecord(".h", "Gone", false) + "\n"));
    CliResult r = RunCli({"--quiet", "--csv", mOut + "r.csv", "--config", cfg, mTree}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string csv = kqtest::ReadBytes(mOut + "r.csv");
    EXPECT_EQ(csv.find("summation(by group):"), std::string::npos);
    EXPECT_NE(csv.find("summation(by language):"), std::string::npos);
    EXPECT_EQ(r.out, RunEnd(11, 1));
}

TEST_F(CliRun, MessagesComeFromTheChosenLanguagePack) {
    CliResult r = RunCli({"--lang", "ja-JP", "--html", mOut + "r.html"}, mScratch);
    EXPECT_EQ(r.status, 1);
    // it says which pack it loaded, then speaks that pack's language
    EXPECT_EQ(r.err, "qvTarvikC: language pack: the built-in pack ja-JP\nqvTarvikC: " +
                         PackText("JA-JP", "U_NoInput") + "\n");
    EXPECT_NE(PackText("JA-JP", "U_NoInput"), En("U_NoInput"));
}

TEST_F(CliRun, ReportsInsideTheCountedFolderAreNotCounted) {
    // Spelled differently from the folder, and with a name a file type claims.
    const std::string html = mTree + "/sub/../report.html";
    CliResult first = RunCli({"--quiet", "--html", html, "--csv", mTree + "/report.csv", mTree}, mScratch);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, RunEnd(11, 10));
    // A second run finds the first run's reports in the tree: still not counted.
    CliResult second = RunCli({"--quiet", "--html", html, "--csv", mTree + "/report.csv", mTree}, mScratch);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(kqtest::ReadBytes(mTree + "/report.html").find("report.html"), std::string::npos);
}

// The walk cannot tell a report by its path when a link or another spelling
// leads to it: the report is known by its identity instead.
TEST_F(CliRun, AReportReachedThroughALinkOrAnotherSpellingIsNotCounted) {
    const std::string html = mOut + "r.html";
    std::error_code ec;
    // outside the tree, reached from inside it by a link of another name
    fs::create_symlink(fs::u8path(html), fs::u8path(mTree + "/view.html"), ec);
    if (!ec) {
        CliResult r = RunCli({"--quiet", "--html", html, mTree}, mScratch);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, RunEnd(11, 10));
        EXPECT_EQ(kqtest::ReadBytes(html).find("view.html"), std::string::npos);
        fs::remove(fs::u8path(mTree + "/view.html"), ec);
    } else {
        std::printf("links cannot be made here (%s): only the other spelling is tried\n", ec.message().c_str());
    }
#ifdef _WIN32
    // the same file by its "\\?\" form
    std::string tree = mTree;
    for (char& c : tree)
        if (c == '/') c = '\\';
    CliResult r = RunCli({"--quiet", "--html", "\\\\?\\" + tree + "\\r2.html", mTree}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, RunEnd(11, 10));
    EXPECT_EQ(kqtest::ReadBytes(mTree + "/r2.html").find("r2.html"), std::string::npos);
#endif
}

TEST_F(CliRun, FolderLinksAreNotFollowedButFileLinksAreCounted) {
    const std::string linked = mScratch + "linked";
    fs::create_directory(fs::u8path(linked));
    ASSERT_TRUE(kqtest::WriteBytes(linked + "/a.c", "int a;\n"));
    std::error_code ec;
    // A link back to its own folder: followed, the walk would never end.
    fs::create_directory_symlink(fs::u8path(linked), fs::u8path(linked + "/loop"), ec);
    if (ec) GTEST_SKIP() << "links cannot be made here: " << ec.message();
    fs::create_directory_symlink(fs::u8path(mTree), fs::u8path(linked + "/tree"), ec);
    ASSERT_FALSE(ec);
    fs::create_symlink(fs::u8path(linked + "/a.c"), fs::u8path(linked + "/b.c"), ec);
    ASSERT_FALSE(ec);
    CliResult r = RunCli({"--quiet", "--csv", mOut + "r.csv", linked}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, RunEnd(2, 2));
    const std::string csv = Normalized(kqtest::ReadBytes(mOut + "r.csv"));
    EXPECT_NE(csv.find("/linked/b.c\",\"1\",\"1\""), std::string::npos) << csv;
}

#ifndef _WIN32
TEST_F(CliRun, AReportThatCannotBeWrittenIsNotReportedAsDone) {
    // The HTML report needs some 6 KB, the CSV report some 3 KB; the disk is
    // "full" for a file after 4000 bytes. Only the HTML report is named: the
    // CSV report is complete.
    const std::string html = mOut + "r.html";
    CliResult r = RunCli({"--quiet", "--html", html, "--csv", mOut + "r.csv", mTree}, mScratch, 4000);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qvTarvikC: " + En("U_ErrWriteReport", {html}) + "\n");
    EXPECT_EQ(r.out, "");
    ExpectGolden(mOut + "r.csv", "golden.csv");
    // Both over the limit: both are named.
    CliResult both = RunCli({"--quiet", "--html", html, "--csv", mOut + "r.csv", mTree}, mScratch, 2000);
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.err, "qvTarvikC: " + En("U_ErrWriteReport", {html + ", " + mOut + "r.csv"}) + "\n");
}

// A file that cannot be read keeps its 0-line row, and the user is told:
// one warning per file, also with --quiet, and a count in the final lines.
TEST_F(CliRun, AFileThatCannotBeReadIsNamedAndCounted) {
    std::error_code ec;
    // listed like a file, but its target is gone: it cannot be opened
    fs::create_symlink(fs::u8path(mScratch + "gone.c"), fs::u8path(mTree + "/dangling.c"), ec);
    if (ec) GTEST_SKIP() << "links cannot be made here: " << ec.message();
    CliResult r = RunCli({"--quiet", "--csv", mOut + "r.csv", mTree}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string path = mTree + "/dangling.c";
    EXPECT_EQ(r.err, "qvTarvikC: " + En("U_FileNotRead", {path}) + "\n");
    EXPECT_EQ(r.out, RunEnd(12, 11) + En("U_RunNotRead", {"1"}) + "\n");
    const std::string csv = kqtest::ReadBytes(mOut + "r.csv");
    EXPECT_NE(csv.find("/dangling.c\",\"0\",\"0\",\"0\",\"0\""), std::string::npos) << csv;
}
#endif

#ifndef _WIN32
// Removes what a folder holds below the system's path limit, through
// descriptors: a path to it could not be named.
void RemoveTreeAt(int parent, const char* name) {
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        DIR* dir = fdopendir(fd);
        while (struct dirent* e = readdir(dir)) {
            if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
            if (unlinkat(dirfd(dir), e->d_name, 0) != 0) RemoveTreeAt(dirfd(dir), e->d_name);
        }
        closedir(dir);
    }
    unlinkat(parent, name, AT_REMOVEDIR);
}

// A folder chain that reaches past the longest path the system can name
// (made through descriptors, as no path reaches its end): what can be named
// is counted, and a file or a folder that cannot is named on standard error
// and summed up in the final lines, never dropped without a word.
TEST_F(CliRun, WhatLiesPastThePathLimitIsNamedNotDropped) {
    const std::string top = mScratch + "deep";
    ASSERT_EQ(mkdir(top.c_str(), 0777), 0);
    struct Cleanup {
        std::string path;
        ~Cleanup() { RemoveTreeAt(AT_FDCWD, path.c_str()); }
    } cleanup{top};
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    auto write = [](int at, const std::string& name, const char* text) {
        const int f = openat(at, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (f < 0) return false;
        const bool ok = ::write(f, text, strlen(text)) == static_cast<ssize_t>(strlen(text));
        return close(f) == 0 && ok;
    };
    // Folders of 200 characters while there is room for one more and a name
    // beside it; then the last level, whose path is one byte too long to list.
    std::string path = top;
    const std::string part(200, 'd');
    ASSERT_TRUE(write(fd, "top.c", "int t;\n"));
    while (path.size() + 1 + part.size() + 50 < PATH_MAX) {
        ASSERT_EQ(mkdirat(fd, part.c_str(), 0777), 0);
        const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        path += "/" + part;
    }
    const size_t room = PATH_MAX - path.size() - 1;  // a name this long reaches the limit
    ASSERT_GE(room, 50u);
    ASSERT_LE(room + 2, 255u);
    const std::string far = std::string(room - 2, 'f') + ".c", last(room, 'x');
    ASSERT_TRUE(write(fd, "near.c", "int a;\n// b\n"));
    ASSERT_TRUE(write(fd, far, "int lost;\n"));
    ASSERT_EQ(mkdirat(fd, last.c_str(), 0777), 0);
    const int inner = openat(fd, last.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(inner, 0);
    ASSERT_TRUE(write(inner, "unseen.c", "int u;\n"));
    close(inner);
    close(fd);

    CliResult r = RunCli({"--quiet", "--html", mOut + "r.html", top}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "qvTarvikC: " + En("U_FileNotRead", {path + "/" + far}) + "\n" + "qvTarvikC: " +
                         En("U_DirNotRead", {path + "/" + last + "/"}) + "\n");
    EXPECT_EQ(r.out, RunEnd(3, 3) + En("U_RunNotRead", {"1"}) + "\n" + En("U_RunDirNotRead", {"1"}) + "\n");
    const std::string html = kqtest::ReadBytes(mOut + "r.html");
    EXPECT_NE(html.find(HtmlRow(top + "/top.c", "<td>1</td><td>1</td><td>0</td><td>0</td>")), std::string::npos);
    EXPECT_NE(html.find(HtmlRow(path + "/near.c", "<td>2</td><td>1</td><td>0</td><td>1</td>")), std::string::npos);
    EXPECT_NE(html.find(HtmlRow(path + "/" + far, "<td>0</td><td>0</td><td>0</td><td>0</td>")), std::string::npos);
    EXPECT_EQ(html.find("unseen.c"), std::string::npos);
}
#endif

#ifdef _WIN32
// "NUL" would take the report and keep nothing, while the run says done.
TEST_F(CliRun, ADeviceIsRefusedAsAReport) {
    for (const char* device : {"NUL", "con.csv"}) {
        CliResult r = RunCli({"--quiet", "--csv", device, mTree}, mScratch);
        EXPECT_EQ(r.status, 1) << device;
        EXPECT_EQ(r.err.rfind("qvTarvikC: " + En("U_ReportDevice", {""}), 0), 0u) << r.err;
        EXPECT_EQ(r.out, "") << device;
    }
}
#endif

// On Windows "nul.c", "con.c" and "aux.h" name devices unless opened by
// their full "\\?\" form: a listed file must always be that file, with its
// lines, size and date, and its path as listed.
TEST_F(CliRun, FilesNamedLikeDevicesAreCountedAsTheFilesTheyAre) {
    const std::string dir = mScratch + "devices";
    fs::create_directory(fs::u8path(dir));
    auto at = [&](const char* name) { return dir + kqtest::Separator() + name; };
    ASSERT_TRUE(kqtest::WriteBytes(at("nul.c"), "int a;\n// c\nint b;\n"));
    ASSERT_TRUE(kqtest::WriteBytes(at("con.c"), "int x;\n\n"));
    ASSERT_TRUE(kqtest::WriteBytes(at("aux.h"), "int y;\n"));
    CliResult r = RunCli({"--quiet", "--csv", mOut + "r.csv", dir}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, RunEnd(3, 3));
    const std::string csv = kqtest::ReadBytes(mOut + "r.csv");
    const std::string sep(1, kqtest::Separator());
    EXPECT_NE(csv.find(sep + "nul.c\",\"3\",\"2\",\"0\",\"1\","), std::string::npos) << csv;
    EXPECT_NE(csv.find(sep + "con.c\",\"2\",\"1\",\"1\",\"0\","), std::string::npos) << csv;
    EXPECT_NE(csv.find(sep + "aux.h\",\"1\",\"1\",\"0\",\"0\","), std::string::npos) << csv;
    EXPECT_EQ(csv.find("1601/01/01"), std::string::npos) << csv;
}

// Names that no ANSI code page holds (Japanese under 1252, an emoji, "ß" with
// a Kelvin sign beside a plain "K" it must not be taken for) and a path far
// past 260 characters: each file is counted with its own lines, in every
// build, the narrow one included, and named exactly in the HTML report.
TEST_F(CliRun, EveryListedFileIsCountedWhateverItsNameOrPathLength) {
    const std::string sep(1, kqtest::Separator());
    const std::string dir = mScratch + "names" + sep;
    std::string deep = dir;
    for (int i = 0; i < 7; ++i) deep += "a-folder-name-of-forty-characters-01234" + std::string(1, char('a' + i)) + sep;
    ASSERT_GT(deep.size(), 300u);
    ASSERT_TRUE(kqtest::MakeFolders(deep));
    const struct {
        std::string path;
        const char* text;
        const char* counts;
    } kFiles[] = {
        {dir + "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.c", "int a;\n// c\nint b;\n", "<td>3</td><td>2</td><td>0</td><td>1</td>"},
        {dir + "\xF0\x9F\x98\x80.c", "int x;\n\n", "<td>2</td><td>1</td><td>1</td><td>0</td>"},
        {dir + "Stra\xC3\x9F" "e\xE2\x84\xAA.c", "int y;\n", "<td>1</td><td>1</td><td>0</td><td>0</td>"},
        {dir + "K.c", "\n\n\n\n", "<td>4</td><td>0</td><td>4</td><td>0</td>"},
        {deep + "deep.c", "/* a */\n/* b */\nint z;\n", "<td>3</td><td>1</td><td>0</td><td>2</td>"},
    };
    for (const auto& f : kFiles) ASSERT_TRUE(kqtest::WriteBytes(f.path, f.text)) << f.path;
    CliResult r = RunCli({"--quiet", "--html", mOut + "r.html", dir}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, RunEnd(5, 5));
    const std::string html = kqtest::ReadBytes(mOut + "r.html");
    for (const auto& f : kFiles) EXPECT_NE(html.find(HtmlRow(f.path, f.counts)), std::string::npos) << f.path << "\n" << html;
}

#ifndef _WIN32
// A POSIX name is bytes: "\\" inside it separates nothing, "*" and "?" are
// no wildcards, and bytes that are not UTF-8 still name the file. Such files
// are counted and such folders walked; the reports show the names readably
// (U+FFFD for what is not UTF-8), and an argument names such a folder too.
TEST_F(CliRun, PosixNamesOfAnyBytesAreCountedAndShownReadably) {
    const std::string dir = mScratch + "bytes/";
    const std::string odd = dir + "dir\\\xFF/";
    ASSERT_TRUE(kqtest::MakeFolders(odd));
    const std::string kShownFF = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
    const struct {
        std::string path;
        std::string shown;
        const char* counts;
    } kFiles[] = {
        {dir + "back\\slash.c", dir + "back\\slash.c", "<td>3</td><td>2</td><td>0</td><td>1</td>"},
        {dir + "caf\xE9.c", dir + "caf" + kShownFF + ".c", "<td>2</td><td>1</td><td>1</td><td>0</td>"},
        {dir + "star*.c", dir + "star*.c", "<td>1</td><td>1</td><td>0</td><td>0</td>"},
        {dir + "what?.c", dir + "what?.c", "<td>4</td><td>0</td><td>4</td><td>0</td>"},
        {dir + "what!.c", dir + "what!.c", "<td>1</td><td>1</td><td>0</td><td>0</td>"},
        {odd + "x\xFE.h", dir + "dir\\" + kShownFF + "/x" + kShownFF + ".h", "<td>3</td><td>1</td><td>0</td><td>2</td>"},
    };
    const char* const kTexts[] = {"int a;\n// c\nint b;\n", "int x;\n\n", "int y;\n", "\n\n\n\n", "int w;\n",
                                  "/* a */\n/* b */\nint z;\n"};
    for (size_t i = 0; i < sizeof kFiles / sizeof kFiles[0]; ++i) ASSERT_TRUE(kqtest::WriteBytes(kFiles[i].path, kTexts[i]));
    CliResult r = RunCli({"--quiet", "--html", mOut + "r.html", dir}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, RunEnd(6, 6));
    const std::string html = kqtest::ReadBytes(mOut + "r.html");
    for (const auto& f : kFiles) EXPECT_NE(html.find(HtmlRow(f.shown, f.counts)), std::string::npos) << f.path << "\n" << html;
    // The odd folder given by its own bytes.
    r = RunCli({"--quiet", "--html", mOut + "odd.html", odd}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, RunEnd(1, 1));
    EXPECT_NE(kqtest::ReadBytes(mOut + "odd.html").find(HtmlRow(kFiles[5].shown, kFiles[5].counts)), std::string::npos);
}
#endif

TEST_F(CliRun, InterruptMidWalkStillSumsUpAndClosesTheReports) {
    // Ctrl+C reaches the counter just as it comes to sub/query.sql: that file
    // is still counted, sub/deep/ no longer.
    kqtest::SetEnvironment("QVTARVIKC_TEST_INTERRUPT_AT", "query.sql");
    CliResult r = RunCli({"--html", mOut + "r.html", "--csv", mOut + "r.csv", mTree}, mScratch);
    kqtest::SetEnvironment("QVTARVIKC_TEST_INTERRUPT_AT", nullptr);
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_NE(r.err.find(En("U_Canceled") + "\n"), std::string::npos) << r.err;
    // standard output says it was cancelled too, then what was reached
    EXPECT_EQ(r.out, En("U_Canceled") + "\n" + En("U_RunCounts", {"10", "9"}) + "\n");
    ExpectGolden(mOut + "r.html", "cancelled.html");
    ExpectGolden(mOut + "r.csv", "cancelled.csv");
}

// A generated tree of the shape real code has: many small files in many
// folders, a few over the reading block (2 MiB), names in several scripts,
// and one file that cannot be read.
class CliJobs : public CliRun {
protected:
    void SetUp() override {
        CliRun::SetUp();
        mBig = mScratch + "big";
        const std::string sep(1, kqtest::Separator());
        fs::create_directory(fs::u8path(mBig));
        for (int a = 0; a < 8; ++a) {
            for (int b = 0; b < 4; ++b) {
                const std::string dir = mBig + sep + "p" + std::to_string(a) + sep + "q" + std::to_string(b);
                fs::create_directories(fs::u8path(dir));
                for (int f = 0; f < 12; ++f) {
                    static const char* const kExt[] = {".c", ".h", ".asp", ".cs", ".py", ".txt"};
                    std::string text;
                    for (int l = 0; l < (a * 7 + b * 3 + f) % 40; ++l) {
                        switch (l % 5) {
                        case 0: text += "/* open\r\n"; break;
                        case 1: text += "still */ int x;\r\n"; break;
                        case 2: text += "\r\n"; break;
                        case 3: text += "<% dim a %>  # py comment\n"; break;
                        default: text += "s = \"// not a comment\";\r\n";
                        }
                    }
                    Put(dir + sep + "f" + std::to_string(f) + kExt[f % 6], text);
                }
            }
        }
        std::string big;
        while (big.size() < (std::size_t(5) << 19)) big += "int v; /* a comment\r\n   that goes on */\r\n\r\n// one\r\n";
        for (const char* name : {"large1.c", "large2.cs", "large3.h"}) Put(mBig + sep + "p3" + sep + name, big);
        Put(mBig + sep + "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.c", "int j; // nihongo\n");
        Put(mBig + sep + "emoji\xF0\x9F\x98\x80.c", "/* smile */\nint e;\n");
#ifndef _WIN32
        // names that are not plain: a quote, a backslash, a control character,
        // and bytes that are no UTF-8
        Put(mBig + sep + "q\"b\\s.c", "int q;\n");
        Put(mBig + sep + "ctl\x01.c", "int c;\n");
        Put(mBig + sep + "bad\xFF.c", "int b;\n");
        std::error_code ec;
        fs::create_symlink(fs::u8path(mScratch + "gone.c"), fs::u8path(mBig + sep + "p5" + sep + "dangling.c"), ec);
        mUnreadable = !ec;
#else
        // held open without sharing: the counter cannot read it
        const std::string locked = mBig + sep + "p5" + sep + "locked.c";
        Put(locked, "int l;\n");
        mLock = CreateFileW(Wide(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        mUnreadable = mLock != INVALID_HANDLE_VALUE;
#endif
    }
    void TearDown() override {
#ifdef _WIN32
        if (mLock != INVALID_HANDLE_VALUE) CloseHandle(mLock);
#endif
        CliRun::TearDown();
    }
#ifdef _WIN32
    static std::wstring Wide(const std::string& utf8) {
        std::wstring w(utf8.size() + 1, L'\0');
        const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &w[0], int(w.size()));
        w.resize(n > 0 ? size_t(n - 1) : 0);
        return w;
    }
#endif
    void Put(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(kqtest::WriteBytes(path, bytes)) << path;
        ASSERT_TRUE(kqtest::SetLocalFileTime(path, kYear, kMonth, kDay, kHour, kMinute)) << path;
    }

    struct Run {
        CliResult result;
        std::string html, csv, json;
    };
    Run Count(int jobs, const std::string& tag) {
        const std::string html = mOut + tag + ".html", csv = mOut + tag + ".csv", json = mOut + tag + ".json";
        Run r{RunCli({"--jobs", std::to_string(jobs), "--html", html, "--csv", csv, "--json", json, mBig}, mScratch),
              "", "", ""};
        r.html = kqtest::ReadBytes(html);
        r.csv = kqtest::ReadBytes(csv);
        r.json = kqtest::ReadBytes(json);
        return r;
    }

    std::string mBig;
    bool mUnreadable = false;
#ifdef _WIN32
    HANDLE mLock = INVALID_HANDLE_VALUE;
#endif
};

// Counting on eight threads writes the very bytes of a run on one, and says
// the same: progress, warnings, final counts, exit status; also when the run
// is interrupted half-way.
TEST_F(CliJobs, EightJobsGiveTheReportsAndMessagesOfOne) {
    const Run one = Count(1, "one");
    ASSERT_EQ(one.result.status, 0) << one.result.err;
    ASSERT_GT(one.csv.size(), 10000u);
    if (mUnreadable) {
        EXPECT_NE(one.result.out.find("Files not readable:"), std::string::npos) << one.result.out;
    }
    const Run eight = Count(8, "eight");
    EXPECT_EQ(eight.result.status, one.result.status);
    EXPECT_EQ(eight.result.out, one.result.out);
    EXPECT_EQ(eight.result.err, one.result.err);
    EXPECT_TRUE(eight.html == one.html) << "the HTML reports differ";
    EXPECT_TRUE(eight.csv == one.csv) << "the CSV reports differ";
    EXPECT_TRUE(eight.json == one.json) << "the JSON counts differ";

    // Ctrl+C as the walk reaches p4/q2/f8.asp: the same files are counted.
    const std::string sep(1, kqtest::Separator());
    kqtest::SetEnvironment("QVTARVIKC_TEST_INTERRUPT_AT", ("p4" + sep + "q2" + sep + "f8.asp").c_str());
    const Run cutOne = Count(1, "cut-one");
    const Run cutEight = Count(8, "cut-eight");
    kqtest::SetEnvironment("QVTARVIKC_TEST_INTERRUPT_AT", nullptr);
    EXPECT_EQ(cutOne.result.status, 130) << cutOne.result.err;
    EXPECT_EQ(cutEight.result.status, 130) << cutEight.result.err;
    EXPECT_EQ(cutEight.result.out, cutOne.result.out);
    EXPECT_EQ(cutEight.result.err, cutOne.result.err);
    EXPECT_LT(cutOne.csv.size(), one.csv.size());
    EXPECT_TRUE(cutEight.html == cutOne.html) << "the HTML reports differ";
    EXPECT_TRUE(cutEight.csv == cutOne.csv) << "the CSV reports differ";
    EXPECT_TRUE(cutEight.json == cutOne.json) << "the JSON counts differ";
}

// The workers list folders ahead of the walk, a few hundred at most: a tree
// of more folders than that, wide and deep, with empty folders among them,
// still gives the bytes of a run on one thread.
TEST_F(CliJobs, ATreeOfMoreFoldersThanAreListedAheadGivesTheReportsOfOne) {
    const std::string sep(1, kqtest::Separator());
    const std::string wide = mScratch + "wide";
    int folders = 0;
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b)
            for (int c = 0; c < 3; ++c) {
                const std::string dir = wide + sep + "a" + std::to_string(a) + sep + "b" + std::to_string(b) + sep +
                                        "c" + std::to_string(c);
                fs::create_directories(fs::u8path(dir));
                ++folders;
                if ((a + b + c) % 5 == 0) continue;  // an empty folder
                Put(dir + sep + "x" + std::to_string(c) + ".c", std::string((a * b + c) % 7 + 1, '\n') + "int v;\n");
                if (c == 1) Put(dir + sep + "y.py", "# one\nx = 1\n");
            }
    ASSERT_GT(folders, 400);
    auto count = [&](int jobs) {
        const std::string html = mOut + "wide" + std::to_string(jobs) + ".html";
        const std::string csv = mOut + "wide" + std::to_string(jobs) + ".csv";
        CliResult r = RunCli({"--jobs", std::to_string(jobs), "--html", html, "--csv", csv, wide}, mScratch);
        return std::make_pair(r, kqtest::ReadBytes(html) + kqtest::ReadBytes(csv));
    };
    const auto one = count(1);
    ASSERT_EQ(one.first.status, 0) << one.first.err;
    EXPECT_GT(one.second.size(), 50000u);
    const auto eight = count(8);
    EXPECT_EQ(eight.first.status, 0);
    EXPECT_EQ(eight.first.out, one.first.out);
    EXPECT_EQ(eight.first.err, one.first.err);
    EXPECT_TRUE(eight.second == one.second) << "the reports differ";
}

TEST_F(CliJobs, TheJsonCountsParseAndAgreeWithTheFilesAndTheirSums) {
    const std::string json = mOut + "counts.json";
    CliResult r = RunCli({"--quiet", "--jobs", "4", "--json", json, mBig}, mScratch);
    ASSERT_EQ(r.status, 0) << r.err;
    kqtest::Json doc;
    std::string error;
    ASSERT_TRUE(kqtest::JsonReader::Parse(kqtest::ReadBytes(json), doc, error)) << error;
    const auto& files = doc["files"].items;
    EXPECT_EQ(doc["filesCounted"].Integer(), static_cast<long long>(files.size()));
    // as many as were named on standard error
    int notRead = 0;
    for (size_t at = r.err.find(En("U_FileNotRead", {""})); at != std::string::npos;
         at = r.err.find(En("U_FileNotRead", {""}), at + 1))
        ++notRead;
    EXPECT_EQ(doc["filesNotReadable"].Integer(), notRead);
    if (mUnreadable) {
        EXPECT_GE(notRead, 1);
    }
    EXPECT_TRUE(doc["complete"].boolean);
    EXPECT_EQ(r.out, RunEnd(int(doc["filesFound"].Integer()), int(files.size())) +
                         (notRead > 0 ? En("U_RunNotRead", {std::to_string(notRead)}) + "\n" : std::string()));

    // Every row's numbers; sizes are the files' bytes, dates the local time
    // given to every file, with the zone's offset.
    const std::regex date("2024-01-15T12:34:00[+-]\\d\\d:\\d\\d");
    long long lines = 0, code = 0, blank = 0, comment = 0;
    std::vector<std::string> names;
    for (const kqtest::Json& f : files) {
        for (const char* key : {"lines", "code", "blank", "comment"})
            ASSERT_TRUE(f[key].IsInteger()) << key << " of " << f["path"].text;
        // a file the system cannot look up has neither size nor date
        ASSERT_TRUE(f["size"].IsInteger() || (f["size"].kind == kqtest::Json::kNull && f.Has("size") &&
                                              f["modified"].kind == kqtest::Json::kNull))
            << f["path"].text;
        EXPECT_EQ(f["lines"].Integer(), f["code"].Integer() + f["blank"].Integer() + f["comment"].Integer());
        lines += f["lines"].Integer();
        code += f["code"].Integer();
        blank += f["blank"].Integer();
        comment += f["comment"].Integer();
        const std::string& path = f["path"].text;
        names.push_back(path.substr(path.rfind(kqtest::Separator()) + 1));
        if (path.find("large") != std::string::npos) {
            EXPECT_EQ(f["size"].Integer(), static_cast<long long>(fs::file_size(fs::u8path(path))));
        }
        // (the link's own date, as in the other reports)
        if (f["size"].Integer() > 0 && path.find("dangling") == std::string::npos) {
            EXPECT_TRUE(std::regex_match(f["modified"].text, date)) << f["modified"].text << " " << path;
        }
    }
    const kqtest::Json& total = doc["total"];
    EXPECT_EQ(total["files"].Integer(), static_cast<long long>(files.size()));
    EXPECT_EQ(total["lines"].Integer(), lines);
    EXPECT_EQ(total["code"].Integer(), code);
    EXPECT_EQ(total["blank"].Integer(), blank);
    EXPECT_EQ(total["comment"].Integer(), comment);
    long long byType = 0;
    for (const kqtest::Json& t : doc["byExtension"].items) byType += t["files"].Integer();
    EXPECT_EQ(byType, static_cast<long long>(files.size()));
    EXPECT_FALSE(doc["byGroup"].items.empty());
    EXPECT_FALSE(doc["byLanguage"].items.empty());

    auto listed = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // every build reaches names the ANSI code page cannot hold
    EXPECT_TRUE(listed("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.c"));
    EXPECT_TRUE(listed("emoji\xF0\x9F\x98\x80.c"));
#ifndef _WIN32
    EXPECT_TRUE(listed("q\"b\\s.c"));
    EXPECT_TRUE(listed("ctl\x01.c"));
    EXPECT_TRUE(listed("bad\xEF\xBF\xBD.c"));  // shown with the replacement character
#endif
}

TEST_F(CliJobs, TheJsonCountsAreRefusedAndReportedLikeTheOtherReports) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string json = mOut + "x.json";
    const std::string missing = mOut + "none" + kqtest::Separator() + "x.json";
    const Case cases[] = {
        {{"--html", json, "--json", json}, En("U_SameReportJson", {json})},
        {{"--csv", mOut + "c.csv", "--json", missing}, En("U_ErrCreateJson")},
        {{"--json", ""}, En("U_NoJson")},
#ifdef _WIN32
        // (named as the system spells the device)
        {{"--json", "NUL"}, En("U_ReportDevice", {""})},
#endif
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--quiet");
        args.push_back(mBig);
        CliResult r = RunCli(args, mScratch);
        EXPECT_EQ(r.status, 1) << c.err;
        if (c.err.back() == ' ')
            EXPECT_EQ(r.err.rfind("qvTarvikC: " + c.err, 0), 0u) << r.err;
        else
            EXPECT_EQ(r.err, "qvTarvikC: " + c.err + "\n");
        EXPECT_EQ(r.out, "");
    }
    // The CSV report made before the JSON file failed is left empty.
    EXPECT_EQ(kqtest::ReadBytes(mOut + "c.csv"), "");
    EXPECT_FALSE(kqtest::FileExists(missing));
}

#ifndef _WIN32
TEST_F(CliJobs, AJsonFileThatCannotBeWrittenIsTheOnlyOneNamed) {
    const std::string csv = mOut + "r.csv", json = mOut + "r.json";
    CliResult whole = RunCli({"--quiet", "--csv", csv, "--json", json, mBig}, mScratch);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string csvBytes = kqtest::ReadBytes(csv);
    const long long csvSize = static_cast<long long>(csvBytes.size());
    const long long jsonSize = static_cast<long long>(kqtest::ReadBytes(json).size());
    ASSERT_LT(csvSize, jsonSize);
    // The disk is full for a file between the two sizes: only the JSON is cut.
    CliResult r = RunCli({"--quiet", "--csv", csv, "--json", json, mBig}, mScratch, (csvSize + jsonSize) / 2);
    EXPECT_EQ(r.status, 1);
    // after the warnings of the files that cannot be read
    const std::string named = "qvTarvikC: " + En("U_ErrWriteReport", {json}) + "\n";
    ASSERT_GE(r.err.size(), named.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - named.size()), named);
    EXPECT_EQ(r.err.find(csv), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(kqtest::ReadBytes(csv) == csvBytes);
}
#endif

} // namespace
