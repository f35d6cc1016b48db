// The version-info panel on real windows, with a browser double in place of
// the system's browser: the four-hour throttle, the timer steps, the address
// a page may lead to, the fallbacks, and removing and showing again. The
// external object is asked as a page's script would ask it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/Version.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "shell/BrowserExternal.h"
#include "shell/PageBrowser.h"
#include "shell/VerInfo.h"
#include "shell/VersionPage.h"
#include "shell/SystemBrowser.h"
#include "win/Button.h"
#include "win/CheckBox.h"
#include "win/Form.h"
#include "win/TabPage.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// A null Str gives an empty string here, because building a std::string from a null pointer is
// undefined.
std::string Utf8(const Str& s) {
    Str u(kCodePageUtf8, s);
    return u.IsNull() ? std::string() : std::string(u.GetNarrow());
}

// A browser that loads from a table of pages and is ready when told.
class FakeBrowser : public PageBrowser {
public:
    // The start address also becomes the location, so GetPageSource serves that page without a
    // Navigate call and `navigated` stays empty until the panel itself moves on.
    void SetStart(IDispatch* external, const Str& address) override {
        this->external = external;
        start = Utf8(address);
        location = start;
    }
    // The location changes at once and the call succeeds for whatever address it gets. `ready` is
    // left alone, so a test decides by itself when the new page counts as loaded.
    bool Navigate(const Str& address) override {
        navigated.push_back(Utf8(address));
        location = navigated.back();
        return true;
    }
    bool IsReady() override { return ready; }
    // Pages are looked up by exact address. One that has gained a query is not in the table and
    // yields the "not found" page, which has no markers.
    bool GetPageSource(std::string& bytes) override {
        auto it = pages.find(location);
        bytes = it == pages.end() ? std::string("<html>not found</html>") : it->second;
        return true;
    }
    // The bytes go to `written` and not into `pages`, so a test checks them there; GetPageSource
    // would look up "about:blank" afterwards.
    bool WritePage(const std::string& bytes) override {
        written = bytes;
        location = "about:blank";
        return true;
    }
    Str GetLocation() override { return Str::FromUtf8(location); }

    // Kept without AddRef and compared with null only, so the double never calls through it.
    IDispatch* external = nullptr;
    std::string start, location, written;
    std::vector<std::string> navigated;
    std::map<std::string, std::string> pages;
    bool ready = true;
};

// The panel with the double and a record of its timer; the real timer runs
// only when a test asks for it.
class TestPanel : public VerInfo {
public:
    TestPanel() : VerInfo(true) {}
    // The cast holds because NewBrowser below makes nothing but FakeBrowser. The result is null
    // before the first step and after the browser has been removed.
    FakeBrowser* Fake() { return static_cast<FakeBrowser*>(GetBrowser()); }

    // Copied into the browser when it is made, so fill it before the first Step; a browser that
    // already exists does not see later changes.
    std::map<std::string, std::string> pages;
    std::vector<int> delays;  // every start of timer 201; 0 for a stop
    int browsersMade = 0;
    bool realTimer = false;

protected:
    // Counting here lets a test tell a newly made browser from one that was merely hidden and
    // shown again.
    PageBrowser* NewBrowser() override {
        FakeBrowser* b = new FakeBrowser();
        b->pages = pages;
        ++browsersMade;
        return b;
    }
    // The delay is recorded whether or not a real timer runs. With realTimer false nothing ticks
    // by itself, and the test advances the panel by calling Step.
    void StartStepTimer(int ms) override {
        delays.push_back(ms);
        if (realTimer) VerInfo::StartStepTimer(ms);
    }
    // Adds nothing to `delays`, so delays.back() is still the last delay asked for.
    void StopStepTimer() override {
        if (realTimer) VerInfo::StopStepTimer();
    }
};

// Key of the start page in `pages`. The lookup needs the very string the panel hands to SetStart.
const std::string kStart = KQ_WEB_ADDRESS;

// Puts the address between the markers exactly as given, so an empty or malformed one reaches the
// panel's own checks.
std::string Redirect(const std::string& address) { return "<p>[#CLIENT_S#]" + address + "[#CLIENT_E#]</p>"; }

class VerInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        // Name and version are global to the program, so they are saved here and put back in
        // TearDown for the tests that follow.
        savedName = App::GetAppName();
        savedVersion = App::GetAppVersion();
        // Brackets, colon, slashes and spaces are in these texts on purpose: the redirect test
        // expects them percent-encoded in the query.
        App::SetAppInfo(u"qvTarvik[https://qvtarvik.example.org/]", u"Ver 1.00 build 20071205");
        // Fetching on and a stored time of 0 make a load due, so a panel starts loading as soon as
        // it is added unless a test changes these settings first.
        GetSettingsDoc().SetInt(u"Main.VInfoFetch", 1);
        GetSettingsDoc().SetInt(u"Main.VInfo", 0);
        form = new Form();
        form->SetBoundsAndLayout(40, 40, 420, 400);
        form->CreateHandle();
        // IsWindowVisible is true only when the parent windows are visible too, so without this
        // the checks for a shown browser would fail.
        form->SetVisible(true);
    }
    void TearDown() override {
        delete form;
        Pump();
        DropQuit();
        GetSettingsDoc().RemoveKeys(u"Main.VInfo");
        App::SetAppInfo(savedName, savedVersion);
    }
    // The panel placed as the options page has it; its window starts it.
    TestPanel* AddPanel(TestPanel* panel = nullptr) {
        // A test that needs pages or the real timer passes its own panel, already set up: the Pump
        // below lets the panel start, and `delays` can hold its first entry on return.
        if (!panel) panel = new TestPanel();
        panel->SetBoundsAndLayout(1, 40, 398, 358);
        form->AddChild(panel);
        Pump();
        return panel;
    }
    // Ticks until the step counter reaches the display stage's end or `max` ticks.
    static void TickUntilShown(TestPanel* p, int max = 10) {
        // Step 302 means the page is shown. Stopping there matters, because one more tick would
        // remove the browser if the remove box is checked. `max` ends the loop if the counter
        // stalls.
        for (int i = 0; i < max && p->GetStep() <= 301; ++i) p->Step();
    }

    Form* form = nullptr;
    const wchar* savedName = nullptr;
    const wchar* savedVersion = nullptr;
};

TEST_F(VerInfoTest, ControlsAndTextsOfThePanel) {
    TestPanel* p = AddPanel();
    EXPECT_EQ(Utf8(Str::FromWide(p->GetText())), "Version Info");
    Button* show = p->GetReShowButton();
    RECT b = show->GetBounds();
    EXPECT_EQ(b.left, 4);
    EXPECT_EQ(b.top, 13);
    EXPECT_EQ(b.right - b.left, 80);
    EXPECT_EQ(b.bottom - b.top, 21);
    // The box begins one pixel past the button: 4 + 80 + 1 = 85.
    EXPECT_EQ(p->GetRemoveBox()->GetBounds().left, 85);

    IniDoc lang;
    lang.Set(u"Lang.VerInfo", Str(u"Versionsinfo"));
    lang.Set(u"Lang.VerInfo.Show", Str(u"Erneut"));
    // The path names the options page, yet the texts are expected from the keys under Lang.VerInfo
    // set above.
    p->SetLang(lang, Str(u"Lang.pageOption.VerInfo"));
    EXPECT_EQ(Utf8(Str::FromWide(p->GetText())), "Versionsinfo");
    EXPECT_EQ(Utf8(Str::FromWide(show->GetText())), "Erneut");
    // a key the pack lacks gives the panel's own text, not "[NOFOUND]"
    EXPECT_EQ(Utf8(Str::FromWide(p->GetRemoveBox()->GetText())), "Remove Version Info after loaded minutes.");
}

TEST_F(VerInfoTest, RemoveChoiceIsKeptUnderTheOptionPagesKey) {
    TabPage* page = new TabPage();
    // The page's name becomes part of the stored key: Main, pageOption, VerInfo and chkRemove
    // joined by dots. Renaming a control would lose the user's saved choice.
    page->SetName(u"pageOption");
    TestPanel* p = new TestPanel();
    page->AddChild(p);
    form->AddChild(page);
    Pump();
    p->GetRemoveBox()->SetChecked(true);
    IniDoc store;
    // False saves and true loads. The default of -1 below tells a missing key from a stored 0.
    page->SaveOrLoadStateTree(false, store, Str(u"Main"));
    EXPECT_EQ(store.GetInt(u"Main.pageOption.VerInfo.chkRemove", -1), 1);
    // The box is still checked at this point, so the stored 0 must really be loaded for the last
    // check to pass.
    store.SetInt(u"Main.pageOption.VerInfo.chkRemove", 0);
    page->SaveOrLoadStateTree(true, store, Str(u"Main"));
    EXPECT_FALSE(p->GetRemoveBox()->GetChecked());
}

