// The console counter end to end: it counts a small tree of several languages
// and its reports must come out byte for byte as the golden ones; every
// failed check ends it with its language-pack message; a cancel still sums up.
#include "tests/cli/CliProcess.h"

#include <gtest/gtest.h>

#include <filesystem>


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
    EXPECT_EQ(r.out, "Counting finished.\nFiles found: 11\nFiles counted: 10\n");
}

TEST_F(CliRun, OneReportAloneIsTheSameAsWithBoth) {
    CliResult r = RunCli({"--quiet", "--csv", mOut + "only.csv", mTree}, mScratch);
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
        {"no folder", {"--html", html}, "Please add at least one folder to count."},
        {"second folder missing",
         {"--html", html, mTree, missing},
         "the folder[" + missing + kqtest::Separator() + "] is not exist."},
        {"missing folder comes before no report", {missing}, "the folder[" + missing + kqtest::Separator() + "] is not exist."},
        {"no report", {mTree}, "Please choose at least one report: check the HTML file, the CSV file or both."},
        {"empty HTML path", {"--html", "", mTree}, "Please enter the path of the HTML file."},
        {"empty CSV path", {"--html", html, "--csv", "", mTree}, "Please enter the path of the CSV file."},
        {"no file type checked", {"--html", html, "--config", noChecked, mTree}, "Please check at least one file type to count."},
        {"no main template",
         {"--html", html, "--config", config("t0.ini", "Temp.Index=-1\n"), mTree},
         "Please select the main template."},
        {"main template out of range",
         {"--html", html, "--config", config("t9.ini", "Temp.Index=9\n"), mTree},
         "Please select the main template."},
        {"by group",
         {"--html", html, "--config", config("g.ini", "TGroup.Index=-1\nTName.Index=-1\n"), mTree},
         "Please select a template for the summation by group, or uncheck it."},
        {"by language",
         {"--html", html, "--config", config("n.ini", "TName.Index=-1\nTExt.Index=-1\n"), mTree},
         "Please select a template for the summation by language, or uncheck it."},
        {"by extension",
         {"--html", html, "--config", config("e.ini", "TExt.Index=-1\nTTotal.Index=-1\n"), mTree},
         "Please select a template for the summation by file extension, or uncheck it."},
        {"total",
         {"--html", html, "--config", config("a.ini", "TTotal.Index=-1\n"), mTree},
         "Please select a template for the total, or uncheck it."},
        {"main language missing",
         {"--html", html, "--config", badLang, mTree},
         "The file type [.c] uses the language [Nope], which is not defined."},
        {"inner language missing",
         {"--html", html, "--config", badSlot, mTree},
         "The file type [.asp] uses the language [no such], which is not defined."},
        {"HTML cannot be created",
         {"--html", missing + "/r.html", mTree},
         "The HTML file could not be created. Please check its path, and that no other program has it open."},
        {"CSV cannot be created",
         {"--html", html, "--csv", missing + "/r.csv", mTree},
         "The CSV file could not be created. Please check its path, and that no other program has it open."},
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
    EXPECT_EQ(csv.find("Summation by Group"), std::string::npos);
    EXPECT_NE(csv.find("Summation by Language"), std::string::npos);
    EXPECT_EQ(r.out, "Counting finished.\nFiles found: 11\nFiles counted: 1\n");
}

TEST_F(CliRun, MessagesComeFromTheChosenLanguagePack) {
    // The Japanese pack's text for an empty folder list, as the pack file holds it.
    const std::string pack = kqtest::ReadBytes(kData + "/../../resources/JA-JP.ini");
    const size_t at = pack.find("\nU_NoInput=");
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + 11;
    std::string text = pack.substr(from, pack.find_first_of("\r\n", from) - from);
    CliResult r = RunCli({"--lang", "ja-JP", "--html", mOut + "r.html"}, mScratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qvTarvikC: " + text + "\n");
}

TEST_F(CliRun, ReportsInsideTheCountedFolderAreNotCounted) {
    // Spelled differently from the folder, and with a name a file type claims.
    const std::string html = mTree + "/sub/../report.html";
    CliResult first = RunCli({"--quiet", "--html", html, "--csv", mTree + "/report.csv", mTree}, mScratch);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "Counting finished.\nFiles found: 11\nFiles counted: 10\n");
    // A second run finds the first run's reports in the tree: still not counted.
    CliResult second = RunCli({"--quiet", "--html", html, "--csv", mTree + "/report.csv", mTree}, mScratch);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(kqtest::ReadBytes(mTree + "/report.html").find("report.html"), std::string::npos);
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
    EXPECT_EQ(r.out, "Counting finished.\nFiles found: 2\nFiles counted: 2\n");
    const std::string csv = Normalized(kqtest::ReadBytes(mOut + "r.csv"));
    EXPECT_NE(csv.find("/linked/b.c\",\"1\",\"1\""), std::string::npos) << csv;
}

#ifndef _WIN32
TEST_F(CliRun, AReportThatCannotBeWrittenIsNotReportedAsDone) {
    // The HTML report needs some 5 KB; the disk is "full" after 2000 bytes.
    const std::string html = mOut + "r.html";
    CliResult r = RunCli({"--quiet", "--html", html, "--csv", mOut + "r.csv", mTree}, mScratch, 2000);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qvTarvikC: The report [" + html + ", " + mOut +
                         "r.csv] could not be written completely and is incomplete. Please check the free disk space.\n");
    EXPECT_EQ(r.out, "");
}
#endif

TEST_F(CliRun, InterruptMidWalkStillSumsUpAndClosesTheReports) {
    // Ctrl+C reaches the counter just as it comes to sub/query.sql: that file
    // is still counted, sub/deep/ no longer.
    kqtest::SetEnvironment("QVTARVIKC_TEST_INTERRUPT_AT", "query.sql");
    CliResult r = RunCli({"--html", mOut + "r.html", "--csv", mOut + "r.csv", mTree}, mScratch);
    kqtest::SetEnvironment("QVTARVIKC_TEST_INTERRUPT_AT", nullptr);
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_NE(r.err.find("Counting canceled.\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "Counting finished.\nFiles found: 10\nFiles counted: 9\n");
    ExpectGolden(mOut + "r.html", "cancelled.html");
    ExpectGolden(mOut + "r.csv", "cancelled.csv");
}

} // namespace
