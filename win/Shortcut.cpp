/*
 * Turns a shortcut key code into its display text. A short list of key runs is expanded on first
 * use into a static table of codes and names, sorted by code, and GetShortcutName finds a code in
 * it by binary search. The returned names point into that table, so they last as long as the
 * program and callers must not free them.
 */
#include "win/Shortcut.h"

#include <windows.h>

#include "win/App.h"

namespace kq {
namespace win {

namespace {

// The named shortcuts, as runs of keys under one set of modifiers.
struct NamedRun {
    int modifiers;
    // Both ends belong to the run, so first == last gives one key.
    int first;
    int last;
};

// The runs may stand in a different order, since Table() sorts the rows by code. Adding or
// widening a run changes kNamedCount and so trips the assertion on 149.
constexpr NamedRun kRuns[] = {
    {0, VK_INSERT, VK_DELETE},
    {0, VK_F1, VK_F12},
    {kKeyCtrl, VK_INSERT, VK_DELETE},
    {kKeyCtrl, '0', '9'},
    {kKeyCtrl, 'A', 'Z'},
    {kKeyCtrl, VK_F1, VK_F12},
    {kKeyAlt, VK_BACK, VK_BACK},
    {kKeyAlt, '0', '9'},
    {kKeyAlt, VK_F1, VK_F12},
    {kKeyShift, VK_INSERT, VK_DELETE},
    {kKeyShift, VK_F1, VK_F12},
    {kKeyCtrl | kKeyShift, '0', '9'},
    {kKeyCtrl | kKeyShift, 'A', 'Z'},
    {kKeyCtrl | kKeyShift, VK_F1, VK_F12},
};

constexpr int CountNamed() {
    int n = 0;
    for (const NamedRun& r : kRuns) n += r.last - r.first + 1;
    return n;
}
constexpr int kNamedCount = CountNamed();
static_assert(kNamedCount == 149, "the shortcut name table has 149 rows");
static_assert(VK_DELETE == VK_INSERT + 1 && VK_F12 == VK_F1 + 11, "key runs must be contiguous");

constexpr int kNameSize = 16;  // "Ctrl+Shift+F12" and its terminator fit

struct NamedCode {
    int code;
    wchar name[kNameSize];
};

// Leaves at on the terminator, so the next append overwrites it and the pieces join up. Text past
// 15 characters is cut.
void AppendAscii(wchar* out, int& at, const char* text) {
    while (*text && at < kNameSize - 1) out[at++] = static_cast<wchar>(*text++);
    out[at] = 0;
}

void KeyName(int vk, wchar* out, int& at) {
    char buf[8] = {0};
    if (vk == VK_INSERT) AppendAscii(out, at, "Ins");
    else if (vk == VK_DELETE) AppendAscii(out, at, "Del");
    else if (vk == VK_BACK) AppendAscii(out, at, "Bksp");
    else if (vk >= VK_F1 && vk <= VK_F12) {
        int n = vk - VK_F1 + 1;
        buf[0] = 'F';
        // F12 gives n = 12, hence '1' and '0' + 2. This form holds for two-digit numbers below 20.
        if (n >= 10) {
            buf[1] = '1';
            buf[2] = static_cast<char>('0' + n - 10);
        } else {
            buf[1] = static_cast<char>('0' + n);
        }
        AppendAscii(out, at, buf);
    } else {
        buf[0] = static_cast<char>(vk);  // digits and letters name themselves
        AppendAscii(out, at, buf);
    }
}

// Built once, in code order, so a lookup is a binary search.
const NamedCode* Table() {
    static NamedCode table[kNamedCount];
    static bool built = false;
    if (!built) {
        int n = 0;
        for (const NamedRun& r : kRuns) {
            for (int vk = r.first; vk <= r.last; ++vk) {
                NamedCode& e = table[n++];
                // For example, Ctrl (0x100) plus 'Q' (0x51) gives 0x151.
                e.code = r.modifiers + vk;
                int at = 0;
                e.name[0] = 0;
                if (r.modifiers & kKeyCtrl) AppendAscii(e.name, at, "Ctrl+");
                if (r.modifiers & kKeyAlt) AppendAscii(e.name, at, "Alt+");
                if (r.modifiers & kKeyShift) AppendAscii(e.name, at, "Shift+");
                KeyName(vk, e.name, at);
            }
        }
        // insertion sort: 149 rows, once
        for (int i = 1; i < n; ++i) {
            NamedCode cur = table[i];
            int j = i - 1;
            while (j >= 0 && table[j].code > cur.code) {
                table[j + 1] = table[j];
                --j;
            }
            table[j + 1] = cur;
        }
        built = true;
    }
    return table;
}

} // namespace

const wchar* GetShortcutName(int code) {
    if (code <= 0) return nullptr;
    const NamedCode* t = Table();
    int lo = 0, hi = kNamedCount - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (t[mid].code == code) return t[mid].name;
        if (t[mid].code < code) lo = mid + 1;
        else hi = mid - 1;
    }
    // The range ran empty, so the code has no row.
    return nullptr;
}

int GetShortcutNameCount() { return kNamedCount; }

} // namespace win
} // namespace kq
