// The run dialog and the message boxes on real windows: a counting run over a
// generated tree driven through the dialog with real clicks on Cancel and on
// the boxes' buttons, and what the reports, the owner window and the boxes
// show afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/CountingRun.h"
#include "engine/RuleSet.h"
#include "report/ReportOutput.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "shell/MsgBox.h"
#include "shell/RunDialog.h"
#include "shell/RunMessageBoxes.h"
#include "win/Button.h"
#include "win/IconList.h"
#include "win/Label.h"
#include "win/WinText.h"
#include "tests/AnsiSample.h"
#include "tests/TestText.h"
#include "tests/platform/TempFolder.h"
#include "tests/win/RealInput.h"
#include "tests/win/ShellTestUtil.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;
using kqtest::U16;

namespace {

// Copies unit by unit: wchar_t is 16 bits wide on Windows, so surrogate pairs come through
// unchanged.
std::wstring W(const Str& s) {
    std::u16string u = U16(s);
    return std::wstring(u.begin(), u.end());
}

// Expected texts are looked up in the loaded language document, so the tests do not depend on the
// wording.
std::wstring LangW(const wchar* key) { return W(GetLangDoc().Get(key)); }

std::wstring TextOf(Control* c) { return WindowTextW(c->GetHandle()); }

// The reports of the run, passed through, with a hook on every file row and
// the order of rows, summations and closing.
class ScriptedOutput : public RunOutput {
public:
    // Called from inside WriteFileRow after the row is written, so the run stands still while the
    // hook works. Rows count from 1, and an empty hook is skipped.
    std::function<void(int row)> onRow;
    // ProgressSpy adds its "stop" to this same list, which makes the order of closing and stopping
    // comparable.
    std::vector<std::string> events;
    int rows = 0;

    bool Open(const Str& html, const Str& csv, const Str& json) override { return mReports.Open(html, csv, json); }
    ReportKind FailedReport() const override { return mReports.FailedReport(); }
    void WriteHead(const TemplateDef& t) override { mReports.WriteHead(t); }
    void BeginSection(int slot, const Str& caption, const TemplateDef* t) override {
        events.push_back("section");
        mReports.BeginSection(slot, caption, t);
    }
    void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) override {
        ++rows;
        mReports.WriteFileRow(path, counts, type);
        Sleep(3);  // a slow disk: the run lasts long enough to be driven
        if (onRow) onRow(rows);
    }
    void WriteGroupRow(const Str& g, const Str& info, const LineCounts& c) override { mReports.WriteGroupRow(g, info, c); }
    void WriteLanguageRow(const LanguageDef& l) override { mReports.WriteLanguageRow(l); }
    void WriteExtensionRow(const FileTypeDef& t) override { mReports.WriteExtensionRow(t); }
    void WriteTotalRow(const LineCounts& c) override { mReports.WriteTotalRow(c); }
    bool Close() override {
        events.push_back("close");
        return mReports.Close();
    }

private:
    ReportOutput mReports;
};

// The dialog as the run sees it, noting each answer of ShouldStop.
class ProgressSpy : public RunProgress {
public:
    ProgressSpy(RunDialog& d, ScriptedOutput& out) : mDialog(d), mOut(out) {}
    void Create() override { mDialog.Create(); }
    void ClearStatus() override { mDialog.ClearStatus(); }
    bool Start(bool ask, bool busy) override { return mDialog.Start(ask, busy); }
    void SetMessage(const Str& t) override { mDialog.SetMessage(t); }
    void SetStatus(const Str& t) override { mDialog.SetStatus(t); }
    bool ShouldStop(bool ask) override {
        // Only a true answer is noted, and only after the dialog has returned it. What the dialog
        // sets off inside the call, such as closing the reports, therefore comes earlier in the
        // list.
        bool stop = mDialog.ShouldStop(ask);
        if (stop) mOut.events.push_back("stop");
        return stop;
    }
    void End() override { mDialog.End(); }
    void SetRunControl(RunControl* r) override { mDialog.SetRunControl(r); }

private:
    RunDialog& mDialog;
    ScriptedOutput& mOut;
};

// 6 * 40 = 240 files; with a wait of at least 3 ms a row, a full run takes some 0.7 s or more,
// time enough to click in the middle of it.
const int kFolders = 6;
const int kFilesPerFolder = 40;