TEST_F(VerInfoTest, PageLoadedLessThanFourHoursAgoIsNotLoadedAgain) {
    // Taken before the panels are made, so a newly stored time has to lie between this value and a
    // later Now().
    const int now = VerInfo::Now();
    // The "almost" case is 30 seconds short of the limit, so a slow run does not push it over; the
    // next one is a second past it. A time in the future counts as due, or a clock set back would
    // block loading until it caught up.
    struct Case {
        const char* name;
        int stored;
        bool loads;
    } cases[] = {
        {"never", 0, true},
        {"a minute ago", now - 60, false},
        {"almost four hours ago", now - VerInfo::kThrottleSeconds + 30, false},
        {"four hours ago", now - VerInfo::kThrottleSeconds - 1, true},
        {"yesterday", now - 86400, true},
        {"in the future (clock set back)", now + 3600, true},
    };
    for (const Case& c : cases) {
        GetSettingsDoc().SetInt(u"Main.VInfo", c.stored);
        TestPanel* p = AddPanel();
        const int stored = GetSettingsDoc().GetInt(u"Main.VInfo", 0);
        if (c.loads) {
            EXPECT_GE(stored, now) << c.name << ": the time is stored anew";
            EXPECT_LE(stored, VerInfo::Now()) << c.name;
            // Adding the panel stores the time and starts one timer of a second. The browser
            // itself is made by the first step, so creating the window does not wait for it.
            EXPECT_EQ(p->delays, std::vector<int>{1000}) << c.name;
            EXPECT_FALSE(p->GetReShowButton()->IsEnabled()) << c.name;
            p->Step();
            EXPECT_EQ(p->browsersMade, 1) << c.name;
        } else {
            EXPECT_EQ(stored, c.stored) << c.name;
            EXPECT_TRUE(p->delays.empty()) << c.name;
            EXPECT_TRUE(p->GetReShowButton()->IsEnabled()) << c.name;
            EXPECT_EQ(p->GetBrowser(), nullptr) << c.name;
        }
        // Each case needs a fresh panel, because the decision to load is made when the panel's
        // window starts.
        delete p;
    }
}

TEST_F(VerInfoTest, SettingSwitchTurnsTheAutomaticLoadOff) {
    GetSettingsDoc().SetInt(u"Main.VInfoFetch", 0);
    TestPanel* p = AddPanel();
    EXPECT_TRUE(p->delays.empty());
    // The default of -1 shows that the 0 written by SetUp is still there and the key was not
    // removed.
    EXPECT_EQ(GetSettingsDoc().GetInt(u"Main.VInfo", -1), 0) << "nothing was loaded, so no time is stored";
    EXPECT_EQ(p->GetBrowser(), nullptr);
    EXPECT_TRUE(p->GetReShowButton()->IsEnabled()) << "the user can still ask for the page";
    EXPECT_EQ(VerInfo::IsAutoFetchOn(), false);
    GetSettingsDoc().SetInt(u"Main.VInfoFetch", 1);
    // The setting can turn fetching off but cannot turn it on in a build where KQ_VERSION_FETCH is
    // 0.
    EXPECT_EQ(VerInfo::IsAutoFetchOn(), KQ_VERSION_FETCH != 0);
}

