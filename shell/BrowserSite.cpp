/*
 * Answers the calls that the system's browser object makes to its host. QueryInterface hands out
 * this one object under several interfaces, and the shared reference count decides when it is
 * deleted. The constructor takes the window and the external object, the query methods below
 * answer from those two, and Detach clears both while the browser may still hold references. Most
 * other methods are fixed answers: S_OK accepts a notification, S_FALSE or an error code declines
 * an offer. Where a declined call has an out pointer, it is set to null first.
 */
#include "shell/BrowserSite.h"

namespace kq {
namespace win {

// The count starts at 1, and that reference belongs to the creator, who gives it up with Release
// and not with delete. A null external object is allowed.
BrowserSite::BrowserSite(HWND window, IDispatch* external) : mRefs(1), mWindow(window), mExternal(external) {
    if (mExternal) mExternal->AddRef();
}

// After Detach the pointer is already null, so the reference is not given back twice.
BrowserSite::~BrowserSite() {
    if (mExternal) mExternal->Release();
}

// Does not touch the site's own count: the browser may still hold the site, and its later calls
// must find a live object. From here on GetWindow fails, CanInPlaceActivate says S_FALSE and
// GetExternal gives null. A second call does nothing.
void BrowserSite::Detach() {
    mWindow = nullptr;
    if (mExternal) {
        mExternal->Release();
        mExternal = nullptr;
    }
}

// ---- IUnknown ----------------------------------------------------------------

HRESULT BrowserSite::QueryInterface(REFIID riid, void** out) {
    // The out pointer is cleared before the tests, so a refused interface leaves null and not an
    // old value, as COM requires.
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown is reached through several bases, so one of them has to be named. It must be the
    // same one each time, because COM compares IUnknown pointers to tell whether two interfaces
    // belong to one object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
        *out = static_cast<IOleClientSite*>(this);
    else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite))
        *out = static_cast<IOleInPlaceSite*>(this);
    else if (IsEqualIID(riid, IID_IOleInPlaceUIWindow) || IsEqualIID(riid, IID_IOleInPlaceFrame))
        *out = static_cast<IOleInPlaceFrame*>(this);
    else if (IsEqualIID(riid, IID_IDocHostUIHandler))
        *out = static_cast<IDocHostUIHandler*>(this);
    else
        return E_NOINTERFACE;
    // The caller gets a reference of its own and has to release it.
    AddRef();
    return S_OK;
}

// Interlocked, so calls from several threads cannot lose a count.
ULONG BrowserSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&mRefs)); }

ULONG BrowserSite::Release() {
    // The new count is kept in a local because mRefs is gone once the object has deleted itself.
    const LONG refs = InterlockedDecrement(&mRefs);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
}

// ---- IOleClientSite ------------------------------------------------------------

HRESULT BrowserSite::SaveObject() { return E_NOTIMPL; }

HRESULT BrowserSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

// The site is in no container document, so there is nothing to hand out.
HRESULT BrowserSite::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT BrowserSite::ShowObject() { return S_OK; }
HRESULT BrowserSite::OnShowWindow(BOOL) { return S_OK; }
HRESULT BrowserSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// ---- IOleWindow, IOleInPlaceSite -------------------------------------------------

HRESULT BrowserSite::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = mWindow;
    // The caller's handle is written in both cases; after Detach it is null and the call fails.
    return mWindow ? S_OK : E_FAIL;
}

HRESULT BrowserSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
// Without a window there is no place to activate in, and S_FALSE refuses it.
HRESULT BrowserSite::CanInPlaceActivate() { return mWindow ? S_OK : S_FALSE; }
HRESULT BrowserSite::OnInPlaceActivate() { return S_OK; }
HRESULT BrowserSite::OnUIActivate() { return S_OK; }

// Tells the browser where it may draw: the whole client area of the window, with this object as
// the frame. Each out pointer may be null and is then skipped.
HRESULT BrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos,
                                      LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
    if (frame) {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        // The frame pointer goes out as a counted reference, as from QueryInterface.
        AddRef();
    }
    // No separate document window: null tells the browser that the frame window serves as both.
    if (doc) *doc = nullptr;
    // Stays an empty rectangle when the window is gone, so the outputs are still defined.
    RECT client = {0, 0, 0, 0};
    if (mWindow) GetClientRect(mWindow, &client);
    if (pos) *pos = client;
    if (clip) *clip = client;
    if (info) {
        info->fMDIApp = FALSE;
        // The frame is the top-level window above the panel, not the panel itself.
        info->hwndFrame = mWindow ? GetAncestor(mWindow, GA_ROOT) : nullptr;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
    }
    return S_OK;
}

