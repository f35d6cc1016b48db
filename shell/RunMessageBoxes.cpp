/*
 * Passes a run's errors, notices and questions to MsgBox and its notes to a form's status text.
 * The target is looked up again at each call: the owner that was set, otherwise the thread's main
 * form while that window exists.
 */
#include "shell/RunMessageBoxes.h"

#include "shell/MsgBox.h"
#include "win/Form.h"

namespace kq {
namespace win {

Control* RunMessageBoxes::OwnerControl() const {
    if (mOwner) return mOwner;
    HWND main = App::GetThreadState()->mMainForm;
    return main && IsWindow(main) ? FindControl(main) : nullptr;
}

namespace {

// An owner without a window handle is replaced by the main window; a null result leaves the box
// without an owner.
HWND WindowOf(Control* c) {
    if (c && c->GetHandle()) return c->GetHandle();
    HWND main = App::GetThreadState()->mMainForm;
    return main && IsWindow(main) ? main : nullptr;
}

} // namespace

void RunMessageBoxes::ShowError(const Str& text) { MsgBox::Show(WindowOf(OwnerControl()), kMsgError, text); }

void RunMessageBoxes::ShowInfo(const Str& text, const Str& caption) {
    MsgBox::ShowCaptioned(WindowOf(OwnerControl()), text, caption, MsgBox::FlagsOf(kMsgInfo));
}

bool RunMessageBoxes::AskQuestion(const Str& text, const Str& caption) {
    return MsgBox::ShowCaptioned(WindowOf(OwnerControl()), text, caption, MsgBox::FlagsOf(kMsgQuestion)) == IDYES;
}

void RunMessageBoxes::ShowStatusText(const Str& text) {
    Form* form = dynamic_cast<Form*>(OwnerControl());
    // An owner that is not a Form has no place for the note, which is then dropped.
    if (!form) return;
    Str wide = Str::WideCopy(text);
    form->ShowStatusText(wide.GetWide(), nullptr, 0, -1, false);
}

} // namespace win
} // namespace kq
