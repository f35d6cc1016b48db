/*
 * Hosts the system's web browser control in a child window through OLE. SetStart keeps the script
 * object and first address, OnCreate builds the control and starts loading that address, and
 * OnDestroy or the destructor takes it apart. Size changes, painting and keys are passed on to the
 * control, while page source travels through memory streams to and from its document. A null
 * mBrowser means there is no browser, and the page methods check for it before doing anything.
 */
#include "shell/SystemBrowser.h"

#include <cstring>

#include "shell/BrowserSite.h"
#include "shell/Log.h"

namespace kq {
namespace win {

namespace {

// The system's browser object, {8856F961-340A-11D0-A96B-00C04FD705A2}.
const CLSID kBrowserClass = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
// A page's bytes are handed over with zero bytes after them, so that a reader
// that looks for a terminator finds one.
const std::size_t kZeroTail = 10;

// Clears the caller's pointer as well, so a second call on the same member does nothing.
template <class T>
void ReleaseOf(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// The caller owns the string and frees it with SysFreeString; a null text gives an empty string.
BSTR NewBstr(const Str& text) {
    Str wide(kCodePageUtf16, text);
    return SysAllocString(reinterpret_cast<const OLECHAR*>(wide.IsNull() ? u"" : wide.GetWide()));
}

} // namespace

SystemBrowser::SystemBrowser()
    : mExternal(nullptr), mStartAddress(nullptr), mSite(nullptr), mUnknown(nullptr), mOleObject(nullptr),
      mInPlace(nullptr), mBrowser(nullptr), mActive(nullptr), mOleStarted(false) {
    SetWindowClass(u"kqIE");
    SetBoundsAndLayout(0, 0, 84, 60);
    SetStyle(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
}

SystemBrowser::~SystemBrowser() {
    ReleaseBrowser();
    ReleaseOf(mExternal);
    if (mStartAddress) SysFreeString(mStartAddress);
}

Str SystemBrowser::GetTypeName() const { return Str(u"kq::win::SystemBrowser"); }

void SystemBrowser::SetStart(IDispatch* external, const Str& address) {
    // The new reference is taken before the old one is dropped, so that setting the same object
    // again cannot destroy it in between.
    if (external) external->AddRef();
    ReleaseOf(mExternal);
    mExternal = external;
    if (mStartAddress) SysFreeString(mStartAddress);
    mStartAddress = address.IsNull() ? nullptr : NewBstr(address);
}

void SystemBrowser::OnCreate(WinMessage& m) {
    PageBrowser::OnCreate(m);
    if (!mBrowser && !StartBrowser()) {
        LogInfo(u"[SystemBrowser::OnCreate]The web browser object is not available.");
        // A failed start may have filled some of the members; this releases those and skips the
        // null ones.
        ReleaseBrowser();
    }
    PlaceBrowser();
}

// Each step stores what it obtained in a member and returns false at the first failure, leaving
// the cleanup to OnCreate.
bool SystemBrowser::StartBrowser() {
    const HRESULT init = OleInitialize(nullptr);
    if (FAILED(init)) return false;
    // Every successful OleInitialize needs its OleUninitialize, also when it reports that OLE was
    // already initialized on this thread. The flag records that debt for ReleaseBrowser.
    mOleStarted = true;
    if (FAILED(CoCreateInstance(kBrowserClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IUnknown,
                                reinterpret_cast<void**>(&mUnknown))) ||
        !mUnknown)
        return false;
    if (FAILED(mUnknown->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&mOleObject))) || !mOleObject)
        return false;
    // The site receives the external object as it is now, which is why SetStart has to come before
    // the window is created. The site must be set before the activation below, which also passes
    // it to the control.
    mSite = new BrowserSite(mHwnd, mExternal);
    if (FAILED(mOleObject->SetClientSite(static_cast<IOleClientSite*>(mSite)))) return false;
    RECT client;
    GetClientRect(mHwnd, &client);
    if (FAILED(mOleObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&mInPlace))) ||
        !mInPlace)
        return false;
    mInPlace->SetObjectRects(&client, &client);
    if (FAILED(mOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(mSite), 0, mHwnd,
                                  &client)))
        return false;
    if (FAILED(mOleObject->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&mBrowser))) || !mBrowser)
        return false;
    // This interface is optional: without it the page still works, but ForwardKey passes no keys
    // to it.
    if (FAILED(mOleObject->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&mActive))))
        mActive = nullptr;
    const bool blank = !mStartAddress || !mStartAddress[0];
    return Navigate(blank ? Str(u"about:blank") : Str::FromWide(reinterpret_cast<const wchar*>(mStartAddress)));
}

// Undoes StartBrowser: the control is deactivated and closed, then loses its client site, and only
// then is the site let go. OLE is shut down last because the releases before it still call into
// COM objects. Pointers and flag are reset, so the destructor can run this again after OnDestroy.
void SystemBrowser::ReleaseBrowser() {
    ReleaseOf(mActive);
    ReleaseOf(mBrowser);
    if (mInPlace) mInPlace->InPlaceDeactivate();
    ReleaseOf(mInPlace);
    if (mOleObject) {
        mOleObject->Close(OLECLOSE_NOSAVE);
        mOleObject->SetClientSite(nullptr);
    }
    ReleaseOf(mOleObject);
    ReleaseOf(mUnknown);
    if (mSite) {
        mSite->Detach();
        mSite->Release();
        mSite = nullptr;
    }
    if (mOleStarted) {
        mOleStarted = false;
        OleUninitialize();
    }
}

void SystemBrowser::OnDestroy(WinMessage& m) {
    ReleaseBrowser();
    PageBrowser::OnDestroy(m);
}

