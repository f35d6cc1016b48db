// The options page, the language packs and the about box of the window
// program as a user meets them: which packs the language list offers and
// selects, the run dialog after a switch, the about box, and each window in
// English and Japanese (screenshots).
#include "tests/e2e/support/ProgramTest.h"

#include <algorithm>

using namespace kq::drive;
using namespace kq::e2e;

namespace {

// A built-in pack's file in the sources.
std::wstring PackFile(const std::wstring& pack) { return TestDataFolder() + L"\\..\\..\\resources\\" + pack + L".ini"; }

// A text of a built-in pack ("\n" made a line break), read from its file.
std::wstring PackText(const std::wstring& pack, const std::string& key) {
    const std::string bytes = ReadFileBytes(PackFile(pack));
    const std::string start = "\n" + key + "=";
    const size_t at = bytes.find(start);
    if (at == std::string::npos) return L"(no " + Wide(key) + L")";
    const size_t from = at + start.size();
    std::string value = bytes.substr(from, bytes.find_first_of("\r\n", from) - from);
    for (size_t p = value.find("\\n"); p != std::string::npos; p = value.find("\\n", p + 1)) value.replace(p, 2, "\n");
    return Wide(value);
}

// True when the program under test can show the pack's texts: the wide
// build shows every pack; the narrow one shows a pack's own characters only
// where they are in the system's ANSI code page (Japanese in 932). The
// program runs in this test's Wine prefix and locale, so it has this
// program's code page.
bool ShowsPack(const std::wstring& pack) {
    if (Suffix() != L"A" || pack == L"EN-US") return true;
    return pack == L"JA-JP" && GetACP() == 932;
}

class OptionsTest : public ProgramTest {
protected:
    // The settings file beside the program, holding only the language choice
    // (and the switch that keeps the version panel off the network).
    void StoreLanguage(const std::string& name) {
        ASSERT_TRUE(WriteFileBytes(exe + L".ini", std::string(kSettingsNoFetch) + "Lang=" + name + "\r\n"));
    }
    Window Tabs() { return Wait(Match().Class(L"SysTabControl32").Visible()); }
    Window ShowOptions() {
        Window tabs = Tabs();
        EXPECT_TRUE(tabs && Input::ClickTab(tabs, 1));
        EXPECT_TRUE(Finder::WaitUntil([&] { return tabs.TabSelection() == 1; }, kWaitMs));
        return Wait(Match().Class(L"ComboBox").Visible().Process(app->Id()));
    }
    void ShowMainPage() {
        Window tabs = Tabs();
        EXPECT_TRUE(tabs && Input::ClickTab(tabs, 0));
        EXPECT_TRUE(Finder::WaitUntil([&] { return tabs.TabSelection() == 0; }, kWaitMs));
    }
    // The dialog of this process now in front of the main window.
    Window WaitDialog() { return Wait(Match().Class(L"#32770").Visible().Process(app->Id())); }
    // Help, About with the menu's keys.
    Window OpenAbout() {
        EXPECT_TRUE(Input::Keys(L"alt+h"));
        Finder::Pause(300);
        EXPECT_TRUE(Input::Keys(L"a"));
        return WaitDialog();
    }
    // A pack file in the program's Lang folder.
    void WritePack(const std::wstring& file, const std::string& bytes) {
        const std::wstring folder = AppFolder() + L"\\Lang";
        CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_TRUE(WriteFileBytes(folder + L"\\" + file, bytes));
    }
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST_F(OptionsTest, TheListOffersFolderPacksByNameAndSelectsTheStoredChoice) {
    const std::string english = ReadFileBytes(PackFile(L"EN-US"));
    ASSERT_NE(std::string::npos, english.find("LangName=English"));
    std::string german = Replaced(english, "LangName=English", "LangName=Deutsch");
    german = Replaced(german, "mainPage.btnRun=Start Run", "mainPage.btnRun=Zaehlen");
    WritePack(L"de-DE.ini", german);
    // the name stands past the first 128 bytes: not read, not listed
    WritePack(L"xx-XX.ini", "; " + std::string(150, '-') + "\r\n" +
                                Replaced(english, "LangName=English", "LangName=Late"));
    WritePack(L"notes.txt", Replaced(english, "LangName=English", "LangName=Text"));

    struct Case {
        const char* stored;           // Main.Lang in the settings
        const wchar_t* selected;      // the entry chosen then ("": none)
        const wchar_t* startButton;   // the main page's Start Run, in that pack
    };
    const Case cases[] = {
        {"en-us", L"EN-US", L"Start Run"},               // resource names match in any case
        {"de-DE.ini", L"Deutsch:de-DE.ini", L"Zaehlen"},  // a folder pack
        {"DE-de.ini", L"", nullptr},                      // file names match only in their own case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreLanguage(c.stored);
        Window form = StartMain();
        ASSERT_TRUE(form);
        if (c.startButton) {
            EXPECT_TRUE(Button(c.startButton));
        }
        Window combo = ShowOptions();
        ASSERT_TRUE(combo);
        const std::vector<std::wstring> items = combo.ComboItems();
        ASSERT_EQ(5u, items.size()) << "the four built-in packs and one from the folder";
        for (const wchar_t* builtIn : {L"EN-US", L"JA-JP", L"ZH-CN", L"ZH-TW"})
            EXPECT_NE(items.end(), std::find(items.begin(), items.end(), builtIn)) << Utf8(builtIn);
        EXPECT_EQ(L"Deutsch:de-DE.ini", items.back()) << "folder packs follow the built-in ones";
        const int selection = combo.ComboSelection();
        if (*c.selected) {
            ASSERT_GE(selection, 0);
            EXPECT_EQ(c.selected, items[selection]);
        } else {
            EXPECT_EQ(-1, selection);
        }
        if (c.stored == std::string("en-us")) Shot(L"options-en");
        Close(form);
    }
}

TEST_F(OptionsTest, AfterASwitchTheRunDialogHasTheNewLanguagesTitle) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    const std::wstring tree = WorkFolder() + L"\\tree";
    CreateDirectoryW(tree.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(tree + L"\\one.cpp", "int a;\n"));
    AddFolder(tree);
    SetReports(WorkFolder() + L"\\one.html", L"");
    const std::wstring end = RunCount();
    EXPECT_NE(std::wstring::npos, end.find(L"Counting finished.")) << Utf8(end);
    // the run dialog stays, hidden, for the next count
    const std::wstring english = PackText(L"EN-US", "S_Cancel_Title");
    Window run = app->Find(Match().Text(english).Visible(false));
    ASSERT_TRUE(run) << "no run dialog";

