#ifndef KQ_WIN_COMMONCONTROLS_H
#define KQ_WIN_COMMONCONTROLS_H

#include "win/Flags.h"

namespace kq {
namespace win {

// Common-control class groups a control asks for before its window is created
// (Control::mCommonClasses). Each bit stands for one set of the system's
// common-control classes; kClassesClassic is counted as all of kClassesClassicBits.
enum CommonClassGroup : unsigned {
    kClassesClassic = 0x10,      // list view, tree view, bars, tab, up-down, progress, hot key, animate
    kClassesUpDown = 0x40,
    kClassesTreeView = 0x80,
    kClassesTab = 0x100,
    kClassesProgress = 0x200,
    kClassesListView = 0x400,
    kClassesHotKey = 0x800,
    kClassesBars = 0x1000,       // tool bar, status bar, track bar, tool tips
    kClassesAnimate = 0x2000,
    kClassesInternet = 0x4000,   // internet address
    kClassesCoolBar = 0x8000,    // rebar
    kClassesComboEx = 0x10000,
    kClassesDate = 0x20000,      // date and time picker
    kClassesLink = 0x40000,
};

static_assert(DistinctBits({kClassesClassic, kClassesUpDown, kClassesTreeView, kClassesTab, kClassesProgress,
                            kClassesListView, kClassesHotKey, kClassesBars, kClassesAnimate, kClassesInternet,
                            kClassesCoolBar, kClassesComboEx, kClassesDate, kClassesLink}),
              "common-control class groups share a bit");

// The groups one InitCommonControls call serves.
constexpr unsigned kClassesClassicBits = kClassesUpDown | kClassesTreeView | kClassesTab | kClassesProgress |
                                         kClassesListView | kClassesHotKey | kClassesBars | kClassesAnimate;
static_assert(kClassesClassicBits == 0x3FC0, "the classic groups are the bits InitCommonControls serves");

// Initialises common-control class groups once per thread; true when every
// requested group was served.
bool KQ_DeferRegisterClass(unsigned bits);

} // namespace win
} // namespace kq

#endif