TEST_F(VerInfoTest, FirstStepMakesAHiddenBrowserAtTheMakersAddress) {
    TestPanel* p = AddPanel();
    p->Step();
    FakeBrowser* b = p->Fake();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Utf8(Str::FromWide(b->GetName())), "ie");
    EXPECT_EQ(b->start, kStart);
    EXPECT_NE(b->external, nullptr);
    EXPECT_FALSE(IsWindowVisible(b->GetHandle())) << "hidden until its page is loaded";
    EXPECT_EQ(GetParent(b->GetHandle()), p->GetHandle());
    // The browser fills the panel below the button, which ends at 13 + 21 = 34. It keeps 4 pixels
    // free on the left and right (398 - 8 = 390) and 5 at the bottom (35 + 318 = 353 of 358).
    RECT r = ClientRectIn(b);
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.top, 35);
    EXPECT_EQ(r.right - r.left, 398 - 8);
    EXPECT_EQ(r.bottom - r.top, 358 - 40);
    // The start page gets ten seconds before the panel looks at it for the first time.
    EXPECT_EQ(p->delays.back(), 10000);
    EXPECT_EQ(p->GetStep(), 1);
}

TEST_F(VerInfoTest, RedirectCarriesTheEncodedQueryAndThePageIsShown) {
    // An address without a query gets "?" before the added part, and one that has a query gets
    // "&".
    struct Case {
        std::string next, reached;
    } cases[] = {
        {"https://news.qvtarvik.example.org/v", "https://news.qvtarvik.example.org/v?proj="},
        {"https://qvtarvik.example.org/v?lang=ja", "https://qvtarvik.example.org/v?lang=ja&proj="},
    };
    for (const Case& c : cases) {
        TestPanel* p = new TestPanel();
        p->pages[kStart] = Redirect(c.next);
        AddPanel(p);
        // The first step makes the browser at the start address. The second finds it ready, reads
        // the markers and navigates.
        p->Step();
        p->Step();
        FakeBrowser* b = p->Fake();
        ASSERT_EQ(b->navigated.size(), 1u) << c.next;
        EXPECT_EQ(b->navigated[0],
                  c.reached + "qvTarvik%5Bhttps%3A%2F%2Fqvtarvik.example.org%2F%5D&ver=Ver%201.00%20build%2020071205");
        EXPECT_EQ(p->GetStep(), 202);
        // Set after the navigation, so that this wait concerns the target page and not the start
        // page.
        b->ready = false;
        p->Step();
        EXPECT_EQ(p->delays.back(), 3000) << "not loaded yet: polled again";
        EXPECT_FALSE(IsWindowVisible(b->GetHandle()));
        b->ready = true;
        // The target is not in `pages`, so its source has no markers. It is shown all the same: at
        // this stage being loaded is enough.
        p->Step();
        EXPECT_TRUE(IsWindowVisible(b->GetHandle()));
        EXPECT_EQ(p->delays.back(), 120000);
        EXPECT_EQ(p->GetStep(), 302);
        // This is the tick at the end of the two minutes, when a checked remove box would take the
        // browser away.
        p->Step();
        EXPECT_NE(p->GetBrowser(), nullptr) << "kept: chkRemove is not checked";
        delete p;
    }
}

TEST_F(VerInfoTest, PageMarkedAsItselfIsShownWhereItIs) {
    TestPanel* p = new TestPanel();
    p->pages[kStart] = "<html>[#CLIENT_SELF#] news</html>";
    AddPanel(p);
    TickUntilShown(p);
    // The page is already in the browser, so showing it needs neither a second load nor a written
    // page.
    EXPECT_TRUE(p->Fake()->navigated.empty());
    EXPECT_TRUE(p->Fake()->written.empty());
    EXPECT_TRUE(IsWindowVisible(p->Fake()->GetHandle()));
}

