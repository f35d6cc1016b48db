#include "shell/RunDialog.h"

#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "shell/MsgBox.h"
#include "win/Button.h"
#include "win/IconList.h"
#include "win/Label.h"

namespace kq {
namespace win {

namespace {

const int kCancelWidth = 140;
const int kCancelHeight = 30;

Str LangText(IniDoc& doc, const wchar* key) { return Str::WideCopy(doc.Get(key)); }

} // namespace

RunDialog::RunDialog(int width, int height, int iconWidth, int iconHeight)
    : mIcon(nullptr),
      mMessage(new Label()),
      mCancel(new Button()),
      mStatus(new Label()),
      mRunState(kRunStateIdle),
      mOwner(nullptr),
      mOwnerDisabled(false),
      mStopWithoutAsking(false),
      mRun(nullptr),
      mPumpedAt(0) {
    SetName(u"runDialog");
    const int frame = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    const int d = height - frame;
    if (iconWidth >= 1 && iconHeight >= 1) {
        mIcon = new Label();
        mIcon->SetName(u"labIcon");
        mIcon->SetText(u"");
        mIcon->SetStyle(WS_CHILD | WS_VISIBLE | SS_ICON | SS_CENTERIMAGE);
        mIcon->SetBoundsAndLayout(10, 10, iconWidth, iconHeight);
        AddChild(mIcon);
        mMessage->SetBoundsAndLayout(iconWidth + 16, 10, width - iconWidth - 32, d - 64);
    } else {
        mMessage->SetBoundsAndLayout(16, 10, width - 32, d - 64);
    }
    mMessage->SetName(u"labMessage");
    mMessage->SetText(u"");
    AddChild(mMessage);

    mCancel->SetName(u"btnCancel");
    mCancel->SetBoundsAndLayout((width - kCancelWidth) / 2, d - 52, kCancelWidth, kCancelHeight);
    mCancel->Click.Add(EventHandler(this, &RunDialog::OnCancelClick));
    AddChild(mCancel);

    mStatus->SetName(u"labStatus");
    mStatus->SetText(u"");
    mStatus->SetBoundsAndLayout(10, d - 18, width - 20, 17);
    AddChild(mStatus);

    SetCloseBox(false);
    SetBoundsAndLayout(0, 0, width, height);
    ReadTexts(GetLangDoc());
    SetVisible(false);
}

RunDialog::~RunDialog() {
    // A run dialog going away must not leave its owner disabled for good.
    if (mOwnerDisabled && mOwner && IsWindow(mOwner)) EnableWindow(mOwner, TRUE);
    mOwnerDisabled = false;
}

Str RunDialog::GetTypeName() const { return Str(u"kq::win::RunDialog"); }

void RunDialog::ReadTexts(IniDoc& doc) {
    mCancelText = LangText(doc, u"Lang.S_Cancel_CancelText");
    mCancelingText = LangText(doc, u"Lang.S_Cancel_CancelingText");
    mStartMsg = LangText(doc, u"Lang.S_Cancel_StartMsg");
    mAlreadyRunMsg = LangText(doc, u"Lang.S_Cancel_AlreadyRunMsg");
    mCancelMsg = LangText(doc, u"Lang.S_Cancel_CancelMsg");
    mTitle = LangText(doc, u"Lang.S_Cancel_Title");
    Control::SetText(mTitle);
    mCancel->SetText(mRunState == kRunStateCancelRequested ? mCancelingText : mCancelText);
}

void RunDialog::SetLang(IniDoc& doc, const Str&) { ReadTexts(doc); }

// ---------------------------------------------------------------- window events

bool RunDialog::OnClosing(WinMessage& m) {
    // The window is kept for the next run; a close request (Alt+F4) during a
    // run is taken as the Cancel button.
    Dialog::OnClosing(m);
    if (IsRunning() && mCancel->IsEnabled()) PressCancel();
    m.handled = true;
    m.result = 0;
    return true;
}

void RunDialog::OnEndSession(WinMessage& m) {
    Dialog::OnEndSession(m);
    if (!m.wParam || !IsRunning()) return;
    // The process may end as soon as this message returns: the run sums up
    // and closes its reports now, and the walk unwinds afterwards.
    if (mRun) mRun->FinishNow();
    Finish();
}

void RunDialog::OnCancelClick(Object*, WinMessage*) {
    if (IsRunning()) PressCancel();
}

void RunDialog::PressCancel() {
    mRunState = kRunStateCancelRequested;
    mCancel->SetEnabled(false);
    mCancel->SetText(mCancelingText);
    Cancel.Invoke(this, nullptr);
}

void RunDialog::RequestStop() {
    if (!IsRunning()) return;
    mStopWithoutAsking = true;
    mRunState = kRunStateCancelRequested;
    mCancel->SetEnabled(false);
    mCancel->SetText(mCancelingText);
}

// ---------------------------------------------------------------- progress operations

void RunDialog::Create() {
    if (!mHwnd) CreateHandle();
}

void RunDialog::ClearStatus() {
    mStatusText.pending = false;
    mStatus->SetText(u"");
}

// During a run each label shows what the run is at about 25 times a second:
// a file takes less time than a label's redrawing, and a run sets both texts
// for every file. The last text given is shown when the label's time comes
// (at the next call, or the next ShouldStop); outside a run at once.
void RunDialog::SetMessage(const Str& text) { mMessageText.Set(mMessage, text, !IsRunning()); }

void RunDialog::SetMessage(const Str& text, IconList* list, int image) {
    if (list) SetIcon(list, image);
    mMessageText.pending = false;
    mMessage->SetText(text);
}

void RunDialog::SetIcon(IconList* list, int image) {
    HICON icon = list ? list->Get(image) : nullptr;
    if (mIcon && icon) mIcon->SetIcon(icon);
}

void RunDialog::SetStatus(const Str& text) { mStatusText.Set(mStatus, text, !IsRunning()); }

void RunDialog::LabelText::Set(Label* label, const Str& value, bool now) {
    text = value;
    pending = true;
    if (now || GetTickCount() - shownAt >= kRefreshMs) Show(label);
}

void RunDialog::LabelText::ShowIfDue(Label* label) {
    if (pending && GetTickCount() - shownAt >= kRefreshMs) Show(label);
}

void RunDialog::LabelText::Show(Label* label) {
    label->SetText(text);
    pending = false;
    shownAt = GetTickCount();
}

HWND RunDialog::FindRunOwner() {
    if (mParent && mParent->GetHandle()) return mParent->GetHandle();
    HWND main = App::GetThreadState()->mMainForm;
    return main && IsWindow(main) && main != mHwnd ? main : nullptr;
}

void RunDialog::ResetCancelButton() {
    mCancel->SetText(mCancelText);
    mCancel->SetEnabled(true);
    if (GetVisible()) mCancel->Focus();
}

bool RunDialog::Start(bool ask, bool reportIfBusy) {
    Create();
    if (IsRunning()) {
        if (reportIfBusy) MsgBox::ShowCaptioned(mHwnd, mAlreadyRunMsg, LangText(GetLangDoc(), u"Lang.S_MsgBox_Title_Info"),
                                                MsgBox::FlagsOf(kMsgRunBusy));
        return false;
    }
    const int previous = mRunState;
    HWND owner = FindRunOwner();
    mRunState = kRunStateRunning;
    mStopWithoutAsking = false;
    if (ask) {
        const int answer = MsgBox::ShowCaptioned(owner ? owner : mHwnd, mStartMsg,
                                                 LangText(GetLangDoc(), u"Lang.S_MsgBox_Title_Question"),
                                                 MsgBox::FlagsOf(kMsgRunQuestion));
        if (answer != IDYES) {
            mRunState = previous;
            return false;
        }
    }
    ResetCancelButton();
    // the run's first texts show at once, and its first ShouldStop looks
    mMessageText = LabelText();
    mStatusText = LabelText();
    mMessageText.shownAt = mStatusText.shownAt = GetTickCount() - kRefreshMs;
    mPumpedAt = GetTickCount() - kPumpMs;
    if (GetVisible() && IsWindowVisible(mHwnd)) return true;

    Centre();
    // A window disabled by someone else stays theirs to enable again.
    mOwner = owner;
    mOwnerDisabled = false;
    if (owner && owner != GetDesktopWindow() && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        mOwnerDisabled = true;
    }
    SetVisible(true);
    mCancel->Focus();
    return true;
}

bool RunDialog::ShouldStop(bool ask) {
    mMessageText.ShowIfDue(mMessage);
    mStatusText.ShowIfDue(mStatus);
    // The waiting messages are dispatched every few milliseconds of a run,
    // not between every two files: each look at the queue costs a call to
    // the system (under Wine, to its server) that takes longer than a small
    // file's counting, and nobody sees a click answered 5 ms later.
    const DWORD now = GetTickCount();
    const bool pump = mRunState != kRunStateRunning || now - mPumpedAt >= kPumpMs;
    if (pump) mPumpedAt = now;
    if (pump && !App::DoEvents()) {
        // The quit message stays queued for the main loop; the operation
        // winds up what it did and returns to it.
        if (IsRunning()) Finish();
        return true;
    }
    switch (mRunState) {
    case kRunStateCancelRequested: {
        if (ask && !mStopWithoutAsking) {
            const int answer = MsgBox::ShowCaptioned(mHwnd, mCancelMsg,
                                                     LangText(GetLangDoc(), u"Lang.S_MsgBox_Title_Question"),
                                                     MsgBox::FlagsOf(kMsgRunQuestion));
            // Meanwhile the run may have been ended (the session, a quit).
            if (mRunState != kRunStateCancelRequested) return mRunState != kRunStateRunning;
            if (MsgBox::QuitPending()) return Finish();
            if (answer != IDYES) {
                mRunState = kRunStateRunning;
                ResetCancelButton();
                return false;
            }
        }
        return Finish();
    }
    case kRunStateRunning: return false;
    default: return true;
    }
}

// The run is over from the user's side: the dialog goes, the state is
// "cancelled" until the operation calls End.
bool RunDialog::Finish() {
    End();
    mRunState = kRunStateCancelled;
    return true;
}

void RunDialog::End() {
    // Enabled again whenever this dialog disabled it, also when something
    // else hid the dialog first: otherwise the owner would stay disabled.
    HWND owner = mOwner;
    if (mOwnerDisabled && owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    mOwnerDisabled = false;
    if (mHwnd && IsWindowVisible(mHwnd)) {
        if (owner && IsWindow(owner)) SetActiveWindow(owner);
        SetVisible(false);
    } else if (mHwnd) {
        mVisible = false;
    }
    mRunState = kRunStateIdle;
    mStopWithoutAsking = false;
}

} // namespace win
} // namespace kq
