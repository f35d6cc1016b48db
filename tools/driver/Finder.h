#ifndef KQ_TOOLS_DRIVER_FINDER_H
#define KQ_TOOLS_DRIVER_FINDER_H

// Looks windows up among the top-level windows and their descendants, at once
// or waiting until one appears.

#include <functional>
#include <vector>

#include "tools/driver/Match.h"
#include "tools/driver/Window.h"

namespace kq {
namespace drive {

class Finder {
public:
    // Top-level windows (of one process, or of all with 0), front to back.
    static std::vector<Window> TopLevel(DWORD processId = 0);
    // Every descendant of root, depth first in Z order; with no root, every
    // top-level window and its descendants.
    static std::vector<Window> All(const Match& match, Window root = Window());
    static Window First(const Match& match, Window root = Window());
    // Waits until a window matches (null after the timeout).
    static Window Wait(const Match& match, int timeoutMs, Window root = Window());
    // Waits until the window is destroyed.
    static bool WaitGone(const Window& w, int timeoutMs);
    // Asks the condition every few milliseconds until it holds.
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
    // Waits for the handle (a process) to be signalled.
    static bool WaitHandle(HANDLE handle, int timeoutMs);
    // Lets the time pass. All the driver's waits answer the messages the
    // system sends this thread meanwhile: a program that activates or closes
    // a window tells the other threads of the desktop and waits for them.
    static void Pause(int ms);
};

} // namespace drive
} // namespace kq

#endif
