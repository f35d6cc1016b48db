/*
 * Answers late-bound COM calls: GetIDsOfNames turns a name into an id, and Invoke turns that id
 * into a string or a call of mQuit. Both test the browser's current address again, because the
 * page can change between the two calls and a caller can pass an id it never looked up. While
 * mBrowser is null, no name resolves and Invoke refuses every id.
 */
#include "shell/BrowserExternal.h"

#include <cstring>

#include "shell/PageBrowser.h"
#include "shell/VersionPage.h"
#include "win/App.h"

namespace kq {
namespace win {

namespace {

struct NameId {
    const wchar_t* name;
    DISPID id;
};
const NameId kNames[] = {
    {L"name", BrowserExternal::kIdName},
    {L"version", BrowserExternal::kIdVersion},
    {L"domain", BrowserExternal::kIdDomain},
    {L"quit", BrowserExternal::kIdQuit},
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == 4, "the external object answers four names");

// The caller owns the new string. SysAllocString copies up to the first zero unit.
BSTR NewBstr(const Str& text) {
    Str wide(kCodePageUtf16, text);
    return SysAllocString(reinterpret_cast<const OLECHAR*>(wide.GetWide()));
}

BSTR NewBstr(const wchar* text) { return SysAllocString(reinterpret_cast<const OLECHAR*>(text ? text : u"")); }

} // namespace

// The count starts at one, which is the creator's own reference; a null quit falls back to
// App::Quit.
BrowserExternal::BrowserExternal(const std::string& domain, void (*quit)())
    : mRefs(1), mDomain(domain), mQuit(quit ? quit : &App::Quit), mBrowser(nullptr) {}

BrowserExternal::~BrowserExternal() {}

bool BrowserExternal::IsPageTrusted() {
    if (!mBrowser) return false;
    Str location(kCodePageUtf8, mBrowser->GetLocation());
    if (location.IsNull()) return false;
    return VersionPage::IsTrustedAddress(std::string(location.GetNarrow()), mDomain);
}

HRESULT BrowserExternal::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG BrowserExternal::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&mRefs)); }

ULONG BrowserExternal::Release() {
    // The count is kept in a local because the object's members are gone after the delete.
    const LONG refs = InterlockedDecrement(&mRefs);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
}

HRESULT BrowserExternal::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT BrowserExternal::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT BrowserExternal::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids) return E_POINTER;
    const bool trusted = IsPageTrusted();
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        // Every id gets a value, even on failure: "version" followed by a second name gives
        // kIdVersion, DISPID_UNKNOWN and the result DISP_E_UNKNOWNNAME.
        ids[i] = DISPID_UNKNOWN;
        // only the first name is a member; the others would be its arguments
        if (i == 0 && trusted && names[i]) {
            // The match is case-sensitive, so "Quit" is not found.
            for (const NameId& n : kNames)
                if (std::wcscmp(names[i], n.name) == 0) ids[i] = n.id;
        }
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT BrowserExternal::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                UINT*) {
    if (!IsPageTrusted()) return E_ACCESSDENIED;
    BSTR text = nullptr;
    switch (id) {
    case kIdName: text = NewBstr(App::GetAppName()); break;
    case kIdVersion: text = NewBstr(App::GetAppVersion()); break;
    case kIdDomain: text = NewBstr(Str::FromUtf8(mDomain)); break;
    // Returns at once, leaving the caller's result untouched.
    case kIdQuit: mQuit(); return S_OK;
    default: return S_OK;
    }
    // The string passes to the caller with the VARIANT; when no result is wanted it has to be
    // freed here or it would leak.
    if (result) {
        VariantInit(result);
        result->vt = VT_BSTR;
        result->bstrVal = text;
    } else {
        SysFreeString(text);
    }
    return S_OK;
}

} // namespace win
} // namespace kq
