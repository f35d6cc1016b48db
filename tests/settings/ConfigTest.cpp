/*
 * Tests the settings store: how it picks a language pack, when it writes its settings file, and
 * how that file is shared with the log. LocaleConfig replaces the system's locale and code page by
 * chosen ones and records the pack names that are tried. The ConfigLang fixture gives each test a
 * scratch folder with a path for the settings file and a Lang folder for packs. A test writes
 * these files, calls LoadSettings, then LoadLang, and looks at the two documents. A store whose
 * settings changed writes them when it is destroyed, so tests that reuse the file clear the
 * modified flag first. The tests at the end cover code pages, locale names and the global store.
 */
#include "settings/Config.h"

#include "platform/Locale.h"
#include "platform/Profile.h"
#include "settings/Util.h"
#include "shell/Log.h"
#include "tests/settings/IniDocTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kq;
using kqtest::U8;

namespace {

// A store on a chosen locale, with its settings and packs in a scratch folder.
class LocaleConfig : public Config {
public:
    // Keeps the pointer, not a copy, so the locale text must outlive the store; the callers pass
    // string literals.
    LocaleConfig(const wchar* locale, int codePage) : mLocale(locale), mCodePage(codePage) {}
    int reenter = 0; // LoadLangFile calls LoadLang again this many times
    // Stays -1 until a nested call has been made, then holds 0 for refused or 1 for loaded.
    int reenterResult = -1;

    // Sits where the store tries a pack by name, so it can note the name and start a nested
    // LoadLang from inside a running one.
    bool LoadLangFile(LangRequest request) override {
        if (reenter > 0) {
            // Counted down before the nested call, so that the recursion ends even if that call
            // were let through and came back here.
            --reenter;
            reenterResult = LoadLang(u"en-US", false, nullptr, nullptr, false) ? 1 : 0;
        }
        // Noted before the base class does the loading, so names that fail are listed too.
        tried.push_back(U8(request.name));
        return Config::LoadLangFile(request);
    }
    std::vector<std::string> tried;

protected:
    Str GetUserLocaleName() override { return Str::FromWide(mLocale); }
    int GetUserAnsiCodePage() override { return mCodePage; }

private:
    const wchar* mLocale;
    int mCodePage;
};

// The display name of a built-in pack, read straight from the resource.
std::string PackName(const wchar* resource) {
    IniDoc doc;
    // Taking the expected name from the pack itself keeps the tests valid when the wording in a
    // pack changes.
    doc.LoadResource(Str::FromWide(resource), Str::FromWide(u"LANGFILE"), kCodePageUtf8, true);
    return U8(doc.Get(u"Lang.LangName"));
}

class ConfigLang : public ::testing::Test {
protected:
    // Creates the folders but no settings file: a test that does not call WriteSettings runs as a
    // first start.
    void SetUp() override {
        ASSERT_TRUE(dir.Ok());
        settings = dir.File(u"prog.exe.ini");
        langFolder = dir.File(u"Lang");
        // InLangFolder appends a file name directly, so the separator has to be part of the folder
        // text.
        langFolder.Append(u"/");
        // The converted Str is a temporary, but it lives until the end of the whole expression, so
        // the pointer is good for this call. The same holds where the tests pass the folder to
        // LoadLang.
        ASSERT_TRUE(platform::MakeDirectory(Str(kCodePageUtf16, langFolder).GetWide()));
    }
    // A failed ASSERT inside a helper leaves only the helper; the test itself goes on, already
    // marked as failed.
    void WriteSettings(const char* text) { ASSERT_TRUE(kqtest::WriteBytes(settings, text)); }
    void WritePack(const Str& path, const char* name) {
        // The three leading bytes are the UTF-8 byte order mark, and the pack holds a single key,
        // which is enough to tell from the result which pack was loaded.
        std::string text = std::string("\xEF\xBB\xBF[Lang]\r\nLangName=") + name + "\r\n";
        ASSERT_TRUE(kqtest::WriteBytes(path, text));
    }
    Str InLangFolder(const wchar* name) {
        Str s = langFolder;
        s.Append(name);
        return s;
    }

    kqtest::TempDir dir;
    Str settings;
    Str langFolder;
};

} // namespace

