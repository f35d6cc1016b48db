/*
 * Shows a run's progress on standard error and turns a stop request into the end of the run.
 * Create looks at the terminal once, and Start opens the run; before that the texts are ignored.
 * SetMessage only keeps the path, while SetStatus does the writing, so a path has to arrive before
 * its status. ShouldStop polls the stop flag, and End wipes the line.
 */
#include "cli/ConsoleProgress.h"

#include "cli/Console.h"
#include "settings/IniDoc.h"

namespace kq {
namespace cli {

namespace {

const double kDrawInterval = 0.1;

bool EndsWithSeparator(const Str& s) {
    const int n = s.GetLength();
    return n > 0 && (s.GetAt(n - 1) == '\\' || s.GetAt(n - 1) == '/');
}

} // namespace

ConsoleProgress::ConsoleProgress(IniDoc& lang, bool quiet)
    : mLang(lang),
      mQuiet(quiet),
      mTerminal(false),
      mRunning(false),
      mCreated(false),
      mLineShown(false),
      mFolderPending(false),
      mNextDraw(0),
      mWidth(80),
      mMessage(kCodePageUtf16, 256),
      mStatus(kCodePageUtf16, 64) {}

void ConsoleProgress::Create() {
    if (mCreated) return;
    mCreated = true;
    mTerminal = IsTerminal(kErr);
    mWidth = TerminalWidth(kErr);
    mInterruptAt = GetEnvironment("QVTARVIKC_TEST_INTERRUPT_AT");
}

void ConsoleProgress::ClearStatus() {
    mStatus.SetLength(0, false);
}

bool ConsoleProgress::Start(bool ask, bool reportIfBusy) {
    (void)ask;  // starting the program was the answer
    if (mRunning) {
        if (reportIfBusy) {
            Write(kErr, mLang.Get(u"Lang.S_Cancel_AlreadyRunMsg"));
            Write(kErr, "\n");
        }
        return false;
    }
    mRunning = true;
    // Zero lets the first status of a run be drawn without waiting for the interval.
    mNextDraw = 0;
    return true;
}

void ConsoleProgress::SetMessage(const Str& text) {
    // Tested before the quiet check, so a quiet run can be interrupted too. The text is cleared
    // first so that it fires only once.
    if (mInterruptAt.GetLength() > 0 && text.IndexOf(mInterruptAt) >= 0) {
        mInterruptAt.Clear();
        Interrupt();
    }
    if (mQuiet || !mRunning) return;
    if (mTerminal) {
        mMessage.Assign(text);
    } else if (EndsWithSeparator(text)) {
        // Only a path ending in a separator, a folder, gets a line here; other paths are dropped.
        mMessage.Assign(text);
        mFolderPending = true;
    }
}

void ConsoleProgress::SetStatus(const Str& text) {
    if (mQuiet || !mRunning) return;
    if (!mTerminal) {
        // The walk sets the counts right after each folder's path.
        if (!mFolderPending) return;
        mFolderPending = false;
        Str line(kCodePageUtf16, 0);
        line.Append(text);
        line.Append(u"  ");
        line.Append(mMessage);
        line.Append(u"\n");
        Write(kErr, line);
        return;
    }
    // The status changes several times per file: keep the text, draw seldom.
    const double now = Now();
    // A status that comes too early is dropped, not queued: after a draw at 5.0 s, calls before
    // 5.1 s end here.
    if (now < mNextDraw) return;
    mStatus.Assign(text);
    mNextDraw = now + kDrawInterval;
    Draw();
}

void ConsoleProgress::Draw() {
    Str line(kCodePageUtf16, 0);
    line.Append(u"\r");
    line.Append(mStatus);
    line.Append(u"  ");
    // The end of a long path says more than its start.
    const int room = mWidth - 1 - mStatus.GetLength() - 2;
    const int n = mMessage.GetLength();
    if (room > 3 && n > room) {
        line.Append(u"...");
        line.Append(mMessage.Substring(n - (room - 3)));
    } else if (room > 3) {
        line.Append(mMessage);
    }
    // The carriage return takes no column. The spaces cover what a longer earlier line left
    // behind.
    const int shown = line.GetLength() - 1;
    for (int i = shown; i < mWidth - 1; ++i) line.AppendChar(u' ');
    Write(kErr, line);
    mLineShown = true;
}

void ConsoleProgress::ClearLine() {
    if (!mLineShown) return;
    Str line(kCodePageUtf16, 0);
    line.Append(u"\r");
    for (int i = 0; i < mWidth - 1; ++i) line.AppendChar(u' ');
    line.Append(u"\r");
    Write(kErr, line);
    mLineShown = false;
}

bool ConsoleProgress::ShouldStop(bool ask) {
    (void)ask;
    // After End the answer stays true, so a caller asking again still stops.
    if (!mRunning) return true;
    if (StopRequested()) {
        End();
        return true;
    }
    return false;
}

void ConsoleProgress::End() {
    ClearLine();
    mRunning = false;
}

} // namespace cli
} // namespace kq
