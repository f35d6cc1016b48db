#ifndef KQ_WIN_MENU_H
#define KQ_WIN_MENU_H

#include <windows.h>

#include "core/List.h"
#include "win/Component.h"

namespace kq {
namespace win {

class MenuItem;

// What a menu object stands for (mKind).
enum MenuKind : int {
    kMenuCommand = 1,
    kMenuPopup = 3,
    kMenuBar = 4,
};

// mMenuOptions bits.
enum MenuOption : unsigned {
    kMenuIsItem = 0x10,        // an item of another menu
    kMenuInBuilt = 0x20,       // appended when the parent's handle is built
    kMenuOwnerDraw = 0x40,     // items are drawn by the framework's painter
    kMenuBuilt = 0x100,        // the handle has been built
    kMenuShowShortcut = 0x200, // the shortcut's name is shown beside the text
};
static_assert(DistinctBits({kMenuIsItem, kMenuInBuilt, kMenuOwnerDraw, kMenuBuilt, kMenuShowShortcut}),
              "menu options share a bit");

// The Win32 flags a built item carries; only these are kept between builds.
constexpr unsigned kMenuStateFlags = MF_CHECKED | MF_GRAYED | MF_DISABLED;

// The code WM_MENUCHAR answers to run an item: MNC_EXECUTE in the high word,
// the item's position in the low one.
constexpr int kMenuCharExecute = MNC_EXECUTE << 16;

// A tree of menu items that builds its Win32 menu handle on demand. Command
// identifiers of a built menu are the items' positions in it; a command is
// resolved against the menu the user touched last, so no global numbers exist.
class Menu : public Component {
public:
    Menu();
    ~Menu() override;

    Str GetTypeName() const override;
    void SetText(const wchar* text) override;
    void SetLang(IniDoc& doc, const Str& path) override;

    virtual bool GetShowShortcut() const;
    virtual void SetShowShortcut(bool show);
    // The display name of the shortcut ("Ctrl+Q"); null without a name.
    virtual const wchar* GetShortcutName() const;
    virtual int GetShortcut() const;
    virtual void SetShortcut(int code);
    // Offers a shortcut code to the tree: the first enabled command item
    // with that code (searching children last first) runs; true then.
    virtual bool ProcessShortcut(int code);
    // Builds (or rebuilds in place) the handle; none for a menu without items.
    virtual HMENU BuildHandle();
    virtual void DestroyHandle();

    // Adds an item (owned from now on) at the index (-1: the end).
    int AddItem(MenuItem* item, int index = -1);
    // Removes the item without deleting it; the caller owns it again.
    void RemoveItem(MenuItem* item);
    int Count() const;
    MenuItem* GetItem(int index) const;
    int IndexOf(const Menu* item) const;
    // This menu's position in its parent; -1 at the top.
    int GetIndex() const;
    bool GetChecked() const { return (mMenuFlags & MF_CHECKED) != 0; }
    void SetChecked(bool checked);
    bool GetEnabled() const { return (mMenuFlags & (MF_GRAYED | MF_DISABLED)) == 0; }
    void SetEnabled(bool enabled);
    bool IsSeparator() const;
    // This menu or any descendant changed since its handle was built.
    bool NeedsRebuild() const;
    // The character after the first "&" of the text, letters upper-cased; 0 when none.
    int GetMnemonic() const;
    // 0x20000 + the index of the first item whose mnemonic is ch (letters
    // compared without case); 0 when none matches.
    int FindByMnemonic(int ch) const;
    void SetOwnerDraw(bool on);
    bool IsOwnerDraw() const { return (mMenuOptions & kMenuOwnerDraw) != 0; }

    HMENU GetHandle() const { return mHmenu; }
    Menu* GetParentMenu() const { return mParentMenu; }
    int GetKind() const { return mKind; }
    unsigned GetMenuFlags() const { return mMenuFlags; }
    unsigned GetMenuOptions() const { return mMenuOptions; }

    // The menu registered for a built handle, or none.
    static Menu* FromHandle(HMENU handle);
    // The menu the user touched last (a popup opened or an item highlighted).
    static Menu* GetCurrent();
    static void SetCurrent(Menu* menu);

protected:
    void MarkRebuild() { mNeedsBuild = true; }

    HMENU mHmenu;
    List<MenuItem*>* mItems;
    bool mNeedsBuild;
    int mKind;
    Menu* mParentMenu;
    unsigned mMenuFlags;
    unsigned mMenuOptions;
    int mShortcut;
};

} // namespace win
} // namespace kq

#endif
