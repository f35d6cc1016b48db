#ifndef KQ_SHELL_BROWSEREXTERNAL_H
#define KQ_SHELL_BROWSEREXTERNAL_H

#include <oaidl.h>

#include <string>

namespace kq {
namespace win {

class PageBrowser;

// The version page's window.external: the program's name, version and the
// maker's domain, and a way to quit. It answers only while the browser shows
// a page of the maker's domain (https), so a page that the browser reached
// some other way learns nothing and cannot end the program.
class BrowserExternal : public IDispatch {
public:
    enum Id : DISPID { kIdName = 1, kIdVersion = 2, kIdDomain = 3, kIdQuit = 10 };

    // `quit` ends the program (App::Quit when none is given).
    BrowserExternal(const std::string& domain, void (*quit)() = nullptr);

    // The browser whose page is asked about; none (the browser is gone)
    // makes the object refuse everything.
    void SetBrowser(PageBrowser* browser) { mBrowser = browser; }
    // True when the browser's current page may use the object.
    bool IsPageTrusted();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* error, UINT* badArg) override;

private:
    virtual ~BrowserExternal();

    LONG mRefs;
    std::string mDomain;
    void (*mQuit)();
    PageBrowser* mBrowser;
};

} // namespace win
} // namespace kq

#endif
