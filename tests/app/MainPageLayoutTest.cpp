// The main page in each built-in language: every label, check box and button
// shows its whole text in its own box, measured with the font it draws with.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/MainPage.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "tests/win/ShellTestUtil.h"
#include "tests/win/WinTestUtil.h"
#include "win/Form.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

std::string Utf8(const std::wstring& w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

struct Cut {
    std::wstring text;
    SIZE needed;
    SIZE room;
};

// The room a control leaves for its text: a check box's box and gap, a push
// button's frame.
SIZE TextRoom(HWND h, const std::wstring& cls, LONG style) {
    RECT r;
    GetClientRect(h, &r);
    SIZE room = {r.right - r.left, r.bottom - r.top};
    if (cls == L"Button") {
        const LONG kind = style & BS_TYPEMASK;
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) room.cx -= GetSystemMetrics(SM_CXMENUCHECK) + 4;
        else room.cx -= 6;
    }
    return room;
}

BOOL CALLBACK Collect(HWND h, LPARAM param) {
    auto* cuts = reinterpret_cast<std::vector<Cut>*>(param);
    // the page's own visibility: the host stays hidden, so nothing takes the focus
    if (!(GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE)) return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    const std::wstring name(cls);
    const LONG style = GetWindowLongW(h, GWL_STYLE);
    if (name != L"Static" && name != L"Button") return TRUE;
    if (name == L"Button" && (style & BS_TYPEMASK) == BS_GROUPBOX) return TRUE;
    const std::wstring text = WindowTextW(h);
    if (text.empty()) return TRUE;
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
    const SIZE room = TextRoom(h, name, style);
    // A label breaks its text at words; the other controls keep one line.
    RECT calc = {0, 0, room.cx, 0};
    const UINT wrap = name == L"Static" ? DT_WORDBREAK : DT_SINGLELINE;
    DrawTextW(dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_EXPANDTABS | wrap);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    const SIZE needed = {calc.right - calc.left, calc.bottom - calc.top};
    if (needed.cx > room.cx || needed.cy > room.cy) cuts->push_back(Cut{text, needed, room});
    return TRUE;
}

struct Pack {
    const char16_t* name;
    UINT codePage;  // the one its texts need in the narrow build (0: any)
};

class MainPageLayoutTest : public ::testing::TestWithParam<Pack> {
protected:
    void TearDown() override {
        Pump();
        DropQuit();
        GetConfig().LoadLangFile(LangRequest{Str(u"en-US"), u"LANGFILE", false, false});
    }
};

TEST_P(MainPageLayoutTest, EveryTextFitsItsControl) {
    const Pack pack = GetParam();
#ifndef UNICODE
    // The narrow build shows such a pack in its own code page only; elsewhere
    // its texts are runs of substitute characters, not words.
    if (pack.codePage != 0 && pack.codePage != GetACP()) GTEST_SKIP() << "needs code page " << pack.codePage;
#endif
    GetConfig().LoadLangFile(LangRequest{Str(pack.name), u"LANGFILE", false, false});
    Form host;
    host.SetLangKey(u"");
    host.SetBoundsAndLayout(20, 20, 600, 450);
    // The page at its reference size: every control where the layout puts it.
    MainPage* page = new MainPage(nullptr);
    page->SetBoundsAndLayout(0, 0, 400, 400);
    host.AddChild(page);
    host.SetLang(GetLangDoc(), Str(u"Lang"));
    host.CreateHandle();
    page->SetVisible(true);
    Pump();
    std::vector<Cut> cuts;
    EnumChildWindows(page->GetHandle(), Collect, reinterpret_cast<LPARAM>(&cuts));
    for (const Cut& c : cuts)
        ADD_FAILURE() << "cut: \"" << Utf8(c.text) << "\" needs " << c.needed.cx << " x " << c.needed.cy
                      << ", has " << c.room.cx << " x " << c.room.cy;
    host.Dispose();
}

INSTANTIATE_TEST_SUITE_P(Packs, MainPageLayoutTest,
                         ::testing::Values(Pack{u"en-US", 0}, Pack{u"JA-JP", 932}, Pack{u"ZH-CN", 936},
                                           Pack{u"ZH-TW", 950}));

} // namespace
