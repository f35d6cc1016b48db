/*
 * Builds the dialog's controls in the constructor, fills them once their windows exist, and turns
 * button clicks into reads and writes of the rule set. The seven language combo boxes run parallel
 * to mRules.mLanguages: an entry's index is also the record's index, so both are changed together.
 * Setting, adding or deleting a language acts on the rule set at once and leaves the dialog open.
 * The file-type commands put their type in mSlot and end the dialog with 6. Commands that write
 * check their input first, then ask, and only then change anything.
 */
#include "app/FTypeDialog.h"

#include "app/DialogParts.h"
#include "app/MainForm.h"
#include "settings/Config.h"
#include "shell/MsgBox.h"
#include "win/App.h"

namespace kq {

using namespace win;

namespace {

const int kSlots = FileTypeDef::kInnerSlots;
const int kComments = LanguageDef::kCommentSlots;

const wchar* const kSlotLabels[kSlots] = {u"lab1", u"lab2", u"lab3", u"lab4", u"lab5"};
const wchar* const kSlotStarts[kSlots] = {u"editS1", u"editS2", u"editS3", u"editS4", u"editS5"};
const wchar* const kSlotEnds[kSlots] = {u"editE1", u"editE2", u"editE3", u"editE4", u"editE5"};
const wchar* const kSlotCombos[kSlots] = {u"com1", u"com2", u"com3", u"com4", u"com5"};
const wchar* const kSlotChecks[kSlots] = {u"chk1", u"chk2", u"chk3", u"chk4", u"chk5"};
const wchar* const kStartLabels[kComments] = {u"labS1", u"labS2", u"labS3", u"labS4"};
const wchar* const kEndLabels[kComments] = {u"labE1", u"labE2", u"labE3", u"labE4"};
// The comment fields reuse the names of the inner-slot fields; they stay apart because the slots
// sit in grpComt and these in grpLang.
const wchar* const kCommentStarts[kComments] = {u"editS1", u"editS2", u"editS3", u"editS4"};
const wchar* const kCommentEnds[kComments] = {u"editE1", u"editE2", u"editE3", u"editE4"};
// The loops in the constructor index the tables up to these counts. A larger count would leave
// null names at the end of each table.
static_assert(kSlots == 5 && kComments == 4, "the name tables hold five inner slots and four comment pairs");

ComboBox* NewCombo(Control* parent, const wchar* name, int kind, int x, int y, int w, int h) {
    ComboBox* c = AddNamed<ComboBox>(parent, name, x, y, w, h);
    c->SetKind(kind);
    return c;
}

Str Lowered(Control* c) {
    Str s = TrimmedText(c);
    s.ToLower();
    return s;
}

} // namespace

// mSlot is bound to the caller's own pointer, so assigning it hands a type back, and that pointer
// must outlive the dialog. Only the controls are made here; entries and values wait for
// CreateChildren.
FTypeDialog::FTypeDialog(RuleSet& rules, FileTypeDef*& slot) : mRules(rules), mSlot(slot) {
    SetName(u"FType");
    SetBoundsAndLayout(0, 0, 576, 334);
    // Tab follows the order the controls are added in.
    AddNamed<Label>(this, u"labExt", 5, 8, 60, 17);
    mComExt = NewCombo(this, u"comExt", kComboDropDown, 65, 5, 70, 100);
    AddNamed<Label>(this, u"labLType", 140, 8, 70, 17);
    mComLType = NewCombo(this, u"comLType", kComboDropDownList, 210, 5, 100, 100);
    AddNamed<Label>(this, u"labInfo", 5, 30, 60, 17);
    mEditInfo = AddNamed<TextBox>(this, u"editInfo", 65, 27, 245, 17);

    Group* comt = AddNamed<Group>(this, u"grpComt", 5, 54, 307, 220);
    AddNamed<Label>(comt, u"labT1", 5, 17, 95, 17);
    AddNamed<Label>(comt, u"labT2", 100, 17, 78, 17);
    AddNamed<Label>(comt, u"labT3", 182, 17, 110, 17);
    for (int i = 0; i < kSlots; ++i) {
        // The rows start at 35, 55, 75, 95 and 115; the last ends at 132, above the note at 137.
        const int y = 35 + 20 * i;
        AddNamed<Label>(comt, kSlotLabels[i], 5, y + 2, 12, 17);
        mSlotStart[i] = AddNamed<TextBox>(comt, kSlotStarts[i], 17, y, 78, 17);
        mSlotEnd[i] = AddNamed<TextBox>(comt, kSlotEnds[i], 100, y, 78, 17);
        mSlotLang[i] = NewCombo(comt, kSlotCombos[i], kComboDropDownList, 182, y, 100, 100);
        mSlotInto[i] = AddNamed<CheckBox>(comt, kSlotChecks[i], 284, y, 20, 17);
    }
    AddNamed<Label>(comt, u"labInfo", 5, 137, 300, 73);

    Group* lang = AddNamed<Group>(this, u"grpLang", 316, 5, 251, 270);
    AddNamed<Label>(lang, u"labName", 5, 17, 40, 17);
    mComName = NewCombo(lang, u"comName", kComboDropDown, 45, 15, 138, 100);
    mBtnLGet = AddNamed<Button>(lang, u"btnLGet", 5, 38, 43, 19);
    mBtnLSet = AddNamed<Button>(lang, u"btnLSet", 49, 38, 43, 19);
    mBtnLNew = AddNamed<Button>(lang, u"btnLNew", 93, 38, 43, 19);
    mBtnLDel = AddNamed<Button>(lang, u"btnLDel", 137, 38, 43, 19);
    AddNamed<Label>(lang, u"labGroup", 5, 63, 40, 17);
    mComGroup = NewCombo(lang, u"comGroup", kComboDropDown, 45, 60, 138, 100);
    AddNamed<Label>(lang, u"labInfo", 5, 84, 40, 17);
    mEditLang = AddNamed<TextBox>(lang, u"editLang", 45, 82, 201, 17);
    AddNamed<Label>(lang, u"labComt", 5, 107, 230, 17);
    for (int j = 0; j < kComments; ++j) {
        // The rows start at 125, 148, 171 and 194; the last ends at 211, just above the first
        // check box at 213.
        const int y = 125 + 23 * j;
        AddNamed<Label>(lang, kStartLabels[j], 5, y + 2, 40, 17);
        mCommentStart[j] = AddNamed<TextBox>(lang, kCommentStarts[j], 45, y, 78, 17);
        AddNamed<Label>(lang, kEndLabels[j], 128, y + 2, 40, 17);
        mCommentEnd[j] = AddNamed<TextBox>(lang, kCommentEnds[j], 168, y, 78, 17);
    }
    mQuote[0] = AddNamed<CheckBox>(lang, u"chkQ1", 5, 213, 180, 17);
    mQuote[1] = AddNamed<CheckBox>(lang, u"chkQ2", 5, 231, 180, 17);
    mQuote[2] = AddNamed<CheckBox>(lang, u"chkQ3", 5, 249, 180, 17);

    mBtnUpdate = AddNamed<Button>(this, u"btnUpdate", 30, 280, 100, 19);
    mBtnNew = AddNamed<Button>(this, u"btnNew", 140, 280, 100, 19);
    mBtnCancel = AddNamed<Button>(this, u"btnCancel", 242, 280, 100, 19);

    Button* buttons[] = {mBtnLGet, mBtnLSet, mBtnLNew, mBtnLDel, mBtnUpdate, mBtnNew, mBtnCancel};
    // One handler serves the seven buttons and tells them apart by the sender.
    for (Button* b : buttons) b->Click.Add(EventHandler(this, &FTypeDialog::OnButton));

    mLangCombos[0] = mComLType;
    mLangCombos[1] = mComName;
    // The slot combos land at 2 to 6, which fills the seven entries. CreateChildren calls through
    // each entry, so none may stay unset.
    for (int i = 0; i < kSlots; ++i) mLangCombos[2 + i] = mSlotLang[i];

    // The controls were added with empty texts, so the language is applied after the last one is
    // in the tree.
    SetLang(GetLangDoc(), ChildPath(Str(u"Lang"), this));
}

void FTypeDialog::CreateChildren() {
    // The base class goes first: the entries, selections and focus below need the child windows.
    Dialog::CreateChildren();
    // Lists live in the windows only: filled each time the window is made.
    for (int i = 0; i < mRules.mFileTypes.GetCount(); ++i) mComExt->AddItem(mRules.mFileTypes.GetAt(i)->mExt);
    for (int i = 0; i < mRules.mLanguages.GetCount(); ++i) {
        const LanguageDef* lang = mRules.mLanguages.GetAt(i);
        for (ComboBox* c : mLangCombos) c->AddItem(lang->mName);
        // Languages may share a group, so each group is entered once. The indices of this list
        // therefore do not match mLanguages.
        if (!lang->mGroup.IsEmpty() && mComGroup->FindExact(lang->mGroup) < 0) mComGroup->AddItem(lang->mGroup);
    }
    // With a null slot the fields stay empty, ready for a new type.
    if (const FileTypeDef* type = mSlot) {
        mComExt->SetText(type->mExt);
        // The type stores the language's name, which is looked up among the entries added above,
        // so the lists must be filled first. A name without an entry gives a negative index.
        mComLType->SetSelectedIndex(mComLType->FindExact(type->mLangName));
        mEditInfo->SetText(type->mInfo);
        for (int i = 0; i < kSlots; ++i) {
            mSlotStart[i]->SetText(type->mStartMarkers[i]);
            mSlotEnd[i]->SetText(type->mEndMarkers[i]);
            mSlotLang[i]->SetSelectedIndex(mSlotLang[i]->FindExact(type->mInnerLangNames[i]));
            mSlotInto[i]->SetChecked(type->mCountInto[i]);
        }
    }
    mComExt->Focus();
}

bool FTypeDialog::ProcessDialogKey(int key) {
    if (key == VK_ESCAPE) {
        EndDialog(2);
        // True
        return true;
    }
    return Dialog::ProcessDialogKey(key);
}

void FTypeDialog::OnButton(Object* sender, WinMessage*) {
    if (sender == mBtnLGet) LangGet();
    else if (sender == mBtnLSet) LangSet();
    else if (sender == mBtnLNew) LangNew();
    else if (sender == mBtnLDel) LangDelete();
    else if (sender == mBtnNew) TypeNew();
    else if (sender == mBtnUpdate) TypeUpdate();
    else if (sender == mBtnCancel) EndDialog(2);
}

// Returning void lets the void commands tell the user and stop in one statement, return Info(key).
void FTypeDialog::Info(const wchar* key) { MsgBox::Show(mHwnd, kMsgInfo, GetLangDoc().Get(key)); }

// Only Yes counts as consent; closing the box in some other way is a refusal.
bool FTypeDialog::Ask(const wchar* key) { return MsgBox::Show(mHwnd, kMsgQuestion, GetLangDoc().Get(key)) == IDYES; }

// The main window saves the rule set at close when its flag is set.
void FTypeDialog::MarkChanged() {
    // Two flags are set: the rule set's own and the main window's. If no main window is
    // registered, the cast gives null and just the first is set.
    mRules.SetChanged(true);
    if (MainForm* main = dynamic_cast<MainForm*>(Form::FindForm(u"MainForm"))) main->SetFileTypesChanged();
}

int FTypeDialog::ChosenLanguage() {
    // The index is negative when the name was typed and not picked. The text is then looked up and
    // the match selected, so that LangDelete, which looks at the selection alone, sees it too.
    int index = mComName->GetSelectedIndex();
    if (index < 0) {
        index = mComName->FindExact(TextOf(mComName));
        if (index >= 0) mComName->SetSelectedIndex(index);
    }
    // The upper bound keeps the callers' GetAt inside the list even if the combo box held more
    // entries than there are languages.
    if (index < 0 || index >= mRules.mLanguages.GetCount()) {
        Info(u"Lang.U_LNoSel");
        return -1;
    }
    return index;
}

// Copies the record into the right side and changes nothing in the rule set. Whatever was typed
// there is overwritten without a question.
void FTypeDialog::LangGet() {
    const int index = ChosenLanguage();
    if (index < 0) return;
    const LanguageDef* lang = mRules.mLanguages.GetAt(index);
    mEditLang->SetText(lang->mInfo);
    mComGroup->SetText(lang->mGroup);
    for (int j = 0; j < kComments; ++j) {
        mCommentStart[j]->SetText(lang->mStartMarkers[j]);
        mCommentEnd[j]->SetText(lang->mEndMarkers[j]);
    }
    mQuote[0]->SetChecked(lang->mDoubleQuoteValid);
    mQuote[1]->SetChecked(lang->mSingleQuoteValid);
    mQuote[2]->SetChecked(lang->mVerbatimValid);
}

// Group, description, comment markers (trimmed; they keep their case) and
// the quote flags from the right side.
void FTypeDialog::ReadLanguage(LanguageDef& lang) {
    // The name is not read here: LangSet keeps the record's own, and LangNew sets it before the
    // call.
    lang.mGroup = TextOf(mComGroup);
    lang.mInfo = TextOf(mEditLang);
    for (int j = 0; j < kComments; ++j) {
        lang.mStartMarkers[j] = TrimmedText(mCommentStart[j]);
        lang.mEndMarkers[j] = TrimmedText(mCommentEnd[j]);
        lang.mStartLengths[j] = lang.mStartMarkers[j].GetLength();
        lang.mEndLengths[j] = lang.mEndMarkers[j].GetLength();
    }
    lang.mDoubleQuoteValid = mQuote[0]->GetChecked();
    lang.mSingleQuoteValid = mQuote[1]->GetChecked();
    lang.mVerbatimValid = mQuote[2]->GetChecked();
}

void FTypeDialog::LangSet() {
    const int index = ChosenLanguage();
    if (index < 0) return;
    if (TextOf(mComGroup).IsEmpty()) return Info(u"Lang.U_LNoGroup");
    if (!Ask(u"Lang.U_IfLSet")) return;
    // The record is overwritten in place, so file types pointing at it stay valid, and the combo
    // boxes still match because the name is unchanged.
    ReadLanguage(*mRules.mLanguages.GetAt(index));
    MarkChanged();
}

void FTypeDialog::LangNew() {
    const Str name = TrimmedText(mComName);
    if (name.IsEmpty()) return Info(u"Lang.U_LNoName");
    if (TextOf(mComGroup).IsEmpty()) return Info(u"Lang.U_LNoGroup");
    for (int i = 0; i < mRules.mLanguages.GetCount(); ++i) {
        // File types refer to languages by name, so a second language of the same name could not
        // be told apart.
        if (mRules.mLanguages.GetAt(i)->mName.Equals(name, true)) return Info(u"Lang.U_LNameExist");
    }
    if (!Ask(u"Lang.U_IfLNew")) return;
    LanguageDef* lang = new LanguageDef();
    lang->mName = name;
    ReadLanguage(*lang);
    // The record is complete before it enters the list. The name then goes into the seven combo
    // boxes, to keep their indices in step: after three languages, the new one is index 3.
    mRules.mLanguages.Add(lang);
    for (ComboBox* c : mLangCombos) c->AddItem(name);
    MarkChanged();
}

void FTypeDialog::LangDelete() {
    // Only a selected entry can be deleted; a name that was merely typed is not looked up as in
    // ChosenLanguage.
    const int index = mComName->GetSelectedIndex();
    if (index < 0 || index >= mRules.mLanguages.GetCount()) return Info(u"Lang.U_LNoSel");
    if (!Ask(u"Lang.U_IfLDel")) return;
    // The pointer is fetched before the removal because the comparisons and the delete below still
    // need it.
    LanguageDef* lang = mRules.mLanguages.GetAt(index);
    mRules.mLanguages.RemoveAt(index);
    // The record goes; no file type may keep pointing at it (the run looks
    // the names up again and reports the ones that are gone).
    for (int i = 0; i < mRules.mFileTypes.GetCount(); ++i) {
        FileTypeDef* type = mRules.mFileTypes.GetAt(i);
        if (type->mLang == lang) type->mLang = nullptr;
        for (int s = 0; s < kSlots; ++s) {
            if (type->mInnerLangs[s] == lang) type->mInnerLangs[s] = nullptr;
        }
    }
    delete lang;
    // The same index leaves each combo box, so later entries move down with their records: when 1
    // of four goes, the old 2 and 3 become 1 and 2.
    for (ComboBox* c : mLangCombos) c->RemoveAt(index);
    MarkChanged();
}

// The five inner slots: markers and language names trimmed and lower-cased.
void FTypeDialog::ReadInnerSlots(FileTypeDef& type) {
    for (int i = 0; i < kSlots; ++i) {
        type.mStartMarkers[i] = Lowered(mSlotStart[i]);
        type.mEndMarkers[i] = Lowered(mSlotEnd[i]);
        // Only the name is stored; the mInnerLangs pointers are left as they were.
        type.mInnerLangNames[i] = Lowered(mSlotLang[i]);
        // Measured on the stored text, after trimming, so an empty slot has length 0.
        type.mStartLengths[i] = type.mStartMarkers[i].GetLength();
        type.mEndLengths[i] = type.mEndMarkers[i].GetLength();
        type.mCountInto[i] = mSlotInto[i]->GetChecked();
    }
}

void FTypeDialog::TypeNew() {
    Str ext = Lowered(mComExt);
    // Tested before the dot is added, since afterwards the text could no longer be empty.
    if (ext.IsEmpty()) return Info(u"Lang.U_NoExt");
    // Stored extensions begin with a dot: "TXT" arrives as "txt" and becomes ".txt", while ".txt"
    // stays as it is. The search for duplicates below relies on this form.
    if (!ext.StartsWith(u".")) {
        Str dotted(u".");
        dotted.Append(ext);
        ext = dotted;
    }
    for (int i = 0; i < mRules.mFileTypes.GetCount(); ++i) {
        if (mRules.mFileTypes.GetAt(i)->mExt.Equals(ext, true)) return Info(u"Lang.U_ExistExt");
    }
    if (!Ask(u"Lang.U_IfFTNew")) return;
    FileTypeDef* type = new FileTypeDef();
    // The new type is not added to the rule set here. It reaches the caller through the slot with
    // result 6, and the caller has to take it over.
    mSlot = type;
    type->mExt = ext;
    type->mLangName = TextOf(mComLType);
    type->mInfo = TextOf(mEditInfo);
    ReadInnerSlots(*type);
    EndDialog(6);
}

// Besides the inner slots, Update also takes the main language and the
// description, so a type can be corrected without deleting it.
void FTypeDialog::TypeUpdate() {
    // A typed extension is matched to an entry, as ChosenLanguage does for names. The text is
    // looked up as typed, without adding a dot.
    int index = mComExt->GetSelectedIndex();
    if (index < 0) {
        index = mComExt->FindExact(TextOf(mComExt));
        if (index >= 0) mComExt->SetSelectedIndex(index);
    }
    if (index < 0 || index >= mRules.mFileTypes.GetCount()) return Info(u"Lang.U_FTNoSel");
    if (mComLType->GetSelectedIndex() < 0) return Info(u"Lang.U_NoLang");
    if (!Ask(u"Lang.U_IfFTReplace")) return;
    FileTypeDef* type = mRules.mFileTypes.GetAt(index);
    // The slot now points at a record the rule set already holds, unlike after TypeNew, though
    // both end with 6. The extension identifies the record and is not changed.
    mSlot = type;
    type->mLangName = TextOf(mComLType);
    type->mInfo = TextOf(mEditInfo);
    ReadInnerSlots(*type);
    EndDialog(6);
}

} // namespace kq