// Gives each test a fresh tree of sources, an input that asks for HTML and CSV reports, and a
// visible owner window. The dialog is handed to the owner and has no window of its own until
// Create or Start is called.
class RunDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        // A failed ASSERT in SetUp keeps the test body from running, so no run starts on an
        // incomplete tree.
        ASSERT_TRUE(tmp.IsValid());
        GetConfig().LoadLangFile(LangRequest{Str(u"en-US"), u"LANGFILE", false, false});
        ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<const wchar_t*>(tmp.Path(u"tree").c_str()), nullptr));
        for (int f = 0; f < kFolders; ++f) {
            const std::u16string folder = u"tree\\d" + std::u16string(1, char16_t(u'0' + f));
            ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<const wchar_t*>(tmp.Path(folder).c_str()), nullptr));
            for (int i = 0; i < kFilesPerFolder; ++i) {
                // Two letters number the files: 0 gives "faa", 25 gives "faz", 26 gives "fba" and
                // the last, 39, gives "fbn".
                const std::u16string name = folder + u"\\f" + std::u16string(1, char16_t(u'a' + i / 26)) +
                                            std::u16string(1, char16_t(u'a' + i % 26)) + u".cpp";
                ASSERT_TRUE(tmp.Write(name, "// one\nint a;\n\nint b; // two\n"));
            }
        }
        // The rules are read from the language document, so the language file has to be loaded
        // before this.
        rules.LoadRuleSet(GetLangDoc());
        input.mFolders.Add(tmp.At(u"tree\\"));
        input.mHtmlChecked = true;
        input.mHtmlPath = tmp.At(u"out.html");
        input.mCsvChecked = true;
        input.mCsvPath = tmp.At(u"out.csv");
        input.mRuleSet = &rules;
        input.TakeSelections(rules);

        owner.SetText(u"Owner");
        owner.SetBoundsAndLayout(60, 60, 500, 360);
        owner.CreateHandle();
        owner.SetVisible(true);
        dialog = new RunDialog();
        owner.AddOwned(dialog);
        BringToFront(owner.GetHandle());
    }
    void TearDown() override {
        Pump();
        DropQuit();
    }
    std::string Html() const { return tmp.Read(u"out.html"); }
    std::string Csv() const { return tmp.Read(u"out.csv"); }
    // Counts the places where part begins. The search resumes one character further on, so
    // overlapping matches count too: "aa" is found twice in "aaa".
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
        return n;
    }

    kq::test::TempFolder tmp;
    RuleSet rules;
    RunInput input;
    Form owner;
    RunDialog* dialog = nullptr;
};

TEST_F(RunDialogTest, BuildsItsControlsHiddenWithoutACloseBox) {
    dialog->Create();
    ASSERT_NE(dialog->GetHandle(), nullptr);
    EXPECT_FALSE(IsWindowVisible(dialog->GetHandle()));
    EXPECT_EQ(WindowTextW(dialog->GetHandle()), LangW(u"Lang.S_Cancel_Title"));
    EXPECT_EQ(TextOf(dialog->GetCancelButton()), LangW(u"Lang.S_Cancel_CancelText"));
    RECT r;
    GetWindowRect(dialog->GetHandle(), &r);
    EXPECT_EQ(r.right - r.left, 360);
    EXPECT_EQ(r.bottom - r.top, 150);
    // The Close entry of the system menu is greyed, which disables the box in the title bar as
    // well.
    UINT close = GetMenuState(GetSystemMenu(dialog->GetHandle(), FALSE), SC_CLOSE, MF_BYCOMMAND);
    EXPECT_TRUE(close & MF_GRAYED);
    RECT b = ClientRectIn(dialog->GetCancelButton());
    EXPECT_EQ(b.right - b.left, 140);
    EXPECT_EQ(b.bottom - b.top, 30);
    EXPECT_EQ(b.left, (360 - 140) / 2);
    ASSERT_NE(dialog->GetIconLabel(), nullptr);
    RECT i = ClientRectIn(dialog->GetIconLabel());
    EXPECT_EQ(i.left, 10);
    EXPECT_EQ(ClientRectIn(dialog->GetMessageLabel()).left, 32 + 16);
    EXPECT_EQ(dialog->GetRunState(), kRunStateIdle);
    // the main window's icon 101 beside the message
    IconList icons(32, 32);
    ASSERT_TRUE(icons.AddResource(101));
    // This form of SetMessage changes icon and text together; the label must then hold the very
    // handle that the list returns for 101.
    dialog->SetMessage(Str(u"C:\\some\\folder\\"), &icons, 101);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(dialog->GetIconLabel()->GetHandle(), STM_GETICON, 0, 0)), icons.Get(101));
    EXPECT_EQ(TextOf(dialog->GetMessageLabel()), L"C:\\some\\folder\\");

    // A dialog without an icon puts the message at the left.
    RunDialog* plain = new RunDialog(300, 140, 0, 0);
    owner.AddOwned(plain);
    plain->Create();
    EXPECT_EQ(plain->GetIconLabel(), nullptr);
    EXPECT_EQ(ClientRectIn(plain->GetMessageLabel()).left, 16);
}

