#ifndef KQ_APP_MAINPAGE_H
#define KQ_APP_MAINPAGE_H

#include "engine/RuleSet.h"
#include "win/TabPage.h"

namespace kq {
struct RunInput;
namespace win {

class BrowseButton;
class Button;
class CheckBox;
class CheckListBox;
class ComboBox;
class ListBox;
class MainForm;
class TextBox;

// The first page of the main window: the folders to count, the two reports,
// the templates, the file types, the configuration buttons and Start Run.
// It is the rule set's view: the file-type rows, the five template combo
// boxes and the four summation check boxes.
class MainPage : public TabPage, public RuleSetView {
public:
    static const int kRowTextMax = 255;

    explicit MainPage(MainForm* form);

    // RuleSetView
    void ClearFileTypes() override;
    void AddFileType(FileTypeDef* type) override;
    int GetFileTypeCheck(const FileTypeDef* type) override;
    void ClearTemplates() override;
    void AddTemplate(const Str& name) override;
    void SelectTemplate(TemplateSlot slot, int index) override;
    int GetSelectedTemplate(TemplateSlot slot) override;
    void SetSummaryCheck(SummarySlot slot, bool on) override;
    bool GetSummaryCheck(SummarySlot slot) override;

    // One row of the file-type list; selects it when asked. Its position.
    int AddRow(FileTypeDef* type, bool select);
    void RefillRows();
    void StoreChecks();
    // "[first] [second]info" in the chosen order, at most kRowTextMax
    // characters: the info part is shortened first.
    static Str RowText(const FileTypeDef& type, int order);

    // What a run reads from the page.
    void FillRunInput(RunInput& input);

    ListBox* GetFolderList() const { return mDirs; }
    CheckListBox* GetTypeList() const { return mTypes; }
    ComboBox* GetTemplateBox(TemplateSlot slot) const { return mTemplateBoxes[slot]; }
    TextBox* GetHtmlEdit() const { return mHtml; }
    TextBox* GetCsvEdit() const { return mCsv; }

private:
    void OnButton(Object* sender, WinMessage* m);
    void OnTypesChanged(Object* sender, WinMessage* m);
    void OnEditFocus(Object* sender, WinMessage* m);

    void AddFolder();
    void DeleteFolder();
    void AddOrModifyTemplate();
    void DeleteTemplate();
    void AddOrModifyFileType();
    void DeleteFileType();
    void SortRows(int order);
    void SaveConfig();
    void LoadConfig();
    void LoadDefaults();

    Button* NewButton(const wchar* name, int x, int y, int w, int h, int anchor);
    CheckBox* NewCheck(const wchar* name, int x, int y, int w, int anchor, bool persisted);

    MainForm* mForm;
    ListBox* mDirs;
    TextBox* mHtml;
    TextBox* mCsv;
    BrowseButton* mHtmlBrowse;
    BrowseButton* mCsvBrowse;
    CheckBox* mHtmlCheck;
    CheckBox* mCsvCheck;
    ComboBox* mTemplateBoxes[kTemplateSlots];
    CheckBox* mSummaryChecks[kSummarySlots];
    CheckListBox* mTypes;
    Button* mDirsAdd;
    Button* mDirsDel;
    Button* mTAdd;
    Button* mTDel;
    Button* mRun;
    Button* mCfgSave;
    Button* mCfgLoad;
    Button* mCfgSys;
    Button* mTyAdd;
    Button* mTyDel;
    Button* mSort1;
    Button* mSort2;
};

} // namespace win
} // namespace kq

#endif