TEST_F(VerInfoTest, RefusedAddressLeadsToTheFallbacksThenTheBuiltInPage) {
    const std::vector<std::string> fallbacks = VersionPage::SplitAddresses(KQ_VERSION_URLS);
    // The test indexes both entries below, so a build with a different number of fallback
    // addresses must stop here.
    ASSERT_EQ(fallbacks.size(), 2u);
    // Each entry fails for its own reason: the scheme, a foreign host, user info before the host,
    // the domain as a mere prefix, the length (29 + 2,100 = 2,129 characters against 2,048), a
    // script, and nothing at all.
    const std::string refused[] = {
        "http://qvtarvik.example.org/v",
        "https://evil.example.com/v",
        "https://qvtarvik.example.org@evil.example.com/",
        "https://qvtarvik.example.org.evil.example.com/",
        "https://qvtarvik.example.org/" + std::string(2100, 'x'),
        "javascript:window.external.quit()",
        "",
    };
    for (const std::string& next : refused) {
        TestPanel* p = new TestPanel();
        p->pages[kStart] = Redirect(next);
        // The two fallbacks fail in different ways, one without markers and one naming the refused
        // address again, and both must lead on to the next choice.
        p->pages[fallbacks[0]] = "<html>no markers</html>";
        p->pages[fallbacks[1]] = Redirect(next);
        AddPanel(p);
        TickUntilShown(p);
        FakeBrowser* b = p->Fake();
        // Comparing the whole list proves that the refused address was never opened and that the
        // fallbacks are opened in order, without the query. The message is cut to 60 characters
        // because of the long address.
        EXPECT_EQ(b->navigated, fallbacks) << next.substr(0, 60);
        EXPECT_EQ(b->written, VersionPage::BuiltInPage(KQ_WEB_ADDRESS, KQ_WEB_DOMAIN, KQ_PUBLISHER))
            << next.substr(0, 60);
        EXPECT_EQ(p->GetFallbackCount(), 2);
        EXPECT_TRUE(IsWindowVisible(b->GetHandle()));
        delete p;
    }
}

TEST_F(VerInfoTest, PageThatNeverLoadsStaysHiddenAndGoesWhenRemoveIsChecked) {
    TestPanel* p = AddPanel();
    p->GetRemoveBox()->SetChecked(true);
    p->Step();
    // From here the browser never reports a loaded page, so each tick is a poll that raises the
    // step counter by one.
    p->Fake()->ready = false;
    int ticks = 0;
    // The counter goes from 1 to 301, hence 300 ticks. The bound of 1,000 keeps a stalled counter
    // from hanging the test.
    while (p->GetStep() < 301 && ticks < 1000) {
        p->Step();
        ++ticks;
    }
    EXPECT_EQ(ticks, 300) << "200 polls for the markers and 100 for the page";
    ASSERT_NE(p->Fake(), nullptr);
    EXPECT_FALSE(IsWindowVisible(p->Fake()->GetHandle()));
    // The fallbacks are for pages that loaded without a usable address; when nothing loads at all,
    // they are not tried.
    EXPECT_TRUE(p->Fake()->navigated.empty());
    EXPECT_EQ(p->delays.back(), 3000);
    // The polls are used up, and with the box checked this tick removes the browser instead of
    // waiting on.
    p->Step();
    EXPECT_EQ(p->GetBrowser(), nullptr);
    EXPECT_TRUE(p->GetReShowButton()->IsEnabled());
}

