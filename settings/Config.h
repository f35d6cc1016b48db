#ifndef KQ_SETTINGS_CONFIG_H
#define KQ_SETTINGS_CONFIG_H

#include "core/Str.h"
#include "settings/IniDoc.h"

namespace kq {

// What LoadLangFile is asked to load.
struct LangRequest {
    Str name;            // "ja-JP", a file name, or a path
    const wchar* type;   // resource type to look in, normally "LANGFILE"
    bool resourceOnly;   // look only among the program's resources
    bool saveAsCurrent;  // on success store name as "Main.Lang"
};

// The process-wide configuration store: the settings document (the settings
// file beside the program) and the language document (one language pack).
// Not derived from Object; the application object destroys it at exit, which
// writes the settings when they changed.
class Config {
public:
    Config();
    virtual ~Config();

    // The settings document, loaded on first use.
    virtual IniDoc& GetSettings();
    // The language document, loaded on first use with "en-US" as the default.
    virtual IniDoc& GetLang();
    // The language name for the ANSI code page of the user's locale; a null
    // text when that code page has no name here.
    virtual Str GetCodePageLangName();
    virtual bool LoadLangFile(LangRequest request);

    // Reads the settings file (the given path, else the one beside the
    // program); false only when a load is already running.
    bool LoadSettings(const wchar* path = nullptr);
    bool LoadSettings(const Str& path);
    // Writes the settings file when the document changed; false when there was
    // nothing to write or the file could not be written.
    bool SaveSettings();
    // Fills the language document from the pack the user chose, the user's
    // locale or the default, in that order. False only when re-entered.
    bool LoadLang(const wchar* defaultName = nullptr, bool loadDefaultFirst = false,
                  const wchar* type = nullptr, const wchar* folder = nullptr, bool resourceOnly = false);

    Str GetSettingsPath();
    Str GetLangFolder();
    bool IsDebug() const { return mDebug; }
    bool HasSettings() const { return mSettings != nullptr; }
    bool HasLang() const { return mLang != nullptr; }

protected:
    // The user's locale ("ja-JP") and its ANSI code page, from the system.
    virtual Str GetUserLocaleName();
    virtual int GetUserAnsiCodePage();

private:
    Config(const Config&);
    Config& operator=(const Config&);

    bool RestoreLogKeys(const IniMap& onDisk);
    bool LoadLangSteps(const Str& defaultName, bool loadDefaultFirst, const Str& type, bool resourceOnly);

    bool mDebug;
    bool mBusy;
    Str mSettingsPath;
    Str mLangFolder;
    IniDoc* mSettings;
    IniDoc* mLang;
};

// The language name of an ANSI code page ("ja-JP" for 932); null when none.
Str LangNameOfCodePage(int codePage);

// The one Config, created on first call.
Config& GetConfig();
// Replaces the one Config (the previous one is returned, not destroyed); for
// the application object's start and for tests.
Config* SetConfig(Config* config);
// Destroys the one Config, writing the settings when they changed.
void DestroyConfig();
IniDoc& GetSettingsDoc();
IniDoc& GetLangDoc();

} // namespace kq

#endif