    Window combo = ShowOptions();
    ASSERT_TRUE(combo);
    ASSERT_TRUE(Select(combo, L"JA-JP"));
    ASSERT_TRUE(Input::Click(Button(L"Apply")));
    Answer(IDOK);
    if (!ShowsPack(L"JA-JP")) {
        // the ANSI build shows Japanese only under a Japanese system code page
        EXPECT_NE(english, run.Text());
    } else {
        EXPECT_EQ(PackText(L"JA-JP", "S_Cancel_Title"), run.Text());
    }
    Close(form);
}

TEST_F(OptionsTest, TheAboutBoxShowsTheCaptionAndTheNoticeAndCloses) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window about = OpenAbout();
    ASSERT_TRUE(about);
    EXPECT_EQ(PackText(L"EN-US", "U_CopyRightTitle"), about.Text());
    std::vector<std::wstring> texts;
    for (const Window& s : Finder::All(Match().Class(L"Static").Visible(), about)) texts.push_back(s.Text());
    auto has = [&](const std::wstring& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has(L"\r\n" + form.Text())) << "no caption line";
    EXPECT_NE(std::wstring::npos, form.Text().find(L"(Ver 1.00 build 20071205)"));
    EXPECT_TRUE(has(PackText(L"EN-US", "U_CopyRight"))) << "no notice";
    EXPECT_FALSE(form.Enabled()) << "the about box is not modal";
    Shot(L"about-en");
    Window ok = Finder::First(Match().Class(L"Button").Text(L"OK").Visible(), about);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Input::Click(ok));
    ASSERT_TRUE(Finder::WaitGone(about, kWaitMs)) << "OK left the about box open";
    EXPECT_TRUE(Finder::WaitUntil([&] { return form.Enabled(); }, kWaitMs));
    Close(form);
}

// Each window in each language, with its caption from that pack; the
// screenshots show how they look.
TEST_F(OptionsTest, TheWindowsInEnglishAndJapanese) {
    struct Case {
        const wchar_t* pack;
        const wchar_t* tag;
    };
    const Case cases[] = {{L"EN-US", L"en"}, {L"JA-JP", L"ja"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.pack));
        if (!ShowsPack(c.pack)) continue;  // texts of "?" under this code page
        const std::wstring tag(c.tag);
        StoreLanguage(Utf8(c.pack));
        Window form = StartMain();
        ASSERT_TRUE(form);
        Shot(L"main-" + tag);
        ASSERT_TRUE(ShowOptions());
        Shot(L"options-" + tag);
        ShowMainPage();

        std::vector<Window> adds = AllOf(L"Button", PackText(c.pack, "mainPage.btnTyAdd").c_str());
        ASSERT_EQ(2u, adds.size());
        ASSERT_TRUE(Input::Click(adds[1]));
        Window d = WaitDialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(PackText(c.pack, "FType"), d.Text());
        Shot(L"ftype-" + tag);
        ASSERT_TRUE(Input::Keys(L"esc"));
        ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));

        ASSERT_TRUE(Input::Click(adds[0]));
        d = WaitDialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(PackText(c.pack, "Temp"), d.Text());
        Shot(L"temp-" + tag);
        ASSERT_TRUE(Input::Keys(L"esc"));
        ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));

        d = OpenAbout();
        ASSERT_TRUE(d);
        EXPECT_EQ(PackText(c.pack, "U_CopyRightTitle"), d.Text());
        Shot(L"about-" + tag);
        ASSERT_TRUE(Input::Keys(L"esc"));
        ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));
        Close(form);
    }
}
