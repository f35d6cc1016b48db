// The counting run against a scripted progress display and message display:
// the order of its operations, the start question, a cancel in the middle,
// the summations, and the check marks and selections taken from the page.
#include "engine/RuleSet.h"
#include "engine/CountingRun.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "report/ReportOutput.h"
#include "report/TemplateDef.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"
#include "tests/TestJson.h"
#include "tests/TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace kq;
using kqtest::U8;

// The active language pack's text.
std::string Lang(const char16_t* key) {
    // A key fetched from the same language document the run uses, so the expected texts hold
    // whatever language pack is active.
    return U8(GetLangDoc().Get(key));
}

// The end message of a run that was not cancelled: files found first, then files counted, as in
// RunEnd(6, 5) for the tree SetUp writes.
std::string RunEnd(int found, int counted) {
    return U8(GetLangDoc().GetFormat(u"Lang.U_RunEnd", found, counted));
}

// Builds the line ShowInfo logs, with the caption before the text. The two must keep the same
// layout, or the comparisons of whole logs fail.
std::string Info(const std::string& text) {
    return "info " + Lang(u"Lang.S_MsgBox_Title_Info") + ": " + text;
}

// Writes down every operation the run asks of the user interface.
class Script : public RunProgress, public RunMessages {
public:
    // Progress calls and messages go into this one list, so a comparison also checks how the two
    // kinds of call are interleaved.
    std::vector<std::string> log;
    bool answerStart = true;
    // Stands for a display that another run already occupies. Start refuses for this as it does
    // for a declined question.
    bool busy = false;
    int stopAtCall = -1;  // ShouldStop answers yes from this call on (0-based)
    // Counts only while stopAtCall is set and the run is going on. Start does not reset it, so a
    // second cancelled run on the same script needs it put back to 0.
    int stopCalls = 0;
    // Set by a successful Start and cleared by End or by a stop. While it is false, ShouldStop
    // answers yes without counting the call.
    bool running = false;
    bool allStatus = false;  // every status line, the counter's too

    void Create() override { log.push_back("create"); }
    void ClearStatus() override { log.push_back("clear"); }
    // The two flags are written into the log line, which is how the tests see that the run asks
    // first and wants a busy display reported. A refusal leaves running false.
    bool Start(bool ask, bool reportIfBusy) override {
        log.push_back(std::string("start ") + (ask ? "ask" : "-") + (reportIfBusy ? " report" : ""));
        if (busy || !answerStart) return false;
        running = true;
        return true;
    }
    void SetMessage(const Str& text) override { log.push_back("message " + U8(text)); }
    // By default a status line is kept only when the last entry is a message, so at most one
    // follows each message. Later updates for the same file are dropped, since the last entry is
    // then a status.
    void SetStatus(const Str& text) override {
        // Only the walk's own status; the counter's are checked elsewhere.
        const std::string s = U8(text);
        if (allStatus) log.push_back("status " + s);
        else if (!log.empty() && log.back().rfind("message ", 0) == 0) log.push_back("status " + s);
    }
    // With stopAtCall = 3, calls 0, 1 and 2 answer no and the fourth answers yes. Clearing running
    // makes the stop stick: whoever asks afterwards also gets yes, without moving the count.
    bool ShouldStop(bool ask) override {
        EXPECT_TRUE(ask);
        if (!running) return true;
        if (stopAtCall >= 0 && stopCalls++ >= stopAtCall) {
            running = false;
            return true;
        }
        return false;
    }
    void End() override {
        running = false;
        log.push_back("end");
    }

    void ShowError(const Str& text) override { log.push_back("error " + U8(text)); }
    void ShowInfo(const Str& text, const Str& caption) override {
        log.push_back("info " + U8(caption) + ": " + U8(text));
    }
    // The answer is no, so a test that meets an unexpected question shows it in the log and does
    // not go on as if the user had agreed.
    bool AskQuestion(const Str& text, const Str& caption) override {
        log.push_back("question " + U8(text));
        return false;
    }
    void ShowStatusText(const Str& text) override { log.push_back("statusbar " + U8(text)); }
    void ShowWarning(const Str& text) override { log.push_back("warning " + U8(text)); }

    // The lines that start with the prefix.
    std::vector<std::string> Only(const std::string& prefix) const {
        // Keeps the order of the log, so a result can be compared with a list and not just
        // searched.
        std::vector<std::string> r;
        for (const std::string& l : log)
            if (l.rfind(prefix, 0) == 0) r.push_back(l);
        return r;
    }
};

// The empty end marker makes slot 0 a line comment. The other slots stay unset, so these languages
// know no block comments.
LanguageDef* Language(const char16_t* name, const char16_t* group, const char16_t* line) {
    LanguageDef* l = new LanguageDef();
    l->mName = name;
    l->mGroup = group;
    l->SetMarkers(0, Str(line), Str(u""));
    l->mDoubleQuoteValid = true;
    return l;
}

