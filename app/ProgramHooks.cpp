/*
 * Connects the main window to its dialogs and to the options page. Both edit calls run a modal
 * dialog that starts with the selected record and leaves its outcome in the same variable. The
 * remaining calls are passed straight on.
 */
#include "app/ProgramHooks.h"

#include "app/AboutBox.h"
#include "app/FTypeDialog.h"
#include "app/MainForm.h"
#include "app/OptionPage.h"
#include "app/TempDialog.h"
#include "win/ComboBox.h"

namespace kq {

using namespace win;

namespace {

// Each dialog lives for one click: made, run modally over the window, gone.
template <class D, class R>
bool RunModalDialog(MainForm& form, R*& slot) {
    D* d = new D(form.GetRuleSet(), slot);
    form.AddOwned(d);
    d->Centre();
    const int result = d->ShowModal();
    // The outcome is already held in a local, so the dialog can go before it is judged.
    d->Dispose();
    delete d;
    return result == 6;
}

} // namespace

bool ProgramHooks::EditFileType(MainForm& form, FileTypeDef* current, FileTypeDef*& result) {
    result = current;
    if (RunModalDialog<FTypeDialog>(form, result)) return true;
    // Without OK the caller must not get the selected record back as a result.
    result = nullptr;
    return false;
}

bool ProgramHooks::EditTemplate(MainForm& form, TemplateDef* current, TemplateDef*& result) {
    result = current;
    if (RunModalDialog<TempDialog>(form, result)) return true;
    result = nullptr;
    return false;
}

void ProgramHooks::ShowAbout(MainForm& form) { AboutBox::Show(form); }

void ProgramHooks::FillLanguages(MainForm& form) {
    if (ComboBox* box = form.GetLangCombo()) OptionPage::FillLanguageList(*box, true, true);
}

void ProgramHooks::ApplyLanguage(MainForm& form) { OptionPage::ApplyLanguage(form); }

} // namespace kq
