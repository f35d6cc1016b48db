#ifndef KQ_WIN_SHORTCUT_H
#define KQ_WIN_SHORTCUT_H

#include "core/Types.h"

namespace kq {
namespace win {

// A shortcut key code is a virtual-key code with the modifier bits of the
// message loop added (kKeyCtrl, kKeyAlt, kKeyShift). Only the codes of the
// fixed table have a display name ("Ctrl+Q" for 0x151); any other code still
// works as a shortcut but shows no name.
const wchar* GetShortcutName(int code);

// The number of named shortcut codes.
int GetShortcutNameCount();

} // namespace win
} // namespace kq

#endif
