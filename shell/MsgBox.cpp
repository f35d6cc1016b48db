/*
 * Turns a kind of box into a caption and flags through one table, then shows it with a single
 * MessageBox call. Show looks up the caption and hands over to ShowCaptioned, which first checks
 * for a waiting quit message and a dead owner window.
 */
#include "shell/MsgBox.h"

#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

struct KindDef {
    MsgBoxKind kind;
    const wchar* captionKey;  // null: the system's default caption
    unsigned flags;
};

// Def uses the enum value as the index, so the rows must stand in the order of MsgBoxKind; the
// assertion below checks only their number.
const KindDef kKinds[] = {
    {kMsgInfo, u"Lang.S_MsgBox_Title_Info", MB_OK},
    {kMsgQuestion, u"Lang.S_MsgBox_Title_Question", MB_YESNO | MB_ICONQUESTION},
    {kMsgRunQuestion, u"Lang.S_MsgBox_Title_Question", MB_YESNOCANCEL | MB_ICONQUESTION},
    {kMsgRunBusy, u"Lang.S_MsgBox_Title_Info", MB_ICONERROR},
    {kMsgError, nullptr, MB_ICONERROR},
};
static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == kMsgKindCount, "one entry per kind of box");
static_assert(MB_OK == 0 && (MB_YESNO | MB_ICONQUESTION) == 36 && (MB_YESNOCANCEL | MB_ICONQUESTION) == 35 &&
                  MB_ICONERROR == 16,
              "the flag sets of the program's boxes");

const KindDef& Def(MsgBoxKind kind) {
    // A value outside the enum's range gets the info entry instead of reading past the table.
    return kKinds[kind >= 0 && kind < kMsgKindCount ? kind : kMsgInfo];
}

} // namespace

unsigned MsgBox::FlagsOf(MsgBoxKind kind) { return Def(kind).flags; }

const wchar* MsgBox::CaptionKeyOf(MsgBoxKind kind) { return Def(kind).captionKey; }

bool MsgBox::QuitPending() {
    MSG m;
    return PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

int MsgBox::Show(HWND owner, MsgBoxKind kind, const Str& text, const IniDoc* lang) {
    const KindDef& d = Def(kind);
    Str caption;
    if (d.captionKey) caption = (lang ? *lang : GetLangDoc()).Get(d.captionKey);
    return ShowCaptioned(owner, text, caption, d.flags);
}

int MsgBox::ShowCaptioned(HWND owner, const Str& text, const Str& caption, unsigned flags) {
    if (QuitPending()) return 0;
    // MessageBox fails on a destroyed owner; without an owner the text is still shown.
    if (owner && !IsWindow(owner)) owner = nullptr;
    WinText t(text.IsNull() ? Str(u"") : text);
    WinText c(caption);
    return MessageBox(owner, t, caption.IsNull() ? nullptr : c.Get(), flags);
}

} // namespace win
} // namespace kq
