/*
 * Offers the language packs in a combo box and puts the chosen one into use. The list is built
 * from the program's resources and from the INI files of the language folder. Only a pack's name
 * travels on: it is cut out of the selected entry, stored in the settings as Main.Lang, and
 * compared with the entries when the list is next filled.
 */
#include "app/OptionPage.h"

#include "app/MainForm.h"
#include "core/Map.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"
#include "shell/MsgBox.h"
#include "win/ComboBox.h"

namespace kq {

using namespace win;

namespace {
// A pack's LangName must stand in its first bytes: only these are read.
const int kLangNameBytes = 128;
} // namespace

int OptionPage::FillLanguageList(ComboBox& box, bool builtIn, bool folder) {
    box.Clear();
    int count = 0;
    const Str current = GetSettingsDoc().Get(u"Main.Lang", Str(u""));
    if (builtIn) {
        Map<Str, Str> names;
        Util::EnumResNames(names, Str(u"LANGFILE"));
        for (int i = 0; i < names.GetCount(); ++i) {
            const Str& name = names.GetKey(i);
            const int at = box.AddItem(name);
            if (!current.IsEmpty() && name.Equals(current, true)) box.SetSelectedIndex(at);
            ++count;
        }
    }
    if (folder) {
        Str pattern = Util::MakeAbsolutePath(GetConfig().GetLangFolder());
        // A folder gets the file mask, a path ending in .ini is used as it stands: "lang" and
        // "lang\" both become "lang\*.ini", while "lang\de.ini" lists that one file.
        if (pattern.EndsWith(u"\\") || pattern.EndsWith(u"/") || !pattern.EndsWith(u".ini", true)) {
            if (!pattern.EndsWith(u"\\") && !pattern.EndsWith(u"/")) pattern.Append(u"\\");
            pattern.Append(u"*.ini");
        }
        List<Str> files;
        Util::ListFiles(files, pattern);
        for (int i = files.GetCount() - 1; i >= 0; --i) {
            const Str& path = files.GetAt(i);
            const Str langName =
                ReadIniValueFromFile(Str(u"Lang"), Str(u"LangName"), path, kCodePageUtf8, true, kLangNameBytes);
            // A file without a LangName in the bytes read is not offered as a pack.
            if (langName.IsNull()) continue;
            const Str file = Util::GetFileNamePart(path);
            Str entry(langName);
            entry.Append(u":");
            entry.Append(file);
            const int at = box.AddItem(entry);
            if (!current.IsEmpty() && file.Equals(current)) box.SetSelectedIndex(at);
            ++count;
        }
    }
    return count;
}

Str OptionPage::PackNameOf(const Str& entry) {
    // "My:Pack:de.ini" gives "de.ini". A Windows file name cannot hold a colon, so the last one is
    // the separator.
    const int p = entry.LastIndexOf(u":");
    return p > 0 ? entry.Substring(p + 1) : entry;
}

bool OptionPage::StoreLanguageChoice(ComboBox& box) {
    const int at = box.GetSelectedIndex();
    if (at < 0) return false;
    const Str name = PackNameOf(box.GetItemText(at));
    if (name.IsEmpty()) return false;
    GetSettingsDoc().Set(u"Main.Lang", name);
    return true;
}

void OptionPage::ApplyLanguage(MainForm& form) {
    if (ComboBox* box = form.GetLangCombo()) StoreLanguageChoice(*box);
    form.ShowStatusText(u"", nullptr, 0, -1, false);
    POINT p;
    GetCursorPos(&p);
    form.ShowTipAt(nullptr, nullptr, 0, p.x, p.y);
    GetConfig().LoadLang(u"en-US", false, u"LANGFILE");
    form.SetLang(GetLangDoc(), Str(u"Lang"));
    // Fetched after the reload, so the message appears in the new language.
    MsgBox::Show(form.GetHandle(), kMsgInfo, GetLangDoc().Get(u"Lang.U_OptionOK"));
}

} // namespace kq
