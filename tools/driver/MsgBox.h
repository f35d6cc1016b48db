#ifndef KQ_TOOLS_DRIVER_MSGBOX_H
#define KQ_TOOLS_DRIVER_MSGBOX_H

// The system's message boxes: dialogs of class "#32770" that hold the
// message in a static of id 0xFFFF beside their push buttons.

#include <windows.h>

#include <string>
#include <vector>

#include "tools/driver/Window.h"

namespace kq {
namespace drive {

class MsgBox {
public:
    // A message box of the process is up (the first one, front to back).
    static Window Find(DWORD processId);
    static Window Wait(DWORD processId, int timeoutMs);
    static bool IsMessageBox(const Window& w);
    // The message, as shown (with its line breaks).
    static std::wstring Text(const Window& box);
    // The button captions, "&" marks removed, in the order of the dialog.
    static std::vector<std::wstring> Buttons(const Window& box);
    // Clicks the button with this caption ("OK", "Yes"; "&" marks ignored)
    // or this id (IDOK, IDYES ...) with real input; waits until the box is gone.
    static bool Press(const Window& box, const std::wstring& caption);
    static bool Press(const Window& box, int id);
};

} // namespace drive
} // namespace kq

#endif