// Ties the type to its language by name, not by pointer, which is why a test can break the link
// later by changing mLangName alone.
FileTypeDef* FileType(const char16_t* ext, const char16_t* lang) {
    FileTypeDef* t = new FileTypeDef();
    t->mExt = ext;
    t->mLangName = lang;
    t->mChecked = true;
    return t;
}

// Two languages sharing the group "Scripts", one on its own, and plain
// one-line templates whose rows are easy to read in the CSV report.
class CountingRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = platform::MakeTempFolder(u"kqrun");
        ASSERT_FALSE(mRoot.empty());
        // The order of these languages shows in the results: the summation by language lists
        // Shell, C, Perl as they are added here, while the groups come out sorted by name.
        rules.mLanguages.Add(Language(u"Shell", u"Scripts", u"#"));
        rules.mLanguages.Add(Language(u"C", u"Native", u"//"));
        rules.mLanguages.Add(Language(u"Perl", u"Scripts", u"#"));
        rules.mLanguages.Add(Language(u"Unused", u"Other", u";"));
        // The type says "shell" and the language is "Shell", as with "PERL" below. The expected
        // counts therefore also rest on the names being matched without regard to case.
        rules.mFileTypes.Add(FileType(u".sh", u"shell"));
        rules.mFileTypes.Add(FileType(u".c", u"C"));
        rules.mFileTypes.Add(FileType(u".pl", u"PERL"));
        rules.mFileTypes.Add(FileType(u".e", u"Unused"));
        // In the CSV report a template line becomes one quoted cell with a comma after it, so this
        // header gives "File","Code", as one row.
        rules.mTemplates.Add(new TemplateDef(u"main", u"File\r\nCode\r\n", u"[FILE_NAME]\r\n[CODE_LINE]\r\n"));
        rules.mTemplates.Add(new TemplateDef(u"group", u"Group\r\n", u"[GROUP_NAME]\r\n[ALL_FILE]\r\n[ALL_LINE]\r\n"));
        rules.mTemplates.Add(new TemplateDef(u"lang", u"Lang\r\n", u"[LANG_NAME]\r\n[ALL_FILE]\r\n[ALL_LINE]\r\n"));
        rules.mTemplates.Add(new TemplateDef(u"ext", u"Ext\r\n", u"[EXT_NAME]\r\n[ALL_FILE]\r\n[ALL_LINE]\r\n"));
        rules.mTemplates.Add(new TemplateDef(u"total", u"Total\r\n", u"[ALL_FILE]\r\n[ALL_LINE]\r\n"));
        // The templates were added in the order of the slots, so index i is the one meant for slot
        // i. A template inserted among them would shift the later ones.
        for (int i = 0; i < kTemplateSlots; ++i) rules.mTemplateIndex[i] = i;
        for (int i = 0; i < kSummarySlots; ++i) rules.mSummaryCheck[i] = true;

        // top/ holds two files and sub/; sub/ holds one file and deeper/.
        Write("top/b.sh", "# note\necho b\n\n");
        // Two lines, one code and one comment. With the three of b.sh (one comment, one code, one
        // blank) and the single code line of c.pl, the tree has 6 lines, 3 of them code.
        Write("top/a.c", "int a;\n// c\n");
        Write("top/sub/c.pl", "print 1;\n");
        Write("top/sub/deeper/d.sh", "");
        // No file type has this extension, so the file is found but not treated. It makes the
        // difference between 6 files found and 5 counted.
        Write("top/readme.txt", "text\n");
        // The one file of the language Unused. Having no lines, it gives its type a row with 1
        // file and 0 lines but leaves the language out of the summations.
        Write("top/sub/deeper/empty.e", "");
        input.mFolders.Add(Path("top/"));
        input.mCsvChecked = true;
        input.mCsvPath = Path("out.csv");
    }
    void TearDown() override { platform::RemoveTree(mRoot.c_str()); }

    // Tests write paths with '/', and the platform's separator is put in here. Expected messages
    // must go through this too, since the run reports paths in the platform's form.
    Str Path(const std::string& rel) const {
        // The relative path is appended directly to the root, with no separator put between them.
        Str p = Str::FromWide(mRoot);
        std::string r = rel;
        for (char& c : r)
            if (c == '/') c = static_cast<char>(platform::Path::kSeparator);
        p.Append(Str::FromUtf8(r));
        return p;
    }
    std::string PathText(const std::string& rel) const { return U8(Path(rel)); }
    void Write(const std::string& rel, const std::string& bytes) {
        // For "top/sub/deeper/d.sh" this is "top/sub/deeper/", and the loop makes top/, top/sub/
        // and top/sub/deeper/ in that order, parents first. A name without a slash gives an empty
        // string, and no folder is made. Results are not checked, as a folder may be there from an
        // earlier call.
        std::string dir = rel.substr(0, rel.rfind('/') + 1);
        for (size_t p = dir.find('/'); p != std::string::npos; p = dir.find('/', p + 1))
            platform::MakeDirectory(Path(dir.substr(0, p + 1)).GetWide());
        // A failed ASSERT here leaves only this helper; the calling test goes on, but is marked as
        // failed.
        ASSERT_TRUE(Util::WriteTextFile(Str(kCodePageAnsi, Str::FromUtf8(bytes)), Path(rel)));
    }
    // The CSV report is written in the ANSI code page.
    std::string Csv() {
        // Read as ANSI and held as UTF-16, then turned to UTF-8, so the result can be compared
        // with what Lang returns.
        Str text(kCodePageUtf16, 0);
        Util::ReadTextFile(text, Path("out.csv"), kCodePageAnsi);
        return U8(text);
    }
    bool Go() {
        // Done before each run, so changes a test makes to the rules or to the page between two
        // runs take effect in the next one.
        input.TakeSelections(rules);
        ReportOutput reports;
        // The script is passed twice, once as the progress display and once as the message
        // display, which is what puts both into one log.
        CountingRun run(script, script, reports);
        run.SetJobs(jobs);
        // The result is true for a cancelled run as well, since that still writes its reports. A
        // test tells the two apart by outcome.
        bool ok = run.StartRun(input);
        // The run object ends with this function, so what the tests look at afterwards is copied
        // into the fixture.
        outcome = run.GetOutcome();
        allFiles = run.mAllFiles;
        treated = run.mTreated;
        return ok;
    }

    std::u16string mRoot;
    RuleSet rules;
    RunInput input;
    Script script;
    RunOutcome outcome = kRunIdle;
    // Set to -1, a value no count can have, so a test that reads them before a run does not
    // mistake them for an empty result.
    int allFiles = -1, treated = -1;
    // Handed to the run by Go. One thread is the plain case the other results are measured
    // against.
    int jobs = 1;
};

