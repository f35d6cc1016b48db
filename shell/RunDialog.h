#ifndef KQ_SHELL_RUNDIALOG_H
#define KQ_SHELL_RUNDIALOG_H

#include "engine/RunProgress.h"
#include "win/Dialog.h"

namespace kq {
namespace win {

class Button;
class Label;

// States of the run dialog.
enum RunState : int {
    kRunStateIdle = 1,
    kRunStateRunning = 2,
    kRunStateCancelRequested = 4,
    kRunStateCancelled = 8,
};

// The modeless progress window of a long operation that runs on the
// user-interface thread: a message, a status line and Cancel. The operation
// calls ShouldStop between units of work; that call runs the waiting window
// messages, which keeps the program alive and lets Cancel be pressed. While
// it is shown its owner (the parent control's window, else the main window)
// is disabled. The object and its window live as long as the owner keeps
// them: shown and hidden, never destroyed between runs.
//
// It is the counting run's progress display: Create makes the window on
// first use. A quit message met while ShouldStop pumps ends the run (the
// reports are still closed) and stays queued for the main loop; the end of
// the system session finishes the run and closes its reports before the
// session message returns.
class RunDialog : public Dialog, public RunProgress {
public:
    // The program uses 360 x 150 with a 32 x 32 icon; an icon size below 1
    // leaves the icon out.
    RunDialog(int width = 360, int height = 150, int iconWidth = 32, int iconHeight = 32);
    ~RunDialog() override;

    Str GetTypeName() const override;
    // Reads the six texts of [Lang] again; the key path does not matter.
    void SetLang(IniDoc& doc, const Str& path) override;
    bool OnClosing(WinMessage& m) override;
    void OnEndSession(WinMessage& m) override;

    // RunProgress
    void Create() override;
    void ClearStatus() override;
    bool Start(bool ask, bool reportIfBusy) override;
    void SetMessage(const Str& text) override;
    void SetStatus(const Str& text) override;
    bool ShouldStop(bool ask) override;
    void End() override;
    void SetRunControl(RunControl* run) override { mRun = run; }

    // The message with the image of an icon list to show beside it (the
    // list stays the caller's; none leaves the icon as it is).
    void SetMessage(const Str& text, IconList* list, int image);
    void SetIcon(IconList* list, int image);
    // Asks the running operation to stop at its next ShouldStop without a
    // question (a close request from outside, say).
    void RequestStop();
    // What the Cancel button does: state "cancel requested", the button
    // disabled and showing the cancelling text, then the Cancel event.
    void PressCancel();

    int GetRunState() const { return mRunState; }
    bool IsRunning() const { return mRunState == kRunStateRunning || mRunState == kRunStateCancelRequested; }
    // The window this dialog disabled for the run, or null.
    HWND GetDisabledOwner() const { return mOwnerDisabled ? mOwner : nullptr; }
    Button* GetCancelButton() const { return mCancel; }
    Label* GetMessageLabel() const { return mMessage; }
    Label* GetStatusLabel() const { return mStatus; }
    Label* GetIconLabel() const { return mIcon; }

    // Fired when the user pressed Cancel, after the state changed.
    EventHandler Cancel;

private:
    void ReadTexts(IniDoc& doc);
    void OnCancelClick(Object* sender, WinMessage* m);
    void ResetCancelButton();
    HWND FindRunOwner();
    bool Finish();

    // Milliseconds between two showings of the labels during a run, and
    // between two looks at the waiting messages.
    static const DWORD kRefreshMs = 40;
    static const DWORD kPumpMs = 5;

    Label* mIcon;
    Label* mMessage;
    Button* mCancel;
    Label* mStatus;
    int mRunState;
    HWND mOwner;
    bool mOwnerDisabled;
    bool mStopWithoutAsking;
    RunControl* mRun;
    Str mCancelText;
    Str mCancelingText;
    Str mStartMsg;
    Str mAlreadyRunMsg;
    Str mCancelMsg;
    Str mTitle;
    // A label's text during a run: the last one given, and when the label
    // last showed one (tick count).
    struct LabelText {
        Str text;
        bool pending = false;
        DWORD shownAt = 0;
        void Set(Label* label, const Str& value, bool now);
        void ShowIfDue(Label* label);
        void Show(Label* label);
    };
    LabelText mMessageText;
    LabelText mStatusText;
    DWORD mPumpedAt;  // tick count of the last look at the messages
};

} // namespace win
} // namespace kq

#endif