TEST_F(RunDialogTest, TextsAreReadAgainWhenTheLanguageChanges) {
    dialog->Create();
    IniDoc doc;
    // a non-ASCII title that the narrow build's strings hold too
    const kqtest::AnsiSample* sample = kqtest::FindAnsiSample();
    const std::u16string title = sample ? u"Z" + sample->text : u"Z\u00e4hlen";
    doc.Set(u"Lang.S_Cancel_Title", Str(title.c_str()));
    doc.Set(u"Lang.S_Cancel_CancelText", Str(u"Abbrechen"));
    doc.Set(u"Lang.S_Cancel_CancelingText", Str(u"Wird abgebrochen"));
    // The texts are still found under "Lang.", although another section name is passed.
    dialog->SetLang(doc, Str(u"Lang.somewhere.else"));
    EXPECT_EQ(WindowTextW(dialog->GetHandle()), std::wstring(title.begin(), title.end()));
    EXPECT_EQ(TextOf(dialog->GetCancelButton()), L"Abbrechen");
    dialog->SetLang(GetLangDoc(), Str(u"Lang"));
    EXPECT_EQ(TextOf(dialog->GetCancelButton()), LangW(u"Lang.S_Cancel_CancelText"));
}

TEST_F(RunDialogTest, DecliningTheStartQuestionLeavesItIdleAndHidden) {
    BoxAnswerer boxes;
    // Answers are queued before the call that opens the box, because that call does not return
    // until the box is closed.
    boxes.Queue(IDNO);
    EXPECT_FALSE(dialog->Start(true, true));
    ASSERT_EQ(boxes.GetSeen().size(), 1u);
    EXPECT_EQ(boxes.GetSeen()[0].text, LangW(u"Lang.S_Cancel_StartMsg"));
    EXPECT_EQ(boxes.GetSeen()[0].caption, LangW(u"Lang.S_MsgBox_Title_Question"));
    // The start question also offers Cancel, though only No is tried here. A refusal must leave
    // nothing behind: no state, no visible window and no disabled owner.
    EXPECT_TRUE(boxes.GetSeen()[0].hasYes && boxes.GetSeen()[0].hasNo && boxes.GetSeen()[0].hasCancel);
    EXPECT_EQ(dialog->GetRunState(), kRunStateIdle);
    EXPECT_FALSE(IsWindowVisible(dialog->GetHandle()));
    EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
}

TEST_F(RunDialogTest, ShouldStopWithoutAskingEndsAfterCancel) {
    ASSERT_TRUE(dialog->Start(false, true));
    EXPECT_TRUE(IsWindowVisible(dialog->GetHandle()));
    EXPECT_FALSE(IsWindowEnabled(owner.GetHandle()));
    // Being allowed to ask is not enough for a question: nothing was clicked, so the run just goes
    // on.
    EXPECT_FALSE(dialog->ShouldStop(true));
    QueueClick(dialog->GetCancelButton()->GetHandle());
    // The click waits in the input queue until ShouldStop handles messages, so the loop calls it
    // again and again, for 100 * 20 ms = 2 s at most.
    for (int i = 0; i < 100 && dialog->GetRunState() == kRunStateRunning; ++i) {
        Sleep(20);
        // A true answer is right only once the state has left running; true while still running
        // would be a stop without a cancel.
        EXPECT_FALSE(dialog->ShouldStop(false) && dialog->GetRunState() == kRunStateRunning);
    }
    // the click was taken in ShouldStop, which then stopped without a question
    EXPECT_EQ(dialog->GetRunState(), kRunStateCancelled);
    EXPECT_FALSE(IsWindowVisible(dialog->GetHandle()));
    EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
    // Cancelled is not the end state: only End makes the dialog idle again.
    dialog->End();
    EXPECT_EQ(dialog->GetRunState(), kRunStateIdle);
}

