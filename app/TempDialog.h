#ifndef KQ_APP_TEMPDIALOG_H
#define KQ_APP_TEMPDIALOG_H

#include "engine/RuleSet.h"
#include "report/TemplateDef.h"
#include "win/Button.h"
#include "win/ComboBox.h"
#include "win/Dialog.h"
#include "win/TextBox.h"

namespace kq {

// The template dialog ("Temp"): a report template's name, title lines and
// body lines, with the template variables to insert. OK on an existing name
// (any letter case) replaces that template's texts, on a new name makes a
// template; it ends with 6 and hands the template back (a new one is not yet
// in the list). Cancel or Esc ends with 2, the close box with 0.
class TempDialog : public win::Dialog {
public:
    TempDialog(RuleSet& rules, TemplateDef*& slot);

    void CreateChildren() override;
    bool ProcessDialogKey(int key) override;

private:
    void OnButton(Object* sender, win::WinMessage* m);
    // Appends the selected variable's caption (title) or placeholder (body).
    void InsertVariable(bool body);
    void Ok();
    void Info(const wchar* key);
    bool Ask(const wchar* key);

    RuleSet& mRules;
    TemplateDef*& mSlot;
    win::ComboBox* mComTemp;
    win::Button* mBtnTitle;
    win::Button* mBtnBody;
    win::TextBox* mEditInfo;
    win::TextBox* mEditTitle;
    win::TextBox* mEditBody;
    win::Button* mBtnOK;
    win::Button* mBtnCancel;
};

} // namespace kq

#endif
