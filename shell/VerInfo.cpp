/*
 * Runs a small state machine on one window timer: Step reads mStep, does the work of that stage,
 * sets the next delay and raises the counter. CreateChildren starts it when the settings and the
 * stored time allow, and OnReShowClick starts it again from zero. In between, CreateBrowser puts
 * in a hidden browser, ReadPage decides from the page's source where to go, and DropBrowser takes
 * the browser out again. The browser and its external object refer to each other, so they are made
 * and dropped together.
 */
#include "shell/VerInfo.h"

#include <ctime>
#include <string>
#include <vector>

#include "core/Version.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "shell/BrowserExternal.h"
#include "shell/Log.h"
#include "shell/PageBrowser.h"
#include "shell/VersionPage.h"
#include "shell/SystemBrowser.h"
#include "win/Button.h"
#include "win/CheckBox.h"

namespace kq {
namespace win {

namespace {

// Delays of the steps, in milliseconds.
const int kFirstDelay = 1000;
const int kLoadDelay = 10000;
const int kPollDelay = 3000;
const int kShowDelay = 120000;
const int kRemoveDelay = 1000;

// Step numbers: the redirect stage ends and the display stage starts at
// kDisplayStep; kShownStep is the page shown.
const int kDisplayStep = 201;
const int kShownStep = 301;

// Key of the settings switch of automatic loading, 1 unless set otherwise.
const wchar kFetchKey[] = u"Main.VInfoFetch";
// Holds the Now() time at which the last automatic load was set going; loads asked for with the
// button do not change it.
const wchar kTimeKey[] = u"Main.VInfo";

std::string Utf8(const Str& text) {
    Str u(kCodePageUtf8, text);
    return u.IsNull() ? std::string() : std::string(u.GetNarrow());
}

std::string Utf8(const wchar* text) { return text ? Utf8(Str::FromWide(text)) : std::string(); }

} // namespace

VerInfo::VerInfo(bool groupStyle)
    : mGroupStyle(groupStyle), mReShow(nullptr), mRemove(nullptr), mBrowser(nullptr), mExternal(nullptr),
      mStartAddress(u""), mStep(0), mFallbacks(0) {
    SetName(u"VerInfo");
    SetText(u"Version Info");
    if (!groupStyle) {
        SetWindowClass(u"kqWnd");
        SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    }
    mReShow = new Button();
    mReShow->SetName(u"btnReShow");
    mReShow->SetText(u"ReShow");
    if (groupStyle) mReShow->SetBoundsAndLayout(4, 13, 80, 21);
    else mReShow->SetBoundsAndLayout(0, 0, 80, 21);
    mReShow->SetEnabled(false);
    mReShow->Click.Add(EventHandler(this, &VerInfo::OnReShowClick));
    AddChild(mReShow);

    mRemove = new CheckBox();
    mRemove->SetName(u"chkRemove");
    mRemove->SetText(u"Remove Version Info after loaded minutes.");
    if (groupStyle) mRemove->SetLocation(85, 15);
    else mRemove->SetLocation(81, 2);
    mRemove->SetBehaviour(mRemove->GetBehaviour() | kBehaveAutoSize | kBehaveSaveState);
    mRemove->Click.Add(EventHandler(this, &VerInfo::OnRemoveClick));
    AddChild(mRemove);
}

// The object's browser pointer is cleared before Release, which ends just this panel's own
// reference: another holder could keep the object alive.
VerInfo::~VerInfo() {
    if (mExternal) {
        mExternal->SetBrowser(nullptr);
        mExternal->Release();
        mExternal = nullptr;
    }
}

Str VerInfo::GetTypeName() const { return Str(u"kq::win::VerInfo"); }

void VerInfo::SetLang(IniDoc& doc, const Str&) {
    SetText(doc.Get(u"Lang.VerInfo", Str(u"Version Info")));
    mRemove->SetText(doc.Get(u"Lang.VerInfo.Remove", Str(u"Remove Version Info after loaded minutes.")));
    mReShow->SetText(doc.Get(u"Lang.VerInfo.Show", Str(u"ReShow")));
    Update();
    mRemove->Update();
    mReShow->Update();
}

// The offset keeps the count small: Unix time 1700000000 is stored as 510000000, and the result
// fits an int up to Unix time 3337483647.
int VerInfo::Now() { return static_cast<int>(static_cast<long long>(std::time(nullptr)) - kEpochOffset); }

bool VerInfo::IsAutoFetchOn() {
#if KQ_VERSION_FETCH
    return GetSettingsDoc().GetInt(kFetchKey, 1) != 0;
#else
    return false;
#endif
}

void VerInfo::CreateChildren() {
    Group::CreateChildren();
    if (!IsAutoFetchOn()) {
        mReShow->SetEnabled(true);
        return;
    }
    const int stored = GetSettingsDoc().GetInt(kTimeKey, 0);
    // Four hours are 14400 seconds: with 1000 stored, a time of 15399 is held back and 15400 loads
    // again. A missing entry reads as 0, which is long enough ago to load.
    const int now = Now();
    // A time in the future (the clock was set back) does not hold the page back.
    if (now > stored && now - stored < kThrottleSeconds) {
        mReShow->SetEnabled(true);
        return;
    }
    // Stored before anything is loaded, so an attempt that fails also counts toward the four
    // hours.
    GetSettingsDoc().SetInt(kTimeKey, now);
    StartStepTimer(kFirstDelay);
}

void VerInfo::OnTimer(WinMessage& m) {
    if (m.wParam == kTimerId) Step();
    else Group::OnTimer(m);
}

void VerInfo::OnDestroy(WinMessage& m) {
    StopStepTimer();
    Group::OnDestroy(m);
}

PageBrowser* VerInfo::NewBrowser() { return new SystemBrowser(); }

// SetTimer with an id already in use on the window replaces that timer, so a new delay takes the
// place of a pending one. Without a window nothing is started.
void VerInfo::StartStepTimer(int ms) {
    if (mHwnd) SetTimer(mHwnd, kTimerId, static_cast<UINT>(ms), nullptr);
}

void VerInfo::StopStepTimer() {
    if (mHwnd) KillTimer(mHwnd, kTimerId);
}

// Windows timers repeat, so the timer is stopped first and a stage that wants another tick starts
// it with its own delay. The counter also rises on ticks that find the browser busy, so the
// redirect stage ends by itself after step 200.
void VerInfo::Step() {
    StopStepTimer();
    if (mStep == 0) {
        CreateBrowser();
        StartStepTimer(kLoadDelay);
        // The increment at the end turns this into 202, so the first tick after the load delay
        // already belongs to the display stage.
        if (!mStartAddress.IsEmpty()) mStep = kDisplayStep;
    } else if (mStep < kDisplayStep) {
        if (!mBrowser || mBrowser->IsReady()) ReadPage();
        StartStepTimer(kPollDelay);
    } else if (mStep < kShownStep) {
        if (!mBrowser || mBrowser->IsReady()) {
            if (mBrowser) mBrowser->SetVisible(true);
            mStep = kShownStep;
            StartStepTimer(kShowDelay);
        } else {
            StartStepTimer(kPollDelay);
        }
    } else if (mRemove->GetChecked()) {
        // This branch starts no timer: the panel then rests until btnReShow is clicked or, when
        // the box was not checked, until chkRemove is.
        SetVisible(false);
        DropBrowser();
        mReShow->SetEnabled(true);
        mRemove->SetEnabled(false);
        SetVisible(true);
    }
    ++mStep;
}

void VerInfo::CreateBrowser() {
    DropBrowser();
    mExternal = new BrowserExternal(KQ_WEB_DOMAIN);
    mBrowser = NewBrowser();
    mBrowser->SetName(u"ie");
    // Placed in the panel's reference area: the anchors stretch it from there
    // to the panel's present size.
    const int w = mLayoutBounds.right - mLayoutBounds.left;
    // For a group 400 wide and 300 high the browser gets 392 by 260 at (4, 35): 4 pixels stay free
    // at each side and 5 below, and the button and check box fit above.
    const int h = mLayoutBounds.bottom - mLayoutBounds.top;
    if (mGroupStyle) mBrowser->SetBoundsAndLayout(4, 35, w - 8, h - 40);
    else mBrowser->SetBoundsAndLayout(0, 22, w, h - 22);
    mBrowser->SetStart(mExternal, mStartAddress.IsEmpty() ? Str::FromUtf8(KQ_WEB_ADDRESS) : mStartAddress);
    mExternal->SetBrowser(mBrowser);
    mBrowser->SetAnchor(kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight);
    mBrowser->SetVisible(false);
    AddChild(mBrowser);
    LayoutChildren();
}

// mBrowser is cleared before the control is taken apart, so code reached from RemoveChild or
// Dispose finds no browser through this panel. With nothing to drop it does nothing, which lets
// CreateBrowser call it first every time.
void VerInfo::DropBrowser() {
    if (mExternal) {
        mExternal->SetBrowser(nullptr);
        mExternal->Release();
        mExternal = nullptr;
    }
    if (!mBrowser) return;
    PageBrowser* browser = mBrowser;
    mBrowser = nullptr;
    RemoveChild(browser);
    browser->Dispose();
    delete browser;
}

void VerInfo::ReadPage() {
    std::string source, address;
    int found = VersionPage::kNoMarkers;
    if (mBrowser && mBrowser->GetPageSource(source))
        found = VersionPage::FindMarkers(source.data(), source.size(), address);
    if (found == VersionPage::kNextAddress && !VersionPage::IsTrustedAddress(address, KQ_WEB_DOMAIN)) {
        // The page may name only a page of the maker's own site.
        LogWarn(u"[VerInfo::ReadPage]The page names an address outside %s; it is not followed.",
                Str::FromUtf8(KQ_WEB_DOMAIN));
        found = VersionPage::kNoMarkers;
    }
    if (found == VersionPage::kShowSelf) {
        mStep = kDisplayStep;
    } else if (found == VersionPage::kNextAddress) {
        // mBrowser is not null here, because found leaves kNoMarkers only after a source was read.
        // The page named is not searched for markers of its own, as the counter leaves the
        // redirect stage.
        const std::string next =
            VersionPage::WithQuery(address, Utf8(App::GetAppName()), Utf8(App::GetAppVersion()));
        mBrowser->Navigate(Str::FromUtf8(next));
        mStep = kDisplayStep;
    } else if (mFallbacks > 1) {
        if (mBrowser)
            mBrowser->WritePage(VersionPage::BuiltInPage(KQ_WEB_ADDRESS, KQ_WEB_DOMAIN, KQ_PUBLISHER));
        mStep = kDisplayStep;
    } else {
        // mStep is not set here, so a fallback page is polled and searched like the first one.
        // Only the first two addresses get a turn; with a shorter list the turn passes without
        // navigating.
        const std::vector<std::string> fallbacks = VersionPage::SplitAddresses(KQ_VERSION_URLS);
        const int which = mFallbacks++;
        if (mBrowser && which < static_cast<int>(fallbacks.size()))
            mBrowser->Navigate(Str::FromUtf8(fallbacks[which]));
    }
}

// Skips the four-hour check. The button stays disabled until Step has removed the browser, so a
// second click cannot restart a running cycle.
void VerInfo::OnReShowClick(Object*, WinMessage*) {
    mReShow->SetEnabled(false);
    mRemove->SetEnabled(true);
    mStep = 0;
    // Shown again on request, the page gets the same chances as the first time.
    mFallbacks = 0;
    StartStepTimer(kFirstDelay);
}

// Before the page is shown a click needs no action, since Step reads the box itself later.
// Afterwards the counter goes back to kShownStep, and a one-second timer replaces any pending one.
void VerInfo::OnRemoveClick(Object*, WinMessage*) {
    if (mRemove->GetChecked() && mStep >= kShownStep) {
        mStep = kShownStep;
        StartStepTimer(kRemoveDelay);
    }
}

} // namespace win
} // namespace kq
