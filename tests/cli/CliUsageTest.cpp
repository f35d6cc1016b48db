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
    for (const char* word : {"--html FILE", "--csv FILE", "--config FILE", "--lang NAME", "--quiet", "--help",
                             "--version", "Exit status", "130", "Ctrl+C", "Example"})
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

// Where the log file cannot be created beside the program, the counter says
// so on standard error and goes on: a message box would stop a script that
// nobody watches.
TEST_F(CliUsage, LogFileThatCannotBeCreatedIsReportedWithoutStopping) {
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
    kqtest::UseCliProgram("");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Error for create Log File."), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Usage: qvTarvikC"), std::string::npos);
}

} // namespace
