/*
 * Sets up a menu that builds its handle as a bar, on request.
 */
#include "win/MainMenu.h"

namespace kq {
namespace win {

MainMenu::MainMenu() {
    SetName(u"MainMenu");
    mKind = kMenuBar;
}

Str MainMenu::GetTypeName() const { return Str(u"kq::win::MainMenu"); }

HMENU MainMenu::BuildNow() { return BuildHandle(); }

} // namespace win
} // namespace kq