// The order is the pack named in Main.Lang, then the user's locale, then the language of the ANSI
// code page, then the default. Each case sets up which of these can succeed. For de-DE there is no
// pack, so code page 1252 leads to en-US; zh-TW is found by its locale before page 950 would offer
// zh-HK.
TEST_F(ConfigLang, ChoosesThePackInOrder) {
    WritePack(InLangFolder(u"fr-FR.ini"), "Français");
    WritePack(InLangFolder(u"xx-YY.INI"), "Upper");
    Str custom = dir.File(u"custom.ini");
    WritePack(custom, "Custom");
    // Kept in a named string because the case table holds only a pointer to its text.
    std::string customLine = "[Main]\r\nLang=" + U8(custom) + "\r\n";

    struct Case {
        const char* what;
        const char* settings; // null: no settings file
        const wchar* locale;
        int codePage;
        const wchar* defaultName;
        std::string langName;   // expected Lang.LangName
        const char* storedLang; // expected Main.Lang afterwards, null: absent
    } cases[] = {
        {"first start on ja-JP", nullptr, u"ja-JP", 932, u"en-US", PackName(u"JA-JP"), "ja-JP"},
        {"de-DE falls to en-US by code page", nullptr, u"de-DE", 1252, u"en-US", PackName(u"EN-US"), "en-US"},
        {"zh-TW locale", nullptr, u"zh-TW", 950, u"en-US", PackName(u"ZH-TW"), "zh-TW"},
        {"nothing known: the default, remembered as <default>", nullptr, u"xx-XX", 0, u"en-US",
         PackName(u"EN-US"), "<default>"},
        {"<default> loads the default and nothing else", "[Main]\r\nLang=<default>\r\n", u"ja-JP", 932, u"zh-CN",
         PackName(u"ZH-CN"), "<default>"},
        {"<DEFAULT> is a pack name, then the locale", "[Main]\r\nLang=<DEFAULT>\r\n", u"ja-JP", 932, u"en-US",
         PackName(u"JA-JP"), "ja-JP"},
        {"chosen pack file in the Lang folder", "[Main]\r\nLang=fr-FR\r\n", u"ja-JP", 932, u"en-US", "Français",
         "fr-FR"},
        {"chosen pack as a full path", customLine.c_str(), u"ja-JP", 932, u"en-US", "Custom", nullptr},
        {"no second .ini", "[Main]\r\nLang=xx-YY.INI\r\n", u"ja-JP", 932, u"en-US", "Upper", "xx-YY.INI"},
        {"chosen built-in pack", "[Main]\r\nLang=zh-cn\r\n", u"ja-JP", 932, u"en-US", PackName(u"ZH-CN"), "zh-cn"},
        {"chosen pack gone: the locale", "[Main]\r\nLang=gone\r\n", u"de-DE", 1252, u"en-US", PackName(u"EN-US"),
         "en-US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.settings)
            WriteSettings(c.settings);
        else
            platform::RemoveFile(Str(kCodePageUtf16, settings).GetWide());
        LocaleConfig config(c.locale, c.codePage);
        ASSERT_TRUE(config.LoadSettings(settings));
        // The choice is also written back to Main.Lang, in the spelling that was asked for: zh-cn
        // stays in lower case, while a pack that is gone is replaced by the name that worked.
        EXPECT_TRUE(config.LoadLang(c.defaultName, false, nullptr, Str(kCodePageUtf16, langFolder).GetWide(), false));
        EXPECT_EQ(U8(config.GetLang().Get(u"Lang.LangName")), c.langName);
        // A null storedLang stands for the path of the custom pack, which is known only at run
        // time and so cannot be a literal in the table.
        std::string stored = c.storedLang ? c.storedLang : U8(custom);
        EXPECT_EQ(U8(config.GetSettings().Get(u"Main.Lang")), stored);
        config.GetSettings().SetModified(false); // keep the next case's settings file
    }
}

// The locale comes first, then the name for code page 1252. Since en-US loads, the search ends
// there and the equal default adds no second entry.
TEST_F(ConfigLang, TriesEachCandidateOnce) {
    LocaleConfig config(u"de-DE", 1252);
    ASSERT_TRUE(config.LoadSettings(settings));
    config.LoadLang(u"en-US", false, nullptr, Str(kCodePageUtf16, langFolder).GetWide(), false);
    EXPECT_EQ(config.tried, (std::vector<std::string>{"de-DE", "en-US"}));

    // A locale equal (without case) to the chosen pack that failed is not
    // tried again.
    WriteSettings("[Main]\r\nLang=ZZ-zz\r\n");
    LocaleConfig same(u"zz-ZZ", 0);
    ASSERT_TRUE(same.LoadSettings(settings));
    same.LoadLang(u"en-US", false, nullptr, Str(kCodePageUtf16, langFolder).GetWide(), false);
    EXPECT_EQ(same.tried, (std::vector<std::string>{"ZZ-zz"}));
    // Page 0 has no language, so the default is what remains. It is loaded although the list of
    // tried names does not show it: the default does not pass through LoadLangFile.
    EXPECT_EQ(U8(same.GetLang().Get(u"Lang.LangName")), PackName(u"EN-US"));
}

TEST_F(ConfigLang, PackOverDefaultKeepsTheDefaultsTexts) {
    // A pack that lacks a key: alone it shows the key as not found; loaded over
    // the default it falls back to the default's text.
    WritePack(InLangFolder(u"fr-FR.ini"), "Français");
    WriteSettings("[Main]\r\nLang=fr-FR\r\n");
    IniDoc def;
    def.LoadResource(Str::FromWide(u"EN-US"), Str::FromWide(u"LANGFILE"), kCodePageUtf8, true);
    ASSERT_GT(def.GetMap().GetCount(), 0);
    // Notes whether the default pack has any key besides the name; without one the comparison
    // further down would have nothing to show.
    bool defaultHasMore = false;
    for (int i = 0; i < def.GetMap().GetCount(); ++i)
        defaultHasMore |= !def.GetMap().GetKey(i).Equals(u"Lang.LangName", true);

    LocaleConfig alone(u"ja-JP", 932);
    alone.LoadSettings(settings);
    alone.LoadLang(u"en-US", false, nullptr, Str(kCodePageUtf16, langFolder).GetWide(), false);
    // A missing key reads as its own name with [NOFOUND] behind it, which makes gaps in a pack
    // visible.
    EXPECT_EQ(U8(alone.GetLang().Get(u"Lang.U_NoDir")), "Lang.U_NoDir[NOFOUND]");

    LocaleConfig over(u"ja-JP", 932);
    over.LoadSettings(settings);
    // The second argument is the difference between the two stores: true loads the default first
    // and lays the chosen pack over it.
    over.LoadLang(u"en-US", true, nullptr, Str(kCodePageUtf16, langFolder).GetWide(), false);
    EXPECT_EQ(U8(over.GetLang().Get(u"Lang.LangName")), "Français");
    if (defaultHasMore) {
        for (int i = 0; i < def.GetMap().GetCount(); ++i) {
            Str key = def.GetMap().GetKey(i);
            // The name is the one key the French pack does define, so it is left out; the other
            // keys must read exactly as in the default.
            if (!key.Equals(u"Lang.LangName", true)) {
                EXPECT_EQ(U8(over.GetLang().Get(key)), U8(def.GetMap().GetValue(i))) << U8(key);
            }
        }
    }
}

// A pack file in the Lang folder wins over the built-in pack of the same name, unless the last
// argument limits the search to resources. Both stores see the same file and settings, so only
// that argument can change the result.
TEST_F(ConfigLang, ResourceOnlySkipsTheLangFolder) {
    WritePack(InLangFolder(u"en-US.ini"), "FromFile");
    WriteSettings("[Main]\r\nLang=en-US\r\n");
    LocaleConfig files(u"xx-XX", 0);
    files.LoadSettings(settings);
    files.LoadLang(u"en-US", false, nullptr, Str(kCodePageUtf16, langFolder).GetWide(), false);
    EXPECT_EQ(U8(files.GetLang().Get(u"Lang.LangName")), "FromFile");

    LocaleConfig resources(u"xx-XX", 0);
    resources.LoadSettings(settings);
    resources.LoadLang(u"en-US", false, nullptr, Str(kCodePageUtf16, langFolder).GetWide(), true);
    EXPECT_EQ(U8(resources.GetLang().Get(u"Lang.LangName")), PackName(u"EN-US"));
}

TEST_F(ConfigLang, DefaultLangFolderLiesBesideTheProgram) {
    // The relative folder is taken from the program's own folder. The wide
    // and narrow test programs share that folder and may run side by side
    // (under Wine in prefixes of their own, whose process numbers can repeat),
    // so its name carries the build and the process number.
#ifdef KQ_NARROW_BUILD
    const wchar* build = u"A";
#else
    // Together with the process number this gives a name such as kqLangTestW1234.
    const wchar* build = u"W";
#endif
    Str name;
    name.Format(u"kqLangTest%s%d", build, static_cast<int>(platform::ProcessNumber()));
    // The name is appended directly, so this path has to end in a separator.
    Str folder = Util::GetModulePath(true);
    folder.Append(name);
    folder.Append(u"/");
    Str wideFolder(kCodePageUtf16, folder);
    platform::MakeDirectory(wideFolder.GetWide());
    Str pack = folder;
    pack.Append(u"fr-FR.ini");
    WritePack(pack, "Beside");
    WriteSettings("[Main]\r\nLang=fr-FR\r\n");
    LocaleConfig config(u"xx-XX", 0);
    config.LoadSettings(settings);
    // Only the bare name with a backslash is passed, so the pack can be found only if the store
    // puts the program's folder in front.
    Str relative = name;
    relative.Append(u"\\");
    config.LoadLang(u"en-US", false, nullptr, Str(kCodePageUtf16, relative).GetWide(), false);
    EXPECT_EQ(U8(config.GetLang().Get(u"Lang.LangName")), "Beside");
    // The folder lies outside the scratch folder, so the test has to remove it itself. The check
    // before it is an EXPECT, which lets a failed test still reach this line.
    platform::RemoveTree(wideFolder.GetWide());
}

// While one load is running, a second is refused with false and must not disturb the first, which
// still ends with the Japanese pack.
TEST_F(ConfigLang, ReenteredLoadDoesNothing) {
    LocaleConfig config(u"ja-JP", 932);
    config.LoadSettings(settings);
    config.reenter = 1;
    EXPECT_TRUE(config.LoadLang(u"en-US", false, nullptr, Str(kCodePageUtf16, langFolder).GetWide(), false));
    EXPECT_EQ(config.reenterResult, 0);
    EXPECT_EQ(U8(config.GetLang().Get(u"Lang.LangName")), PackName(u"JA-JP"));
    // Zero shows that the nested call really took place.
    EXPECT_FALSE(config.reenter);
}

TEST_F(ConfigLang, SettingsAreWrittenOnlyAfterAChange) {
    WriteSettings("[Main]\r\nDebug=1\r\nWidth=10\r\n");
    {
        LocaleConfig config(u"ja-JP", 932);
        ASSERT_TRUE(config.LoadSettings(settings));
        EXPECT_TRUE(config.IsDebug());
        // The key is written Width in the file and asked for in lower case, so this lookup also
        // needs case to be ignored.
        EXPECT_EQ(config.GetSettings().GetInt(u"main.width", 0), 10);
        // False means nothing was written, which is no error here: the document has not changed
        // since it was loaded.
        EXPECT_FALSE(config.SaveSettings());
    } // the destructor saves only a changed document
    EXPECT_EQ(kqtest::ReadBytes(settings), "[Main]\r\nDebug=1\r\nWidth=10\r\n");

    {
        LocaleConfig config(u"ja-JP", 932);
        ASSERT_TRUE(config.LoadSettings(settings));
        // No explicit save follows; leaving the block destroys the store, and that alone must
        // write the new value.
        config.GetSettings().SetInt(u"Main.Width", 20);
    }
    EXPECT_EQ(kqtest::ReadBytes(settings), "[Main]\r\nDebug=1\r\nWidth=20\r\n");

    LocaleConfig missing(u"ja-JP", 932);
    // A missing file is not a failure: loading succeeds and gives an empty document.
    ASSERT_TRUE(missing.LoadSettings(dir.File(u"none.ini")));
    EXPECT_EQ(missing.GetSettings().GetMap().GetCount(), 0);
    EXPECT_FALSE(missing.IsDebug());
}

// When the log reports changed options, its section is written by the log and not from the
// document. The file starts with [Log] and the two =7 values, which then must be gone.
TEST_F(ConfigLang, ChangedLogOptionsReplaceTheDocumentsLogSection) {
    WriteSettings("[Log]\r\nLogWarn=7\r\nOpenFile=7\r\n[Main]\r\nWidth=10\r\n");
    LocaleConfig config(u"ja-JP", 932);
    ASSERT_TRUE(config.LoadSettings(settings));
    config.GetSettings().SetInt(u"Main.Width", 20);
    // The log is shared by the whole program, so its flag is noted here and put back after the
    // save.
    bool wasChanged = GetLog().IsChanged();
    GetLog().SetChanged(true);
    EXPECT_TRUE(config.SaveSettings());
    GetLog().SetChanged(wasChanged);
    std::string text = kqtest::ReadBytes(settings);
    // Searching backwards from position 0 can match only at the very start, so this means "begins
    // with". [Main] now comes first, because the log's section is added after the document's.
    EXPECT_EQ(text.rfind("[Main]\r\nWidth=20\r\n", 0), 0u) << text;
    EXPECT_EQ(text.find("=7"), std::string::npos) << text; // the document's stale Log entries
    size_t log = text.find("[Log]");
    ASSERT_NE(log, std::string::npos) << text;
    // The expected value is read from the log itself, so the test holds whatever its default
    // options are.
    std::string warn = std::string("LogWarn=") + (GetLog().GetSettings().logWarn ? "1" : "0");
    EXPECT_NE(text.find(warn, log), std::string::npos) << text;
}

TEST_F(ConfigLang, ConsolePositionIsKeptWhenTheLogDoesNotSaveIt) {
    // The settings document hands the Log section over to the log when the
    // log's options changed; keys the log does not write must not get lost.
    const char* stored = "[Log]\r\nConsoleH=144\r\nConsoleW=333\r\nConsoleX=11\r\nConsoleY=22\r\n"
                         "SavePositionCheckBox=1\r\n[Main]\r\nWidth=10\r\n";
    struct Case {
        const char* what;
        const char* file;
        bool savePosition;
        const char* console; // the four values afterwards, "" when absent
    } cases[] = {
        {"position not saved: the stored one stays", stored, false, "11 22 333 144"},
        {"position saved: the console's rectangle", stored, true, "500 600 200 200"},
        {"nothing stored, nothing saved", "[Main]\r\nWidth=10\r\n", false, ""},
    };
    Log& log = GetLog();
    // A copy, not a reference, so that it keeps the options as they were while the loop changes
    // the log.
    LogSettings before = log.GetSettings();
    bool wasChanged = log.IsChanged();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(c.file);
        LocaleConfig config(u"ja-JP", 932);
        ASSERT_TRUE(config.LoadSettings(settings));
        config.GetSettings().SetInt(u"Main.Width", 20);
        log.GetSettings().savePosition = c.savePosition;
        // The arguments are the edges left, top, right and bottom, while the file stores width and
        // height: 700 - 500 and 800 - 600 give 200 and 200.
        log.SetConsoleRect(500, 600, 700, 800);
        log.SetChanged(true);
        bool saved = config.SaveSettings();
        // The log is put back before the first check after the save, so a failure further down
        // cannot leave changed options to other tests.
        log.GetSettings() = before;
        log.SetChanged(wasChanged);
        EXPECT_TRUE(saved);

        std::string text = kqtest::ReadBytes(settings);
        EXPECT_EQ(text.rfind("[Main]\r\nWidth=20\r\n", 0), 0u) << text; // the log's section follows
        // Copied into a string of its own because the converted Str ends with this statement and
        // the path is needed several times below.
        std::u16string path = std::u16string(Str(kCodePageUtf16, settings).GetWide());
        std::string console;
        for (const wchar* key : {u"ConsoleX", u"ConsoleY", u"ConsoleW", u"ConsoleH"}) {
            // An absent key reads as empty and adds nothing, so the third case ends with an empty
            // list. The others are joined in the order of the keys here, X Y W H, whatever their
            // order in the file.
            std::u16string v = platform::ProfileRead(u"Log", key, u"", path.c_str());
            if (!v.empty())
                console += (console.empty() ? "" : " ") + std::string(v.begin(), v.end());
        }
        EXPECT_EQ(console, c.console) << text;
        // The default of -1 tells an absent key from a stored 0. The first case had 1 on file and
        // must now read 0, so this key does come from the log, unlike the console position.
        EXPECT_EQ(platform::ProfileReadInt(u"Log", u"SavePositionCheckBox", -1, path.c_str()), c.savePosition ? 1 : 0);
        config.GetSettings().SetModified(false);
    }
}

