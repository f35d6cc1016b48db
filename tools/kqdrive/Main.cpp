// kqdrive: the test driver as a console program, one command per run, for
// scripts and for finding window names by hand. Run it under Wine in the same
// prefix and on the same display as the program it drives:
//   tools/wine-run build/win/kqdrive.exe tree --pid 42
// Texts are printed in UTF-8; `kqdrive help` lists the commands.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/driver/FileDialog.h"
#include "tools/driver/Finder.h"
#include "tools/driver/Input.h"
#include "tools/driver/Match.h"
#include "tools/driver/MsgBox.h"
#include "tools/driver/Process.h"
#include "tools/driver/Screenshot.h"
#include "tools/driver/Text.h"
#include "tools/driver/Tree.h"
#include "tools/driver/Window.h"

using namespace kq::drive;

namespace {

// Printed to stdout when help is asked for, and to stderr with status 2 when the command is
// missing or unknown. Every command is a string comparison in Run, so a new one needs an entry
// both there and here.
const char kUsage[] =
    "usage: kqdrive COMMAND [OPTIONS] [ARGS]\n"
    "\n"
    "Window options (for every command that acts on a window):\n"
    "  --hwnd H         the window with this handle (0x1a2b or decimal)\n"
    "  --pid N          among the windows of this process\n"
    "  --class C        of this window class\n"
    "  --text T         with exactly this text (\"&\" marks ignored)\n"
    "  --contains T     with a text that contains T\n"
    "  --id N           with this control id\n"
    "  --visible        visible ones only\n"
    "  --timeout MS     wait this long for it (default 5000)\n"
    "\n"
    "Commands:\n"
    "  start [--dir D] EXE [ARGS...]  start a program, wait for its window; prints pid and window\n"
    "  find / wait                    the first matching window (wait: until it appears)\n"
    "  find-all                       every matching window\n"
    "  tree                           the window tree (of --pid, or of the window, or of everything)\n"
    "  text                           the window's text\n"
    "  set-text TEXT                  WM_SETTEXT\n"
    "  type-into TEXT                 click into an edit, select all, type TEXT\n"
    "  click [--right] [--double] [--at X,Y] [--held KEYS]\n"
    "                                 real click at the centre (or client point X,Y), KEYS held\n"
    "  click-tab INDEX                click a tab of a tab control\n"
    "  keys CHORDS                    e.g. \"ctrl+q\", \"alt+f down enter\", \"shift+tab\"\n"
    "  type TEXT                      type text with the keyboard\n"
    "  foreground                     bring the window to the front\n"
    "  active                         the foreground window\n"
    "  list | combo                   items, the selected ones marked with *\n"
    "  check                          BM_GETCHECK (0, 1, 2)\n"
    "  checklist [COLUMN]             rows of an owner-drawn check list with their checks\n"
    "  tab                            tab texts, the selected one marked with *\n"
    "  treeview                       the items of a tree view loaded so far, the selected one marked\n"
    "  tree-select TEXT...            expand along the texts from the root, click the last item\n"
    "  menu [INDEX]                   the system menu bar, or one of its submenus\n"
    "  msgbox --pid N                 wait for a message box: its caption, text and buttons\n"
    "  answer --pid N BUTTON          press a message box button by caption or id\n"
    "  time-answer --pid N BUTTON     press it, wait for the next message box: the seconds\n"
    "                                 in between, then that box as msgbox prints it\n"
    "  choose-file --pid N PATH       answer an open or save dialog with the path\n"
    "  choose-folder --pid N PATH     answer a folder dialog by clicking through its tree\n"
    "  wait-gone                      wait until the window is destroyed\n"
    "  wait-exit --pid N              wait for the process to end; exit status is its exit code\n"
    "  shot NAME                      screenshot NAME.png (under tools/e2e-run only)\n"
    "\n"
    "Exit status: 0 done, 1 not found or failed, 2 bad usage.\n";

// Writes by length with fwrite, so a percent sign in a window text is never read as a format and a
// null character inside it does not cut the line short. The newline is added separately and stays
// a single byte because wmain puts stdout in binary mode.
void Print(const std::wstring& text) {
    std::string bytes = Utf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

// Keeps messages on stderr, so a script that captures stdout sees only results. The constant 1
// lets Run report and leave in one step with "return Fail(...)".
int Fail(const std::wstring& text) {
    std::string bytes = Utf8(text);
    std::fprintf(stderr, "kqdrive: %s\n", bytes.c_str());
    return 1;
}

// Filled once by Parse, then only read by Run and Target. Each default stands for "option not
// given".
struct Options {
    HWND hwnd = nullptr;
    Match match;
    // True once a criterion other than the process is given. Target and Run use it to tell --pid
    // alone, which means the whole process or its main window, from --pid narrowed by a class,
    // text or id.
    bool hasMatch = false;
    DWORD pid = 0;
    int timeoutMs = 5000;
    bool right = false;
    bool twice = false;
    // Needed as a flag of its own because 0,0 is a valid point and cannot stand for "no point
    // given".
    bool hasAt = false;
    int atX = 0, atY = 0;
    std::wstring dir;
    std::wstring held;
    std::vector<std::wstring> args;
};

// Base 0 lets the prefix choose the notation: "0x1a2b" is hexadecimal, "42" decimal, and "010" is
// octal 8. The whole string must be used up, so "12px" fails, though out then already holds 12;
// callers may use out only after a true result.
bool Number(const std::wstring& s, long long& out) {
    // wcstoll reads nothing from an empty string and stops at its terminating null, which the test
    // below would take for a valid 0.
    if (s.empty()) return false;
    wchar_t* end = nullptr;
    out = std::wcstoll(s.c_str(), &end, 0);
    return end && *end == 0;
}

// Options come before the arguments; "--" ends them.
bool Parse(int argc, wchar_t** argv, int first, Options& o, std::wstring& error) {
    int i = first;
    // Fetches the word after the current option and moves i onto it, so the loop's own ++i steps
    // past both. With --pid at index 2 and 42 at index 3, i becomes 3 here and 4 for the next
    // round. The value is taken as it is, even if it begins with dashes.
    auto value = [&](std::wstring& out) {
        if (i + 1 >= argc) {
            error = std::wstring(argv[i]) + L" needs a value";
            return false;
        }
        out = argv[++i];
        return true;
    };
    for (; i < argc; ++i) {
        std::wstring a = argv[i];
        std::wstring v;
        long long n = 0;
        if (a == L"--") {
            // Skips the marker itself, so that it does not become an argument. It lets the first
            // argument begin with dashes: "type -- --help" types --help.
            ++i;
            break;
        } else if (a == L"--hwnd") {
            // Two failures meet here. If the value was missing, the lambda has already set "needs
            // a value" and that text is kept; if it was no number, error is still empty and gets
            // "bad --hwnd". Both paths yield false, the second through the comma operator. The
            // other numeric options follow the same pattern.
            if (!value(v) || !Number(v, n)) return error.empty() ? (error = L"bad --hwnd", false) : false;
            o.hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(n));
        } else if (a == L"--pid") {
            if (!value(v) || !Number(v, n)) return error.empty() ? (error = L"bad --pid", false) : false;
            o.pid = static_cast<DWORD>(n);
            // The process goes into the match as well, so it narrows searches by other criteria,
            // but hasMatch stays unset on purpose: Target treats a process given alone
            // differently.
            o.match.Process(o.pid);
        } else if (a == L"--class") {
            if (!value(v)) return false;
            o.match.Class(v);
            o.hasMatch = true;
        } else if (a == L"--text") {
            if (!value(v)) return false;
            o.match.Text(v);
            o.hasMatch = true;
        } else if (a == L"--contains") {
            if (!value(v)) return false;
            o.match.TextContains(v);
            o.hasMatch = true;
        } else if (a == L"--id") {
            if (!value(v) || !Number(v, n)) return error.empty() ? (error = L"bad --id", false) : false;
            o.match.Id(static_cast<int>(n));
            o.hasMatch = true;
        } else if (a == L"--visible") {
            o.match.Visible();
            o.hasMatch = true;
        } else if (a == L"--timeout") {
            if (!value(v) || !Number(v, n)) return error.empty() ? (error = L"bad --timeout", false) : false;
            o.timeoutMs = static_cast<int>(n);
        } else if (a == L"--right") {
            o.right = true;
        } else if (a == L"--double") {
            o.twice = true;
        } else if (a == L"--at") {
            // swscanf must convert both numbers: "10,20" returns 2 and passes, "10" returns 1 and
            // is refused. Negative coordinates are accepted.
            if (!value(v) || std::swscanf(v.c_str(), L"%d,%d", &o.atX, &o.atY) != 2)
                return error.empty() ? (error = L"bad --at, give X,Y", false) : false;
            o.hasAt = true;
        } else if (a == L"--held") {
            if (!value(v)) return false;
            o.held = v;
        } else if (a == L"--dir") {
            if (!value(v)) return false;
            o.dir = v;
        } else if (a.size() > 2 && a.compare(0, 2, L"--") == 0) {
            // Only words starting with two dashes are refused. A word with a single dash, such as
            // -1, ends the options and becomes the first argument.
            error = L"unknown option " + a;
            return false;
        } else {
            break;
        }
    }
    // Everything left is copied unread, even words that look like options. In "start app.exe --pid
    // 3" the last two words therefore reach the started program and leave o.pid at 0.
    for (; i < argc; ++i) o.args.push_back(argv[i]);
    return true;
}

// The window the options name: by handle, or the first match, waiting.
Window Target(const Options& o, bool wait = true) {
    // A handle wins over all other criteria: it is used directly, with no search, no waiting and
    // no comparison with the match.
    if (o.hwnd) return Window(o.hwnd);
    // With nothing to go by, the result is an empty Window, which callers test before use, rather
    // than whatever window happens to come first.
    if (!o.hasMatch && !o.pid) return Window();
    // A process without further criteria means its main window, not just any window it owns. A
    // failed attach gives the same empty result as a window that never appears.
    if (o.pid && !o.hasMatch) {
        Process p;
        return p.Attach(o.pid) ? p.WaitMainWindow(o.timeoutMs) : Window();
    }
    return wait ? Finder::Wait(o.match, o.timeoutMs) : Finder::First(o.match);
}

// Walks the siblings in a loop and goes down into children by recursion; a null item ends both, so
// an empty tree or a leaf prints nothing more. The selected item is passed down unchanged, to be
// compared at every level.
void PrintTree(const Window& tree, Window::TreeItem item, int depth, Window::TreeItem selected) {
    for (; item; item = tree.TreeNextSibling(item)) {
        // The mark takes two columns whether set or not, so indentation stays aligned: an item at
        // depth 2 gets its mark and then four spaces.
        Print(std::wstring(item == selected ? L"* " : L"  ") + std::wstring(static_cast<size_t>(depth) * 2, L' ') +
              tree.TreeText(item));
        PrintTree(tree, tree.TreeFirstChild(item), depth + 1, selected);
    }
}

// The selection is a list of zero-based indexes, so one function serves single and multiple
// selection. Items A and B with selection {1} print as "  0: A" and "* 1: B". An index outside the
// list, such as -1, marks nothing.
void PrintItems(const std::vector<std::wstring>& items, const std::vector<int>& selected) {
    for (size_t i = 0; i < items.size(); ++i) {
        bool sel = false;
        for (int s : selected) sel = sel || s == static_cast<int>(i);
        Print((sel ? L"* " : L"  ") + std::to_wstring(i) + L": " + items[i]);
    }
}

// Returns the exit status of the process. Commands that need no window, or find theirs in their
// own way, come first and return by themselves; the remaining ones share a single Target lookup
// further down. A command that must work without a window belongs above that lookup.
int Run(const std::wstring& cmd, const Options& o) {
    if (cmd == L"start") {
        if (o.args.empty()) return Fail(L"start needs a program");
        Process p;
        // The first argument is the program itself, so only the words after it are handed on. The
        // check for empty args above keeps begin() + 1 within range.
        std::vector<std::wstring> args(o.args.begin() + 1, o.args.end());
        if (!p.Start(o.args[0], args, o.dir)) return Fail(p.Error());
        // Printed before the wait, so a script learns the pid even when no window appears and the
        // command fails.
        Print(L"pid " + std::to_wstring(p.Id()));
        Window w = p.WaitMainWindow(o.timeoutMs);
        if (!w) return Fail(L"no window appeared");
        Print(Tree::Line(w));
        return 0;
    }
    if (cmd == L"active") {
        Window w(GetForegroundWindow());
        if (!w) return Fail(L"no foreground window");
        Print(Tree::Line(w));
        return 0;
    }
    if (cmd == L"find-all") {
        // Looks once without waiting. When nothing matches, it prints nothing and only the status
        // 1 tells.
        std::vector<Window> all = Finder::All(o.match);
        for (const Window& w : all) Print(Tree::Line(w));
        return all.empty() ? 1 : 0;
    }
    if (cmd == L"tree") {
        // A pid alone must not go through Target, which would narrow it to the main window; it is
        // left to the branch below, which dumps the whole process.
        if (o.hwnd || o.hasMatch) {
            Window w = Target(o);
            if (!w) return Fail(L"no window: " + o.match.Describe());
            Print(Tree::Dump(w));
        } else if (o.pid) {
            Print(Tree::DumpProcess(o.pid));
        } else {
            for (const Window& top : Finder::TopLevel()) Print(Tree::Dump(top));
        }
        return 0;
    }
    if (cmd == L"keys") {
        if (o.args.empty()) return Fail(L"keys needs the chords");
        // The window is optional here: without one, the chords go to whatever has the keyboard
        // focus at the moment.
        if (o.hwnd || o.hasMatch || o.pid) {
            Window w = Target(o);
            if (!w) return Fail(L"no window: " + o.match.Describe());
            Input::Foreground(w);
        }
        return Input::Keys(o.args[0]) ? 0 : Fail(L"unknown key in \"" + o.args[0] + L"\"");
    }
    // Handles typing without a named window, straight to the current focus. With a handle or a
    // criterion the command passes this test and is treated like type-into further down.
    if (cmd == L"type" && !o.hwnd && !o.hasMatch) {
        if (o.args.empty()) return Fail(L"type needs the text");
        Input::Type(o.args[0]);
        return 0;
    }
    if (cmd == L"time-answer") {
        // What a user waits for after a button: a run started with Yes, say,
        // until its end message shows (to within the driver's polling).
        if (!o.pid) return Fail(L"time-answer needs --pid");
        if (o.args.empty()) return Fail(L"time-answer needs a button");
        // The box to be answered gets a fixed five seconds. The --timeout value is kept for the
        // wait after the press, which may cover a long run.
        Window box = MsgBox::Wait(o.pid, 5000);
        if (!box) return Fail(L"no message box");
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        // The clock starts before the press, so the time the press takes counts too. It is read
        // again directly after the second wait, before any printing.
        QueryPerformanceCounter(&start);
        long long id = 0;
        // An argument that reads as a number is a button id, anything else a caption: "6" presses
        // the button with id 6 (IDYES), "Yes" the one with that caption.
        bool pressed = Number(o.args[0], id) ? MsgBox::Press(box, static_cast<int>(id)) : MsgBox::Press(box, o.args[0]);
        if (!pressed) return Fail(L"could not press " + o.args[0]);
        Window next = MsgBox::Wait(o.pid, o.timeoutMs);
        QueryPerformanceCounter(&end);
        if (!next) return Fail(L"no message box after " + o.args[0]);
        wchar_t seconds[32];
        // Ticks divided by ticks per second: 2,500,000 ticks at 10,000,000 per second print as
        // 0.250. Both sides become double first, since integer division would drop the fraction.
        swprintf(seconds, 32, L"%.3f", double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
        Print(std::wstring(L"elapsed: ") + seconds + L" s");
        Print(L"caption: " + next.Text());
        Print(L"text: " + MsgBox::Text(next));
        return 0;
    }
    if (cmd == L"msgbox" || cmd == L"answer") {
        if (!o.pid) return Fail(cmd + L" needs --pid");
        Window box = MsgBox::Wait(o.pid, o.timeoutMs);
        if (!box) return Fail(L"no message box");
        if (cmd == L"msgbox") {
            Print(L"caption: " + box.Text());
            Print(L"text: " + MsgBox::Text(box));
            std::wstring buttons;
            // The separator is put before every caption but the first, giving for example "Yes |
            // No".
            for (const std::wstring& b : MsgBox::Buttons(box)) buttons += (buttons.empty() ? L"" : L" | ") + b;
            Print(L"buttons: " + buttons);
            return 0;
        }
        if (o.args.empty()) return Fail(L"answer needs a button");
        long long id = 0;
        bool pressed = Number(o.args[0], id) ? MsgBox::Press(box, static_cast<int>(id)) : MsgBox::Press(box, o.args[0]);
        return pressed ? 0 : Fail(L"could not press " + o.args[0]);
    }
    if (cmd == L"choose-file" || cmd == L"choose-folder") {
        if (!o.pid) return Fail(cmd + L" needs --pid");
        if (o.args.empty()) return Fail(cmd + L" needs the path");
        bool file = cmd == L"choose-file";
        Window dialog = file ? FileDialog::Wait(o.pid, o.timeoutMs) : FileDialog::WaitFolder(o.pid, o.timeoutMs);
        if (!dialog) return Fail(file ? L"no file dialog" : L"no folder dialog");
        bool closed = file ? FileDialog::Choose(dialog, o.args[0]) : FileDialog::ChooseFolder(dialog, o.args[0]);
        return closed ? 0 : Fail(L"the dialog stayed open");
    }
    if (cmd == L"wait-exit") {
        if (!o.pid) return Fail(L"wait-exit needs --pid");
        Process p;
        if (!p.Attach(o.pid)) return Fail(p.Error());
        if (!p.WaitExit(o.timeoutMs)) return Fail(L"still running");
        Print(L"exit code " + std::to_wstring(p.ExitCode()));
        // The other program's code becomes this one's status, so a 1 can also come from Fail. The
        // "exit code" line on stdout is printed only when the process has really ended.
        return static_cast<int>(p.ExitCode());
    }
    if (cmd == L"shot") {
        if (o.args.empty()) return Fail(L"shot needs a name");
        std::wstring error;
        std::wstring path = Screenshot::Take(o.args[0], &error);
        if (path.empty()) return Fail(error);
        Print(path);
        return 0;
    }

    // Everything else acts on one window.
    Window w = Target(o);
    // With a handle the match may hold no criteria to describe, so the message names the handle
    // instead.
    if (!w) return Fail(L"no window: " + (o.hwnd ? std::wstring(L"that handle") : o.match.Describe()));
    if (cmd == L"find" || cmd == L"wait") {
        Print(Tree::Line(w));
    } else if (cmd == L"text") {
        Print(w.Text());
    } else if (cmd == L"set-text") {
        if (o.args.empty()) return Fail(L"set-text needs the text");
        if (!w.SetText(o.args[0])) return Fail(L"the window refused the text");
    } else if (cmd == L"type-into" || cmd == L"type") {
        if (o.args.empty()) return Fail(cmd + L" needs the text");
        if (!Input::TypeInto(w, o.args[0])) return Fail(L"could not focus " + w.Describe());
    } else if (cmd == L"click") {
        MouseButton b = o.right ? MouseButton::Right : MouseButton::Left;
        // --double is decided first, then --at; the button and the held keys are passed on for
        // single clicks.
        bool hit = o.twice   ? (o.hasAt ? Input::DoubleClickAt(w, o.atX, o.atY) : Input::DoubleClick(w))
                   : o.hasAt ? Input::ClickAt(w, o.atX, o.atY, b, o.held)
                             : Input::Click(w, b, o.held);
        if (!hit) return Fail(L"the click landed beside " + w.Describe());
    } else if (cmd == L"click-tab") {
        long long n = 0;
        if (o.args.empty() || !Number(o.args[0], n)) return Fail(L"click-tab needs an index");
        if (!Input::ClickTab(w, static_cast<int>(n))) return Fail(L"no such tab");
    } else if (cmd == L"foreground") {
        if (!Input::Foreground(w)) return Fail(L"it did not come to the front");
    } else if (cmd == L"list") {
        PrintItems(w.ListItems(), w.ListSelections());
    } else if (cmd == L"combo") {
        // Wraps the one index as a list for PrintItems. The parentheses matter: with braces it
        // would become a list of two indexes, 1 and the selection.
        PrintItems(w.ComboItems(), std::vector<int>(1, w.ComboSelection()));
    } else if (cmd == L"check") {
        Print(std::to_wstring(w.CheckState()));
    } else if (cmd == L"checklist") {
        long long col = 0;
        if (!o.args.empty() && !Number(o.args[0], col)) return Fail(L"bad column");
        std::vector<std::wstring> items = w.ListItems();
        for (size_t i = 0; i < items.size(); ++i)
            Print(L"[" + std::to_wstring(w.CheckListState(static_cast<int>(i), static_cast<int>(col))) + L"] " +
                  std::to_wstring(i) + L": " + items[i]);
    } else if (cmd == L"tab") {
        int n = w.TabCount();
        std::vector<std::wstring> items;
        for (int i = 0; i < n; ++i) items.push_back(w.TabText(i));
        PrintItems(items, std::vector<int>(1, w.TabSelection()));
    } else if (cmd == L"treeview") {
        PrintTree(w, w.TreeRoot(), 0, w.TreeSelection());
    } else if (cmd == L"tree-select") {
        if (o.args.empty()) return Fail(L"tree-select needs the item texts from the root");
        // Each argument is one level of the path from the root, so a text containing spaces must
        // be quoted in the shell to stay one level.
        Window::TreeItem item = w.TreeFind(o.args);
        if (!item) return Fail(L"no such item");
        if (!Input::ClickTreeItem(w, item)) return Fail(L"the click landed beside the item");
    } else if (cmd == L"menu") {
        // -1 stands for the menu bar itself, because 0 is already the first submenu.
        long long index = -1;
        if (!o.args.empty() && !Number(o.args[0], index)) return Fail(L"bad menu index");
        std::vector<std::wstring> items =
            index < 0 ? w.MenuBarItems() : w.SubMenuItems(static_cast<int>(index));
        if (items.empty()) return Fail(L"no system menu readable there");
        PrintItems(items, std::vector<int>());
    } else if (cmd == L"wait-gone") {
        // The window must exist when the command starts, since the lookup above has to find it
        // before its end can be awaited.
        if (!Finder::WaitGone(w, o.timeoutMs)) return Fail(L"still there: " + w.Describe());
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // UTF-8 bytes as they are, lines ending in "\n" as scripts on Linux expect.
    _setmode(_fileno(stdout), _O_BINARY);
    // The count is tested first, because argv[1] may be read only when it is there. Help is
    // handled before Parse, so words after it are never checked.
    if (argc < 2 || std::wstring(argv[1]) == L"help" || std::wstring(argv[1]) == L"--help") {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    Options o;
    std::wstring error;
    // Parsing starts at index 2, after the program name and the command. A failure here returns 2
    // for bad usage and drops the 1 that Fail gives.
    if (!Parse(argc, argv, 2, o, error)) {
        Fail(error);
        return 2;
    }
    return Run(argv[1], o);
}
