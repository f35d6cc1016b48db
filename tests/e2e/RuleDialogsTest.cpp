// The file-type dialog and the options page reached from the main window as
// a user reaches them: a new file type added and refused the second time,
// and the interface switched to Japanese at once and after a restart.
#include "tests/e2e/support/E2eTest.h"

#include <algorithm>

using namespace kq::drive;
using namespace kq::e2e;

namespace {

const wchar_t kFTypeCaption[] = L"File Types and Languages";
const wchar_t kAddEditJa[] = L"\u8FFD\u52A0/\u7DE8\u96C6...";  // the Japanese "Add/Edit..."

class RuleDialogsTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        exe = CopyProgram(L"qvTarvik");
    }
    Window StartMain() {
        app = &Start(exe);
        Window form = app->WaitMainWindow(kStartMs);
        EXPECT_TRUE(form) << "the program showed no window";
        return form;
    }
    Window Wait(const Match& m) {
        Window w = app->Wait(m, kWaitMs);
        EXPECT_TRUE(w) << "no window: " << Utf8(m.Describe());
        return w;
    }
    // The visible windows of a class (and text), top to bottom.
    std::vector<Window> AllOf(const wchar_t* cls, const wchar_t* text) {
        Match m = Match().Class(cls).Visible().Process(app->Id());
        if (text) m.Text(text);
        std::vector<Window> all = Finder::All(m);
        std::sort(all.begin(), all.end(),
                  [](const Window& a, const Window& b) { return a.ScreenRect().top < b.ScreenRect().top; });
        return all;
    }
    std::wstring Answer(int id) {
        Window box = MsgBox::Wait(app->Id(), kWaitMs);
        EXPECT_TRUE(box) << "no message box";
        if (!box) return L"";
        std::wstring text = MsgBox::Text(box);
        EXPECT_TRUE(MsgBox::Press(box, id));
        EXPECT_TRUE(Finder::WaitGone(box, kWaitMs));
        return text;
    }
    // Opens the file-type dialog with the file-type list's Add/Edit button
    // (the lower of the two) and types the extension into its first field.
    Window OpenFType(const wchar_t* ext) {
        std::vector<Window> adds = AllOf(L"Button", L"Add/Edit...");
        EXPECT_EQ(2u, adds.size());
        if (adds.size() != 2) return Window();
        EXPECT_TRUE(Input::Click(adds[1]));
        Window d = Wait(Match().Text(kFTypeCaption).Visible());
        if (d && *ext) {
            // the extension box: the top combo box, its edit field
            Window edit;
            for (const Window& combo : AllOf(L"ComboBox", nullptr)) {
                bool inDialog = false;
                for (Window p = combo.Parent(); p && !inDialog; p = p.Parent()) inDialog = p == d;
                if (!inDialog) continue;
                for (const Window& c : combo.Children())
                    if (c.ClassName() == L"Edit" && (!edit || combo.ScreenRect().left < edit.ScreenRect().left)) edit = c;
                if (edit) break;  // the first row: the extension's edit field beside the language list
            }
            EXPECT_TRUE(edit) << "no extension field";
            if (edit) EXPECT_TRUE(Input::TypeInto(edit, ext));
        }
        return d;
    }
    void Close(Window form) {
        ASSERT_TRUE(form.Send(WM_CLOSE, 0, 0));
        ASSERT_TRUE(app->WaitExit(kStartMs));
        EXPECT_EQ(0, app->ExitCode());
    }
    std::wstring exe;
    Process* app = nullptr;
};

} // namespace

