/*
 * Writes windows as indented text. Dump checks that the root still exists, then Append walks down
 * depth first, and Line formats one window with State adding what its control holds. Nothing is
 * cached, so the text shows each window as it was when its line was built.
 */
#include "tools/driver/Tree.h"

#include <cstdio>

#include "tools/driver/Finder.h"
#include "tools/driver/Text.h"

namespace kq {
namespace drive {

namespace {

void Append(std::wstring& out, const Window& w, int depth) {
    out.append(static_cast<size_t>(depth) * 2, L' ');
    out += Tree::Line(w);
    out += L'\n';
    for (const Window& c : w.Children()) Append(out, c, depth + 1);
}

// Escaping line breaks keeps a multi-line edit on one line of the dump.
std::wstring Quoted(const std::wstring& text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        if (c == L'\r') out += L"\\r";
        else if (c == L'\n') out += L"\\n";
        else if (c == L'\t') out += L"\\t";
        else if (c == L'"') out += L"\\\"";
        else out += c;
    }
    return out + L"\"";
}

// What the control holds, by class.
std::wstring State(const Window& w) {
    std::wstring cls = w.ClassName();
    if (EqualNoCase(cls, L"Button")) {
        // The button types are numbers, not flags: BS_AUTOCHECKBOX (3) contains the bits of
        // BS_CHECKBOX (2), so the masked value is compared whole. Push buttons and group boxes get
        // no state.
        LONG type = w.Style() & BS_TYPEMASK;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
            type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            return L" check=" + std::to_wstring(w.CheckState());
    } else if (EqualNoCase(cls, L"ListBox")) {
        return L" items=" + std::to_wstring(w.ListCount()) + L" sel=" + std::to_wstring(w.ListSelection());
    } else if (EqualNoCase(cls, L"ComboBox")) {
        return L" items=" + std::to_wstring(w.ComboCount()) + L" sel=" + std::to_wstring(w.ComboSelection());
    } else if (EqualNoCase(cls, L"SysTabControl32")) {
        return L" tabs=" + std::to_wstring(w.TabCount()) + L" sel=" + std::to_wstring(w.TabSelection());
    }
    return std::wstring();
}

} // namespace

std::wstring Tree::Line(const Window& w) {
    Rect r = w.ScreenRect();
    wchar_t buf[160];
    std::swprintf(buf, 160, L"0x%08lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(w.Handle())));
    std::wstring line = buf;
    // Class and text are appended directly because a window's text can be longer than buf.
    line += L" " + w.ClassName() + L" " + Quoted(w.Text());
    std::swprintf(buf, 160, L" id=%d [%d,%d %dx%d] %ls %ls", w.Id(), r.left, r.top, r.Width(), r.Height(),
                  w.Visible() ? L"visible" : L"hidden", w.Enabled() ? L"enabled" : L"disabled");
    line += buf;
    line += State(w);
    return line;
}

std::wstring Tree::Dump(const Window& root) {
    std::wstring out;
    if (root.Exists()) Append(out, root, 0);
    return out;
}

std::wstring Tree::DumpProcess(DWORD processId) {
    std::wstring out;
    // Each top-level window starts again at depth 0, so an unindented line marks a new tree.
    for (const Window& top : Finder::TopLevel(processId)) out += Dump(top);
    return out;
}

} // namespace drive
} // namespace kq
