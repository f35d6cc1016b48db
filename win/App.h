#ifndef KQ_WIN_APP_H
#define KQ_WIN_APP_H

#include <windows.h>

#include "core/Map.h"
#include "core/Object.h"
#include "core/Str.h"
#include "win/AppThreadState.h"
#include "win/Flags.h"

namespace kq {
namespace win {

class Component;
class Control;
class Form;
class Painter;

// Key value modifier bits added to a virtual-key code by the message loop.
enum KeyModifier : int {
    kKeyCtrl = 0x100,
    kKeyAlt = 0x200,
    kKeyShift = 0x400,
};
static_assert(DistinctBits({kKeyCtrl, kKeyAlt, kKeyShift}), "key modifiers share a bit");
// The virtual-key code below the modifiers.
constexpr int kKeyCodeMask = 0xFF;
static_assert((kKeyCodeMask & (kKeyCtrl | kKeyAlt | kKeyShift)) == 0, "a modifier overlaps the key code");

// The framework's private messages.
enum : UINT {
    WM_KQ_NOTIFY = 0x9101,        // sub-code in wParam, sent to the active form
    WM_KQ_DEFERUPDATE = 0x9102,   // posted to a control's window: run Update once
};

// Sub-codes of WM_KQ_NOTIFY.
enum : int {
    kNotifyMouseAtCursor = 1,
    kNotifyDisposing = 2,
    kNotifyMenuSelect = 3,
    kNotifyTipEnter = 4,
    kNotifyTipLeave = 5,
    kNotifyDockHitTest = 6,
    kNotifyToolMode = 7,
    kNotifyFloatActivate = 8,
};

typedef Map<HWND, Control*> WinMap;
typedef Map<HMENU, Component*> MenuMap;

// The process-wide application object: module instance, per-thread state,
// name and version, the shared block that publishes the main window, the
// registries from window handles to controls, and the message loops.
class App : public Object {
public:
    static constexpr int kShareSize = 48;

    App();
    ~App() override;

    // The running application object (none before construction or after destruction).
    static App* Get();

    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();

    // The texts are not copied: the caller keeps them alive.
    static void SetAppInfo(const wchar* name, const wchar* version);
    static const wchar* GetAppName();
    static const wchar* GetAppVersion();
    static Str GetAppTitle();

    // The named shared block; its first pointer-sized cell holds the main form's window.
    static void* GetShareMemory();

    static void Run(Form* form);
    // Runs messages until *stop becomes true or the application quits.
    static void RunLoop(const volatile bool* stop);
    // Runs every message already waiting; false when it met the quit
    // message (posted again for the loops around).
    static bool DoEvents();
    static bool PumpMessage();
    static bool PreTranslateMessage(MSG& msg);
    static void Quit();

    static HWND GetActiveFormWindow();
    static Control* GetActiveFormControl();
    static AppThreadState* GetThreadState();

    static WinMap& GetWins();
    static MenuMap& GetMenus();
    static WinMap& GetDragTargets();
    static int GetLoopDepth();

    // The process-wide tip window and painter; owned here once set.
    static Control* GetTip();
    static void SetTip(Control* tip);
    // The painter is made on first use; a replacement is owned from then on.
    static Painter* GetPainter();
    static void SetPainter(Painter* painter);
};

} // namespace win
} // namespace kq

#endif
