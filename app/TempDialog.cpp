/*
 * Builds the template dialog's controls, fills them from the rules and from the caller's slot, and
 * writes the outcome back through that same slot. The constructor creates and names the controls,
 * CreateChildren loads the data, and OnButton then sends each click on by comparing the sender
 * with the stored button pointers. InsertVariable changes only the text boxes; templates are
 * touched in Ok alone, after its checks and a question have passed.
 */
#include "app/TempDialog.h"

#include "app/DialogParts.h"
#include "settings/Config.h"
#include "shell/MsgBox.h"
#include "win/Label.h"

namespace kq {

using namespace win;

// slot is a reference to the caller's pointer, so an assignment to mSlot is seen by the caller at
// once. Both that pointer and the rules must outlive the dialog.
TempDialog::TempDialog(RuleSet& rules, TemplateDef*& slot) : mRules(rules), mSlot(slot) {
    SetName(u"Temp");
    SetBoundsAndLayout(0, 0, 425, 302);
    AddNamed<Label>(this, u"labTemp", 5, 8, 415, 17);
    mComTemp = AddNamed<ComboBox>(this, u"comTemp", 5, 25, 414, 100);
    mComTemp->SetKind(kComboDropDownList);
    mBtnTitle = AddNamed<Button>(this, u"btnTitle", 5, 46, 120, 19);
    mBtnBody = AddNamed<Button>(this, u"btnBody", 127, 46, 120, 19);
    AddNamed<Label>(this, u"labInfo", 5, 72, 80, 17);
    mEditInfo = AddNamed<TextBox>(this, u"editInfo", 85, 69, 332, 17);
    AddNamed<Label>(this, u"labTitle", 5, 92, 195, 17);
    AddNamed<Label>(this, u"labBody", 205, 92, 195, 17);
    mEditTitle = AddNamed<TextBox>(this, u"editTitle", 5, 109, 195, 135);
    mEditBody = AddNamed<TextBox>(this, u"editBody", 205, 109, 211, 135);
    // long lines wrap: vertical scroll bar only
    mEditTitle->SetMultiLine(true, false, true);
    mEditBody->SetMultiLine(true, false, true);
    mBtnOK = AddNamed<Button>(this, u"btnOK", 29, 249, 100, 19);
    mBtnCancel = AddNamed<Button>(this, u"btnCancel", 131, 249, 100, 19);
    Button* buttons[] = {mBtnTitle, mBtnBody, mBtnOK, mBtnCancel};
    for (Button* b : buttons) b->Click.Add(EventHandler(this, &TempDialog::OnButton));
    SetLang(GetLangDoc(), ChildPath(Str(u"Lang"), this));
}

void TempDialog::CreateChildren() {
    Dialog::CreateChildren();
    List<TemplateDef*>& vars = mRules.GetTemplateVars();
    // No variable is skipped here, even one with empty texts: InsertVariable takes the combo's
    // selected index as an index into this list.
    for (int i = 0; i < vars.GetCount(); ++i) {
        Str entry(vars.GetAt(i)->mTitle);
        entry.Append(u", ");
        entry.Append(vars.GetAt(i)->mBody);
        mComTemp->AddItem(entry);
    }
    // A null slot means a new template, and the three boxes then stay empty.
    if (const TemplateDef* t = mSlot) {
        mEditInfo->SetText(t->mName);
        mEditTitle->SetText(t->mTitle);
        mEditBody->SetText(t->mBody);
    }
    mComTemp->Focus();
}

bool TempDialog::ProcessDialogKey(int key) {
    if (key == VK_ESCAPE) {
        EndDialog(2);
        return true;
    }
    return Dialog::ProcessDialogKey(key);
}

void TempDialog::OnButton(Object* sender, WinMessage*) {
    if (sender == mBtnTitle) InsertVariable(false);
    else if (sender == mBtnBody) InsertVariable(true);
    else if (sender == mBtnOK) Ok();
    else if (sender == mBtnCancel) EndDialog(2);
}

void TempDialog::Info(const wchar* key) { MsgBox::Show(mHwnd, kMsgInfo, GetLangDoc().Get(key)); }

bool TempDialog::Ask(const wchar* key) { return MsgBox::Show(mHwnd, kMsgQuestion, GetLangDoc().Get(key)) == IDYES; }

// The caption and placeholder come from the variable itself: a caption may
// hold ", " too, so the entry's text is not split.
void TempDialog::InsertVariable(bool body) {
    const int at = mComTemp->GetSelectedIndex();
    List<TemplateDef*>& vars = mRules.GetTemplateVars();
    if (at < 0 || at >= vars.GetCount()) return Info(u"Lang.U_TNoSel");
    const TemplateDef* var = vars.GetAt(at);
    Str text(body ? var->mBody : var->mTitle);
    if (text.IsEmpty()) return;
    // The closing line break puts the next insertion on a line of its own.
    text.Append(u"\r\n");
    (body ? mEditBody : mEditTitle)->AppendText(text);
}

void TempDialog::Ok() {
    if (mEditInfo->GetTextLength() == 0) return Info(u"Lang.U_TNoInfo");
    if (mEditTitle->GetTextLength() == 0) return Info(u"Lang.U_TNoTitle");
    if (mEditBody->GetTextLength() == 0) return Info(u"Lang.U_TNoBody");
    const Str name = TextOf(mEditInfo);
    // The typed name alone picks the target. If the dialog was opened on "A" and the name is now
    // "B", A keeps its texts and B is replaced or created.
    mSlot = nullptr;
    for (int i = 0; i < mRules.mTemplates.GetCount(); ++i) {
        if (mRules.mTemplates.GetAt(i)->mName.Equals(name, true)) {
            mSlot = mRules.mTemplates.GetAt(i);
            break;
        }
    }
    if (mSlot) {
        if (!Ask(u"Lang.U_IfTReplace")) return;
    } else {
        if (!Ask(u"Lang.U_IfTNew")) return;
        // Allocated only after a yes, so a refusal leaves no stray object behind.
        mSlot = new TemplateDef();
    }
    // The name is written for an existing template too, so its letter case follows what was typed:
    // "daily" over "Daily" leaves "daily".
    mSlot->mName = name;
    mSlot->mTitle = TextOf(mEditTitle);
    mSlot->mBody = TextOf(mEditBody);
    EndDialog(6);
}

} // namespace kq