void SystemBrowser::PlaceBrowser() {
    // A size change can come before the control exists or after it is gone.
    if (!mInPlace || !mHwnd) return;
    RECT client;
    GetClientRect(mHwnd, &client);
    mInPlace->SetObjectRects(&client, &client);
}

void SystemBrowser::OnSizeChanged() {
    PageBrowser::OnSizeChanged();
    PlaceBrowser();
}

void SystemBrowser::OnPaint(WinMessage& m) {
    // The browser's own windows do not always repaint when the panel around
    // them is uncovered; ask them to, without touching this window's area.
    HWND inner = nullptr;
    if (mInPlace && SUCCEEDED(mInPlace->GetWindow(&inner)) && inner)
        RedrawWindow(inner, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    PageBrowser::OnPaint(m);
}

// WM_KEYFIRST is 0x100, so messages 0x100 to 0x109 are offered to the browser: a WM_KEYDOWN
// (0x100) is, a mouse move (0x200) is not. F12 is held back for the program's own handling. Only
// S_OK means that the browser used the key; anything else continues to the base class.
bool SystemBrowser::ForwardKey(IOleInPlaceActiveObject* active, MSG& msg) {
    if (!active) return false;
    if (msg.message < WM_KEYFIRST || msg.message > 0x109) return false;
    if (msg.wParam == VK_F12) return false;
    return active->TranslateAccelerator(&msg) == S_OK;
}

bool SystemBrowser::PreProcessMessage(MSG& msg, int& key) {
    if (ForwardKey(mActive, msg)) return true;
    return PageBrowser::PreProcessMessage(msg, key);
}

bool SystemBrowser::Navigate(const Str& address) {
    if (!mBrowser) return false;
    BSTR url = NewBstr(address);
    VARIANT none;
    VariantInit(&none);
    // The empty variants stand for the optional arguments. Success means that the navigation was
    // accepted, not that the page has loaded; IsReady tells that.
    const HRESULT hr = mBrowser->Navigate(url, &none, &none, &none, &none);
    SysFreeString(url);
    return SUCCEEDED(hr);
}

bool SystemBrowser::IsReady() {
    // Without a browser nothing will ever load, so a caller waiting for the page is not kept
    // waiting.
    if (!mBrowser) return true;
    READYSTATE state = READYSTATE_UNINITIALIZED;
    if (FAILED(mBrowser->get_ReadyState(&state))) return false;
    return state == READYSTATE_LOADED || state == READYSTATE_COMPLETE;
}

// The returned pointer carries a reference that the caller must release.
IDispatch* SystemBrowser::Document() {
    if (!mBrowser) return nullptr;
    IDispatch* doc = nullptr;
    if (FAILED(mBrowser->get_Document(&doc))) return nullptr;
    return doc;
}

bool SystemBrowser::GetPageSource(std::string& bytes) {
    bytes.clear();
    IDispatch* doc = Document();
    if (!doc) return false;
    IPersistStreamInit* persist = nullptr;
    IStream* stream = nullptr;
    bool ok = false;
    if (SUCCEEDED(doc->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))) && persist &&
        SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) && stream &&
        SUCCEEDED(persist->Save(stream, FALSE))) {
        HGLOBAL memory = nullptr;
        ULARGE_INTEGER end;
        LARGE_INTEGER zero;
        zero.QuadPart = 0;
        // Saving leaves the position at the end of the data, so a seek by 0 from there yields the
        // length. The size of the memory block would not do, as it can be larger than what was
        // written.
        if (SUCCEEDED(stream->Seek(zero, STREAM_SEEK_CUR, &end)) && SUCCEEDED(GetHGlobalFromStream(stream, &memory))) {
            const std::size_t size = static_cast<std::size_t>(end.QuadPart);
            if (const char* p = static_cast<const char*>(GlobalLock(memory))) {
                // The bytes are copied out before the stream is released, since its last release
                // frees the memory.
                bytes.assign(p, size);
                GlobalUnlock(memory);
                ok = true;
            }
        }
    }
    ReleaseOf(stream);
    ReleaseOf(persist);
    doc->Release();
    return ok;
}

bool SystemBrowser::WritePage(const std::string& bytes) {
    IDispatch* doc = Document();
    if (!doc) return false;
    bool ok = false;
    IPersistStreamInit* persist = nullptr;
    if (SUCCEEDED(doc->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))) && persist) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + kZeroTail);
        if (memory) {
            if (char* p = static_cast<char*>(GlobalLock(memory))) {
                std::memcpy(p, bytes.data(), bytes.size());
                GlobalUnlock(memory);
            }
            IStream* stream = nullptr;
            // With TRUE the stream owns the memory and frees it on its last release; only when no
            // stream was made is it freed here.
            if (SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream)) && stream) {
                ULARGE_INTEGER size;
                size.QuadPart = bytes.size();
                // Cuts the stream back to the page itself: 100 bytes lie in a block of at least
                // 110, and the stream ends at 100, so the zero tail is not loaded as content.
                stream->SetSize(size);
                ok = SUCCEEDED(persist->InitNew()) && SUCCEEDED(persist->Load(stream));
                stream->Release();
            } else {
                GlobalFree(memory);
            }
        }
        persist->Release();
    }
    doc->Release();
    return ok;
}

Str SystemBrowser::GetLocation() {
    if (!mBrowser) return Str(u"");
    BSTR url = nullptr;
    // The call can succeed and still give a null string, which counts as no address.
    if (FAILED(mBrowser->get_LocationURL(&url)) || !url) return Str(u"");
    Str text = Str::FromWide(reinterpret_cast<const wchar*>(url));
    SysFreeString(url);
    return text;
}

} // namespace win
} // namespace kq
