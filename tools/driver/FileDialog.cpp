/*
 * Finds the system's file and folder dialogs among a process's top-level windows and works them
 * through their own controls. Each kind is recognised by its class and by the children it holds.
 * Choosing sets the path in the name field or walks the folder tree, and waits until the dialog
 * shows that state before OK is pressed. Both ways, and Cancel, end in PressAndWaitClosed, whose
 * result tells whether the dialog has gone.
 */
#include "tools/driver/FileDialog.h"

#include <vector>

#include "tools/driver/Finder.h"
#include "tools/driver/Input.h"
#include "tools/driver/Match.h"
#include "tools/driver/MsgBox.h"
#include "tools/driver/Text.h"

namespace kq {
namespace drive {

namespace {

// Control ids of the system's file dialogs: the file-name combo box of the
// Explorer style, the file-name edit of the older style.
const int kNameCombo = 0x47C;
const int kNameEdit = 0x480;
const int kCloseMs = 5000;

Window ChildById(const Window& dialog, int id) {
    for (const Window& c : dialog.Children())
        if (c.Id() == id) return c;
    return Window();
}

Window Tree(const Window& dialog) {
    return Finder::First(Match().Class(L"SysTreeView32").Visible(), dialog);
}

Window FirstOf(DWORD processId, bool (*is)(const Window&)) {
    for (const Window& w : Finder::TopLevel(processId))
        if (w.Visible() && is(w)) return w;
    return Window();
}

// Message boxes and file dialogs share the class #32770, so both are ruled out before a visible
// tree view decides.
bool IsFolderDialog(const Window& w) {
    return w.ClassName() == L"#32770" && !MsgBox::IsMessageBox(w) && !FileDialog::IsFileDialog(w) && Tree(w);
}

// Clicks the button and waits until the dialog is gone, or until it asks a
// question of its own (a message box owned by it).
bool PressAndWaitClosed(const Window& dialog, int id) {
    Window button = ChildById(dialog, id);
    if (!button || !button.Visible()) return false;
    Input::Click(button);
    DWORD pid = dialog.ProcessId();
    // The wait ends on closing, on an owned message box or on the timeout. Its own result can't
    // tell these apart, so visibility is asked again below.
    Finder::WaitUntil(
        [&] {
            if (!dialog.Visible()) return true;
            Window box = MsgBox::Find(pid);
            return box && box.Owner() == dialog;
        },
        kCloseMs);
    return !dialog.Visible();
}

// Empty parts are dropped, so doubled or trailing separators do no harm: "C:\\work\\src\\" gives
// "C:", "work", "src".
std::vector<std::wstring> Split(const std::wstring& path) {
    std::vector<std::wstring> parts;
    std::wstring part;
    for (wchar_t c : path) {
        if (c == L'\\' || c == L'/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

} // namespace

bool FileDialog::IsFileDialog(const Window& w) {
    return w.Exists() && w.ClassName() == L"#32770" && (ChildById(w, kNameCombo) || ChildById(w, kNameEdit)) &&
           ChildById(w, IDOK);
}

Window FileDialog::Find(DWORD processId) {
    return FirstOf(processId, IsFileDialog);
}

Window FileDialog::Wait(DWORD processId, int timeoutMs) {
    Window found;
    Finder::WaitUntil([&] { return static_cast<bool>(found = Find(processId)); }, timeoutMs);
    return found;
}

Window FileDialog::NameField(const Window& dialog) {
    Window combo = ChildById(dialog, kNameCombo);
    if (combo) {
        // The Explorer style nests an edit in a combo box (in a ComboBoxEx32).
        Window edit = Finder::First(Match().Class(L"Edit"), combo);
        // Without an inner edit the combo box itself takes the text.
        return edit ? edit : combo;
    }
    return ChildById(dialog, kNameEdit);
}

bool FileDialog::Choose(const Window& dialog, const std::wstring& path) {
    // Set, not typed: the field completes typed paths itself and would
    // change the keys' text.
    Window field = NameField(dialog);
    if (!field || !field.SetText(path)) return false;
    // OK is pressed only once the field reads back the exact path; otherwise the dialog could act
    // on older text.
    if (!Finder::WaitUntil([&] { return field.Text() == path; }, kCloseMs)) return false;
    return PressAndWaitClosed(dialog, IDOK);
}

bool FileDialog::Cancel(const Window& dialog) {
    return PressAndWaitClosed(dialog, IDCANCEL);
}

Window FileDialog::FindFolder(DWORD processId) {
    return FirstOf(processId, IsFolderDialog);
}

Window FileDialog::WaitFolder(DWORD processId, int timeoutMs) {
    Window found;
    Finder::WaitUntil([&] { return static_cast<bool>(found = FindFolder(processId)); }, timeoutMs);
    return found;
}

bool FileDialog::ChooseFolder(const Window& dialog, const std::wstring& path) {
    Window tree = Tree(dialog);
    std::vector<std::wstring> parts = Split(path);
    // Only paths that start with a drive pass: "C:" has two characters, the second a colon. A
    // network path would begin with the server's name and is refused.
    if (!tree || parts.empty() || parts[0].size() != 2 || parts[0][1] != L':') return false;
    std::vector<std::wstring> steps(1, tree.TreeText(tree.TreeRoot()));
    Window::TreeItem item = 0;
    // "Z:\\work\\src" becomes the root's text, "/", "work", "src", looked up in one go.
    if (EqualNoCase(parts[0], L"Z:")) {
        steps.push_back(L"/");
        steps.insert(steps.end(), parts.begin() + 1, parts.end());
        item = tree.TreeFind(steps);
    } else {
        // Drives show as "Label (C:)" under the computer.
        steps.push_back(L"My Computer");
        Window::TreeItem computer = tree.TreeFind(steps);
        tree.TreeExpand(computer);
        Window::TreeItem drive = 0;
        // For "C:" the tag is "(C:)", compared with the end of each entry since the label before
        // it varies. The size test keeps the substr start from wrapping below zero.
        std::wstring tag = L"(" + parts[0] + L")";
        for (Window::TreeItem c : tree.TreeChildren(computer)) {
            std::wstring text = tree.TreeText(c);
            if (text.size() >= tag.size() && EqualNoCase(text.substr(text.size() - tag.size()), tag)) drive = c;
        }
        item = drive;
        // A part without a match sets item to 0, which ends the loop and makes the call return
        // false below.
        for (size_t i = 1; item && i < parts.size(); ++i) {
            tree.TreeExpand(item);
            Window::TreeItem next = 0;
            for (Window::TreeItem c : tree.TreeChildren(item))
                if (EqualNoCase(tree.TreeText(c), parts[i])) next = c;
            item = next;
        }
    }
    if (!item || !Input::ClickTreeItem(tree, item)) return false;
    // OK takes the selected folder, so the selection must have reached the item first.
    if (!Finder::WaitUntil([&] { return tree.TreeSelection() == item; }, kCloseMs)) return false;
    return PressAndWaitClosed(dialog, IDOK);
}

} // namespace drive
} // namespace kq