TEST_F(RunDialogTest, OwnerIsEnabledAgainWhenTheDialogWasHiddenFromOutside) {
    ASSERT_TRUE(dialog->Start(false, true));
    ASSERT_FALSE(IsWindowEnabled(owner.GetHandle()));
    // Hides the window past the dialog's own code. End must not take a hidden window as a sign
    // that the owner was already enabled, or the main window would stay dead to input.
    ShowWindow(dialog->GetHandle(), SW_HIDE);
    dialog->End();
    EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));

    // an owner somebody else disabled stays disabled
    EnableWindow(owner.GetHandle(), FALSE);
    // The owner is disabled before Start this time, so the dialog has to remember whether it was
    // the one that disabled it.
    ASSERT_TRUE(dialog->Start(false, true));
    dialog->End();
    EXPECT_FALSE(IsWindowEnabled(owner.GetHandle()));
    EnableWindow(owner.GetHandle(), TRUE);
}

TEST_F(RunDialogTest, ACloseRequestDuringARunIsTakenAsCancelAndKeepsTheWindow) {
    ASSERT_TRUE(dialog->Start(false, true));
    HWND h = dialog->GetHandle();
    BringToFront(h);
    PressKey(VK_F4, VK_MENU);  // Alt+F4: the close box is disabled
    Pump();
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(dialog->IsRunning());
    // Posted, not sent: the request lies in the queue until the next ShouldStop takes it. The
    // window is then hidden but not destroyed, which is why IsWindow and IsWindowVisible are
    // checked apart.
    PostMessage(h, WM_CLOSE, 0, 0);  // a close from outside
    EXPECT_TRUE(dialog->ShouldStop(false));
    EXPECT_TRUE(IsWindow(h));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
    dialog->End();
    // and the next run shows the same window
    ASSERT_TRUE(dialog->Start(false, true));
    // The same handle shows that the window was kept and used again, not built anew.
    EXPECT_EQ(dialog->GetHandle(), h);
    EXPECT_TRUE(IsWindowVisible(h));
    dialog->End();
}

