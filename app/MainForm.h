#ifndef KQ_APP_MAINFORM_H
#define KQ_APP_MAINFORM_H

#include "engine/RuleSet.h"
#include "win/Form.h"
#include "win/IconList.h"
#include "win/MainMenu.h"

namespace kq {
namespace win {

class Button;
class CheckBox;
class ComboBox;
class Label;
class MainFormHooks;
class MainPage;
class Menubar;
class MenuItem;
class StatusBar;
class RunDialog;
class TabControl;
class TabPage;
class Tool;
class VerInfo;
class ToolItem;

// The rule set's list order on the main page.
enum TypeListOrder : int { kOrderByLanguage = 1, kOrderByExtension = 2 };

// The program's one main window: the tool bars, the tab control with the
// main page and the options page, the rule set and the run dialog. It loads
// its state and the rule set when its window is created and saves both when
// it closes. The dialogs find it as the form "MainForm".
class MainForm : public Form {
public:
    MainForm();
    ~MainForm() override;
    void Dispose() override;
    bool OnClosing(WinMessage& m) override;
    void OnCreate(WinMessage& m) override;

    RuleSet& GetRuleSet() { return mRules; }
    // Set by every edit of the rule set; the rule set is saved at close when
    // either is set.
    void SetFileTypesChanged() { mFileTypesChanged = 1; }
    void SetTemplatesChanged() { mTemplatesChanged = 1; }
    bool IsRuleSetChanged() const { return mFileTypesChanged || mTemplatesChanged; }
    int GetTypeListOrder() const { return mTypeListOrder; }
    void SetTypeListOrder(int order) { mTypeListOrder = order; }

    MainPage* GetMainPage() const { return mMainPage; }
    TabPage* GetOptionPage() const { return mOptionPage; }
    ComboBox* GetLangCombo() const { return mLangCombo; }
    VerInfo* GetVerInfo() const { return mVerInfo; }
    IconList& GetIcons() { return mIcons; }
    RunDialog* GetRunDialog();
    bool IsRunning() const;

    void SetHooks(MainFormHooks* hooks) { mHooks = hooks; }
    MainFormHooks* GetHooks() const { return mHooks; }

    // Writes the rule set to its file when it changed; true when nothing
    // had to be written or the write succeeded (the flags are then cleared).
    bool SaveRuleSet();
    // Enables or disables the edit commands together.
    void EnableEditCommands(bool on);
    // Starts a counting run with what the main page shows.
    void StartRun();

    // The INI document of the rule-set file (module path + ".lang").
    static Str RuleSetPath();

private:
    void OnLoad(Object* sender, WinMessage* m);
    void OnClosedSave(Object* sender, WinMessage* m);
    void OnEndSessionSave(Object* sender, WinMessage* m);
    void OnOnTop(Object* sender, WinMessage* m);
    void OnEditCommand(Object* sender, WinMessage* m);
    void OnOptionOK(Object* sender, WinMessage* m);
    void OnMinimise(Object* sender, WinMessage* m);
    void OnExit(Object* sender, WinMessage* m);
    void OnAbout(Object* sender, WinMessage* m);
    void OnToggleCommTool(Object* sender, WinMessage* m);
    void OnToggleEditTool(Object* sender, WinMessage* m);
    void OnToggleFixTools(Object* sender, WinMessage* m);
    void OnToggleTips(Object* sender, WinMessage* m);
    void OnToggleStatusBar(Object* sender, WinMessage* m);

    MenuItem* AddMenu(Menu* parent, const wchar* name, int icon = 0, int shortcut = 0,
                      void (MainForm::*handler)(Object*, WinMessage*) = nullptr);
    void AddSeparator(Menu* parent, const wchar* name);
    // Inverts the item's check, stores it under the key; the new state.
    bool Toggle(MenuItem* item, const wchar* key);

    void LoadRuleSetAtStart();
    void SaveState();
    void ApplyOnTop();

    IconList mIcons;
    RuleSet mRules;
    unsigned char mFileTypesChanged;
    unsigned char mTemplatesChanged;
    int mTypeListOrder;
    bool mLoaded;
    bool mStateSaved;
    bool mCloseAfterRun;
    MainFormHooks* mHooks;
    RunDialog* mRunDialog;

    MainMenu mMainMenu;
    Menubar* mMenuBar;
    MenuItem* mEditItems[7];
    MenuItem* mMenuCommTool;
    MenuItem* mMenuEditTool;
    MenuItem* mMenuFixTools;
    MenuItem* mMenuStatusBar;
    MenuItem* mMenuTips;
    StatusBar* mStatusBar;
    Tool* mCommTool;
    Tool* mEditTool;
    CheckBox* mOnTop;
    ToolItem* mToolCopy;
    ToolItem* mToolCut;
    ToolItem* mToolPaste;
    TabControl* mTabs;
    MainPage* mMainPage;
    TabPage* mOptionPage;
    Label* mLangLabel;
    ComboBox* mLangCombo;
    Button* mOptionOK;
    VerInfo* mVerInfo;
};

} // namespace win
} // namespace kq

#endif