TEST_F(RuleDialogsTest, ANewFileTypeIsAnUncheckedRowAndTheSameAgainIsRefused) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window d = OpenFType(L"JAVAX");
    ASSERT_TRUE(d);
    Shot(L"ftype-dialog");
    std::vector<Window> news = AllOf(L"Button", L"New");
    ASSERT_EQ(2u, news.size());  // the language's, then the file type's
    ASSERT_TRUE(Input::Click(news[1]));
    EXPECT_EQ(L"Create a new file type for this extension?", Answer(IDYES));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs));
    Window types = Wait(Match().Class(L"ListBox").Text(L"CheckListBox").Visible());
    ASSERT_TRUE(types);
    std::vector<std::wstring> rows = types.ListItems();
    auto row = std::find_if(rows.begin(), rows.end(),
                            [](const std::wstring& r) { return r.find(L"[.javax]") != std::wstring::npos; });
    ASSERT_NE(rows.end(), row) << "no row for .javax";
    EXPECT_EQ(0, types.CheckListState(static_cast<int>(row - rows.begin())));

    d = OpenFType(L"JAVAX");
    ASSERT_TRUE(d);
    news = AllOf(L"Button", L"New");
    ASSERT_EQ(2u, news.size());
    ASSERT_TRUE(Input::Click(news[1]));
    EXPECT_EQ(L"A file type with this extension already exists. To change it, use Update.", Answer(IDOK));
    ASSERT_TRUE(Input::Click(Wait(Match().Class(L"Button").Text(L"Cancel").Visible())));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs)) << "Cancel left the dialog open";
    // Esc cancels as well
    d = OpenFType(L"");
    ASSERT_TRUE(d);
    ASSERT_TRUE(Input::Keys(L"esc"));
    ASSERT_TRUE(Finder::WaitGone(d, kWaitMs)) << "Esc left the dialog open";
    Close(form);
    EXPECT_NE(std::string::npos, ReadFileBytes(exe + L".lang").find(".javax"));
}

TEST_F(RuleDialogsTest, JapaneseChosenOnTheOptionsPageSwitchesAtOnceAndAfterARestart) {
    Window form = StartMain();
    ASSERT_TRUE(form);
    Window tabs = Wait(Match().Class(L"SysTabControl32").Visible());
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(Input::ClickTab(tabs, 1));
    Window combo = Wait(Match().Class(L"ComboBox").Visible().Process(app->Id()));
    ASSERT_TRUE(combo);
    std::vector<std::wstring> langs = combo.ComboItems();
    auto ja = std::find(langs.begin(), langs.end(), L"JA-JP");
    ASSERT_NE(langs.end(), ja);
    EXPECT_EQ(L"EN-US", langs[0]);
    ASSERT_TRUE(combo.Send(CB_SETCURSEL, static_cast<WPARAM>(ja - langs.begin()), 0));
    Shot(L"options-en");
    ASSERT_TRUE(Input::Click(Wait(Match().Class(L"Button").Text(L"Apply").Visible())));
    const std::wstring said = Answer(IDOK);
    if (Suffix() == L"A") {
        // the ANSI build shows Japanese only under a Japanese system code page:
        // here the texts come out as "?", but no longer the English ones
        EXPECT_EQ(std::wstring::npos, said.find(L"The language has been changed")) << "still the English message";
        EXPECT_EQ(0u, Finder::All(Match().Class(L"Button").Text(L"Add/Edit...").Process(app->Id())).size())
            << "the main page's buttons are still English";
    } else {
        EXPECT_EQ(0u, said.find(L"\u8868\u793A\u8A00\u8A9E")) << "not the Japanese message";
        // the main page is hidden behind the options page, its buttons switched too
        EXPECT_EQ(2u, Finder::All(Match().Class(L"Button").Text(kAddEditJa).Process(app->Id())).size())
            << "the main page's buttons are still English";
    }
    ASSERT_TRUE(Input::ClickTab(tabs, 1));
    Shot(L"options-ja");
    Close(form);

    form = StartMain();
    ASSERT_TRUE(form);
    combo = Wait(Match().Class(L"ComboBox").Process(app->Id()).Text(L"JA-JP"));
    EXPECT_TRUE(combo) << "the choice was not kept";
    Close(form);
}
