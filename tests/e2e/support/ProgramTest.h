#ifndef KQ_TESTS_E2E_SUPPORT_PROGRAMTEST_H
#define KQ_TESTS_E2E_SUPPORT_PROGRAMTEST_H

// A base for end-to-end tests of the window program: it starts the copy,
// finds the controls of its dialogs by their place, answers message boxes,
// adds a folder with the chooser and runs a count, as a user does.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/support/E2eTest.h"

namespace kq {
namespace e2e {

class ProgramTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        exe = CopyProgram(L"qvTarvik");
    }
    std::wstring AppFolder() const { return exe.substr(0, exe.find_last_of(L'\\')); }

    drive::Window StartMain() {
        app = &Start(exe);
        drive::Window form = app->WaitMainWindow(kStartMs);
        EXPECT_TRUE(form) << "the program showed no window";
        return form;
    }
    drive::Window Wait(const drive::Match& m) {
        drive::Window w = app->Wait(m, kWaitMs);
        EXPECT_TRUE(w) << "no window: " << drive::Utf8(m.Describe());
        return w;
    }
    drive::Window Button(const std::wstring& text) {
        return Wait(drive::Match().Class(L"Button").Text(text).Visible());
    }
    // The visible windows of a class (and text), top to bottom.
    std::vector<drive::Window> AllOf(const wchar_t* cls, const wchar_t* text) {
        drive::Match m = drive::Match().Class(cls).Visible().Process(app->Id());
        if (text) m.Text(text);
        std::vector<drive::Window> all = drive::Finder::All(m);
        std::sort(all.begin(), all.end(), [](const drive::Window& a, const drive::Window& b) {
            return a.ScreenRect().top < b.ScreenRect().top;
        });
        return all;
    }
    // The message box that comes up: its text, after pressing the button.
    std::wstring Answer(int id) {
        drive::Window box = drive::MsgBox::Wait(app->Id(), kWaitMs);
        EXPECT_TRUE(box) << "no message box";
        if (!box) return L"";
        const std::wstring text = drive::MsgBox::Text(box);
        EXPECT_TRUE(drive::MsgBox::Press(box, id));
        EXPECT_TRUE(drive::Finder::WaitGone(box, kWaitMs));
        return text;
    }
    void Close(drive::Window form) {
        ASSERT_TRUE(form.Send(WM_CLOSE, 0, 0));
        ASSERT_TRUE(app->WaitExit(kStartMs)) << "the program still runs after its window closed";
        EXPECT_EQ(0, app->ExitCode());
    }

    // A control of a dialog found by its place: (x, y) from the top left of
    // the dialog's client area, as the dialog lays it out.
    static drive::Window At(const drive::Window& dialog, const wchar_t* cls, int x, int y) {
        drive::Window client = drive::Finder::First(drive::Match().Class(L"kqFormClient"), dialog);
        if (!client) return drive::Window();
        const drive::Rect origin = client.ScreenRect();
        for (const drive::Window& w : drive::Finder::All(drive::Match().Class(cls).Visible(), dialog)) {
            const drive::Rect r = w.ScreenRect();
            if (std::abs(r.left - origin.left - x) <= 1 && std::abs(r.top - origin.top - y) <= 1) return w;
        }
        return drive::Window();
    }
    // The edit field of an editable combo box.
    static drive::Window EditOf(const drive::Window& combo) {
        for (const drive::Window& c : combo.Children())
            if (c.ClassName() == L"Edit") return c;
        return drive::Window();
    }
    static bool Select(const drive::Window& combo, const std::wstring& item) {
        const std::vector<std::wstring> items = combo.ComboItems();
        auto it = std::find(items.begin(), items.end(), item);
        if (it == items.end()) return false;
        combo.Send(CB_SETCURSEL, static_cast<WPARAM>(it - items.begin()), 0);
        return combo.ComboSelection() == static_cast<int>(it - items.begin());
    }

    drive::Window TypesList() { return Wait(drive::Match().Class(L"ListBox").Text(L"CheckListBox").Visible()); }
    // The row of the file-type list that shows this "[.ext]".
    static int RowOf(const drive::Window& types, const std::wstring& ext) {
        const std::vector<std::wstring> rows = types.ListItems();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].find(L"[" + ext + L"]") != std::wstring::npos) return static_cast<int>(i);
        return -1;
    }
    // Checks a row with a click on its check box.
    void CheckRow(const drive::Window& types, int row) {
        types.Send(LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
        const drive::Rect r = types.ListItemRect(row);
        drive::Input::ClickScreen(r.left + 8, r.CentreY());
        EXPECT_TRUE(drive::Finder::WaitUntil([&] { return types.CheckListState(row) == 1; }, kWaitMs))
            << "the row was not checked";
    }

    // Adds a folder through the folder chooser.
    void AddFolder(const std::wstring& path) {
        ASSERT_TRUE(drive::Input::Click(Button(L"Add...")));
        drive::Window chooser = drive::FileDialog::WaitFolder(app->Id(), kWaitMs);
        ASSERT_TRUE(chooser) << "no folder chooser";
        ASSERT_TRUE(drive::FileDialog::ChooseFolder(chooser, path));
        drive::Window folders = Wait(drive::Match().Class(L"ListBox").Text(L"ListBox").Visible());
        ASSERT_TRUE(drive::Finder::WaitUntil([&] { return folders.ListCount() > 0; }, kWaitMs));
    }
    // The report paths typed (empty: that report is not written) and their
    // Create boxes checked.
    void SetReports(const std::wstring& html, const std::wstring& csv) {
        drive::Window htmlEdit = Wait(drive::Match().Class(L"Edit").Text(L"c:\\tarvik.html"));
        drive::Window csvEdit = Wait(drive::Match().Class(L"Edit").Text(L"c:\\tarvik.csv"));
        ASSERT_TRUE(htmlEdit && csvEdit);
        std::vector<drive::Window> creates = AllOf(L"Button", L"Create");
        ASSERT_EQ(2u, creates.size());
        const std::wstring paths[2] = {html, csv};
        drive::Window edits[2] = {htmlEdit, csvEdit};
        for (int i = 0; i < 2; ++i) {
            if (paths[i].empty()) continue;
            ASSERT_TRUE(edits[i].SetText(paths[i]));
            ASSERT_TRUE(drive::Input::Click(creates[i]));
            EXPECT_TRUE(drive::Finder::WaitUntil([&] { return creates[i].CheckState() == 1; }, kWaitMs));
        }
    }
    // Start Run and Yes: the end message.
    std::wstring RunCount(const std::wstring& startButton = L"Start Run") {
        EXPECT_TRUE(drive::Input::Click(Button(startButton)));
        Answer(IDYES);
        return Answer(IDOK);
    }

    std::wstring exe;
    drive::Process* app = nullptr;
};

} // namespace e2e
} // namespace kq

#endif
