#ifndef KQ_APP_FTYPEDIALOG_H
#define KQ_APP_FTYPEDIALOG_H

#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "engine/RuleSet.h"
#include "win/Button.h"
#include "win/CheckBox.h"
#include "win/ComboBox.h"
#include "win/Dialog.h"
#include "win/Group.h"
#include "win/Label.h"
#include "win/TextBox.h"

namespace kq {

// The file-type and language dialog ("FType"): the left side defines or
// changes one file type and hands it back (result 6); the right side edits
// the rule set's languages in place, at once. Cancel or Esc ends with 2, the
// title bar's close box with 0.
class FTypeDialog : public win::Dialog {
public:
    // The file types and languages are the rule set's own lists; slot holds
    // the type to show (or null) and receives the new or updated type.
    FTypeDialog(RuleSet& rules, FileTypeDef*& slot);

    void CreateChildren() override;
    bool ProcessDialogKey(int key) override;

    // The seven language combo boxes, in list order (main, name, slots 1-5).
    static const int kLangCombos = 2 + FileTypeDef::kInnerSlots;
    win::ComboBox* GetLangCombo(int i) const { return mLangCombos[i]; }

private:
    void OnButton(Object* sender, win::WinMessage* m);
    void LangGet();
    void LangSet();
    void LangNew();
    void LangDelete();
    void TypeNew();
    void TypeUpdate();
    // The language chosen in comName (a typed name matching an entry selects
    // it); -1 after telling the user.
    int ChosenLanguage();
    void ReadLanguage(LanguageDef& lang);
    void ReadInnerSlots(FileTypeDef& type);
    void MarkChanged();
    void Info(const wchar* key);
    bool Ask(const wchar* key);

    RuleSet& mRules;
    FileTypeDef*& mSlot;

    win::ComboBox* mComExt;
    win::ComboBox* mComLType;
    win::TextBox* mEditInfo;
    win::TextBox* mSlotStart[FileTypeDef::kInnerSlots];
    win::TextBox* mSlotEnd[FileTypeDef::kInnerSlots];
    win::ComboBox* mSlotLang[FileTypeDef::kInnerSlots];
    win::CheckBox* mSlotInto[FileTypeDef::kInnerSlots];
    win::ComboBox* mComName;
    win::ComboBox* mComGroup;
    win::TextBox* mEditLang;
    win::TextBox* mCommentStart[LanguageDef::kCommentSlots];
    win::TextBox* mCommentEnd[LanguageDef::kCommentSlots];
    win::CheckBox* mQuote[3];
    win::Button* mBtnLGet;
    win::Button* mBtnLSet;
    win::Button* mBtnLNew;
    win::Button* mBtnLDel;
    win::Button* mBtnUpdate;
    win::Button* mBtnNew;
    win::Button* mBtnCancel;
    win::ComboBox* mLangCombos[kLangCombos];
};

} // namespace kq

#endif