// The whole run through the dialog: Yes to the start question, Cancel then
// No (the run goes on), a second start (busy), Cancel then Yes (the run sums
// up what it counted), the end message.
TEST_F(RunDialogTest, CountingRunDrivenThroughTheDialog) {
    ScriptedOutput out;
    ProgressSpy progress(*dialog, out);
    RunMessageBoxes messages(&owner);
    // The run knows the dialog only through the spy and the reports only through out, so both
    // leave their marks in out.events.
    CountingRun run(progress, messages, out);
    IconList icons(32, 32);
    icons.AddResource(101);
    dialog->Create();
    dialog->SetIcon(&icons, 101);
    BoxAnswerer boxes;
    // Keeps the run dialog itself from being taken for a box to answer.
    boxes.SetExcept(dialog->GetHandle());
    boxes.Queue(IDYES);  // the start question

    bool visibleAndOwnerDisabled = false;
    std::wstring statusSeen, messageSeen;
    // -1 stands for not yet. noAt becomes the first row written after No was answered,
    // secondCancelAt the row at which Cancel is clicked again.
    int noAt = -1, secondCancelAt = -1;
    bool busyRefused = false;
    std::vector<BoxAnswerer::Seen> busySeen;
    // Runs inside StartRun and takes the locals by reference. The checks on what it notes come
    // after the run, when the boxes are done with.
    out.onRow = [&](int row) {
        if (row == 3) {
            visibleAndOwnerDisabled = IsWindowVisible(dialog->GetHandle()) && !IsWindowEnabled(owner.GetHandle());
            statusSeen = TextOf(dialog->GetStatusLabel());
            messageSeen = TextOf(dialog->GetMessageLabel());
            SaveScreenBmp(ShotPath(L"rundialog_midrun"));
            // a second start while this one runs
            ScriptedOutput other;
            ProgressSpy otherProgress(*dialog, other);
            CountingRun second(otherProgress, messages, other);
            boxes.Queue(IDOK);
            busyRefused = !second.StartRun(input) && second.GetOutcome() == kRunNotStarted;
            // The refused start must not have touched the state of the run that is still going.
            EXPECT_EQ(dialog->GetRunState(), kRunStateRunning);
        }
        if (row == 8) {
            boxes.ShootNext(L"rundialog_cancelquestion");
            boxes.Queue(IDNO);
            // The click is only queued here. The question opens later, when the run next lets the
            // dialog handle messages, so the answer above is ready by then.
            QueueClick(dialog->GetCancelButton()->GetHandle());
        }
        // The start question, the busy message and this cancel question make three boxes, so the
        // test cannot hold before No was given. If the click of row 8 is handled before row 9,
        // noAt is 9 and Cancel is clicked again at row 14.
        if (noAt < 0 && boxes.GetSeen().size() >= 3 && boxes.Pending() == 0) noAt = row;
        if (noAt > 0 && row == noAt + 5) {
            // No: the run went on with Cancel usable again
            EXPECT_EQ(dialog->GetRunState(), kRunStateRunning);
            EXPECT_TRUE(IsWindowEnabled(dialog->GetCancelButton()->GetHandle()));
            EXPECT_EQ(TextOf(dialog->GetCancelButton()), LangW(u"Lang.S_Cancel_CancelText"));
            secondCancelAt = row;
            // Both answers go in now, since the hook may not be called again once Yes has stopped
            // the run.
            boxes.Queue(IDYES);
            boxes.Queue(IDOK);  // the end message
            QueueClick(dialog->GetCancelButton()->GetHandle());
        }
    };
    // StartRun tells whether the run started, not whether it finished; the cancel shows in the
    // outcome alone.
    EXPECT_TRUE(run.StartRun(input));
    EXPECT_EQ(run.GetOutcome(), kRunCancelled);
    EXPECT_TRUE(visibleAndOwnerDisabled);
    EXPECT_NE(messageSeen.find(L"tree"), std::wstring::npos);
    EXPECT_NE(statusSeen, L"");
    EXPECT_TRUE(busyRefused);
    ASSERT_GT(secondCancelAt, 0);

    const auto& seen = boxes.GetSeen();
    // In order: start question, busy message, cancel question with No, cancel question with Yes,
    // end message.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].text, LangW(u"Lang.S_Cancel_StartMsg"));
    EXPECT_EQ(seen[1].text, LangW(u"Lang.S_Cancel_AlreadyRunMsg"));
    EXPECT_EQ(seen[1].caption, LangW(u"Lang.S_MsgBox_Title_Info"));
    EXPECT_EQ(seen[2].text, LangW(u"Lang.S_Cancel_CancelMsg"));
    EXPECT_EQ(seen[2].caption, LangW(u"Lang.S_MsgBox_Title_Question"));
    EXPECT_EQ(seen[3].text, LangW(u"Lang.S_Cancel_CancelMsg"));
    // the end message after a cancel says so, then the counts reached
    EXPECT_EQ(seen[4].text, LangW(u"Lang.U_Canceled") + L"\n" +
                                W(GetLangDoc().GetFormat(u"Lang.U_RunCounts", run.mAllFiles, run.mTreated)));
    EXPECT_EQ(seen[4].caption, LangW(u"Lang.S_MsgBox_Title_Info"));

    // partial counts, complete reports, the owner back
    EXPECT_LT(run.mTreated, kFolders * kFilesPerFolder);
    EXPECT_GE(run.mTreated, secondCancelAt);
    EXPECT_EQ(run.mTreated, out.rows);
    const std::string html = Html();
    EXPECT_NE(html.find("</html>"), std::string::npos);
    // At least, not exactly: the extension may stand in other places of the report besides the
    // file rows.
    EXPECT_GE(Count(html, ".cpp"), out.rows);
    EXPECT_EQ(out.events.back(), "close");
    EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
    EXPECT_FALSE(IsWindowVisible(dialog->GetHandle()));
    EXPECT_EQ(dialog->GetRunState(), kRunStateIdle);
}

// A quit message during the run ends it: the reports are still completed and
// closed, no end message is shown, and the quit stays for the main loop.
TEST_F(RunDialogTest, QuitDuringTheRunEndsItWithClosedReports) {
    ScriptedOutput out;
    ProgressSpy progress(*dialog, out);
    RunMessageBoxes messages(&owner);
    CountingRun run(progress, messages, out);
    BoxAnswerer boxes;
    boxes.SetExcept(dialog->GetHandle());
    boxes.Queue(IDYES);
    out.onRow = [&](int row) {
        // The quit is found when the run next handles messages, not here, so row 5 is still
        // completed.
        if (row == 5) PostQuitMessage(0);
    };
    EXPECT_TRUE(run.StartRun(input));
    EXPECT_EQ(run.GetOutcome(), kRunCancelled);
    EXPECT_EQ(boxes.GetSeen().size(), 1u);  // only the start question
    // Leaves 15 rows of room after the quit, yet stays far below the 240 files of a full run.
    EXPECT_LT(out.rows, 20);
    // Handling messages takes the quit out of the queue, so it has to be put back for the main
    // loop. The check must come before DropQuit, which removes it for the tests that follow.
    EXPECT_TRUE(MsgBox::QuitPending());
    DropQuit();
    EXPECT_NE(Html().find("</html>"), std::string::npos);
    EXPECT_EQ(out.events.back(), "close");
    EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
    EXPECT_FALSE(IsWindowVisible(dialog->GetHandle()));
}

