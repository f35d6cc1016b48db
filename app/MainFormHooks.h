#ifndef KQ_APP_MAINFORMHOOKS_H
#define KQ_APP_MAINFORMHOOKS_H

namespace kq {
class FileTypeDef;
class TemplateDef;
namespace win {

class MainForm;

// What the main window leaves to its dialogs and its options page: the
// file-type and template dialogs, the about box, and the language list of
// the options page. Without hooks those buttons open nothing.
class MainFormHooks {
public:
    virtual ~MainFormHooks() {}
    // Runs the dialog on the selected record (null: none). True when it
    // ended with OK; result is then the record edited or a new one (not yet
    // in the rule set's list).
    virtual bool EditFileType(MainForm& form, FileTypeDef* current, FileTypeDef*& result) = 0;
    virtual bool EditTemplate(MainForm& form, TemplateDef* current, TemplateDef*& result) = 0;
    virtual void ShowAbout(MainForm& form) = 0;
    // Fills the options page's language list, once the window has loaded.
    virtual void FillLanguages(MainForm& form) = 0;
    // The options page's OK button.
    virtual void ApplyLanguage(MainForm& form) = 0;
};

} // namespace win
} // namespace kq

#endif