TEST_F(CountingRunTest, WalksEachFoldersFilesBeforeItsSubfoldersAndShowsTheCounts) {
    ASSERT_TRUE(Go());
    EXPECT_EQ(outcome, kRunDone);
    // A status shows the counts from before the file named above it is treated. At readme.txt it
    // is 2 and 2; the next status has 3 found but still 2 treated. The last file is therefore seen
    // only in the end message, 6 and 5.
    std::vector<std::string> expected = {
        "create", "clear", "start ask report",
        "message " + PathText("top/"), "status All Files:0, Treated:0",
        "message " + PathText("top/a.c"), "status All Files:0, Treated:0",
        "message " + PathText("top/b.sh"), "status All Files:1, Treated:1",
        "message " + PathText("top/readme.txt"), "status All Files:2, Treated:2",
        "message " + PathText("top/sub/"), "status All Files:3, Treated:2",
        "message " + PathText("top/sub/c.pl"), "status All Files:3, Treated:2",
        "message " + PathText("top/sub/deeper/"), "status All Files:4, Treated:3",
        "message " + PathText("top/sub/deeper/d.sh"), "status All Files:4, Treated:3",
        "message " + PathText("top/sub/deeper/empty.e"), "status All Files:5, Treated:4",
        "end", Info(RunEnd(6, 5))};
    // The whole log is compared, so an extra, missing or moved call fails the test as surely as a
    // wrong text.
    EXPECT_EQ(script.log, expected);
    EXPECT_EQ(allFiles, 6);
    EXPECT_EQ(treated, 5);
}

TEST_F(CountingRunTest, SummationsGroupLanguagesAndLeaveOutWhatCountedNothing) {
    ASSERT_TRUE(Go());
    // Shell and Perl share a group. Unused met only an empty file: its type
    // has a row, the language none. The total counts every treated file.
    const std::string expected =
        "\"File\",\"Code\",\r\n"
        "\"a.c\",\"1\",\r\n"
        "\"b.sh\",\"1\",\r\n"
        "\"c.pl\",\"1\",\r\n"
        "\"d.sh\",\"0\",\r\n"
        "\"empty.e\",\"0\",\r\n"
        "\r\n" + Lang(u"Lang.U_GroupByGroup") + ",\r\n\"Group\",\r\n"
        "\"Native\",\"1\",\"2\",\r\n"
        "\"Scripts\",\"3\",\"4\",\r\n"
        "\r\n" + Lang(u"Lang.U_GroupByLang") + ",\r\n\"Lang\",\r\n"
        "\"Shell\",\"2\",\"3\",\r\n"
        "\"C\",\"1\",\"2\",\r\n"
        "\"Perl\",\"1\",\"1\",\r\n"
        "\r\n" + Lang(u"Lang.U_GroupByExt") + ",\r\n\"Ext\",\r\n"
        "\".sh\",\"2\",\"3\",\r\n"
        "\".c\",\"1\",\"2\",\r\n"
        "\".pl\",\"1\",\"1\",\r\n"
        "\".e\",\"1\",\"0\",\r\n"
        "\r\n" + Lang(u"Lang.U_GroupAll") + ",\r\n\"Total\",\r\n"
        "\"5\",\"6\",\r\n";
    // Scripts has b.sh, c.pl and the empty d.sh: 3 files with 3 + 1 + 0 = 4 lines. The total has 5
    // files although Unused is missing above it, because it does not add up the language rows.
    EXPECT_EQ(Csv(), expected);
}