TEST_F(VerInfoTest, RemoveCheckedWhileShownRemovesWithinASecondAndReShowBringsItBack) {
    TestPanel* p = new TestPanel();
    p->pages[kStart] = "[#CLIENT_SELF#]";
    // Has to be set before AddPanel, which already starts the first timer.
    p->realTimer = true;
    AddPanel(p);
    // Calling Step directly passes over the real delays, so the test does not sit through the
    // ten-second wait.
    TickUntilShown(p);
    ASSERT_NE(p->GetBrowser(), nullptr);
    ASSERT_EQ(p->delays.back(), 120000);
    const int stored = GetSettingsDoc().GetInt(u"Main.VInfo", 0);

    // a click on the check box, as the system delivers it
    SendMessage(p->GetRemoveBox()->GetHandle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(p->GetRemoveBox()->GetChecked());
    // The click replaces the running two-minute delay with one second, so the user does not wait
    // for the rest of it.
    EXPECT_EQ(p->delays.back(), 1000);
    const DWORD start = GetTickCount();
    // The real timer needs its messages dispatched, which DoEvents does. Five seconds bound the
    // wait, and the check below allows 2.5 so that a busy machine passes.
    while (p->GetBrowser() && GetTickCount() - start < 5000) {
        App::DoEvents();
        Sleep(20);
    }
    EXPECT_EQ(p->GetBrowser(), nullptr);
    EXPECT_LT(GetTickCount() - start, 2500u) << "removed within about a second";
    // The control has left the panel's children as well; clearing the panel's pointer alone would
    // not pass.
    EXPECT_EQ(p->FindChild(u"ie"), nullptr);
    EXPECT_TRUE(p->GetReShowButton()->IsEnabled());
    // With no browser there is nothing to remove, so the box is disabled until the page is asked
    // for again.
    EXPECT_FALSE(p->GetRemoveBox()->IsEnabled());
    EXPECT_TRUE(IsWindowVisible(p->GetHandle()));

    SendMessage(p->GetReShowButton()->GetHandle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(p->GetReShowButton()->IsEnabled());
    EXPECT_TRUE(p->GetRemoveBox()->IsEnabled());
    EXPECT_EQ(p->delays.back(), 1000);
    // `start` is not reset, so the ten seconds count from the click on the remove box.
    while (!p->GetBrowser() && GetTickCount() - start < 10000) {
        App::DoEvents();
        Sleep(20);
    }
    ASSERT_NE(p->GetBrowser(), nullptr) << "made again by the timer";
    EXPECT_EQ(p->browsersMade, 2);
    // More than a second has gone by since the value was read, so a newly stored time would show
    // up as a difference.
    EXPECT_EQ(GetSettingsDoc().GetInt(u"Main.VInfo", 0), stored) << "showing again is not an automatic load";
}

TEST_F(VerInfoTest, RemoveCheckedBeforeThePageIsShownWaitsForIt) {
    TestPanel* p = new TestPanel();
    p->pages[kStart] = "[#CLIENT_SELF#]";
    AddPanel(p);
    p->Step();
    SendMessage(p->GetRemoveBox()->GetHandle(), BM_CLICK, 0, 0);
    // Before the page is shown the click must not shorten the delay, or the browser could go
    // before the user has seen anything.
    EXPECT_EQ(p->delays.back(), 10000) << "the steps go on as they were";
    TickUntilShown(p);
    EXPECT_EQ(p->delays.back(), 120000) << "shown for two minutes first";
    p->Step();
    EXPECT_EQ(p->GetBrowser(), nullptr);
}

// ---- the external object ------------------------------------------------------

int quits = 0;
// The callback carries no context, so the count is a global; a test that uses it sets it to 0
// first.
void CountQuit() { ++quits; }

// `hr` is the lookup's result if that failed, otherwise the call's. `text` stays empty unless the
// answer was a string.
struct Answer {
    HRESULT hr;
    std::string text;
};

// Goes the way a late-bound script does: the name is turned into an id, then the id is invoked.
Answer Ask(BrowserExternal* ext, const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    Answer a{ext->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), ""};
    if (FAILED(a.hr)) return a;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    a.hr = ext->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &result,
                       nullptr, nullptr);
    // The text has to be copied before VariantClear, which frees the BSTR.
    if (result.vt == VT_BSTR) a.text = Utf8(Str::FromWide(reinterpret_cast<const wchar*>(result.bstrVal)));
    VariantClear(&result);
    return a;
}

