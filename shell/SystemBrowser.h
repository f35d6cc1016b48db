#ifndef KQ_SHELL_SYSTEMBROWSER_H
#define KQ_SHELL_SYSTEMBROWSER_H

#include <windows.h>
#include <ole2.h>
#include <exdisp.h>

#include "shell/PageBrowser.h"

namespace kq {
namespace win {

class BrowserSite;

// The system's web browser object (OLE, in place) in a window of class
// "kqIE". When the object cannot be made (no browser engine) the window
// stays empty and the control answers as a browser that has nothing to load.
class SystemBrowser : public PageBrowser {
public:
    SystemBrowser();
    ~SystemBrowser() override;
    Str GetTypeName() const override;

    void SetStart(IDispatch* external, const Str& address) override;
    bool Navigate(const Str& address) override;
    bool IsReady() override;
    bool GetPageSource(std::string& bytes) override;
    bool WritePage(const std::string& bytes) override;
    Str GetLocation() override;

    // True while the browser object lives in the window.
    bool HasBrowser() const { return mBrowser != nullptr; }

    void OnCreate(WinMessage& m) override;
    void OnDestroy(WinMessage& m) override;
    void OnPaint(WinMessage& m) override;
    void OnSizeChanged() override;
    bool PreProcessMessage(MSG& msg, int& key) override;

    // Offers a key message to the browser's active object: every key message
    // but those of F12 (the browser's developer tools). True when it took it.
    static bool ForwardKey(IOleInPlaceActiveObject* active, MSG& msg);

private:
    bool StartBrowser();
    void ReleaseBrowser();
    void PlaceBrowser();
    IDispatch* Document();

    IDispatch* mExternal;
    BSTR mStartAddress;
    BrowserSite* mSite;
    IUnknown* mUnknown;
    IOleObject* mOleObject;
    IOleInPlaceObject* mInPlace;
    IWebBrowser2* mBrowser;
    IOleInPlaceActiveObject* mActive;
    bool mOleStarted;
};

} // namespace win
} // namespace kq

#endif