TEST_F(CountingRunTest, GroupsAreTheirTextsWithCaseAndShowTheirFirstLanguagesInfo) {
    // Index 1 is the group template. The cell for the info shows "-" for a group whose first
    // language has none, as Native in the rows below.
    rules.mTemplates.GetAt(1)->mBody = u"[GROUP_NAME]\r\n[INFO]\r\n[ALL_FILE]\r\n";
    rules.mLanguages.GetAt(0)->mInfo = u"shell info";
    rules.mLanguages.GetAt(2)->mInfo = u"perl info";
    struct Case {
        const char16_t* perlGroup;
        std::string rows;
    };
    // With "scripts" for Perl, the 3 files split into 2 (b.sh and d.sh) and 1 (c.pl). Capital S
    // comes before small s in the code units, so "Scripts" stays first.
    const Case cases[] = {
        {u"Scripts", "\"Native\",\"-\",\"1\",\r\n\"Scripts\",\"shell info\",\"3\",\r\n"},
        // Another spelling is another group, sorted by the text's units.
        {u"scripts",
         "\"Native\",\"-\",\"1\",\r\n\"Scripts\",\"shell info\",\"2\",\r\n\"scripts\",\"perl info\",\"1\",\r\n"},
    };
    for (const Case& c : cases) {
        // Changed in place on the same record, so the second round also relies on the run building
        // its groups afresh.
        rules.mLanguages.GetAt(2)->mGroup = c.perlGroup;
        ASSERT_TRUE(Go());
        const std::string csv = Csv();
        const std::string head = "\r\n" + Lang(u"Lang.U_GroupByGroup") + ",\r\n\"Group\",\r\n";
        const size_t from = csv.find(head);
        ASSERT_NE(from, std::string::npos) << csv;
        const size_t begin = from + head.size();
        // The section ends at the first empty line. Adding 2 keeps the line end of the last row,
        // which the expected rows have too.
        EXPECT_EQ(csv.substr(begin, csv.find("\r\n\r\n", begin) + 2 - begin), c.rows) << U8(Str(c.perlGroup));
    }
}

TEST_F(CountingRunTest, ACancelSumsUpWhatWasCountedAndShowsThePartialCounts) {
    // The fourth question (before readme.txt) is answered with stop.
    script.stopAtCall = 3;
    ASSERT_TRUE(Go());
    EXPECT_EQ(outcome, kRunCancelled);
    // The status bar gets the cancel text once. The end message repeats it with the counts, so the
    // user has both.
    EXPECT_EQ(script.Only("statusbar"), std::vector<std::string>{"statusbar " + Lang(u"Lang.U_Canceled")});
    // the end message says it was cancelled, then what was reached
    EXPECT_EQ(script.Only("info"), std::vector<std::string>{Info(
                                       Lang(u"Lang.U_Canceled") + "\n" +
                                       U8(GetLangDoc().GetFormat(u"Lang.U_RunCounts", 2, 2)))});
    const std::string csv = Csv();
    // The walk reaches sub/ only after the files of top/, so a stop before readme.txt leaves c.pl
    // uncounted.
    EXPECT_EQ(csv.find("c.pl"), std::string::npos);
    // The total covers a.c with 2 lines and b.sh with 3: 2 files and 5 lines.
    EXPECT_NE(csv.find("\r\n" + Lang(u"Lang.U_GroupAll") + ",\r\n\"Total\",\r\n\"2\",\"5\",\r\n"), std::string::npos)
        << csv;
}

// A run whose named file cannot be opened, as a locked or vanished one.
class FailingRun : public CountingRun {
public:
    using CountingRun::CountingRun;
    // Matched as a part of the path. An empty string is found in any path, so it must be set
    // before StartRun or no file could be opened.
    std::string failing;

protected:
    // Fails the way a real open does, with the error set and a null source returned. Other paths
    // go to the base class, so the remaining files are really read.
    TextSource* OpenText(const Str& path, platform::FileError& error) override {
        if (U8(path).find(failing) != std::string::npos) {
            error = platform::kFileAccessDenied;
            return nullptr;
        }
        return CountingRun::OpenText(path, error);
    }
};

