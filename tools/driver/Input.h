#ifndef KQ_TOOLS_DRIVER_INPUT_H
#define KQ_TOOLS_DRIVER_INPUT_H

// Real input through the system, as a user gives it: the pointer is moved and
// the buttons and keys are pressed with SendInput, so the program sees the
// same messages, focus changes and activation a person would cause.

#include <string>

#include "tools/driver/Window.h"

namespace kq {
namespace drive {

enum class MouseButton { Left, Right, Middle };

class Input {
public:
    // Brings the window's top-level window to the front and makes it the
    // foreground window; true when the system reports it in front.
    static bool Foreground(const Window& w);
    // Moves the pointer to the window's centre (or the point in its client
    // coordinates) and presses and releases the button there. The window's
    // top-level window is brought to the front first. True when the point lies
    // on the window itself, false when the click landed on another window
    // (one in front, or the parent of a disabled control) or none.
    // Keys named in held ("ctrl", "shift+alt") are held down during the click.
    static bool Click(const Window& w, MouseButton button = MouseButton::Left, const std::wstring& held = L"");
    static bool ClickAt(const Window& w, int x, int y, MouseButton button = MouseButton::Left,
                        const std::wstring& held = L"");
    static bool DoubleClick(const Window& w);
    static bool DoubleClickAt(const Window& w, int x, int y);
    // Clicks the tab of a tab control (TCM_GETITEMRECT gives where it is).
    static bool ClickTab(const Window& tabs, int index);
    // Clicks an item's text in a tree view (scrolled into view first).
    static bool ClickTreeItem(const Window& tree, Window::TreeItem item);
    // A click at a point of the screen, with nothing brought to the front.
    static void ClickScreen(int x, int y, MouseButton button = MouseButton::Left);
    static void MoveTo(int x, int y);
    // Key chords separated by blanks: "ctrl+q", "alt+f", "shift+tab",
    // "enter esc", "f5", "a". False (and nothing pressed) for an unknown name.
    static bool Keys(const std::wstring& chords);
    // Types the text: characters the keyboard layout has become their key
    // presses (with shift), others arrive as Unicode characters.
    static void Type(const std::wstring& text);
    // Clicks into an edit, selects its whole text and types the new one over it.
    static bool TypeInto(const Window& edit, const std::wstring& text);
    // Lets the window's thread take in what was sent so far.
    static void Settle(const Window& w);
};

} // namespace drive
} // namespace kq

#endif
