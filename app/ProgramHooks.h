#ifndef KQ_APP_PROGRAMHOOKS_H
#define KQ_APP_PROGRAMHOOKS_H

#include "app/MainFormHooks.h"

namespace kq {

// The program's dialogs and options page plugged into the main window.
class ProgramHooks : public win::MainFormHooks {
public:
    bool EditFileType(win::MainForm& form, FileTypeDef* current, FileTypeDef*& result) override;
    bool EditTemplate(win::MainForm& form, TemplateDef* current, TemplateDef*& result) override;
    void ShowAbout(win::MainForm& form) override;
    void FillLanguages(win::MainForm& form) override;
    void ApplyLanguage(win::MainForm& form) override;
};

} // namespace kq

#endif