TEST_F(VerInfoTest, ExternalObjectAnswersPagesOfTheMakersDomainOnly) {
    FakeBrowser* b = new FakeBrowser();
    form->AddChild(b);
    // Reference counted: the test holds the first reference and gives it up with Release at the
    // end, not with delete.
    BrowserExternal* ext = new BrowserExternal("qvtarvik.example.org", &CountQuit);
    ext->SetBrowser(b);
    quits = 0;

    // The object judges the browser's location at the time of the call, so assigning the field is
    // enough to switch sites.
    b->location = "https://news.qvtarvik.example.org/v?proj=x";
    EXPECT_EQ(Ask(ext, L"name").text, "qvTarvik[https://qvtarvik.example.org/]");
    EXPECT_EQ(Ask(ext, L"version").text, "Ver 1.00 build 20071205");
    EXPECT_EQ(Ask(ext, L"domain").text, "qvtarvik.example.org");
    EXPECT_EQ(Ask(ext, L"quit").hr, S_OK);
    EXPECT_EQ(quits, 1);
    // Names are matched with their case, so "Name" is as unknown as "exec".
    EXPECT_EQ(Ask(ext, L"Name").hr, DISP_E_UNKNOWNNAME);
    EXPECT_EQ(Ask(ext, L"exec").hr, DISP_E_UNKNOWNNAME);
    DISPID ids[] = {0};
    // An id that stands for nothing is accepted and ignored, even with null arguments.
    EXPECT_EQ(ext->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), S_OK);
    LPOLESTR four[] = {const_cast<LPOLESTR>(L"name")};
    ASSERT_EQ(ext->GetIDsOfNames(IID_NULL, four, 1, 0, ids), S_OK);
    EXPECT_EQ(ids[0], BrowserExternal::kIdName);

    const char* others[] = {"http://qvtarvik.example.org/", "https://evil.example.com/", "about:blank",
                            "file:///C:/page.html", ""};
    for (const char* where : others) {
        b->location = where;
        EXPECT_EQ(Ask(ext, L"name").hr, DISP_E_UNKNOWNNAME) << where;
        // The id is invoked directly because a script can use one without asking for its name
        // first. Refusing the lookup alone would not stop it, so Invoke checks the location as
        // well.
        EXPECT_EQ(ext->Invoke(BrowserExternal::kIdQuit, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr,
                              nullptr),
                  E_ACCESSDENIED)
            << where;
    }
    EXPECT_EQ(quits, 1) << "no page of another site ends the program";
    // An address that would be answered, so the refusal below can come only from the missing
    // browser.
    b->location = "https://qvtarvik.example.org/";
    ext->SetBrowser(nullptr);
    EXPECT_EQ(Ask(ext, L"name").hr, DISP_E_UNKNOWNNAME) << "the browser is gone";
    ext->Release();
}

// ---- the system's browser ------------------------------------------------------

// Records what it is offered, as the browser's active object would get it.
class FakeActive : public IOleInPlaceActiveObject {
public:
    // COM requires the out pointer to be null when an interface is refused.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the test's stack, so counting does nothing and Release never deletes.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // S_OK says the browser used the key and S_FALSE that it left it; `answer` lets a test choose.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) override {
        offered.push_back(msg->message);
        return answer;
    }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    std::vector<UINT> offered;
    HRESULT answer = S_OK;
};

TEST(SystemBrowserKeysTest, EveryKeyButF12GoesToTheBrowser) {
    // Key messages are offered up to 0x109, and 0x10A is already outside. F12 is held back on both
    // the press and the release, so the browser never sees half of it.
    struct Case {
        UINT message;
        WPARAM key;
        bool offered;
    } cases[] = {
        {WM_KEYDOWN, 'A', true},       {WM_KEYUP, VK_TAB, true},      {WM_CHAR, 'a', true},
        {WM_SYSKEYDOWN, VK_LEFT, true}, {WM_SYSCHAR, 'f', true},      {0x109, 0x263A, true},
        {WM_KEYDOWN, VK_F5, true},     {WM_KEYDOWN, VK_F12, false},   {WM_KEYUP, VK_F12, false},
        {WM_MOUSEMOVE, 0, false},      {WM_LBUTTONDOWN, 0, false},    {0x10A, 0, false},
    };
    for (const Case& c : cases) {
        FakeActive active;
        MSG msg = {};
        msg.message = c.message;
        msg.wParam = c.key;
        EXPECT_EQ(SystemBrowser::ForwardKey(&active, msg), c.offered) << std::hex << c.message << " " << c.key;
        EXPECT_EQ(active.offered.size(), c.offered ? 1u : 0u) << std::hex << c.message;
        // The key is still offered, but the result now follows the browser's answer, so the
        // program can handle the key itself.
        active.answer = S_FALSE;
        active.offered.clear();
        EXPECT_FALSE(SystemBrowser::ForwardKey(&active, msg)) << "a key the browser leaves goes on";
    }
    // Without an active object even an ordinary key is reported as not handled.
    MSG msg = {};
    msg.message = WM_KEYDOWN;
    EXPECT_FALSE(SystemBrowser::ForwardKey(nullptr, msg));
}

