#ifndef KQ_TOOLS_DRIVER_TREE_H
#define KQ_TOOLS_DRIVER_TREE_H

// A window and its descendants as text, one window a line, for finding names
// while writing a test and for the record a failed test leaves behind.

#include <string>

#include "tools/driver/Window.h"

namespace kq {
namespace drive {

class Tree {
public:
    // handle, class, "text", id, screen rectangle, visible/hidden,
    // enabled/disabled, and what the control holds (check state, selection,
    // item counts), indented by depth.
    static std::wstring Dump(const Window& root);
    // Every top-level window of the process with its tree.
    static std::wstring DumpProcess(DWORD processId);
    static std::wstring Line(const Window& w);
};

} // namespace drive
} // namespace kq

#endif
