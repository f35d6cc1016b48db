// The console counter's command line: what is bad usage, and --help.
#include "tests/cli/CliProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Version.h"

namespace {

using kqtest::CliResult;
using kqtest::RunCli;

class CliUsage : public ::testing::Test {
protected:
    void SetUp() override {
        mScratch = kqtest::MakeScratchFolder("usage");
        ASSERT_FALSE(mScratch.empty());
    }
    void TearDown() override { kqtest::RemoveFolder(mScratch); }
    std::string mScratch;
};

TEST_F(CliUsage, HelpDocumentsEveryOptionAndTheExitStatus) {
    CliResult r = RunCli({"--help"}, mScratch);
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"--html FILE", "--csv FILE", "--json FILE", "--jobs N", "--config FILE", "--lang NAME", "--log FILE", "--quiet",
                             "--help", "--version", "Exit status", "130", "Ctrl+C", "Example"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    EXPECT_EQ(r.err, "");
}

// The version line is what the version resource and the about box show;
// --version answers before anything is checked, as --help does.
TEST_F(CliUsage, VersionPrintsTheProgramsVersionTextAndExits) {
#ifdef KQ_NARROW_BUILD
    const std::string name = "qvTarvikCA";
#else
    const std::string name = "qvTarvikC";
#endif
    const std::string expected = name + " Ver 1.00 build 20071205\n" KQ_COPYRIGHT "\n";
    ASSERT_EQ(std::string(KQ_VERSION_TEXT), "Ver 1.00 build 20071205");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"},
                                                 {"missing-folder", "--version", "--lang", "xx-NOPE"}}) {
        CliResult r = RunCli(args, mScratch);
        EXPECT_EQ(r.status, 0) << args.size();
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliUsage, BadUsageExitsWithTwoAndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;  // "" when only the usage is expected
    };
    const std::string noRules = mScratch + "other.ini";
    ASSERT_TRUE(kqtest::WriteBytes(noRules, "[Main]\nLang=ja-JP\n"));
    const std::string noRuleKey = mScratch + "norule.ini";
    ASSERT_TRUE(kqtest::WriteBytes(noRuleKey, "[Config]\nComment=nothing\n"));
    const Case cases[] = {
        {{}, "Usage: qvTarvikC"},
        {{"--bogus", "dir"}, "unknown option '--bogus'"},
        {{"-x", "dir"}, "unknown option '-x'"},
        {{"dir", "--html"}, "option '--html' needs a value"},
        {{"dir", "--csv"}, "option '--csv' needs a value"},
        {{"dir", "--html", "a.html", "--config"}, "option '--config' needs a value"},
        {{"dir", "--html", "a.html", "--config="}, "option '--config' needs a file"},
        {{"dir", "--html", "a.html", "--lang="}, "option '--lang' needs a language name"},
        {{"dir", "--html", "a.html", "--lang", "xx-NOPE"}, "no language pack named 'xx-NOPE'"},
        {{"dir", "--html", "a.html", "--config", mScratch + "missing.ini"}, "cannot read the configuration file"},
        {{"dir", "--html", "a.html", "--config", noRules}, "holds no rule set (no [Config] section)"},
        {{"dir", "--html", "a.html", "--config", noRuleKey}, "has a [Config] section, but no rule set in it"},
        {{"dir", "--html", "a.html", "--lang", mScratch + "none.ini"}, "no language pack file '"},
        {{"dir", "--html", "a.html", "--log="}, "option '--log' needs a file"},
        {{"dir", "--json"}, "option '--json' needs a value"},
        {{"dir", "--html", "a.html", "--jobs"}, "option '--jobs' needs a value"},
        {{"dir", "--html", "a.html", "--jobs", "0"}, "option '--jobs' needs a number from 1 to 256, not '0'"},
        {{"dir", "--html", "a.html", "--jobs=257"}, "needs a number from 1 to 256, not '257'"},
        {{"dir", "--html", "a.html", "--jobs", "four"}, "not 'four'"},
        {{"dir", "--html", "a.html", "--jobs", "-2"}, "not '-2'"},
        {{"dir", "--html", "a.html", "--jobs", "2x"}, "not '2x'"},
        {{"dir", "--html", "a.html", "--jobs="}, "not ''"},
        // a run without any report is no run
        {{"dir"}, "Please choose at least one report"},
        {{"dir", "--quiet"}, "Please choose at least one report"},
        {{"dir", "--quiet", "--jobs", "2"}, "Please choose at least one report"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCli(c.args, mScratch);
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << line << "\n" << r.err;
        EXPECT_EQ(r.out, "") << line;
    }
}

// The counter may be installed where it cannot write: it writes no log file
// beside itself (and says nothing of one); a log is written only with --log.
TEST_F(CliUsage, NoLogFileIsWrittenUnlessAskedFor) {
    namespace fs = std::filesystem;
    const fs::path source = fs::u8path(kqtest::CliProgram());
    const fs::path copy = fs::u8path(mScratch) / source.filename();
    std::error_code ec;
    fs::copy_file(source, copy, ec);
    ASSERT_FALSE(ec) << ec.message();
    // A folder where the log file would go.
    fs::create_directory(fs::path(copy.u8string() + ".log"), ec);
    ASSERT_FALSE(ec) << ec.message();
    kqtest::UseCliProgram(copy.u8string());
    CliResult r = RunCli({"--help"}, mScratch);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Usage: qvTarvikC"), std::string::npos);
    // with a folder of files to count, still no log beside the program
    const std::string tree = mScratch + "tree";
    fs::create_directory(fs::u8path(tree), ec);
    ASSERT_TRUE(kqtest::WriteBytes(tree + "/a.c", "int a;\n"));
    fs::remove(fs::path(copy.u8string() + ".log"), ec);
    r = RunCli({"--quiet", "--csv", mScratch + "r.csv", tree}, mScratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(fs::path(copy.u8string() + ".log")));
    // asked for, the log is written where it was asked
    const std::string log = mScratch + "run.log";
    r = RunCli({"--quiet", "--log", log, "--csv", mScratch + "r.csv", tree}, mScratch);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(kqtest::FileExists(log));
    EXPECT_FALSE(fs::exists(fs::path(copy.u8string() + ".log")));
    // and one that cannot be created stops the run before it starts
    r = RunCli({"--quiet", "--log", mScratch + "no/such/run.log", "--csv", mScratch + "r.csv", tree}, mScratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot create the log file"), std::string::npos) << r.err;
    kqtest::UseCliProgram("");
}

} // namespace