// The test prefixes have no browser engine (the browser object may still be
// made): the control is made and destroyed without a failure, answers as an
// empty browser when there is no object, and a page written into a document
// reads back.
TEST_F(VerInfoTest, SystemBrowserIsMadeAndDestroyedWithoutAFailure) {
    LogCapture log;
    SystemBrowser* b = new SystemBrowser();
    b->SetStart(nullptr, Str(u"about:blank"));
    b->SetBoundsAndLayout(10, 10, 200, 150);
    form->AddChild(b);
    Pump();
    // The window exists whether or not the browser object could be made, so the panel's layout
    // does not depend on it.
    ASSERT_NE(b->GetHandle(), nullptr);
    wchar_t cls[16] = {};
    GetClassNameW(b->GetHandle(), cls, 16);
    EXPECT_STREQ(cls, L"kqIE");
    std::string source;
    std::printf("the system's browser object %s\n", b->HasBrowser() ? "was made" : "is not available");
    if (b->HasBrowser()) {
        // Waits at most 100 rounds of 30 ms, about three seconds, then goes on whether the page is
        // ready or not.
        for (int i = 0; i < 100 && !b->IsReady(); ++i) {
            Pump();
            Sleep(30);
        }
        const std::string page = "<html><body>[#CLIENT_SELF#]</body></html>";
        if (b->WritePage(page)) {
            Pump();
            ASSERT_TRUE(b->GetPageSource(source));
            std::string address;
            // Looks for the marker and does not compare the whole text, since an engine may give a
            // document back in a different form than it was written.
            EXPECT_EQ(VersionPage::FindMarkers(source.data(), source.size(), address), VersionPage::kShowSelf)
                << source;
        } else {
            std::printf("no document to write a page into\n");
            EXPECT_FALSE(b->GetPageSource(source));
        }
    } else {
        // Ready although there is no object, so a caller that polls for it does not wait in vain;
        // the calls that need a page fail instead.
        EXPECT_TRUE(b->IsReady());
        EXPECT_FALSE(b->Navigate(Str(u"about:blank")));
        EXPECT_FALSE(b->GetPageSource(source));
        EXPECT_FALSE(b->WritePage("<html></html>"));
        EXPECT_EQ(Utf8(b->GetLocation()), "");
    }
    // Taken off the form before it is deleted, so that TearDown does not meet a dead child when it
    // deletes the form.
    form->RemoveChild(b);
    b->Dispose();
    delete b;
    Pump();
    EXPECT_FALSE(log.Contains(u"FATAL")) << Utf8(log.GetText());
}

// The panel with the system's browser and its own steps, started at a page
// that needs no network: whatever the engine makes of it, nothing fails and
// the browser goes cleanly when the remove choice is checked.
class SystemBrowserPanel : public VerInfo {
public:
    SystemBrowserPanel() : VerInfo(true) {}
    std::vector<int> delays;

protected:
    // Recorded but never started: the test's own loop calls Step, and no timer can step in
    // between.
    void StartStepTimer(int ms) override { delays.push_back(ms); }
    void StopStepTimer() override {}
};

TEST_F(VerInfoTest, PanelWithTheSystemBrowserShowsAndRemovesItWithoutAFailure) {
    LogCapture log;
    SystemBrowserPanel* p = new SystemBrowserPanel();
    // Must come before the first step, which makes the browser at this address and goes straight
    // to 202 instead of 1.
    p->SetStartAddress(Str(u"about:blank"));
    p->SetBoundsAndLayout(1, 40, 398, 358);
    form->AddChild(p);
    Pump();
    p->Step();
    ASSERT_NE(p->GetBrowser(), nullptr);
    EXPECT_EQ(p->GetStep(), 202) << "a start address skips the redirect stage";
    for (int i = 0; i < 100 && p->GetStep() < 302; ++i) {
        Pump();
        Sleep(30);
        p->Step();
    }
    std::printf("the system's browser %s about:blank\n", p->GetStep() >= 302 ? "loaded" : "never loaded");
    p->GetRemoveBox()->SetChecked(true);
    // A page that is shown goes on the next step. Otherwise the remaining polls have to run out
    // first, as the removal comes after step 301.
    if (p->GetStep() < 302) {
        for (int i = 0; i < 400 && p->GetStep() <= 301; ++i) p->Step();
    } else {
        p->Step();
    }
    EXPECT_EQ(p->GetBrowser(), nullptr);
    EXPECT_TRUE(p->GetReShowButton()->IsEnabled());
    Pump();
    delete p;
    Pump();
    EXPECT_FALSE(log.Contains(u"FATAL")) << Utf8(log.GetText());
}

} // namespace
