#ifndef KQ_APP_OPTIONPAGE_H
#define KQ_APP_OPTIONPAGE_H

#include "core/Str.h"

namespace kq {
namespace win {
class ComboBox;
class MainForm;
} // namespace win

// The options page's language choice: the list of built-in packs and pack
// files of the language folder, the choice stored under "Main.Lang", and
// its OK button switching every text of the main window at once.
class OptionPage {
public:
    // Fills the box; returns the number of entries. The entry stored under
    // Main.Lang is selected (a resource name without case, a file name with).
    static int FillLanguageList(win::ComboBox& box, bool builtIn, bool folder);
    // Writes the chosen pack's name under Main.Lang; false without a choice.
    static bool StoreLanguageChoice(win::ComboBox& box);
    // The entry's pack name: the text after its last ":" (a LangName may
    // hold ":" itself), or the whole entry.
    static Str PackNameOf(const Str& entry);
    // The OK button: store, reload the packs, re-apply the texts, tell the user.
    static void ApplyLanguage(win::MainForm& form);
};

} // namespace kq

#endif