HRESULT BrowserSite::Scroll(SIZE) { return E_NOTIMPL; }
HRESULT BrowserSite::OnUIDeactivate(BOOL) { return S_OK; }
HRESULT BrowserSite::OnInPlaceDeactivate() { return S_OK; }
HRESULT BrowserSite::DiscardUndoState() { return E_NOTIMPL; }
HRESULT BrowserSite::DeactivateAndUndo() { return E_NOTIMPL; }
// Accepted without moving anything; the site does not resize the browser here.
HRESULT BrowserSite::OnPosRectChange(LPCRECT) { return S_OK; }

// ---- IOleInPlaceUIWindow, IOleInPlaceFrame: no tool space, no menus --------------

HRESULT BrowserSite::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
HRESULT BrowserSite::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
// Refuses any border space, in line with the two answers above.
HRESULT BrowserSite::SetBorderSpace(LPCBORDERWIDTHS) { return OLE_E_INVALIDRECT; }
HRESULT BrowserSite::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }
HRESULT BrowserSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
HRESULT BrowserSite::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
HRESULT BrowserSite::RemoveMenus(HMENU) { return E_NOTIMPL; }
HRESULT BrowserSite::SetStatusText(LPCOLESTR) { return S_OK; }
HRESULT BrowserSite::EnableModeless(BOOL) { return S_OK; }
// S_FALSE means the key was not used here, so its normal handling goes on.
HRESULT BrowserSite::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

// ---- IDocHostUIHandler -----------------------------------------------------------

// The page's own context menu stays off: it would offer "View Source",
// "Open in New Window" and the like, which do not belong in a panel.
HRESULT BrowserSite::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_OK; }

HRESULT BrowserSite::GetHostInfo(DOCHOSTUIINFO* info) {
    if (!info) return E_POINTER;
    info->cbSize = sizeof(DOCHOSTUIINFO);
    // Drops the sunken 3D edge and the help menu, so the page sits flat in its panel.
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DISABLE_HELP_MENU;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    info->pchHostCss = nullptr;
    info->pchHostNS = nullptr;
    return S_OK;
}

HRESULT BrowserSite::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                            IOleInPlaceUIWindow*) {
    // S_OK tells the browser that the host looks after menus and toolbars, so it shows none of its
    // own.
    return S_OK;
}

HRESULT BrowserSite::HideUI() { return S_OK; }
HRESULT BrowserSite::UpdateUI() { return S_OK; }
HRESULT BrowserSite::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT BrowserSite::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT BrowserSite::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
HRESULT BrowserSite::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }

HRESULT BrowserSite::GetOptionKeyPath(LPOLESTR* key, DWORD) {
    if (key) *key = nullptr;
    // With S_FALSE and no key the browser keeps its default registry path for options.
    return S_FALSE;
}

HRESULT BrowserSite::GetDropTarget(IDropTarget*, IDropTarget** replacement) {
    if (replacement) *replacement = nullptr;
    return E_NOTIMPL;
}

HRESULT BrowserSite::GetExternal(IDispatch** external) {
    if (!external) return E_POINTER;
    *external = mExternal;
    // Null with S_FALSE when no object was given or the site is detached; scripts then find no
    // external object.
    if (!mExternal) return S_FALSE;
    // The browser releases what it gets, so the site's own reference must not be the one handed
    // out.
    mExternal->AddRef();
    return S_OK;
}

HRESULT BrowserSite::TranslateUrl(DWORD, LPWSTR, LPWSTR* out) {
    if (out) *out = nullptr;
    // S_FALSE means the address was not changed, and the browser goes on with the one it had.
    return S_FALSE;
}

HRESULT BrowserSite::FilterDataObject(IDataObject*, IDataObject** out) {
    if (out) *out = nullptr;
    return S_FALSE;
}

} // namespace win
} // namespace kq