// The end of the system session: the reports are closed before the session
// message returns, since the process may end right after it.
TEST_F(RunDialogTest, SessionEndClosesTheReportsBeforeItReturns) {
    ScriptedOutput out;
    ProgressSpy progress(*dialog, out);
    RunMessageBoxes messages(&owner);
    CountingRun run(progress, messages, out);
    BoxAnswerer boxes;
    boxes.SetExcept(dialog->GetHandle());
    boxes.Queue(IDYES);
    out.onRow = [&](int row) {
        // TRUE says that the session really ends. Being posted, the message is handled within a
        // later ShouldStop of this run.
        if (row == 5) PostMessage(dialog->GetHandle(), WM_ENDSESSION, TRUE, 0);
    };
    EXPECT_TRUE(run.StartRun(input));
    EXPECT_EQ(run.GetOutcome(), kRunCancelled);
    // Must be fatal, because the line that builds tail steps back two entries from the end.
    ASSERT_GE(out.events.size(), 2u);
    // summed up and closed, then the walk was told to stop
    std::vector<std::string> tail(out.events.end() - 2, out.events.end());
    // The close happened while ShouldStop was still handling the message, so it precedes the
    // "stop" noted on return. Reports closed only after the walk had stopped would give the
    // opposite order, and a second close would push "stop" off the end.
    EXPECT_EQ(tail[0], "close");
    EXPECT_EQ(tail[1], "stop");
    EXPECT_GE(std::count(out.events.begin(), out.events.end(), std::string("section")), 1);
    EXPECT_EQ(boxes.GetSeen().size(), 1u);  // no end message
    EXPECT_NE(Html().find("</html>"), std::string::npos);
    EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
    EXPECT_EQ(dialog->GetRunState(), kRunStateIdle);
}

TEST_F(RunDialogTest, MessageBoxKindsHaveTheirFlagsAndCaptions) {
    struct Case {
        MsgBoxKind kind;
        unsigned flags;
        const wchar* caption;
        int answer;
    };
    // The flags are sums of the MessageBox constants: 36 is MB_YESNO (4) with MB_ICONQUESTION
    // (32), 35 is MB_YESNOCANCEL (3) with the same icon, 16 is MB_ICONERROR with a plain OK, and 0
    // is OK without an icon.
    const Case cases[] = {
        {kMsgInfo, 0, u"Lang.S_MsgBox_Title_Info", IDOK},
        {kMsgQuestion, 36, u"Lang.S_MsgBox_Title_Question", IDYES},
        {kMsgRunQuestion, 35, u"Lang.S_MsgBox_Title_Question", IDCANCEL},
        {kMsgRunBusy, 16, u"Lang.S_MsgBox_Title_Info", IDOK},
        {kMsgError, 16, nullptr, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(MsgBox::FlagsOf(c.kind), c.flags);
        // A new answerer for each kind, so that the list of seen boxes starts empty and its size
        // must be 1.
        BoxAnswerer boxes;
        boxes.Queue(c.answer);
        EXPECT_EQ(MsgBox::Show(owner.GetHandle(), c.kind, Str(u"Some text")), c.answer);
        ASSERT_EQ(boxes.GetSeen().size(), 1u);
        EXPECT_EQ(boxes.GetSeen()[0].text, L"Some text");
        if (c.caption) EXPECT_EQ(boxes.GetSeen()[0].caption, LangW(c.caption));
        else EXPECT_NE(boxes.GetSeen()[0].caption, L"");  // the system's own
    }
    // with a quit waiting nothing is shown
    PostQuitMessage(0);
    // 0 is not the id of any button, so a caller that compares with IDYES takes it as not agreed.
    EXPECT_EQ(MsgBox::Show(owner.GetHandle(), kMsgQuestion, Str(u"gone")), 0);
    DropQuit();
}

} // namespace
