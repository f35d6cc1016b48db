#include "platform/Chooser.h"

#include "platform/FileWin32.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

namespace kq {
namespace platform {

using namespace win32;

namespace {

// Room for long paths (the wide build reaches past 260 characters) and for
// the folder-and-names list of a multiple selection.
constexpr DWORD kPathBufferUnits = 32768;

typedef std::basic_string<TCHAR> SysText;

// Converts the whole text, zero units included (a filter holds several).
SysText ToSys(const std::u16string& text) {
#ifdef UNICODE
    return SysText(reinterpret_cast<const wchar_t*>(text.data()), text.size());
#else
    if (text.empty()) return SysText();
    int n = WideCharToMultiByte(CP_ACP, 0, W(text.data()), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return SysText();
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, W(text.data()), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
#endif
}

std::u16string FromSys(const TCHAR* text) {
#ifdef UNICODE
    return std::u16string(U(text));
#else
    return FromAnsi(text);
#endif
}

bool EndsWithSeparator(const SysText& s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

bool IsFolder(const SysText& path) {
    if (path.empty()) return false;
    DWORD a = GetFileAttributes(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The dialogs' libraries are loaded when a dialog is first asked for: a
// program that never shows one (the console counter) starts without them,
// which under Wine alone spares it a twentieth of a second.
#ifdef UNICODE
#define KQ_AW(name) name "W"
#else
#define KQ_AW(name) name "A"
#endif
struct DialogCalls {
    decltype(&::GetOpenFileName) getOpenFileName = nullptr;
    decltype(&::GetSaveFileName) getSaveFileName = nullptr;
    decltype(&::CommDlgExtendedError) commDlgExtendedError = nullptr;
    decltype(&::SHBrowseForFolder) shBrowseForFolder = nullptr;
    decltype(&::SHGetPathFromIDList) shGetPathFromIDList = nullptr;
    // The plain call stops at 260 characters; the extended one (Vista on) does not.
    BOOL(WINAPI* shGetPathFromIDListEx)(LPITEMIDLIST, PWSTR, DWORD, int) = nullptr;
    decltype(&::CoInitializeEx) coInitializeEx = nullptr;
    decltype(&::CoTaskMemFree) coTaskMemFree = nullptr;
    decltype(&::CoUninitialize) coUninitialize = nullptr;
    decltype(&::SetWindowText) setWindowText = nullptr;
    decltype(&::SendMessage) sendMessage = nullptr;
    bool files = false;    // the file dialogs can be shown
    bool folders = false;  // the folder browser can be shown
    DWORD error = 0;       // why not
};

template <typename F>
bool Find(HMODULE module, const char* name, F& call) {
    call = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
    return call != nullptr;
}

const DialogCalls& Calls() {
    static const DialogCalls calls = [] {
        DialogCalls c;
        HMODULE user = LoadLibraryW(L"user32.dll");
        HMODULE dialogs = LoadLibraryW(L"comdlg32.dll");
        HMODULE shell = LoadLibraryW(L"shell32.dll");
        HMODULE com = LoadLibraryW(L"ole32.dll");
        if (!user || !dialogs || !shell || !com) c.error = GetLastError();
        c.files = Find(dialogs, KQ_AW("GetOpenFileName"), c.getOpenFileName) &&
                  Find(dialogs, KQ_AW("GetSaveFileName"), c.getSaveFileName) &&
                  Find(dialogs, "CommDlgExtendedError", c.commDlgExtendedError);
        c.folders = Find(shell, KQ_AW("SHBrowseForFolder"), c.shBrowseForFolder) &&
                    Find(shell, KQ_AW("SHGetPathFromIDList"), c.shGetPathFromIDList) &&
                    Find(com, "CoInitializeEx", c.coInitializeEx) && Find(com, "CoTaskMemFree", c.coTaskMemFree) &&
                    Find(com, "CoUninitialize", c.coUninitialize) &&
                    Find(user, KQ_AW("SetWindowText"), c.setWindowText) &&
                    Find(user, KQ_AW("SendMessage"), c.sendMessage);
#ifdef UNICODE
        Find(shell, "SHGetPathFromIDListEx", c.shGetPathFromIDListEx);
#endif
        if ((!c.files || !c.folders) && c.error == 0) c.error = ERROR_PROC_NOT_FOUND;
        return c;
    }();
    return calls;
}

SysText JoinPath(const SysText& folder, const TCHAR* name) {
    SysText out = folder;
    if (!EndsWithSeparator(out)) out += TEXT('\\');  // a drive root has its separator already
    out += name;
    return out;
}

// What the folder browser needs when it opens.
struct BrowseStart {
    const TCHAR* title;
    const TCHAR* initial;
    DWORD openedAt;
    bool settled;
};

// The browser's tree sometimes stops short of a deep initial folder while it
// is still filling (seen as a first selection on a parent): it is asked once
// more, right after opening, before any user could have chosen.
constexpr DWORD kSettleMs = 1000;

bool SamePath(const SysText& a, const TCHAR* b) {
    SysText x = a, y = b;
    while (x.size() > 3 && EndsWithSeparator(x)) x.pop_back();
    while (y.size() > 3 && EndsWithSeparator(y)) y.pop_back();
    return lstrcmpi(x.c_str(), y.c_str()) == 0;
}

bool PathOfItem(LPITEMIDLIST item, SysText& out);

int CALLBACK OnBrowseEvent(HWND hwnd, UINT msg, LPARAM param, LPARAM data) {
    BrowseStart* start = reinterpret_cast<BrowseStart*>(data);
    bool hasInitial = start->initial && start->initial[0];
    switch (msg) {
    case BFFM_INITIALIZED:
        if (start->title) Calls().setWindowText(hwnd, start->title);
        start->openedAt = GetTickCount();
        if (hasInitial) Calls().sendMessage(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(start->initial));
        break;
    case BFFM_SELCHANGED: {
        if (start->settled || !hasInitial) break;
        start->settled = true;
        SysText now;
        bool stoppedShort = PathOfItem(reinterpret_cast<LPITEMIDLIST>(param), now) && !SamePath(now, start->initial);
        if (stoppedShort && GetTickCount() - start->openedAt < kSettleMs)
            Calls().sendMessage(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(start->initial));
        break;
    }
    default: break;
    }
    return 0;
}

// The chosen folder's path, as long as it is. False for an item that has no
// file-system path.
bool PathOfItem(LPITEMIDLIST item, SysText& out) {
    std::vector<TCHAR> buffer(kPathBufferUnits, 0);
    const DialogCalls& c = Calls();
#ifdef UNICODE
    BOOL ok = c.shGetPathFromIDListEx ? c.shGetPathFromIDListEx(item, buffer.data(), kPathBufferUnits, 0)
                                      : c.shGetPathFromIDList(item, buffer.data());
#else
    BOOL ok = c.shGetPathFromIDList(item, buffer.data());
#endif
    if (!ok || !buffer[0]) return false;
    out = buffer.data();
    return true;
}

} // namespace

ChooserResult ChooseFile(const FileChooserArgs& args, std::u16string& path, unsigned& systemError) {
    path.clear();
    systemError = 0;
    std::vector<TCHAR> buffer(kPathBufferUnits, 0);
    SysText initial = ToSys(args.initialPath);
    SysText folder;
    if (EndsWithSeparator(initial) || IsFolder(initial)) {
        folder = initial;
    } else if (initial.size() < kPathBufferUnits) {
        std::copy(initial.begin(), initial.end(), buffer.begin());
    }
    // The list ends with an extra zero, whatever the caller gave.
    SysText filter = ToSys(args.filter);
    if (!filter.empty()) filter.append(2, TEXT('\0'));
    SysText title = ToSys(args.title);
    SysText extension = ToSys(args.defaultExtension);

    OPENFILENAME ofn;
    ZeroMemory(&ofn, sizeof(ofn));
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = static_cast<HWND>(args.owner);
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kPathBufferUnits;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    if (args.save)
        ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    else
        ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | (args.multiple ? OFN_ALLOWMULTISELECT : 0);

    const DialogCalls& c = Calls();
    if (!c.files) {
        systemError = c.error;
        return kChooserFailed;
    }
    BOOL ok = args.save ? c.getSaveFileName(&ofn) : c.getOpenFileName(&ofn);
    if (!ok) {
        systemError = c.commDlgExtendedError();
        // An initial name the dialog refuses: it opens again without one.
        if (systemError == FNERR_INVALIDFILENAME && buffer[0]) {
            std::fill(buffer.begin(), buffer.end(), TEXT('\0'));
            ok = args.save ? c.getSaveFileName(&ofn) : c.getOpenFileName(&ofn);
            systemError = ok ? 0 : c.commDlgExtendedError();
        }
        if (!ok) return systemError == 0 ? kChooserCancelled : kChooserFailed;
    }
    SysText chosen;
    // Several files: the folder, a zero, then each name followed by a zero.
    if (args.multiple && ofn.nFileOffset > 0 && buffer[ofn.nFileOffset - 1] == TEXT('\0'))
        chosen = JoinPath(SysText(buffer.data()), buffer.data() + ofn.nFileOffset);
    else
        chosen = buffer.data();
    path = FromSys(chosen.c_str());
    return path.empty() ? kChooserFailed : kChosen;
}

ChooserResult ChooseFolder(const std::u16string& initialPath, void* owner, const std::u16string& title,
                           std::u16string& path, unsigned& systemError) {
    path.clear();
    systemError = 0;
    const DialogCalls& c = Calls();
    if (!c.folders) {
        systemError = c.error;
        return kChooserFailed;
    }
    // The newer dialog style needs COM in a single-threaded apartment.
    HRESULT com = c.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SysText sysTitle = ToSys(title);
    SysText initial = ToSys(initialPath);
    // "C:\\dir\\" selects as "C:\\dir"; a drive root keeps its separator.
    while (initial.size() > 3 && EndsWithSeparator(initial)) initial.pop_back();
    BrowseStart start = {sysTitle.empty() ? nullptr : sysTitle.c_str(), initial.c_str(), 0, false};
    std::vector<TCHAR> display(MAX_PATH, 0);
    BROWSEINFO bi;
    ZeroMemory(&bi, sizeof(bi));
    bi.hwndOwner = static_cast<HWND>(owner);
    bi.pszDisplayName = display.data();
    bi.lpszTitle = start.title;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    bi.lpfn = OnBrowseEvent;
    bi.lParam = reinterpret_cast<LPARAM>(&start);
    LPITEMIDLIST item = c.shBrowseForFolder(&bi);
    ChooserResult result = kChooserCancelled;
    if (item) {
        SysText chosen;
        PathOfItem(item, chosen);
        c.coTaskMemFree(item);
        if (!EndsWithSeparator(chosen)) chosen += TEXT('\\');
        path = FromSys(chosen.c_str());
        result = kChosen;
    }
    if (SUCCEEDED(com)) c.coUninitialize();
    return result;
}

} // namespace platform
} // namespace kq