TEST_F(CountingRunTest, AFileThatCannotBeReadIsWarnedOfAndSummedUpInTheEndMessage) {
    // Go builds a plain CountingRun, so its steps are repeated here with the derived class. The
    // fixture's outcome and counters stay unset; the test asks the run itself.
    input.TakeSelections(rules);
    ReportOutput reports;
    FailingRun run(script, script, reports);
    run.failing = "b.sh";
    ASSERT_TRUE(run.StartRun(input));
    EXPECT_EQ(run.GetOutcome(), kRunDone);
    // The unreadable file still counts as treated: the end message says 6 and 5, as in a run
    // without failures, and the 1 comes on a line of its own.
    EXPECT_EQ(run.mUnreadable, 1);
    EXPECT_EQ(script.Only("warning"),
              std::vector<std::string>{"warning " + U8(GetLangDoc().GetFormat(u"Lang.U_FileNotRead",
                                                                               Path("top/b.sh")))});
    EXPECT_EQ(script.Only("info"), std::vector<std::string>{Info(
                                       RunEnd(6, 5) + "\n" + U8(GetLangDoc().GetFormat(u"Lang.U_RunNotRead", 1)))});
    // its row is still there, with 0 lines
    EXPECT_NE(Csv().find("\"b.sh\",\"0\",\r\n"), std::string::npos) << Csv();
}

TEST_F(CountingRunTest, ADeclinedOrBusyStartEndsQuietlyAndWritesNothing) {
    for (bool busy : {false, true}) {
        script.log.clear();
        script.answerStart = false;
        script.busy = busy;
        EXPECT_FALSE(Go());
        EXPECT_EQ(outcome, kRunNotStarted);
        // A run that was refused has nothing to end, so no "end" and no message may follow the
        // question.
        EXPECT_EQ(script.log, (std::vector<std::string>{"create", "clear", "start ask report"}));
        EXPECT_FALSE(Util::FileExists(Path("out.csv")));
    }
}

TEST_F(CountingRunTest, ARunResetsTheCountersOfTheRunBefore) {
    ASSERT_TRUE(Go());
    const std::string first = Csv();
    script.log.clear();
    ASSERT_TRUE(Go());
    // Counters carried over would double the numbers: 12 files found instead of 6, and a total row
    // of 10 files.
    EXPECT_EQ(Csv(), first);
    EXPECT_EQ(allFiles, 6);
}

TEST_F(CountingRunTest, ALanguageFoundMissingStopsTheRunAfterTheTypesBeforeItWereReset) {
    ASSERT_TRUE(Go());
    const std::string report = Csv();
    // .pl now names a language that is gone; .sh and .c come before it.
    rules.mFileTypes.GetAt(2)->mLangName = u"Gone";
    // A copy, taken before the failing run, of what the last type holds. It has no lines, but its
    // one file makes it differ from an empty LineCounts.
    const LineCounts lastRun = rules.mFileTypes.GetAt(3)->mCounts;
    script.log.clear();
    EXPECT_FALSE(Go());
    EXPECT_EQ(outcome, kRunCheckFailed);
    // Found before the progress display is asked for anything.
    EXPECT_EQ(script.log, std::vector<std::string>{
                              "error " + U8(GetLangDoc().GetFormat(u"Lang.U_NotValidLang", Str(u".pl"), Str(u"Gone")))});
    // Index 2 is the failing type itself, so its counters are cleared before its language is
    // looked up.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rules.mFileTypes.GetAt(i)->mCounts, LineCounts()) << i;
    // The type after the failing one is not looked at: it keeps the last run's counts.
    EXPECT_EQ(rules.mFileTypes.GetAt(3)->mCounts, lastRun);
    // Without this, the comparison above would also pass if the type had been empty all along and
    // nothing could be said about a reset.
    EXPECT_NE(lastRun, LineCounts());
    // The languages, unlike the types, are all cleared, even though the check stopped halfway
    // through the types.
    for (int i = 0; i < rules.mLanguages.GetCount(); ++i) {
        EXPECT_EQ(rules.mLanguages.GetAt(i)->mCounts, LineCounts()) << i;
        EXPECT_FALSE(rules.mLanguages.GetAt(i)->mUsed) << i;
    }
    EXPECT_EQ(Csv(), report);  // the last run's report is left as it was
}

// The main page as the rule set sees it: its check marks and selections win
// over what the records and the rule set hold.
class Page : public RuleSetView {
public:
    // An index into the template list for each slot, matching mTemplateIndex in SetUp; -1 means
    // that nothing is selected.
    int selected[kTemplateSlots] = {0, 1, 2, 3, 4};
    bool summaries[kSummarySlots] = {true, true, true, true};
    // The one type whose check mark is off. With null no type matches and all count as checked.
    const FileTypeDef* unchecked = nullptr;

    // Updates sent to the page are ignored, so its state is what the test has set, whatever the
    // rule set pushes when the view is attached.
    void ClearFileTypes() override {}
    void AddFileType(FileTypeDef*) override {}
    int GetFileTypeCheck(const FileTypeDef* type) override { return type == unchecked ? 0 : 1; }
    void ClearTemplates() override {}
    void AddTemplate(const Str&) override {}
    void SelectTemplate(TemplateSlot, int) override {}
    int GetSelectedTemplate(TemplateSlot slot) override { return selected[slot]; }
    void SetSummaryCheck(SummarySlot, bool) override {}
    bool GetSummaryCheck(SummarySlot slot) override { return summaries[slot]; }
};

