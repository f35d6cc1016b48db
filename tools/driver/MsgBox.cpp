/*
 * Recognises message boxes from outside their process by looking through child windows, and reads
 * or presses what it finds there. Find applies the test to the visible top-level windows of a
 * process, and Wait repeats Find. Both forms of Press pick a push button, click it with real input
 * and succeed only once the box has gone. No state is kept, so each call looks at the children
 * afresh.
 */
#include "tools/driver/MsgBox.h"

#include "tools/driver/Finder.h"
#include "tools/driver/Input.h"
#include "tools/driver/Text.h"

namespace kq {
namespace drive {

namespace {

// Compared with the low 16 bits of an id only, so an id that comes back as -1 (0xFFFFFFFF) still
// matches.
const int kTextId = 0xFFFF;

bool IsPushButton(const Window& w) {
    if (!EqualNoCase(w.ClassName(), L"Button")) return false;
    // Check boxes, radio buttons and group boxes share the class "Button"; only the type bits of
    // the style tell them apart.
    LONG type = w.Style() & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool PressButton(const Window& box, const Window& button) {
    if (!button || !button.Visible()) return false;
    // A click that does not reach the button (another window in front) would
    // leave the box up: the wait below then fails the press.
    Input::Click(button);
    return Finder::WaitGone(box, 5000);
}

} // namespace

bool MsgBox::IsMessageBox(const Window& w) {
    // Ordinary dialogs have this class too, so the message static below has to decide.
    if (!w.Exists() || w.ClassName() != L"#32770") return false;
    for (const Window& c : w.Children())
        if ((c.Id() & 0xFFFF) == kTextId && EqualNoCase(c.ClassName(), L"Static")) return true;
    return false;
}

Window MsgBox::Find(DWORD processId) {
    for (const Window& w : Finder::TopLevel(processId))
        if (w.Visible() && IsMessageBox(w)) return w;
    return Window();
}

Window MsgBox::Wait(DWORD processId, int timeoutMs) {
    Window box;
    // The lambda assigns and tests in one step, so box ends as whatever the last Find returned,
    // empty if no box was up.
    Finder::WaitUntil([&] { return static_cast<bool>(box = Find(processId)); }, timeoutMs);
    return box;
}

std::wstring MsgBox::Text(const Window& box) {
    for (const Window& c : box.Children())
        if ((c.Id() & 0xFFFF) == kTextId && EqualNoCase(c.ClassName(), L"Static")) return c.Text();
    return std::wstring();
}

std::vector<std::wstring> MsgBox::Buttons(const Window& box) {
    std::vector<std::wstring> out;
    for (const Window& c : box.Children())
        if (IsPushButton(c) && c.Visible()) out.push_back(WithoutMnemonics(c.Text()));
    return out;
}

bool MsgBox::Press(const Window& box, const std::wstring& caption) {
    // The first button with the caption settles the result: if it is hidden, PressButton returns
    // false and no later button is tried.
    for (const Window& c : box.Children())
        if (IsPushButton(c) && WithoutMnemonics(c.Text()) == WithoutMnemonics(caption)) return PressButton(box, c);
    return false;
}

bool MsgBox::Press(const Window& box, int id) {
    for (const Window& c : box.Children())
        if (IsPushButton(c) && c.Id() == id) return PressButton(box, c);
    return false;
}

} // namespace drive
} // namespace kq
