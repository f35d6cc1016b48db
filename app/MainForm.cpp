// The main window: its tree, its load and save, the view and edit commands.
#include "app/MainForm.h"

#include "app/MainFormHooks.h"
#include "app/MainPage.h"
#include "engine/CountingRun.h"
#include "report/ReportOutput.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"
#include "shell/Log.h"
#include "shell/MsgBox.h"
#include "shell/RunDialog.h"
#include "shell/RunMessageBoxes.h"
#include "shell/VerInfo.h"
#include "win/App.h"
#include "win/Button.h"
#include "win/CheckBox.h"
#include "win/ComboBox.h"
#include "win/Label.h"
#include "win/MenuItem.h"
#include "win/Menubar.h"
#include "win/StatusBar.h"
#include "win/StatusItem.h"
#include "win/TabControl.h"
#include "win/TabPage.h"
#include "win/Tip.h"
#include "win/Tool.h"
#include "win/ToolItem.h"

#include <windows.h>

namespace kq {
namespace win {

namespace {

// The program's icons, each under its resource number, in this order.
const int kIconNumbers[] = {101, 102, 103, 104, 105, 121, 122, 110};
static_assert(sizeof(kIconNumbers) / sizeof(kIconNumbers[0]) == 8, "the main window uses eight icons");

// The values start at 1 so that 0 can mean "no command yet" in OnEditCommand. The tool items carry
// these values as their ids.
enum EditCommand : int { kEditUndo = 1, kEditCut, kEditCopy, kEditPaste, kEditDelete, kEditSelectAll };

// The framework's shortcut codes: Ctrl + the key.
const int kShortcutCtrlM = kKeyCtrl | 'M';
const int kShortcutCtrlQ = kKeyCtrl | 'Q';
// Ctrl contributes 256 and the letter its character code: 77 for M makes 333, 81 for Q makes 337.
static_assert(kShortcutCtrlM == 333 && kShortcutCtrlQ == 337, "the shortcut codes of Ctrl+M and Ctrl+Q");

// The four floating-capable sides of the menu bar: top, bottom, floating.
const int kMenuBarSides = kSideTop | kSideBottom | kSideFloat;
static_assert(kMenuBarSides == 19, "the menu bar docks at the top or bottom, or floats");

// The status bar's five items: text (null: a separator), size mode, enabled.
struct StatusField {
    const wchar* text;
    int sizeMode;
    bool enabled;
};
const StatusField kStatusFields[] = {
    {u"Ready.", kStatusSpring, true}, {nullptr, kStatusFixed, true}, {u"    ", kStatusFixed, false},
    {nullptr, kStatusFixed, true},    {u"    ", kStatusFixed, true},
};
static_assert(sizeof(kStatusFields) / sizeof(kStatusFields[0]) == 5, "the status bar has five items");

ToolItem* NewToolItem(const wchar* name, IconList* icons, int icon, int command) {
    ToolItem* item = new ToolItem();
    item->SetName(name);
    item->SetImage(icons, icon);
    // OnEditCommand reads the command back from this field when a tool item is clicked.
    item->SetMenuOrId(static_cast<UINT_PTR>(command));
    return item;
}

// The focused window when it is one of the framework's edit controls.
HWND FocusedEdit() {
    HWND focus = GetFocus();
    // GetFocus gives null when no window of this thread has the focus. Windows the framework does
    // not know are left alone.
    if (!focus || !App::GetWins().ContainsKey(focus)) return nullptr;
    // Room for 31 characters and the terminator. A longer class name is cut, but then matches
    // neither name below, the longer of which has 11 characters. The comparison ignores case, as
    // window class names do.
    wchar_t name[32];
    if (!GetClassNameW(focus, name, 32)) return nullptr;
    if (lstrcmpiW(name, L"Edit") == 0 || lstrcmpiW(name, L"RichEdit20W") == 0) return focus;
    return nullptr;
}

} // namespace

// Builds the menu, bars, pages and status bar as objects. The stored state and the rule set are
// read later, in OnLoad, when the window is created.
MainForm::MainForm()
    : mIcons(), mFileTypesChanged(0), mTemplatesChanged(0), mTypeListOrder(kOrderByLanguage), mLoaded(false),
      mStateSaved(false), mCloseAfterRun(false), mHooks(nullptr), mRunDialog(nullptr) {
    // The menu and tool items below refer to these icons by resource number, so a number used
    // there has to be in the table.
    for (int n : kIconNumbers) mIcons.AddResource(n);

    mMainMenu.SetName(u"mainMenu");
    mMainMenu.SetOwnerDraw(true);
    MenuItem* file = AddMenu(&mMainMenu, u"menuFile");
    AddMenu(file, u"menuMinWin", 0, kShortcutCtrlM, &MainForm::OnMinimise);
    AddMenu(file, u"menuExit", 102, kShortcutCtrlQ, &MainForm::OnExit);
    MenuItem* edit = AddMenu(&mMainMenu, u"menuEdit");
    int e = 0;
    // The items are stored in menu order, and OnEditCommand finds the command by the same index.
    // Separators take no place: Cut is index 2 although sep1 stands before it. An item added here
    // needs its command at the same position in kItemCommands.
    mEditItems[e++] = AddMenu(edit, u"menuUnDo", 122, 0, &MainForm::OnEditCommand);
    mEditItems[e++] = AddMenu(edit, u"menuReDo", 121, 0, &MainForm::OnEditCommand);
    AddSeparator(edit, u"sep1");
    mEditItems[e++] = AddMenu(edit, u"menuCut", 104, 0, &MainForm::OnEditCommand);
    mEditItems[e++] = AddMenu(edit, u"menuCopy", 103, 0, &MainForm::OnEditCommand);
    mEditItems[e++] = AddMenu(edit, u"menuPaste", 105, 0, &MainForm::OnEditCommand);
    mEditItems[e++] = AddMenu(edit, u"menuDel", 110, 0, &MainForm::OnEditCommand);
    AddSeparator(edit, u"sep2");
    mEditItems[e++] = AddMenu(edit, u"menuSelAll", 0, 0, &MainForm::OnEditCommand);
    MenuItem* view = AddMenu(&mMainMenu, u"menuView");
    MenuItem* bars = AddMenu(view, u"menuToolBar");
    mMenuCommTool = AddMenu(bars, u"menuCommTool", 0, 0, &MainForm::OnToggleCommTool);
    mMenuEditTool = AddMenu(bars, u"menuEditTool", 0, 0, &MainForm::OnToggleEditTool);
    AddSeparator(bars, u"sep3");
    mMenuFixTools = AddMenu(bars, u"menuFixTools", 0, 0, &MainForm::OnToggleFixTools);
    mMenuStatusBar = AddMenu(view, u"menuStatusBar", 0, 0, &MainForm::OnToggleStatusBar);
    mMenuTips = AddMenu(view, u"menuTips", 0, 0, &MainForm::OnToggleTips);
    // These four start checked because OnLoad reads their settings with a default of true.
    // menuFixTools stays unchecked, its default being false. The toggles flip from this state, so
    // the two places must agree.
    for (MenuItem* item : {mMenuCommTool, mMenuEditTool, mMenuStatusBar, mMenuTips}) item->SetChecked(true);
    MenuItem* help = AddMenu(&mMainMenu, u"menuHelp");
    AddMenu(help, u"menuAbout", 0, 0, &MainForm::OnAbout);

    mMenuBar = new Menubar();
    mMenuBar->SetName(u"mainMenuBar");
    mMenuBar->SetLangKey(u"");
    mMenuBar->SetMinSize(0, 23);
    mMenuBar->SetAllowedSides(kMenuBarSides);
    mMenuBar->SetCloseBox(false);
    mMenuBar->SetBreak(true);
    mMenuBar->SetMenu(&mMainMenu);
    AddTool(mMenuBar);

    mCommTool = new Tool();
    mCommTool->SetName(u"commTool");
    mCommTool->SetMinSize(0, 25);
    mCommTool->SetBreak(true);
    mOnTop = new CheckBox();
    mOnTop->SetName(u"toolOnTop");
    mOnTop->SetBoundsAndLayout(0, 2, 80, 17);
    // The flag is or-ed in so that the control's other behaviour bits are kept.
    mOnTop->SetBehaviour(mOnTop->GetBehaviour() | kBehaveSaveState);
    mOnTop->Click.Add(EventHandler(this, &MainForm::OnOnTop));
    mCommTool->AddChild(mOnTop);
    AddTool(mCommTool);

    mEditTool = new Tool();
    mEditTool->SetName(u"editTool");
    mEditTool->SetMinSize(0, 25);
    mToolCopy = NewToolItem(u"toolCopy", &mIcons, 103, kEditCopy);
    mToolCut = NewToolItem(u"toolCut", &mIcons, 104, kEditCut);
    mToolPaste = NewToolItem(u"toolPaste", &mIcons, 105, kEditPaste);
    for (ToolItem* item : {mToolCopy, mToolCut, mToolPaste}) {
        item->Click.Add(EventHandler(this, &MainForm::OnEditCommand));
        mEditTool->AddChild(item);
    }
    AddTool(mEditTool);

    mTabs = new TabControl();
    mTabs->SetName(u"tab1");
    mTabs->SetLangKey(u"");
    // Measured in the form's layout size of 600 by 600 set below: 1 + 598 + 1 leaves an even
    // margin, and the anchors tie the tabs to all four edges.
    mTabs->SetBoundsAndLayout(1, 1, 598, 598);
    mTabs->SetAnchor(kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight);
    mTabs->SetBehaviour(mTabs->GetBehaviour() | kBehaveSaveState);

    mMainPage = new MainPage(this);
    mTabs->AddPage(mMainPage);

    mOptionPage = new TabPage();
    mOptionPage->SetName(u"pageOption");
    mOptionPage->SetLayoutSize(400, 400);
    mLangLabel = new Label();
    mLangLabel->SetName(u"labLang");
    mLangLabel->SetBoundsAndLayout(3, 2, 60, 17);
    mOptionPage->AddChild(mLangLabel);
    mLangCombo = new ComboBox();
    mLangCombo->SetName(u"comboLang");
    mLangCombo->SetKind(kComboDropDownList);
    mLangCombo->SetBoundsAndLayout(64, 0, 234, 145);
    mLangCombo->SetAnchor(kEdgeTop | kEdgeLeft | kEdgeRight);
    mOptionPage->AddChild(mLangCombo);
    mOptionOK = new Button();
    mOptionOK->SetName(u"btnOK");
    mOptionOK->SetBoundsAndLayout(2, 20, 100, 17);
    mOptionOK->Click.Add(EventHandler(this, &MainForm::OnOptionOK));
    mOptionPage->AddChild(mOptionOK);
    mVerInfo = new VerInfo(true);
    // In the page's 400 by 400 layout this spans 1 to 399 across and 40 to 398 down, starting
    // below the button, which ends at 37.
    mVerInfo->SetBoundsAndLayout(1, 40, 398, 358);
    mVerInfo->SetAnchor(kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight);
    mOptionPage->AddChild(mVerInfo);
    mTabs->AddPage(mOptionPage);
    AddChild(mTabs);

    mStatusBar = new StatusBar();
    mStatusBar->SetName(u"statusbar");
    for (const StatusField& f : kStatusFields) {
        StatusItem* item = new StatusItem();
        if (f.text) item->SetText(f.text);
        else item->SetSeparator(true);
        item->SetSizeMode(f.sizeMode);
        if (!f.enabled) item->SetEnabled(false);
        mStatusBar->AddChild(item);
    }
    SetStatusBar(mStatusBar);

    SetName(u"kqTarvik");
    SetLangKey(u"");
    SetText(App::GetAppTitle());
    SetBoundsAndLayout(0, 0, 580, 450);
    SetMinSize(300, 0);
    SetLayoutSize(600, 600);
    SetImage(&mIcons, 101);
    SetBehaviour(GetBehaviour() | kBehaveSaveState);
    Closed.Add(EventHandler(this, &MainForm::OnClosedSave));
    EndSession.Add(EventHandler(this, &MainForm::OnEndSessionSave));

    SetLang(GetLangDoc(), Str(u"Lang"));
    // Other forms find the window by this name; the file-type dialog does so to report changed
    // rules.
    RegisterForm(u"MainForm", this);
}

MainForm::~MainForm() {
    // The name is cleared only while it still stands for this window, so another form registered
    // under it is kept. Left in place, the pointer would outlive the object.
    if (FindForm(u"MainForm") == this) RegisterForm(u"MainForm", nullptr);
}

void MainForm::Dispose() {
    // A second call ends here, so the late save below runs at most once.
    if (IsDisposed()) return;
    // A save at the end of the session that was then cancelled: what changed
    // since is saved now.
    if (mLoaded && IsClosed() && IsRuleSetChanged()) SaveRuleSet();
    Form::Dispose();
}

void MainForm::OnCreate(WinMessage& m) {
    Form::OnCreate(m);
    // The load needs mHwnd, for instance to set the topmost state, so it follows the base class's
    // part of the creation.
    OnLoad(this, &m);
}

void MainForm::OnLoad(Object*, WinMessage*) {
    // The state is restored before the window is shown, and before ApplyOnTop reads the check box.
    SaveOrLoadStateTree(true, GetSettingsDoc(), Str(u"Main"));
    LoadRuleSetAtStart();
    SetVisible(true);
    // Cleared after the rule set is loaded, so that loading does not count as a change by the
    // user.
    mFileTypesChanged = 0;
    mTemplatesChanged = 0;
    ApplyOnTop();
    EnableEditCommands(false);
    // The items start as the defaults say; a stored value that differs runs
    // the item's toggle once.
    IniDoc& settings = GetSettingsDoc();
    // With false stored, the toggle clears the item's check, writes false back and hides the bar.
    // Run when the stored value equals the default, it would flip the setting the wrong way.
    // FixTools is tested without the "not" because its default is false.
    if (!settings.GetBool(u"Main.ShowCommTool", true)) OnToggleCommTool(this, nullptr);
    if (!settings.GetBool(u"Main.ShowEditTool", true)) OnToggleEditTool(this, nullptr);
    if (settings.GetBool(u"Main.FixTools", false)) OnToggleFixTools(this, nullptr);
    if (!settings.GetBool(u"Main.ShowTips", true)) OnToggleTips(this, nullptr);
    if (!settings.GetBool(u"Main.ShowStatusBar", true)) OnToggleStatusBar(this, nullptr);
    if (mHooks) mHooks->FillLanguages(*this);
    // Set last: until then OnClosedSave and Dispose save nothing, so a window that closes half
    // loaded does not overwrite the user's files with incomplete data.
    mLoaded = true;
}

Str MainForm::RuleSetPath() { return RuleSet::GetRuleSetPath(); }

void MainForm::LoadRuleSetAtStart() {
    mRules.SetView(mMainPage);
    const Str path = RuleSetPath();
    platform::FileError error = platform::FileError();
    if (Util::FileExists(path, &error)) {
        uint64_t size = 0;
        platform::LocalTime time;
        const bool known = Util::GetFileSizeAndTime(path, size, time);
        const bool read = mRules.LoadFile(path);
        // The size tells a blank file from a foreign one. A file of 0 bytes that yields nothing
        // needs no copy; one of 500 bytes that yields nothing is kept aside, and so is one whose
        // size could not be found out.
        const bool empty = mRules.mFileTypes.GetCount() == 0 && mRules.mTemplates.GetCount() == 0;
        // A file that cannot be read, or holds something that is no rule set,
        // is the user's: it is kept aside before the defaults replace it.
        if (!read || (empty && (!known || size > 0))) {
            Str bak = Str::WideCopy(path);
            bak.Append(u".bak");
            const bool kept = Util::CopyFileTo(path, bak, true);
            LogWarn(u"The rule-set file %s could not be used; %s %s.\r\n", path,
                    kept ? u"kept as" : u"could not be kept as", bak);
        }
    }
    // Decided by what the rule set holds, so a missing file and a blank one both lead to the
    // defaults. A file with templates but no types, or the reverse, counts as a rule set and is
    // left as loaded.
    if (mRules.mFileTypes.GetCount() == 0 && mRules.mTemplates.GetCount() == 0) mRules.LoadRuleSet(GetLangDoc());
    mRules.SetChanged(false);
}

// True also means there was nothing to save; false comes only from a failed write. The flags are
// cleared after a successful write only, so after a failure they still stand for a later attempt.
bool MainForm::SaveRuleSet() {
    if (!IsRuleSetChanged()) return true;
    const Str path = RuleSetPath();
    if (mRules.SaveFile(path) < 0) {
        LogWarn(u"The rule-set file %s could not be written.\r\n", path);
        return false;
    }
    mFileTypesChanged = 0;
    mTemplatesChanged = 0;
    return true;
}

// The counterpart of the load in OnLoad: false selects saving. Both must use the same document and
// the same "Main" prefix, or the stored state would not be found again.
void MainForm::SaveState() { SaveOrLoadStateTree(false, GetSettingsDoc(), Str(u"Main")); }

void MainForm::OnClosedSave(Object*, WinMessage* m) {
    if (!mLoaded) return;
    // The pointer is taken to be a FormEventArgs, so this handler may only be bound to an event
    // that passes one. Null is allowed, and without a message the value below is 0, which counts
    // as a normal close.
    FormEventArgs* e = reinterpret_cast<FormEventArgs*>(m);
    // At the end of the session there is no one to read a box.
    const UINT msg = e && e->message ? e->message->msg : 0;
    const bool normalClose = msg != WM_QUERYENDSESSION && msg != WM_ENDSESSION;
    // SaveRuleSet stands first so that it runs in either case. With the two operands swapped, the
    // end of a session would skip the save and not just the box.
    if (!SaveRuleSet() && normalClose)
        MsgBox::Show(mHwnd, kMsgError, GetLangDoc().GetFormat(u"Lang.U_ErrSaveRuleSet", RuleSetPath()));
    // The window state is saved even when the rule set could not be written.
    SaveState();
}

// Windows may end the process once the end of the session has been handled, so the settings are
// written here and not left to a later step.
void MainForm::OnEndSessionSave(Object*, WinMessage*) { GetConfig().SaveSettings(); }

// During a run the close is put off: the flag is set, the run is asked to stop, and StartRun posts
// WM_CLOSE when the run has returned. That second close finds no run and goes on to the base
// class.
bool MainForm::OnClosing(WinMessage& m) {
    if (IsRunning()) {
        // The walk runs inside this window's handlers: it is asked to stop,
        // and the window closes once it has.
        mCloseAfterRun = true;
        mRunDialog->RequestStop();
        return true;
    }
    return Form::OnClosing(m);
}

RunDialog* MainForm::GetRunDialog() {
    // Made on first use and kept, so later runs share one dialog.
    if (!mRunDialog) {
        mRunDialog = new RunDialog();
        mRunDialog->SetImage(&mIcons, 101);
        AddOwned(mRunDialog);
    }
    return mRunDialog;
}

// No dialog yet means no run was ever started. The test also lets OnClosing use mRunDialog without
// checking it for null.
bool MainForm::IsRunning() const { return mRunDialog && mRunDialog->IsRunning(); }

void MainForm::StartRun() {
    RunDialog* dialog = GetRunDialog();
    // The message boxes, reports and run live on the stack, so they are gone when this method
    // returns; the run has to be finished with them by then.
    RunMessageBoxes messages(this);
    ReportOutput reports;
    CountingRun run(*dialog, messages, reports);
    RunInput input;
    mMainPage->FillRunInput(input);
    run.StartRun(input);
    if (mCloseAfterRun) {
        // Cleared first, so that a later run does not close the window by itself. The message is
        // posted and not sent, which lets this method and its caller return before the window is
        // taken down.
        mCloseAfterRun = false;
        PostMessage(mHwnd, WM_CLOSE, 0, 0);
    }
}

void MainForm::ApplyOnTop() {
    // SWP_NOMOVE and SWP_NOSIZE make the four zeros count for nothing, so only the stacking order
    // changes. HWND_NOTOPMOST is needed to take the topmost state off again.
    SetWindowPos(mHwnd, mOnTop->GetChecked() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void MainForm::OnOnTop(Object*, WinMessage*) { ApplyOnTop(); }

void MainForm::EnableEditCommands(bool on) {
    for (MenuItem* item : mEditItems) item->SetEnabled(on);
    for (ToolItem* item : {mToolCopy, mToolCut, mToolPaste}) item->SetEnabled(on);
}

// An icon of 0 or a null handler leaves that part out, as for menuFile, which only opens a
// submenu. The item gets no text here, and the parent may be the main menu or another item.
MenuItem* MainForm::AddMenu(Menu* parent, const wchar* name, int icon, int shortcut,
                            void (MainForm::*handler)(Object*, WinMessage*)) {
    MenuItem* item = new MenuItem(name, nullptr, shortcut);
    if (icon) item->SetImage(&mIcons, icon);
    if (handler) item->Click.Add(EventHandler(this, handler));
    parent->AddItem(item);
    return item;
}

void MainForm::AddSeparator(Menu* parent, const wchar* name) { parent->AddItem(new MenuItem(name, u"-")); }

// Returns the new state so that the caller can apply it to its bar or mode. The key must be the
// one OnLoad reads, or the choice would not come back at the next start.
bool MainForm::Toggle(MenuItem* item, const wchar* key) {
    const bool on = !item->GetChecked();
    item->SetChecked(on);
    GetSettingsDoc().SetBool(key, on);
    return on;
}

void MainForm::OnToggleCommTool(Object*, WinMessage*) {
    mCommTool->SetVisible(Toggle(mMenuCommTool, u"Main.ShowCommTool"));
}

void MainForm::OnToggleEditTool(Object*, WinMessage*) {
    mEditTool->SetVisible(Toggle(mMenuEditTool, u"Main.ShowEditTool"));
}

void MainForm::OnToggleFixTools(Object*, WinMessage*) {
    SetToolMode(Toggle(mMenuFixTools, u"Main.FixTools") ? kToolModeFixed : kToolModeMovable);
}

void MainForm::OnToggleTips(Object*, WinMessage*) { Tip::Get()->SetEnabled(Toggle(mMenuTips, u"Main.ShowTips")); }

void MainForm::OnToggleStatusBar(Object*, WinMessage*) {
    mStatusBar->SetVisible(Toggle(mMenuStatusBar, u"Main.ShowStatusBar"));
}

void MainForm::OnMinimise(Object*, WinMessage*) { SetShowState(SW_SHOWMINIMIZED); }

void MainForm::OnExit(Object*, WinMessage*) { App::Quit(); }

void MainForm::OnAbout(Object*, WinMessage*) {
    if (mHooks) mHooks->ShowAbout(*this);
}

void MainForm::OnEditCommand(Object* sender, WinMessage*) {
    HWND edit = FocusedEdit();
    // Without a focused edit control there is nothing to act on, and the click has no effect.
    if (!edit) return;
    // The edit menu's items in order, then the tool items by their id.
    static const int kItemCommands[] = {kEditUndo, kEditUndo, kEditCut, kEditCopy, kEditPaste, kEditDelete, kEditSelectAll};
    static_assert(sizeof(kItemCommands) / sizeof(kItemCommands[0]) == sizeof(mEditItems) / sizeof(mEditItems[0]),
                  "one command per edit item");
    int command = 0;
    // The loop stops at the first match, since a command found is never 0.
    for (int i = 0; i < 7 && !command; ++i)
        if (sender == mEditItems[i]) command = kItemCommands[i];
    // A sender that is not in the edit menu is a tool item, whose id is its command: toolPaste
    // carries kEditPaste, 4. The cast requires that only controls are bound to this handler
    // besides the menu items.
    if (!command) command = static_cast<int>(static_cast<Control*>(sender)->GetMenuOrId());
    switch (command) {
    case kEditUndo: SendMessageW(edit, EM_UNDO, 0, 0); break;
    case kEditCut: SendMessageW(edit, WM_CUT, 0, 0); break;
    case kEditCopy: SendMessageW(edit, WM_COPY, 0, 0); break;
    case kEditPaste: SendMessageW(edit, WM_PASTE, 0, 0); break;
    // An empty text takes the place of the selection, which removes it; with nothing selected the
    // text stays as it is.
    case kEditDelete: SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"")); break;
    case kEditSelectAll:
        // The inner call runs first and gives the end of the selection: a text of 12 characters is
        // selected from 0 to 12.
        SendMessageW(edit, EM_SETSEL, 0, SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
        break;
    }
}

void MainForm::OnOptionOK(Object*, WinMessage*) {
    if (mHooks) mHooks->ApplyLanguage(*this);
}

} // namespace win
} // namespace kq
