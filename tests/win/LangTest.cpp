/*
 * Builds a form, a tab page and two buttons, then applies a set of language keys twice: once
 * before the windows exist and once after.
 */
#include <gtest/gtest.h>

#include "settings/IniDoc.h"
#include "win/Form.h"
#include "win/TabControl.h"
#include "win/TabPage.h"
#include "win/WinText.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

// The main form, its client and its tab control add nothing to the key paths;
// the page's own name does.
TEST(Lang, TextsFollowKeyPathsThroughTransparentContainers) {
    Form form;
    form.SetName(u"mainForm");
    form.SetLangKey(u"");
    TabControl* tabs = new TabControl();
    tabs->SetName(u"tabMain");
    tabs->SetLangKey(u"");
    TabPage* page = new TabPage();
    page->SetName(u"page1");
    // The key differs from the name page1, so the entries below are found only if the path uses
    // the key.
    page->SetLangKey(u"mainPage");
    Control* run = NewButton(u"btnRun");
    Control* keep = NewButton(u"btnKeep");
    page->AddChild(run);
    page->AddChild(keep);
    tabs->AddChild(page);
    form.AddChild(tabs);

    IniDoc doc;
    doc.Set(Str(u"Lang"), Str(u"Main Title"));
    doc.Set(Str(u"Lang.mainPage"), Str(u"Main"));
    doc.Set(Str(u"Lang.mainPage.btnRun"), Str(u"Run"));
    // Tips and TipsExt are joined to the button's own key without a dot.
    doc.Set(Str(u"Lang.mainPage.btnRunTips"), Str(u"Start counting"));
    doc.Set(Str(u"Lang.mainPage.btnRunTipsExt"), Str(u"Counts every file"));
    // A decoy: btnKeep would take this text if the tab control's name were part of the path.
    doc.Set(Str(u"Lang.tabMain.mainPage.btnKeep"), Str(u"wrong path"));
    form.SetLang(doc, Str(u"Lang"));

    EXPECT_EQ(Text(form.GetText()), u"Main Title");
    EXPECT_EQ(Text(page->GetText()), u"Main");
    EXPECT_EQ(Text(run->GetText()), u"Run");
    EXPECT_EQ(Text(run->GetTips()), u"Start counting");
    EXPECT_EQ(Text(run->GetTipsExt()), u"Counts every file");
    EXPECT_EQ(Text(keep->GetText()), u"btnKeep");  // a missing key leaves the text

    // applied to windows that exist too
    form.CreateHandle();
    doc.Set(Str(u"Lang.mainPage.btnRun"), Str(u"Go"));
    form.SetLang(doc, Str(u"Lang"));
    // Reads the text from the window itself, not from the control, so the second pass must have
    // reached the window.
    EXPECT_TRUE(GetWindowStr(run->GetHandle()).Equals(u"Go"));
    DropQuit();
}