// Page 950 gives zh-HK, although zh-TW uses the same page, so Taiwan's pack can only be found
// through the locale. Pages without a language of their own, UTF-8 (65001) among them, give
// <null>.
TEST(ConfigCodePage, LangNameOfCodePage) {
    struct Case {
        int codePage;
        const char* name;
    } cases[] = {
        {874, "th-TH"},  {932, "ja-JP"},  {936, "zh-CN"},  {949, "ko-KR"},  {950, "zh-HK"},
        {1250, "hr-BA"}, {1251, "be-BY"}, {1252, "en-US"}, {1253, "el-GR"}, {1254, "tr-TR"},
        {1255, "he-IL"}, {1256, "ar-DZ"}, {1257, "lt-LT"}, {1258, "vi-VN"}, {0, "<null>"},
        {65001, "<null>"}, {437, "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(LangNameOfCodePage(c.codePage)), c.name) << c.codePage;
}

// The encoding after the dot and the modifier after @ are dropped and do not decide the code page:
// ja_JP.UTF-8 still means 932. C, POSIX and the empty name have no language but count as 1252,
// while Hindi has no ANSI code page and gives 0.
TEST(ConfigLocale, PosixLocaleNames) {
    struct Case {
        const char* locale;
        const char16_t* name;
        int codePage;
    } cases[] = {
        {"ja_JP.UTF-8", u"ja-JP", 932},  {"de_DE@euro", u"de-DE", 1252}, {"zh_TW.Big5", u"zh-TW", 950},
        {"zh_CN.GB18030", u"zh-CN", 936}, {"zh_HK", u"zh-HK", 950},      {"ru_RU.KOI8-R", u"ru-RU", 1251},
        {"pl_PL", u"pl-PL", 1250},       {"fr", u"fr", 1252},           {"hi_IN", u"hi-IN", 0},
        {"C", u"", 1252},                {"POSIX", u"", 1252},          {"C.UTF-8", u"", 1252},
        {"", u"", 1252},
    };
    for (const Case& c : cases) {
        std::u16string name = platform::LocaleNameFromPosix(c.locale);
        EXPECT_TRUE(name == c.name) << c.locale;
        EXPECT_EQ(platform::AnsiCodePageForLocale(name), c.codePage) << c.locale;
    }
}

TEST(ConfigLocale, UserLocaleHasLanguageAndCountry) {
#ifndef _WIN32
    struct Env {
        const char* name;
        // Points into keep, or is null when the variable was not set, so that unset and empty can
        // be told apart when restoring.
        const char* saved;
    } env[] = {{"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", nullptr}};
    // The values are copied because the text returned by getenv may change once setenv is called.
    std::string keep[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(env[i].name);
        keep[i] = v ? v : "";
        env[i].saved = v ? keep[i].c_str() : nullptr;
    }
    // An empty LC_ALL counts as not set, so LC_MESSAGES decides here, ahead of LANG. Once LC_ALL
    // has a value, it wins over both.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_TRUE(platform::GetUserLocaleName() == u"ja-JP");
    EXPECT_EQ(platform::GetUserAnsiCodePage(), 932);
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_TRUE(platform::GetUserLocaleName() == u"zh-CN");
    // The variables belong to the whole process and would change the locale for later tests. The
    // checks above are EXPECTs, so this loop runs even after a failure.
    for (const Env& e : env) {
        if (e.saved)
            setenv(e.name, e.saved, 1);
        else
            unsetenv(e.name);
    }
#else
    std::u16string name = platform::GetUserLocaleName();
    ASSERT_GE(name.size(), 2u);
    EXPECT_NE(platform::GetUserAnsiCodePage(), 65001);
#endif
}

TEST(ConfigGlobal, AccessorsUseTheOneStore) {
    kqtest::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // Made with new because SetConfig hands it to the global slot and DestroyConfig ends its life;
    // the pointer must not be used after that.
    LocaleConfig* config = new LocaleConfig(u"ja-JP", 932);
    config->LoadSettings(dir.File(u"g.ini"));
    Config* previous = SetConfig(config);
    EXPECT_EQ(&GetSettingsDoc(), &config->GetSettings());
    // No LoadLang call comes before this: asking for the language document is enough to have the
    // pack for the locale loaded.
    EXPECT_EQ(U8(GetLangDoc().Get(u"Lang.LangName")), PackName(u"JA-JP"));
    EXPECT_TRUE(GetLangDoc().GetShowNotFound());
    EXPECT_TRUE(GetSettingsDoc().GetIgnoreCase());
    DestroyConfig(); // writes g.ini: Main.Lang was stored
    EXPECT_NE(kqtest::ReadBytes(dir.File(u"g.ini")).find("Lang=ja-JP"), std::string::npos);
    // Puts back the store that was in place before, so that tests running later find it unchanged.
    SetConfig(previous);
}
