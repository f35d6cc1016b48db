#ifndef KQ_TOOLS_DRIVER_FILEDIALOG_H
#define KQ_TOOLS_DRIVER_FILEDIALOG_H

// The system's file and folder choosers, answered as a user answers them:
// the open and save dialogs (GetOpenFileName, GetSaveFileName) by putting the
// path into their file-name field, the folder dialog (SHBrowseForFolder) by
// clicking through its tree, then a click on the OK button.

#include <windows.h>

#include <string>

#include "tools/driver/Window.h"

namespace kq {
namespace drive {

class FileDialog {
public:
    // An open or save dialog of the process is up.
    static Window Find(DWORD processId);
    static Window Wait(DWORD processId, int timeoutMs);
    static bool IsFileDialog(const Window& w);
    // The field the file name is typed into.
    static Window NameField(const Window& dialog);
    // Puts the path into the name field and clicks OK ("Open", "Save").
    // True when the dialog closed; false when it stays (with a question of
    // its own, such as whether to replace a file, or an error).
    static bool Choose(const Window& dialog, const std::wstring& path);
    // Clicks Cancel; true when the dialog closed.
    static bool Cancel(const Window& dialog);

    // A folder dialog of the process is up (a dialog holding a tree view).
    static Window FindFolder(DWORD processId);
    static Window WaitFolder(DWORD processId, int timeoutMs);
    // Clicks through the tree to the folder ("Z:\\work\\src": through the
    // Unix root "/" as Wine shows drive Z:, other drives through
    // "My Computer") and clicks OK; true when the dialog closed.
    static bool ChooseFolder(const Window& dialog, const std::wstring& path);
};

} // namespace drive
} // namespace kq

#endif
