// The options page of the real program with its version-info panel, under
// Wine, whose test prefixes have no browser engine: the page shows without a
// message or a failure, the panel stays empty, and the remove choice survives
// a restart. The program's settings keep the panel from loading a page on its
// own, so no test reaches for the network.
#include "tests/e2e/support/E2eTest.h"

using namespace kq::drive;
using namespace kq::e2e;

namespace {

class VersionPanelTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        exe = CopyProgram(L"qvTarvik");
    }
    Window StartOnOptions() {
        app = &Start(exe);
        Window form = app->WaitMainWindow(kStartMs);
        EXPECT_TRUE(form) << "the program showed no window";
        if (!form) return form;
        Window tabs = app->Wait(Match().Class(L"SysTabControl32"), kWaitMs);
        EXPECT_TRUE(tabs);
        if (!tabs) return Window();
        EXPECT_TRUE(Input::ClickTab(tabs, 1));
        EXPECT_TRUE(Finder::WaitUntil([&] { return tabs.TabSelection() == 1; }, kWaitMs));
        return form;
    }
    Window Panel() { return app->Wait(Match().Class(L"Button").Text(L"Version Info").Visible(), kWaitMs); }
    Window RemoveBox() {
        return app->Wait(Match().Class(L"Button").Text(L"Remove Version Info after loaded minutes.").Visible(),
                         kWaitMs);
    }
    void Close(Window form) {
        ASSERT_TRUE(form.Send(WM_CLOSE, 0, 0));
        ASSERT_TRUE(app->WaitExit(kStartMs)) << "the program still runs after its window closed";
        EXPECT_EQ(0, app->ExitCode());
    }

    std::wstring exe;
    Process* app = nullptr;
};

TEST_F(VersionPanelTest, OptionsPageShowsThePanelWithoutABrowserOrAMessage) {
    Window form = StartOnOptions();
    ASSERT_TRUE(form);
    Window panel = Panel();
    ASSERT_TRUE(panel) << "no version-info panel on the options page";
    Window reshow = app->Wait(Match().Class(L"Button").Text(L"ReShow").Visible(), kWaitMs);
    ASSERT_TRUE(reshow);
    EXPECT_TRUE(reshow.Enabled()) << "with no automatic load the user may ask for the page";
    Window remove = RemoveBox();
    ASSERT_TRUE(remove);
    EXPECT_TRUE(remove.Enabled());
    // The panel lies below the language choice and inside the window.
    const Rect p = panel.ScreenRect(), f = form.ScreenRect();
    EXPECT_GT(p.Width(), 300);
    EXPECT_GT(p.Height(), 200);
    EXPECT_LE(p.right, f.right);
    EXPECT_LE(p.bottom, f.bottom);
    EXPECT_TRUE(reshow.ScreenRect().top >= p.top && reshow.ScreenRect().bottom <= p.bottom);
    // Longer than the steps' first second: nothing comes up on its own.
    Sleep(2500);
    EXPECT_FALSE(app->Find(Match().Class(L"kqIE"))) << "a browser was made without being asked for";
    EXPECT_FALSE(MsgBox::Find(app->Id())) << "a message came up";
    Shot(L"options-page");
    Close(form);
    const std::string settings = ReadFileBytes(exe + L".ini");
    EXPECT_EQ(std::string::npos, settings.find("VInfo=")) << "no automatic load, so no time of one:\n" << settings;
    EXPECT_NE(std::string::npos, settings.find("VInfoFetch=0")) << settings;
}

TEST_F(VersionPanelTest, RemoveChoiceSurvivesARestart) {
    Window form = StartOnOptions();
    ASSERT_TRUE(form);
    Window remove = RemoveBox();
    ASSERT_TRUE(remove);
    ASSERT_EQ(0, remove.CheckState());
    ASSERT_TRUE(Input::Click(remove));
    ASSERT_TRUE(Finder::WaitUntil([&] { return remove.CheckState() == 1; }, kWaitMs));
    Close(form);
    const std::string settings = ReadFileBytes(exe + L".ini");
    EXPECT_NE(std::string::npos, settings.find("pageOption.VerInfo.chkRemove=1")) << settings;

    form = StartOnOptions();
    ASSERT_TRUE(form);
    remove = RemoveBox();
    ASSERT_TRUE(remove);
    EXPECT_EQ(1, remove.CheckState());
    Close(form);
}

} // namespace
