// The main page: its controls, the rule set's view and the page's actions.
#include "app/MainPage.h"

#include "app/MainForm.h"
#include "app/MainFormHooks.h"
#include "engine/RunInput.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"
#include "shell/BrowseButton.h"
#include "shell/MsgBox.h"
#include "win/Button.h"
#include "win/CheckBox.h"
#include "win/CheckListBox.h"
#include "win/ComboBox.h"
#include "win/Label.h"
#include "win/ListBox.h"
#include "win/TextBox.h"

#include <windows.h>

namespace kq {
namespace win {

namespace {

// A control tied to the top and right keeps its size and follows the right edge. One tied to left
// and right stretches between them, so the fields grow while the buttons beside them stay in
// reach.
const int kAnchorTopRight = kEdgeTop | kEdgeRight;
const int kAnchorTopWide = kEdgeTop | kEdgeLeft | kEdgeRight;

// The language document is asked at the time of the call, so a message shown after a language
// switch uses the new texts.
Str Text(const wchar* key) { return GetLangDoc().Get(key); }

void Info(Control* owner, const wchar* key) { MsgBox::Show(owner->GetHandle(), kMsgInfo, Text(key)); }
bool Ask(Control* owner, const wchar* key) { return MsgBox::Ask(owner->GetHandle(), Text(key)); }

Label* NewLabel(const wchar* name, int x, int y, int w, int h) {
    Label* l = new Label();
    l->SetName(name);
    l->SetBoundsAndLayout(x, y, w, h);
    return l;
}

ComboBox* NewCombo(const wchar* name, int x, int y, int w, int anchor) {
    ComboBox* c = new ComboBox();
    c->SetName(name);
    c->SetKind(kComboDropDownList);
    c->SetBoundsAndLayout(x, y, w, 145);
    if (anchor) c->SetAnchor(anchor);
    return c;
}

// A filter of one pair: display text and pattern, each ended by a zero unit.
Str Filter(const wchar* text, const wchar* pattern) {
    // For "Text" and "*.csv" the string holds Text, zero, *.csv, zero. The zeros are part of its
    // content, so it has to be passed on as a Str: read as a plain wide string it would end after
    // the display text.
    Str f = Str::FromWide(text);
    f.AppendChar(0);
    f.Append(pattern);
    f.AppendChar(0);
    return f;
}

// The text given here is only a starting value, as the box also gets the save-state flag. The flag
// is or-ed in so that the other behaviour bits stay set. The caller still has to add the box to
// the page.
TextBox* NewEdit(const wchar* name, const wchar* text, int y) {
    TextBox* e = new TextBox();
    e->SetName(name);
    e->SetText(text);
    e->SetBoundsAndLayout(82, y, 218, 17);
    e->SetAnchor(kAnchorTopWide);
    e->SetBehaviour(e->GetBehaviour() | kBehaveSaveState);
    return e;
}

// The target must exist before its browse button is made. The button stands two pixels to the
// right of the edit on the same line: the edit starts at 82 and is 218 wide, so it ends at 300 and
// the button starts at 302.
BrowseButton* NewBrowse(TextBox* target, int y, const wchar* filterText, const wchar* pattern) {
    BrowseButton* b = new BrowseButton();
    b->SetBoundsAndLayout(302, y, 15, 17);
    b->SetAnchor(kAnchorTopRight);
    b->SetMinPos(82, 0);
    b->SetFileMode(true);
    b->SetSaveMode(true);
    b->SetTarget(target);
    b->SetTitle(Str(u"select output file:"));
    b->SetFilter(Filter(filterText, pattern));
    return b;
}

} // namespace

// Unlike the label, combo and edit helpers, this one adds the control to the page itself. OnButton
// tells the buttons apart by pointer, so the result must be kept in a member and have a branch
// there, or a click does nothing.
Button* MainPage::NewButton(const wchar* name, int x, int y, int w, int h, int anchor) {
    Button* b = new Button();
    b->SetName(name);
    b->SetBoundsAndLayout(x, y, w, h);
    // An anchor of 0 leaves the control's default anchor as it is.
    if (anchor) b->SetAnchor(anchor);
    b->Click.Add(EventHandler(this, &MainPage::OnButton));
    AddChild(b);
    return b;
}

// Also adds the control to the page. The report boxes pass persisted as true; the summation boxes
// pass false, because their state goes through the rule set's view, in SetSummaryCheck and
// GetSummaryCheck.
CheckBox* MainPage::NewCheck(const wchar* name, int x, int y, int w, int anchor, bool persisted) {
    CheckBox* c = new CheckBox();
    c->SetName(name);
    c->SetBoundsAndLayout(x, y, w, 17);
    if (anchor) c->SetAnchor(anchor);
    if (persisted) c->SetBehaviour(c->GetBehaviour() | kBehaveSaveState);
    AddChild(c);
    return c;
}

MainPage::MainPage(MainForm* form) : mForm(form) {
    SetName(u"mainPage");
    SetLangKey(u"mainPage");
    SetLayoutSize(400, 400);

    AddChild(NewLabel(u"labDirs", 2, 3, 80, 17));
    mDirs = new ListBox();
    mDirs->SetName(u"lstDirs");
    mDirs->SetBoundsAndLayout(82, 1, 236, 50);
    mDirs->SetAnchor(kAnchorTopWide);
    mDirs->SetBehaviour(mDirs->GetBehaviour() | kBehaveSaveState);
    AddChild(mDirs);
    mDirsAdd = NewButton(u"btnDirsAdd", 320, 1, 80, 19, kAnchorTopRight);
    mDirsDel = NewButton(u"btnDirsDel", 320, 21, 80, 19, kAnchorTopRight);

    AddChild(NewLabel(u"labHtml", 2, 55, 80, 17));
    mHtml = NewEdit(u"editHtml", u"c:\\tarvik.html", 53);
    AddChild(mHtml);
    mHtmlBrowse = NewBrowse(mHtml, 53, u"Output File(*.html)", u"*.htm;*.html");
    AddChild(mHtmlBrowse);
    mHtmlCheck = NewCheck(u"chkHtml", 320, 55, 80, kAnchorTopRight, true);

    AddChild(NewLabel(u"labExcel", 2, 75, 80, 17));
    mCsv = NewEdit(u"editExcel", u"c:\\tarvik.csv", 73);
    AddChild(mCsv);
    mCsvBrowse = NewBrowse(mCsv, 73, u"Output File(*.csv)", u"*.csv");
    AddChild(mCsvBrowse);
    mCsvCheck = NewCheck(u"chkExcel", 320, 75, 80, kAnchorTopRight, true);
    // Gaining and losing the focus go to the same handler, which looks up where the focus is
    // instead of relying on which event came.
    for (TextBox* edit : {mHtml, mCsv}) {
        edit->GotFocus.Add(EventHandler(this, &MainPage::OnEditFocus));
        edit->LostFocus.Add(EventHandler(this, &MainPage::OnEditFocus));
    }

    AddChild(NewLabel(u"labTemp", 2, 95, 80, 17));
    mTemplateBoxes[kTemplateMain] = NewCombo(u"comboTemp", 82, 93, 152, kAnchorTopWide);
    AddChild(mTemplateBoxes[kTemplateMain]);
    mTAdd = NewButton(u"btnTAdd", 236, 93, 80, 19, kAnchorTopRight);
    mTDel = NewButton(u"btnTDel", 318, 93, 80, 19, kAnchorTopRight);
    AddChild(NewLabel(u"labTInfo", 2, 115, 380, 17));

    // The four summations: label, template, check box; two to a row.
    struct Summary {
        const wchar* label;
        const wchar* combo;
        const wchar* check;
        TemplateSlot slot;
        int x, y;
    };
    // The row number is the index into mSummaryChecks, so the rows must stand in SummarySlot
    // order. The combo box goes by the slot column instead. For x = 2 the label starts at 2, the
    // combo box at 82 and the check box at 234.
    static const Summary kSummaries[] = {
        {u"labTGroup", u"comboTGroup", u"chkTGroup", kTemplateGroup, 2, 133},
        {u"labTName", u"comboTName", u"chkTName", kTemplateLanguage, 260, 133},
        {u"labTExt", u"comboTExt", u"chkTExt", kTemplateExt, 2, 153},
        {u"labTTotal", u"comboTTotal", u"chkTTotal", kTemplateTotal, 260, 153},
    };
    static_assert(sizeof(kSummaries) / sizeof(kSummaries[0]) == kSummarySlots, "one row per summation");
    for (int i = 0; i < kSummarySlots; ++i) {
        const Summary& s = kSummaries[i];
        AddChild(NewLabel(s.label, s.x, s.y + 2, 80, 17));
        mTemplateBoxes[s.slot] = NewCombo(s.combo, s.x + 80, s.y, 150, 0);
        AddChild(mTemplateBoxes[s.slot]);
        // Only the box: 20 pixels leave no room for a text.
        mSummaryChecks[i] = NewCheck(s.check, s.x + 232, s.y, 20, 0, false);
        mSummaryChecks[i]->SetText(u"");
        // Ticked before the handler is attached, so that building the page does not mark the file
        // types as changed.
        mSummaryChecks[i]->SetChecked(true);
        mSummaryChecks[i]->CheckedChanged.Add(EventHandler(this, &MainPage::OnTypesChanged));
    }

    mRun = NewButton(u"btnRun", 3, 180, 100, 23, 0);
    mCfgSave = NewButton(u"btnCfgSave", 110, 185, 100, 17, 0);
    mCfgLoad = NewButton(u"btnCfgLoad", 212, 185, 100, 17, 0);
    mCfgSys = NewButton(u"btnCfgSys", 314, 185, 100, 17, 0);

    // The label beside the list says which rows count; its words wrap to more
    // lines than the three a 54-pixel box holds in most languages, so it
    // takes the list's height: the room below it is its own.
    AddChild(NewLabel(u"labTypes", 1, 212, 78, 187));
    mTypes = new CheckListBox();
    mTypes->SetName(u"clstFType");
    mTypes->SetBoundsAndLayout(81, 210, 236, 187);
    mTypes->SetAnchor(kDockFill);
    // The list orders its rows by their text, so a row's position says nothing about the type's
    // index in mFileTypes. Rows are matched to types through their item data.
    mTypes->SetSorted(true);
    mTypes->ItemCheck.Add(EventHandler(this, &MainPage::OnTypesChanged));
    AddChild(mTypes);
    mTyAdd = NewButton(u"btnTyAdd", 320, 210, 80, 19, kAnchorTopRight);
    mTyDel = NewButton(u"btnTyDel", 320, 230, 80, 19, kAnchorTopRight);
    mSort1 = NewButton(u"btnSort1", 320, 254, 80, 17, kAnchorTopRight);
    mSort2 = NewButton(u"btnSort2", 320, 272, 80, 17, kAnchorTopRight);
}

// --- the rule set's view ---

void MainPage::ClearFileTypes() { mTypes->Clear(); }

void MainPage::AddFileType(FileTypeDef* type) { AddRow(type, false); }

// Finds the row by the type's address, not by its text. The result is 1 for ticked, 0 for not
// ticked and -1 when no row belongs to the type, so a caller can tell "off" from "not listed".
int MainPage::GetFileTypeCheck(const FileTypeDef* type) {
    const int count = mTypes->GetCount();
    for (int i = 0; i < count; ++i)
        if (reinterpret_cast<const FileTypeDef*>(mTypes->GetItemData(i)) == type) return mTypes->GetCheck(i) ? 1 : 0;
    return -1;
}

void MainPage::ClearTemplates() {
    for (ComboBox* box : mTemplateBoxes) box->Clear();
}

// Every box gets the same names in the same order. An entry's index is also used as the index into
// the rule set's mTemplates, so no box may be sorted or changed alone.
void MainPage::AddTemplate(const Str& name) {
    for (ComboBox* box : mTemplateBoxes) box->AddItem(name);
}

void MainPage::SelectTemplate(TemplateSlot slot, int index) {
    ComboBox* box = mTemplateBoxes[slot];
    // An index outside the list clears the selection: with three entries, 0 to 2 select and both 3
    // and -1 end as -1.
    box->SetSelectedIndex(index >= 0 && index < box->GetCount() ? index : -1);
}

int MainPage::GetSelectedTemplate(TemplateSlot slot) { return mTemplateBoxes[slot]->GetSelectedIndex(); }

void MainPage::SetSummaryCheck(SummarySlot slot, bool on) { mSummaryChecks[slot]->SetChecked(on); }

bool MainPage::GetSummaryCheck(SummarySlot slot) { return mSummaryChecks[slot]->GetChecked(); }

// --- file-type rows ---

Str MainPage::RowText(const FileTypeDef& type, int order) {
    // Any order other than kOrderByExtension puts the language first. As the list sorts by text,
    // the part in the first brackets decides where the row stands.
    const Str& first = order == kOrderByExtension ? type.mExt : type.mLangName;
    const Str& second = order == kOrderByExtension ? type.mLangName : type.mExt;
    Str head = Str::FromWide(u"[");
    head.Append(first);
    head.Append(u"] [");
    head.Append(second);
    head.Append(u"]");
    // Brackets that fill the row on their own are cut here and the info is dropped, so the room
    // worked out below is at least 1.
    if (head.GetLength() >= kRowTextMax) return Str(head, 0, kRowTextMax);
    // With language "Pascal" and extension "pas" the head "[Pascal] [pas]" has 14 characters,
    // which leaves 241: an info of 300 characters is cut to 241, one of 100 is kept whole.
    const int room = kRowTextMax - head.GetLength();
    head.Append(type.mInfo.GetLength() > room ? Str(type.mInfo, 0, room) : type.mInfo);
    return head;
}

int MainPage::AddRow(FileTypeDef* type, bool select) {
    const int at = mTypes->AddItem(RowText(*type, mForm->GetTypeListOrder()));
    // A negative position means the list did not take the row; there is then nothing to select or
    // to attach the type to.
    if (at < 0) return at;
    if (select) mTypes->SetSelectedIndex(at);
    // The row only refers to the type, which belongs to the rule set. The row must therefore be
    // removed before the type is deleted, as DeleteFileType does.
    mTypes->SetItemData(at, reinterpret_cast<LPARAM>(type));
    if (type->mChecked) mTypes->SetCheck(at, 1);
    return at;
}

// Builds the rows anew from the rule set, with the ticks taken from mChecked. Call StoreChecks
// first, or ticks set since the last store are lost. No row is selected afterwards.
void MainPage::RefillRows() {
    mTypes->Clear();
    List<FileTypeDef*>& types = mForm->GetRuleSet().mFileTypes;
    for (int i = 0; i < types.GetCount(); ++i) AddRow(types.GetAt(i), false);
}

// Carries the ticks from the list into the types' mChecked, the only place from which AddRow can
// restore them. Rows without a type are passed over.
void MainPage::StoreChecks() {
    const int count = mTypes->GetCount();
    for (int i = 0; i < count; ++i)
        if (FileTypeDef* type = reinterpret_cast<FileTypeDef*>(mTypes->GetItemData(i)))
            type->mChecked = mTypes->GetCheck(i) != 0;
}

void MainPage::FillRunInput(RunInput& input) {
    const int count = mDirs->GetCount();
    // Folders are added to those already in the input, so the caller should pass a fresh one.
    for (int i = 0; i < count; ++i) input.mFolders.Add(mDirs->GetItemText(i));
    input.mHtmlChecked = mHtmlCheck->GetChecked();
    input.mHtmlPath = Str::FromWide(mHtml->GetText());
    input.mCsvChecked = mCsvCheck->GetChecked();
    input.mCsvPath = Str::FromWide(mCsv->GetText());
    // The input points at the window's own rule set, not at a copy, so that rule set has to
    // outlive its use by the run.
    input.mRuleSet = &mForm->GetRuleSet();
    input.TakeSelections(mForm->GetRuleSet());
}

// --- actions ---

void MainPage::OnTypesChanged(Object*, WinMessage*) { mForm->SetFileTypesChanged(); }

// The commands are on exactly when one of the two path edits has the focus. Moving from one edit
// to the other thus leaves them on. The test for null keeps an edit that has no window yet from
// matching when nothing has the focus.
void MainPage::OnEditFocus(Object*, WinMessage*) {
    HWND focus = GetFocus();
    mForm->EnableEditCommands(focus && (focus == mHtml->GetHandle() || focus == mCsv->GetHandle()));
}

void MainPage::OnButton(Object* sender, WinMessage*) {
    if (sender == mDirsAdd) AddFolder();
    else if (sender == mDirsDel) DeleteFolder();
    else if (sender == mTAdd) AddOrModifyTemplate();
    else if (sender == mTDel) DeleteTemplate();
    else if (sender == mTyAdd) AddOrModifyFileType();
    else if (sender == mTyDel) DeleteFileType();
    else if (sender == mSort1) SortRows(kOrderByLanguage);
    else if (sender == mSort2) SortRows(kOrderByExtension);
    else if (sender == mCfgSave) SaveConfig();
    else if (sender == mCfgLoad) LoadConfig();
    else if (sender == mCfgSys) LoadDefaults();
    else if (sender == mRun) mForm->StartRun();
}

void MainPage::AddFolder() {
    const Str path = Util::ChooseFolder(Str(), mForm->GetHandle(), Str(u"input dir:"));
    // A cancelled dialog, an empty path and a lone backslash all leave the list as it was.
    if (path.IsNull() || path.GetLength() == 0 || path.Equals(u"\\")) return;
    if (mDirs->FindExact(path) >= 0) {
        Info(mForm, u"Lang.U_DirExist");
        return;
    }
    // The folders are not part of the rule set, so no change flag is set; the list carries the
    // save-state flag instead.
    mDirs->AddItem(path);
}

void MainPage::DeleteFolder() {
    const int at = mDirs->GetSelectedIndex();
    if (at < 0) {
        Info(mForm, u"Lang.U_NoSel");
        return;
    }
    mDirs->RemoveAt(at);
}

// The selected template, or null without a selection, goes to the dialog, and what comes back
// decides the rest. A record not found in mTemplates is new and is appended to the list and all
// boxes; one already there only has its entries renamed.
void MainPage::AddOrModifyTemplate() {
    MainFormHooks* hooks = mForm->GetHooks();
    if (!hooks) return;
    List<TemplateDef*>& list = mForm->GetRuleSet().mTemplates;
    const int at = mTemplateBoxes[kTemplateMain]->GetSelectedIndex();
    TemplateDef* current = at >= 0 && at < list.GetCount() ? list.GetAt(at) : nullptr;
    TemplateDef* result = nullptr;
    if (!hooks->EditTemplate(*mForm, current, result) || !result) return;
    const int index = list.IndexOf(result);
    if (index < 0) {
        // From here on the rule set holds the record, and DeleteTemplate is what frees it.
        list.Add(result);
        AddTemplate(result->mName);
    } else {
        // replaced under a name in other letters: the entries show the new name
        for (ComboBox* box : mTemplateBoxes) {
            if (index >= box->GetCount() || box->GetItemText(index).Equals(result->mName)) continue;
            // The entry is removed and put back at the same index to keep the boxes in step with
            // mTemplates. The selection is remembered first because removing the selected entry
            // would lose it.
            const int selected = box->GetSelectedIndex();
            box->RemoveAt(index);
            box->AddItem(result->mName, index);
            box->SetSelectedIndex(selected);
        }
    }
    mForm->SetTemplatesChanged();
}

void MainPage::DeleteTemplate() {
    const int at = mTemplateBoxes[kTemplateMain]->GetSelectedIndex();
    if (at < 0) {
        Info(mForm, u"Lang.U_NoSel");
        return;
    }
    if (!Ask(mForm, u"Lang.U_IfTDel")) return;
    // All boxes lose the same position, followed by the list below. Leaving one out would make its
    // later entries point to the wrong template.
    for (ComboBox* box : mTemplateBoxes) box->RemoveAt(at);
    List<TemplateDef*>& list = mForm->GetRuleSet().mTemplates;
    if (at < list.GetCount()) {
        // The pointer is fetched before RemoveAt, since afterwards this index belongs to the next
        // template.
        TemplateDef* gone = list.GetAt(at);
        list.RemoveAt(at);
        delete gone;
    }
    mForm->SetTemplatesChanged();
}

void MainPage::AddOrModifyFileType() {
    MainFormHooks* hooks = mForm->GetHooks();
    if (!hooks) return;
    const int at = mTypes->GetSelectedIndex();
    // The type comes from the row's item data, as the position in the sorted list is not its index
    // in mFileTypes.
    FileTypeDef* current = at >= 0 ? reinterpret_cast<FileTypeDef*>(mTypes->GetItemData(at)) : nullptr;
    FileTypeDef* result = nullptr;
    if (!hooks->EditFileType(*mForm, current, result) || !result) return;
    List<FileTypeDef*>& list = mForm->GetRuleSet().mFileTypes;
    if (list.IndexOf(result) < 0) {
        list.Add(result);
        AddRow(result, true);
    } else {
        // an updated type: its row shows the new language and description
        StoreChecks();
        // The ticks were stored just before, so they survive the rebuild.
        RefillRows();
        // The new text may have moved the row in the sorted list, so it is searched for by its
        // type and selected again.
        for (int i = 0; i < mTypes->GetCount(); ++i)
            if (reinterpret_cast<FileTypeDef*>(mTypes->GetItemData(i)) == result) mTypes->SetSelectedIndex(i);
    }
    mForm->SetFileTypesChanged();
}

void MainPage::DeleteFileType() {
    const int at = mTypes->GetSelectedIndex();
    if (at < 0) {
        Info(mForm, u"Lang.U_NoSel");
        return;
    }
    if (!Ask(mForm, u"Lang.U_IfTyDel")) return;
    FileTypeDef* type = reinterpret_cast<FileTypeDef*>(mTypes->GetItemData(at));
    List<FileTypeDef*>& list = mForm->GetRuleSet().mFileTypes;
    // The row position and the list index are separate numbers: the first is for the control, the
    // second has to be looked up.
    const int index = list.IndexOf(type);
    if (index >= 0) list.RemoveAt(index);
    mTypes->RemoveAt(at);
    // Freed last, once neither the rule set nor a row refers to it.
    delete type;
    mForm->SetFileTypesChanged();
}

void MainPage::SortRows(int order) {
    // The order must be set before the refill, because AddRow asks the form for it when it builds
    // each text. The sorting itself is left to the list.
    mForm->SetTypeListOrder(order);
    StoreChecks();
    RefillRows();
}

void MainPage::SaveConfig() {
    const Str path = Util::ChooseSaveFile(Str(), Filter(u"Config Files(*.INI)", u"*.INI"), Str(u".ini"),
                                          mForm->GetHandle(), Str(u"Save Config As..."));
    if (path.IsNull() || path.GetLength() == 0) return;
    // The ticks are brought into the types first, so the file gets what the page shows.
    StoreChecks();
    // A negative result is a failure. The change flags stay as they are: saving a copy elsewhere
    // does not replace the save at close.
    if (mForm->GetRuleSet().SaveFile(path) < 0)
        MsgBox::Show(mForm->GetHandle(), kMsgError, GetLangDoc().GetFormat(u"Lang.U_ErrSaveCfg", path));
}

void MainPage::LoadConfig() {
    if (!Ask(mForm, u"Lang.U_IfLoadCfg")) return;
    const Str path = Util::ChooseOpenFile(Str(u""), Filter(u"Config Files (*.INI)", u"*.INI"), Str(u".ini"),
                                          mForm->GetHandle(), Str(u"select config file:"));
    if (path.IsNull() || path.GetLength() == 0) return;
    // Read into a rule set of its own first: a file that cannot be read or
    // holds no rule set changes nothing.
    IniDoc doc;
    doc.SetIgnoreCase(true);
    bool ok = doc.LoadFile(path, kCodePageUtf8, true) >= 0;
    if (ok) {
        static const wchar* const kKeys[] = {u"Config.FileType", u"Config.Language", u"Config.Template"};
        // One non-empty key of the three is enough. A file with only templates is accepted, while
        // an INI file of another kind is refused.
        ok = false;
        for (const wchar* key : kKeys) ok = ok || doc.Get(key).GetLength() > 0;
    }
    if (!ok) {
        MsgBox::Show(mForm->GetHandle(), kMsgError, GetLangDoc().GetFormat(u"Lang.U_ErrLoadCfg", path));
        return;
    }
    mForm->GetRuleSet().LoadRuleSet(doc);
    // Both flags are set, as the loaded file replaces file types and templates alike and must be
    // written at close.
    mForm->SetFileTypesChanged();
    mForm->SetTemplatesChanged();
}

void MainPage::LoadDefaults() {
    if (!Ask(mForm, u"Lang.U_IfLoadDef")) return;
    // The defaults come from the current language document, so they depend on the language loaded
    // at that moment.
    mForm->GetRuleSet().LoadDefaults(GetLangDoc());
    mForm->SetFileTypesChanged();
    mForm->SetTemplatesChanged();
}

} // namespace win
} // namespace kq