TEST_F(CountingRunTest, TheCheckMarksAndSelectionsComeFromThePage) {
    Page page;
    rules.SetView(&page);
    page.unchecked = rules.mFileTypes.GetAt(0);  // .sh
    page.summaries[kSummarySlotGroup] = false;
    page.summaries[kSummarySlotLanguage] = false;
    page.summaries[kSummarySlotExt] = false;
    // With its summation off, a missing template is accepted. The same -1 makes the run fail
    // further down, once the summation is on again.
    page.selected[kTemplateGroup] = -1;  // switched off: no template needed
    ASSERT_TRUE(Go());
    // Taking the selections also writes the page's mark into the record, which FileType had
    // created as checked.
    EXPECT_FALSE(rules.mFileTypes.GetAt(0)->mChecked);
    // Without .sh, a.c, c.pl and empty.e are left: 3 files and 2 + 1 + 0 = 3 lines.
    EXPECT_EQ(Csv(),
              "\"File\",\"Code\",\r\n\"a.c\",\"1\",\r\n\"c.pl\",\"1\",\r\n\"empty.e\",\"0\",\r\n"
              "\r\n" + Lang(u"Lang.U_GroupAll") + ",\r\n\"Total\",\r\n\"3\",\"3\",\r\n");

    page.summaries[kSummarySlotGroup] = true;
    script.log.clear();
    EXPECT_FALSE(Go());
    // The error is the whole log: the check comes before the progress display is created.
    EXPECT_EQ(script.log, std::vector<std::string>{"error " + Lang(u"Lang.U_NoTGroup")});
    // The page is local to this test while the rule set belongs to the fixture and outlives it, so
    // the pointer must be taken back.
    rules.SetView(nullptr);
}

kqtest::Json ParseJson(const std::string& text) {
    kqtest::Json doc;
    std::string error;
    // An expectation, not an assertion, so the function can still return a document. The failure
    // message carries the text that did not parse.
    EXPECT_TRUE(kqtest::JsonReader::Parse(text, doc, error)) << error << "\n" << text;
    return doc;
}

// The counts of a row or summation, in the order lines, code, blank, comment.
std::vector<long long> CountsOf(const kqtest::Json& row) {
    return {row["lines"].Integer(), row["code"].Integer(), row["blank"].Integer(), row["comment"].Integer()};
}

