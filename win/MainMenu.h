#ifndef KQ_WIN_MAINMENU_H
#define KQ_WIN_MAINMENU_H

#include "win/Menu.h"

namespace kq {
namespace win {

// The content of a menu bar: a form's window menu or a Menubar's items.
class MainMenu : public Menu {
public:
    MainMenu();
    Str GetTypeName() const override;
    // Builds the handle now; the form calls it before attaching the menu.
    virtual HMENU BuildNow();
};

} // namespace win
} // namespace kq

#endif
