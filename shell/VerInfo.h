#ifndef KQ_SHELL_VERINFO_H
#define KQ_SHELL_VERINFO_H

#include "win/Group.h"

namespace kq {
namespace win {

class BrowserExternal;
class Button;
class CheckBox;
class PageBrowser;

// The version-info panel of the options page: it shows the maker's page
// about new versions in a browser, at most once every four hours on its own,
// and the user can show it again (btnReShow) or have it removed a while after
// it loaded (chkRemove, kept with the window state).
//
// Timer 201 drives it through a step counter: step 0 makes the browser; steps
// 1..200 poll the page every 3 s for the markers that say whether it is the
// page to show or which address to go to next (checked: https, on the
// maker's domain); a page without markers leads to the fallback addresses,
// then to a built-in page; steps 201..300 wait until the page is loaded and
// show it; after two minutes, or at once when chkRemove is checked later, the
// browser goes when chkRemove is checked.
class VerInfo : public Group {
public:
    static constexpr UINT_PTR kTimerId = 201;
    // Main.VInfo counts seconds from this point of Unix time on.
    static constexpr long long kEpochOffset = 1190000000;
    static constexpr int kThrottleSeconds = 4 * 60 * 60;

    // True: a group box with its caption (as the program has it); false: a
    // plain window.
    explicit VerInfo(bool groupStyle = true);
    ~VerInfo() override;
    Str GetTypeName() const override;

    // The three texts of the panel, from [Lang] whatever the path.
    void SetLang(IniDoc& doc, const Str& path) override;
    // Once the window exists: loads the page unless it was loaded less than
    // four hours ago, or automatic loading is off; then btnReShow is enabled.
    void CreateChildren() override;
    void OnTimer(WinMessage& m) override;
    void OnDestroy(WinMessage& m) override;

    // The time as Main.VInfo stores it.
    static int Now();
    // The build allows it and the settings do not turn it off (Main.VInfoFetch=0).
    static bool IsAutoFetchOn();

    // One tick of timer 201.
    void Step();

    // An address to start at instead of the maker's (skips the redirect stage).
    void SetStartAddress(const Str& address) { mStartAddress = address; }
    int GetStep() const { return mStep; }
    int GetFallbackCount() const { return mFallbacks; }
    Button* GetReShowButton() const { return mReShow; }
    CheckBox* GetRemoveBox() const { return mRemove; }
    PageBrowser* GetBrowser() const { return mBrowser; }

protected:
    // The browser to show pages in (the system's; tests give a double).
    virtual PageBrowser* NewBrowser();
    virtual void StartStepTimer(int ms);
    virtual void StopStepTimer();

private:
    void OnReShowClick(Object* sender, WinMessage* m);
    void OnRemoveClick(Object* sender, WinMessage* m);
    void CreateBrowser();
    void DropBrowser();
    void ReadPage();

    bool mGroupStyle;
    Button* mReShow;
    CheckBox* mRemove;
    PageBrowser* mBrowser;
    BrowserExternal* mExternal;
    Str mStartAddress;
    int mStep;
    int mFallbacks;
};

} // namespace win
} // namespace kq

#endif