TEST_F(CountingRunTest, TheJsonCountsHoldEveryRowAndEverySummation) {
    input.mJsonChecked = true;
    input.mJsonPath = Path("out.json");
    // Switched off for the CSV report; the JSON counts have it all the same.
    rules.mSummaryCheck[kSummarySlotLanguage] = false;
    ASSERT_TRUE(Go());
    EXPECT_EQ(Csv().find(Lang(u"Lang.U_GroupByLang")), std::string::npos);
    const kqtest::Json doc = ParseJson(kqtest::ReadFileBytes(PathText("out.json")));
    EXPECT_EQ(doc["schema"].Integer(), 1);

    const auto& files = doc["files"].items;
    // Must stop the test on a mismatch, as the loop below uses the number of files to index the
    // five expected rows.
    ASSERT_EQ(files.size(), 5u);
    struct Row {
        const char* path;
        const char* type;
        const char* language;
        const char* group;
        std::vector<long long> counts;
        long long size;
    };
    // The last number is the size in bytes: "int a;" and "// c" with their line feeds are 7 + 5 =
    // 12. The files must keep bare line feeds when written, or the sizes would grow.
    const Row rows[] = {
        {"top/a.c", ".c", "C", "Native", {2, 1, 0, 1}, 12},
        {"top/b.sh", ".sh", "Shell", "Scripts", {3, 1, 1, 1}, 15},
        {"top/sub/c.pl", ".pl", "Perl", "Scripts", {1, 1, 0, 0}, 9},
        {"top/sub/deeper/d.sh", ".sh", "Shell", "Scripts", {0, 0, 0, 0}, 0},
        {"top/sub/deeper/empty.e", ".e", "Unused", "Other", {0, 0, 0, 0}, 0},
    };
    // Local date and time to the second, followed by the offset from UTC with its sign. Only the
    // form is checked, since the files are new in each test.
    const std::regex date("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$");
    for (size_t i = 0; i < files.size(); ++i) {
        const kqtest::Json& f = files[i];
        EXPECT_EQ(f["path"].text, PathText(rows[i].path));
        EXPECT_EQ(f["fileType"].text, rows[i].type);
        EXPECT_EQ(f["language"].text, rows[i].language);
        EXPECT_EQ(f["group"].text, rows[i].group);
        EXPECT_EQ(CountsOf(f), rows[i].counts) << rows[i].path;
        EXPECT_EQ(f["size"].Integer(), rows[i].size) << rows[i].path;
        EXPECT_TRUE(std::regex_match(f["modified"].text, date)) << f["modified"].text;
    }

    const auto& groups = doc["byGroup"].items;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]["group"].text, "Native");
    EXPECT_EQ(groups[1]["group"].text, "Scripts");
    EXPECT_EQ(groups[1]["files"].Integer(), 3);
    // The sum of b.sh {3, 1, 1, 1} and c.pl {1, 1, 0, 0}; the empty d.sh adds a file but no lines.
    EXPECT_EQ(CountsOf(groups[1]), (std::vector<long long>{4, 2, 1, 1}));

    const auto& languages = doc["byLanguage"].items;
    // Four languages are defined, but Unused had no line to count and is left out, as in the CSV
    // report.
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[0]["language"].text, "Shell");
    EXPECT_EQ(languages[0]["group"].text, "Scripts");
    EXPECT_EQ(languages[0]["files"].Integer(), 2);
    EXPECT_EQ(CountsOf(languages[0]), (std::vector<long long>{3, 1, 1, 1}));

    const auto& types = doc["byExtension"].items;
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[3]["fileType"].text, ".e");
    EXPECT_EQ(types[3]["files"].Integer(), 1);

    EXPECT_EQ(doc["total"]["files"].Integer(), 5);
    EXPECT_EQ(CountsOf(doc["total"]), (std::vector<long long>{6, 3, 1, 2}));
    EXPECT_EQ(doc["filesFound"].Integer(), 6);
    EXPECT_EQ(doc["filesCounted"].Integer(), 5);
    EXPECT_EQ(doc["filesNotReadable"].Integer(), 0);
    EXPECT_TRUE(doc["complete"].boolean);

    // A cancelled run says so, with what it reached.
    script.stopAtCall = 3;
    // The first run had no stop set and so left stopCalls at 0, which makes the stop fall before
    // readme.txt here as well.
    ASSERT_TRUE(Go());
    const kqtest::Json cut = ParseJson(kqtest::ReadFileBytes(PathText("out.json")));
    EXPECT_EQ(cut["files"].items.size(), 2u);
    EXPECT_EQ(cut["filesCounted"].Integer(), 2);
    // The kind is checked too, so the value must be a real JSON boolean and not just something
    // that reads as false.
    EXPECT_EQ(cut["complete"].kind, kqtest::Json::kBool);
    EXPECT_FALSE(cut["complete"].boolean);
}

TEST_F(CountingRunTest, TheJsonCountsAreCheckedAndCreatedLikeTheOtherReports) {
    struct Case {
        const char* name;
        std::string jsonPath;
        bool csv;
        std::string message;
    };
    // An empty message marks a case that must succeed. The other three must give that one error
    // and no second one.
    const Case cases[] = {
        {"alone", PathText("only.json"), false, ""},
        {"empty path", "", true, "error " + Lang(u"Lang.U_NoJson")},
        {"shared with the CSV report", PathText("out.csv"), true,
         "error " + U8(GetLangDoc().GetFormat(u"Lang.U_SameReportJson", Path("out.csv")))},
        {"in a folder that is not there", PathText("none/x.json"), true, "error " + Lang(u"Lang.U_ErrCreateJson")},
    };
    for (const Case& c : cases) {
        script.log.clear();
        // Removes what the case before may have left, so a CSV file found afterwards was made by
        // this case.
        Util::RemoveFile(Path("out.csv"));
        input.mCsvChecked = c.csv;
        input.mJsonChecked = true;
        input.mJsonPath = Str::FromUtf8(c.jsonPath);
        const bool ok = Go();
        EXPECT_EQ(ok, c.message.empty()) << c.name;
        if (c.message.empty()) {
            EXPECT_EQ(outcome, kRunDone) << c.name;
            EXPECT_EQ(ParseJson(kqtest::ReadFileBytes(c.jsonPath))["filesCounted"].Integer(), 5) << c.name;
            EXPECT_FALSE(Util::FileExists(Path("out.csv"))) << c.name;
            continue;
        }
        EXPECT_EQ(script.Only("error"), std::vector<std::string>{c.message}) << c.name;
        // The CSV report made before a JSON file that cannot be made is left empty.
        if (Util::FileExists(Path("out.csv"))) {
            // The CSV file may be absent or empty, depending on how far the checks came, but it
            // must hold no rows.
            EXPECT_EQ(Csv(), "") << c.name;
        }
    }
    // None of the three reports: the run has nothing to write.
    script.log.clear();
    // The HTML report was never switched on in this test, so these two lines turn off the last
    // reports.
    input.mCsvChecked = false;
    input.mJsonChecked = false;
    EXPECT_FALSE(Go());
    EXPECT_EQ(script.Only("error"), std::vector<std::string>{"error " + Lang(u"Lang.U_NoHtmlExcel")});
}

