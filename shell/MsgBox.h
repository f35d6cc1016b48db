#ifndef KQ_SHELL_MSGBOX_H
#define KQ_SHELL_MSGBOX_H

#include <windows.h>

#include "core/Str.h"

namespace kq {
class IniDoc;
namespace win {

// The program's kinds of message box: caption key and flags of each.
enum MsgBoxKind : int {
    kMsgInfo,         // OK, no icon, caption S_MsgBox_Title_Info
    kMsgQuestion,     // Yes/No, question icon, caption S_MsgBox_Title_Question
    kMsgRunQuestion,  // Yes/No/Cancel, question icon (the run dialog's questions)
    kMsgRunBusy,      // stop icon, caption S_MsgBox_Title_Info (a run is already going)
    kMsgError,        // stop icon, the system's own caption (a failed check of the run)
    kMsgKindCount
};

// Plain system message boxes with their captions from the language pack.
class MsgBox {
public:
    // Shows the text as a box of that kind owned by owner; returns the
    // system's answer (IDOK, IDYES, ...). A quit message waiting in the queue
    // would close the box before anyone saw it: then nothing is shown and
    // the answer is 0. lang null: the active language pack.
    static int Show(HWND owner, MsgBoxKind kind, const Str& text, const IniDoc* lang = nullptr);
    // Any caption, for callers that bring their own.
    static int ShowCaptioned(HWND owner, const Str& text, const Str& caption, unsigned flags);

    static void Info(HWND owner, const Str& text) { Show(owner, kMsgInfo, text); }
    static void Error(HWND owner, const Str& text) { Show(owner, kMsgError, text); }
    // True only for Yes.
    static bool Ask(HWND owner, const Str& text) { return Show(owner, kMsgQuestion, text) == IDYES; }

    // The flags and the caption key ("Lang.S_..." or null) of a kind.
    static unsigned FlagsOf(MsgBoxKind kind);
    static const wchar* CaptionKeyOf(MsgBoxKind kind);
    // True when a quit message is waiting in this thread's queue.
    static bool QuitPending();
};

} // namespace win
} // namespace kq

#endif
