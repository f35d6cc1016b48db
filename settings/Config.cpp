/*
 * Holds the settings and language documents, loads each on first use and writes changed settings
 * back on destruction. LoadLang reads the settings first, because they name the chosen language
 * pack, and LoadLangFile stores a pack found by locale or code page there. The flag mBusy, shared
 * by LoadSettings and LoadLang, turns away a load started from inside another. The free functions
 * at the end manage the one shared Config.
 */
#include "settings/Config.h"

#include "platform/Locale.h"
#include "platform/Profile.h"
#include "settings/Util.h"
#include "shell/Log.h"

namespace kq {

namespace {

const wchar kDefaultLang[] = u"en-US";
const wchar kLangResourceType[] = u"LANGFILE";
const wchar kDefaultLangFolder[] = u"Lang\\";
const wchar kCurrentLangKey[] = u"Main.Lang";
// As the value of "Main.Lang" this selects the default resource and ends the search for other
// packs.
const wchar kDefaultMarker[] = u"<default>";

struct CodePageLang {
    int codePage;
    const wchar* name;
};

// The language a system of each ANSI code page most likely speaks.
const CodePageLang kCodePageLangs[] = {
    {874, u"th-TH"},  {932, u"ja-JP"},  {936, u"zh-CN"},  {949, u"ko-KR"},  {950, u"zh-HK"},
    {1250, u"hr-BA"}, {1251, u"be-BY"}, {1252, u"en-US"}, {1253, u"el-GR"}, {1254, u"tr-TR"},
    {1255, u"he-IL"}, {1256, u"ar-DZ"}, {1257, u"lt-LT"}, {1258, u"vi-VN"},
};
static_assert(sizeof(kCodePageLangs) / sizeof(kCodePageLangs[0]) == 14, "one entry per ANSI code page");

// Sets a flag for the lifetime of a scope, so an exception cannot leave the
// store locked against every later load.
class BusyScope {
public:
    // The destructor clears the flag and does not restore its former value, so a scope may be
    // opened only after testing that the flag is false.
    explicit BusyScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~BusyScope() { mFlag = false; }

private:
    bool& mFlag;
};

Config* gConfig = nullptr;

} // namespace

Str LangNameOfCodePage(int codePage) {
    for (const CodePageLang& e : kCodePageLangs) {
        if (e.codePage == codePage)
            return Str::FromWide(e.name);
    }
    return Str();
}

Config::Config() : mDebug(false), mBusy(false), mSettings(nullptr), mLang(nullptr) {}

Config::~Config() {
    // Saving has to come before the deletes, as it reads the settings document.
    if (mSettings && mSettings->IsModified())
        SaveSettings();
    delete mSettings;
    delete mLang;
}

IniDoc& Config::GetSettings() {
    if (!mSettings)
        LoadSettings();
    if (!mSettings) { // only when re-entered from inside a load
        mSettings = new IniDoc();
        mSettings->SetIgnoreCase(true);
    }
    return *mSettings;
}

IniDoc& Config::GetLang() {
    if (!mLang)
        LoadLang(kDefaultLang, true, nullptr, nullptr, false);
    // LoadLang returns without creating a document when another load is running. An empty one is
    // made then, so the caller still gets a valid reference.
    if (!mLang) {
        mLang = new IniDoc();
        mLang->SetIgnoreCase(true);
        mLang->SetShowNotFound(true);
    }
    return *mLang;
}

Str Config::GetCodePageLangName() { return LangNameOfCodePage(GetUserAnsiCodePage()); }

Str Config::GetUserLocaleName() { return Str::FromWide(platform::GetUserLocaleName()); }

int Config::GetUserAnsiCodePage() { return platform::GetUserAnsiCodePage(); }

Str Config::GetSettingsPath() {
    // Worked out once and kept. A path given to LoadSettings takes its place, and later saves go
    // to that file.
    if (mSettingsPath.IsEmpty()) {
        mSettingsPath = Str::FromWide(u"");
        mSettingsPath.Append(Util::GetModulePath(false));
        mSettingsPath.Append(u".ini");
    }
    return mSettingsPath;
}

Str Config::GetLangFolder() {
    if (mLangFolder.IsEmpty())
        mLangFolder = Str::FromWide(kDefaultLangFolder);
    return mLangFolder;
}

bool Config::LoadSettings(const wchar* path) {
    // A null pointer becomes a null text, which leaves the path already in use unchanged.
    return LoadSettings(path ? Str::FromWide(path) : Str());
}

bool Config::LoadSettings(const Str& path) {
    if (mBusy)
        return false;
    BusyScope busy(mBusy);
    if (!path.IsEmpty())
        mSettingsPath = Str(kCodePageUtf16, path);
    // Called for its side effect: it fills mSettingsPath when no path has been set yet.
    GetSettingsPath();
    // An existing document is emptied and reused, so references handed out by GetSettings stay
    // valid across a reload.
    if (mSettings) {
        mSettings->Clear();
    } else {
        mSettings = new IniDoc();
        mSettings->SetIgnoreCase(true);
    }
    // The result of the read is not tested: even when the file cannot be read, a document exists
    // afterwards and the load counts as done.
    mSettings->LoadFile(mSettingsPath, kCodePageAnsi, true);
    // What was just read is what the file holds: nothing to write back yet.
    mSettings->SetModified(false);
    mDebug = mSettings->GetInt(u"Main.Debug", 0) == 1;
    return true;
}

bool Config::SaveSettings() {
    if (!mSettings || mSettingsPath.IsEmpty() || !mSettings->IsModified())
        return false;
    if (IsLogChanged()) {
        // The log keeps its own section; the document's copy of it is stale.
        // The section as the file holds it now is kept aside: the log writes
        // only some of its keys (the console's position only when asked to),
        // and the others must survive the rewrite unchanged.
        IniMap onDisk(false, false, true, 0, 1.3);
        onDisk.mIgnoreCase = true;
        // Must be read before WriteIni rewrites the file, or the keys to be kept would already be
        // gone.
        ParseIniFile(onDisk, mSettingsPath, kCodePageAnsi, true);
        mSettings->RemoveKeys(u"Log.");
        // Removing the stale keys is no change worth saving later. If the write fails, the flag is
        // set again so that a later save retries.
        mSettings->SetModified(false);
        int written = WriteIni(mSettings->GetMap(), mSettingsPath, kCodePageAnsi);
        if (written < 0)
            mSettings->SetModified(true);
        bool logWritten = WriteLogSettings(mSettingsPath);
        // RestoreLogKeys stands first in the condition so that it runs even when the log could not
        // write its section. It is left out when the rewrite itself failed.
        if (written >= 0)
            logWritten = RestoreLogKeys(onDisk) && logWritten;
        return written >= 0 && logWritten;
    }
    return mSettings->Save(mSettingsPath, kCodePageAnsi) >= 0;
}

// Puts back every key of the Log section that the rewritten file lacks after
// the log wrote its own, with the value the file held before.
bool Config::RestoreLogKeys(const IniMap& onDisk) {
    Str path(kCodePageUtf16, mSettingsPath);
    // Control characters no settings file holds tell a missing key apart.
    static const wchar kMissing[] = {0x01, 0x7F, 0x01, 0};
    bool ok = true;
    for (int i = 0; i < onDisk.GetCount(); ++i) {
        const Str& key = onDisk.GetKey(i);
        // Keys of other sections and keys without a value are passed over.
        if (!key.StartsWith(u"Log.", true) || onDisk.GetValue(i).IsNull())
            continue;
        // Drops the four characters "Log.", since the profile calls take section and key apart:
        // "Log.Level" becomes key "Level" in section "Log".
        Str name(kCodePageUtf16, key.Substring(4));
        Str value(kCodePageUtf16, onDisk.GetValue(i));
        // ProfileRead is given the marker as its default, so getting it back means the key is
        // absent. A key the log has just written is left alone. The write stands before "&& ok" so
        // that one failure does not keep the remaining keys from being restored.
        if (platform::ProfileRead(u"Log", name.GetWide(), kMissing, path.GetWide()) == kMissing)
            ok = platform::ProfileWrite(u"Log", name.GetWide(), value.GetWide(), path.GetWide()) && ok;
    }
    return ok;
}

bool Config::LoadLang(const wchar* defaultName, bool loadDefaultFirst, const wchar* type, const wchar* folder,
                      bool resourceOnly) {
    // This has to happen before the busy flag is set, because LoadSettings refuses to run while it
    // is, and the steps below need "Main.Lang".
    if (!mSettings)
        LoadSettings();
    if (mBusy)
        return false;
    BusyScope busy(mBusy);
    try {
        if (mLang) {
            mLang->Clear();
        } else {
            mLang = new IniDoc();
            mLang->SetShowNotFound(true);
            mLang->SetIgnoreCase(true);
        }
        Str d = Str::FromWide(defaultName && *defaultName ? defaultName : kDefaultLang);
        Str t = Str::FromWide(type && *type ? type : kLangResourceType);
        // The folder is remembered, so later loads without one look there too.
        if (folder && *folder)
            mLangFolder = Str::FromWide(folder);
        // Whether a pack was found is not passed on; the return value of LoadLang only tells
        // whether the load was allowed to start.
        LoadLangSteps(d, loadDefaultFirst, t, resourceOnly);
    } catch (...) {
        LogFatal(u"[Config::LoadLang]Error!");
    }
    return true;
}

bool Config::LoadLangSteps(const Str& d, bool loadDefaultFirst, const Str& t, bool resourceOnly) {
    if (loadDefaultFirst)
        mLang->LoadResource(d, t, kCodePageUtf8, true);

    Str current;
    if (mSettings && mSettings->ContainsKey(kCurrentLangKey)) {
        current = mSettings->Get(kCurrentLangKey);
        // The default was chosen on purpose, so locale and code page are not tried. The resource
        // is loaded here unless the first step already did so.
        if (current.Equals(kDefaultMarker, false)) {
            if (!loadDefaultFirst)
                mLang->LoadResource(d, t, kCodePageUtf8, true);
            return true;
        }
        // The name comes from the settings, so it need not be stored again. If this pack cannot be
        // loaded, the search goes on with the locale.
        if (LoadLangFile(LangRequest{current, t.GetWide(), resourceOnly, false}))
            return true;
    }

    bool loaded = false;
    Str locale = GetUserLocaleName();
    // A name that has already failed is not tried twice. With "ja-JP" chosen but not loadable, on
    // a Japanese system with code page 932, locale and code page both give "ja-JP" again, so
    // neither is tried and the default remains.
    if (!locale.IsEmpty() && !locale.Equals(current, true))
        loaded = LoadLangFile(LangRequest{locale, t.GetWide(), resourceOnly, true});

    if (!loaded) {
        Str byCodePage = GetCodePageLangName();
        if (!byCodePage.IsEmpty() && !byCodePage.Equals(current, true) && !byCodePage.Equals(locale, true))
            loaded = LoadLangFile(LangRequest{byCodePage, t.GetWide(), resourceOnly, true});
    }

    // The marker is stored so that the next load goes straight to the default. When the default
    // was loaded first, it is already in the document and the setting stays as it was.
    if (!loaded && !loadDefaultFirst) {
        mLang->LoadResource(d, t, kCodePageUtf8, true);
        if (mSettings)
            mSettings->Set(kCurrentLangKey, Str::FromWide(kDefaultMarker));
    }
    return loaded;
}

bool Config::LoadLangFile(LangRequest request) {
    if (request.name.IsEmpty())
        return false;
    // Callers can reach this method without LoadLang, so the document may not exist yet.
    if (!mLang) {
        mLang = new IniDoc();
        mLang->SetShowNotFound(true);
        mLang->SetIgnoreCase(true);
    }
    Str type = Str::FromWide(request.type && *request.type ? request.type : kLangResourceType);
    Str name(kCodePageUtf16, request.name);
    bool ok = false;
    if (!request.resourceOnly) {
        Str path;
        // A backslash, slash or colon marks the name as a path, which is used without the language
        // folder. A plain "ja-JP" becomes "ja-JP.ini" inside that folder.
        if (name.IndexOf(u"\\") >= 0 || name.IndexOf(u"/") >= 0 || name.IndexOf(u":") >= 0) {
            path = name;
        } else {
            // A folder given as a full path is used as it is; the default
            // "Lang\\" lies beside the program.
            path = Str::FromWide(u"");
            path.Append(Util::MakeAbsolutePath(GetLangFolder()));
            if (!path.EndsWith(u"\\") && !path.EndsWith(u"/"))
                path.Append(u"\\");
            path.Append(name);
        }
        if (!path.EndsWith(u".ini", true))
            path.Append(u".ini");
        if (Util::FileExists(path))
            ok = mLang->LoadFile(path, kCodePageUtf8, true) != -1;
    }
    // Reached when only resources are wanted, or when the file is missing or fails to load. The
    // resource is looked up by the name as requested, without the added ".ini".
    if (!ok)
        ok = mLang->LoadResource(name, type, kCodePageUtf8, true) != -1;
    // The requested name is stored, not the path built from it, so the next load searches folder
    // and resources in the same way.
    if (ok && request.saveAsCurrent)
        GetSettings().Set(kCurrentLangKey, name);
    return ok;
}

Config& GetConfig() {
    if (!gConfig)
        gConfig = new Config();
    return *gConfig;
}

// The caller takes over the returned object and must delete it or set it again. After setting
// null, the next GetConfig creates a new one.
Config* SetConfig(Config* config) {
    Config* previous = gConfig;
    gConfig = config;
    return previous;
}

void DestroyConfig() {
    Config* config = gConfig;
    // Cleared before the delete, so that a GetConfig call made while the destructor saves cannot
    // return the object being destroyed.
    gConfig = nullptr;
    delete config;
}

// The reference belongs to the current Config and must not be used after DestroyConfig.
IniDoc& GetSettingsDoc() { return GetConfig().GetSettings(); }

IniDoc& GetLangDoc() { return GetConfig().GetLang(); }

} // namespace kq