// Counting on worker threads changes nothing the run shows or writes: every
// call to the progress display and the messages, the reports' bytes and the
// counters are those of the run on one thread, also when it is cancelled at
// any point and when a file cannot be read.
TEST_F(CountingRunTest, WorkerThreadsGiveTheRunOfOneThread) {
    // An inner language counted into its own language, files in many
    // folders, one over a reading block, one that cannot be read.
    FileTypeDef* page = FileType(u".pg", u"C");
    // The text between the markers is counted by Perl's rules, so "# c" in the pages below is a
    // comment although it would be code in C.
    page->SetSlot(0, Str(u"<%"), Str(u"%>"), Str(u"Perl"), true);
    rules.mFileTypes.Add(page);
    for (int d = 0; d < 12; ++d) {
        for (int f = 0; f < 9; ++f) {
            std::string text;
            // From 0 lines (d = 0, f = 0) to 41 (d = 11, f = 8), so that workers finish files at
            // different times. Lines go round comment, blank, code, code.
            for (int l = 0; l < d * 3 + f; ++l) text += (l % 4 == 0) ? "# note\n" : (l % 4 == 1) ? "\n" : "x = 1\n";
            const std::string dir = "top/many/d" + std::to_string(d) + "/";
            // Per folder, three files each of .sh, .pl and .txt. The .txt files have no type, so
            // they are found but not treated.
            Write(dir + "f" + std::to_string(f) + (f % 3 == 0 ? ".sh" : f % 3 == 1 ? ".pl" : ".txt"), text);
        }
        // One more file per folder, which makes 10 in each of the 12 folders.
        Write("top/many/d" + std::to_string(d) + "/p.pg", "int a;\n<% print 1;\n# c\n%>\n// end\n");
    }
    std::string big;
    while (big.size() < (std::size_t(5) << 20)) big += "int v; /* not a comment here */\r\n// a comment\r\n\r\n";
    Write("top/big.c", big);
    std::error_code ec;
    // The link points to a file that is never written: the walk finds it by its own name, but
    // opening it fails. The error code keeps a refused link from throwing.
    std::filesystem::create_symlink(std::filesystem::u8path(PathText("gone.c")),
                                    std::filesystem::u8path(PathText("top/many/dangling.c")), ec);
    const bool unreadable = !ec;  // links may not be made here (then no file fails)
    input.mHtmlChecked = true;
    input.mHtmlPath = Path("out.html");
    input.mJsonChecked = true;
    input.mJsonPath = Path("out.json");
    // The counter's own updates are logged too, so their number and order must match as well as
    // those of the walk.
    script.allStatus = true;

    struct Run {
        std::vector<std::string> log;
        std::string html, csv, json;
        int all, treated;
    };
    // Sets back the script's log and stop counter each time, so a run depends on nothing but its
    // two arguments. The report bytes are read at once, before the next run writes to the same
    // paths.
    auto run = [&](int n, int stopAt) {
        jobs = n;
        script.log.clear();
        script.stopAtCall = stopAt;
        script.stopCalls = 0;
        Go();
        return Run{script.log, kqtest::ReadFileBytes(PathText("out.html")), kqtest::ReadFileBytes(PathText("out.csv")),
                   kqtest::ReadFileBytes(PathText("out.json")), allFiles, treated};
    };
    // -1 lets the run finish and 0 stops it at the first question; the others stop it further in.
    // As the stop is tied to a call's number, the threads' runs must also ask as often and at the
    // same points to agree.
    for (int stopAt : {-1, 0, 1, 7, 60, 130}) {
        const Run one = run(1, stopAt);
        if (stopAt < 0) {
            // Guards the test itself: a log that came out nearly empty would agree with another
            // one and show nothing.
            EXPECT_GT(one.log.size(), 400u);
            // The 12 folders of 10 files, the 6 from SetUp, big.c, and the link if it could be
            // made.
            EXPECT_EQ(one.all, 12 * 10 + 6 + 1 + (unreadable ? 1 : 0));
            if (unreadable) {
                // The script still holds the log of the one-thread run here, since the runs with
                // more threads come later.
                EXPECT_EQ(script.Only("warning").size(), 1u);
            }
        }
        for (int n : {2, 8}) {
            const Run many = run(n, stopAt);
            // Compared with the one-thread run stopped at the same call, so a cancelled run is
            // measured against an equally short one.
            EXPECT_EQ(many.log, one.log) << n << " jobs, stop at " << stopAt;
            EXPECT_EQ(many.html, one.html) << n << " jobs, stop at " << stopAt;
            EXPECT_EQ(many.csv, one.csv) << n << " jobs, stop at " << stopAt;
            EXPECT_EQ(many.json, one.json) << n << " jobs, stop at " << stopAt;
            EXPECT_EQ(many.all, one.all);
            EXPECT_EQ(many.treated, one.treated);
        }
    }
}

} // namespace
