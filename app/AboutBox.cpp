/*
 * Builds the dialog from the application title and the language texts, makes the main window its
 * owner before running it modally, then disposes and deletes it and passes back the modal result.
 */
#include "app/AboutBox.h"

#include "app/MainForm.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "shell/MessageDialog.h"
#include "win/App.h"

namespace kq {

using namespace win;

int AboutBox::Show(MainForm& form) {
    Str first(u"\r\n");
    first.Append(App::GetAppTitle());
    IniDoc& lang = GetLangDoc();
    MessageDialog* box = new MessageDialog(first, &form.GetIcons(), 101, lang.Get(u"Lang.U_CopyRightTitle"), 400, 36,
                                           36, lang.Get(u"Lang.U_CopyRight"));
    form.AddOwned(box);
    box->Centre();
    const int result = box->ShowModal();
    box->Dispose();
    delete box;
    return result;
}

} // namespace kq
