/*
 * Registers the system's common-control window classes on demand, one group at a time, and records
 * the finished groups in the thread state so that later requests skip them. It prefers
 * InitCommonControlsEx, looked up at run time, and otherwise falls back to InitCommonControls for
 * the classic groups. A group that fails stays unrecorded, so the call returns false and the next
 * request tries it again.
 */
#include "win/CommonControls.h"

#include <windows.h>

#include <commctrl.h>

#include "win/App.h"

namespace kq {
namespace win {

namespace {

// group -> the system's class set it initialises
struct ClassGroup {
    unsigned group;
    DWORD icc;
};

// The classic entry comes first because its success marks the eight single classic groups too,
// which lets the loop skip them.
constexpr ClassGroup kGroups[] = {
    {kClassesClassic, ICC_WIN95_CLASSES},
    {kClassesUpDown, ICC_UPDOWN_CLASS},
    {kClassesTreeView, ICC_TREEVIEW_CLASSES},
    {kClassesTab, ICC_TAB_CLASSES},
    {kClassesProgress, ICC_PROGRESS_CLASS},
    {kClassesListView, ICC_LISTVIEW_CLASSES},
    {kClassesHotKey, ICC_HOTKEY_CLASS},
    {kClassesBars, ICC_BAR_CLASSES},
    {kClassesAnimate, ICC_ANIMATE_CLASS},
    {kClassesInternet, ICC_INTERNET_CLASSES},
    {kClassesCoolBar, ICC_COOL_CLASSES},
    {kClassesComboEx, ICC_USEREX_CLASSES},
    {kClassesDate, ICC_DATE_CLASSES},
    {kClassesLink, ICC_LINK_CLASS},
};

constexpr bool CoversEveryGroupOnce() {
    unsigned seen = 0;
    for (const ClassGroup& g : kGroups) {
        if (seen & g.group) return false;
        seen |= g.group;
    }
    return seen == (kClassesClassic | kClassesClassicBits | kClassesInternet | kClassesCoolBar | kClassesComboEx |
                    kClassesDate | kClassesLink);
}
static_assert(sizeof(kGroups) / sizeof(kGroups[0]) == 14, "one entry per class group");
static_assert(CoversEveryGroupOnce(), "every class group has exactly one entry");

} // namespace

bool KQ_DeferRegisterClass(unsigned bits) {
    AppThreadState* ts = App::GetThreadState();
    if (!ts->mCommonLib) ts->mCommonLib = LoadLibraryA("COMCTL32.DLL");
    typedef BOOL(WINAPI * InitEx)(const INITCOMMONCONTROLSEX*);
    typedef void(WINAPI * Init)();
    InitEx initEx = ts->mCommonLib ? reinterpret_cast<InitEx>(reinterpret_cast<void*>(GetProcAddress(ts->mCommonLib, "InitCommonControlsEx"))) : nullptr;
    // If 0x40 is already done, a request for 0x140 leaves 0x100 to do.
    unsigned todo = bits & ~ts->mCommonDone;
    if (todo) {
        if (initEx) {
            for (const ClassGroup& g : kGroups) {
                if (!(todo & g.group) || (ts->mCommonDone & g.group)) continue;
                INITCOMMONCONTROLSEX icc = {sizeof(icc), g.icc};
                if (!initEx(&icc)) continue;
                ts->mCommonDone |= g.group;
                if (g.group == kClassesClassic) ts->mCommonDone |= kClassesClassicBits;
            }
        } else if (todo & (kClassesClassicBits | kClassesClassic)) {
            // an old library without InitCommonControlsEx serves the classic groups only, all at once
            Init init = ts->mCommonLib ? reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(ts->mCommonLib, "InitCommonControls"))) : nullptr;
            if (init) {
                init();
                ts->mCommonDone |= kClassesClassicBits;
            }
        }
        // Once all eight single groups are done, by whichever route, the combined bit counts as
        // done as well.
        if ((ts->mCommonDone & kClassesClassicBits) == kClassesClassicBits) ts->mCommonDone |= kClassesClassic;
    }
    // A bit without a table entry makes the result false; a request for 0 gives true.
    return (bits & ~ts->mCommonDone) == 0;
}

} // namespace win
} // namespace kq
