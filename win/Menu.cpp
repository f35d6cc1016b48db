/*
 * Keeps a tree of menu items and turns it into Win32 menu handles when one is asked for. Changes
 * of text, shortcut or items only mark the object; BuildHandle then fills the handle, building a
 * child before the entry that refers to it, and registers new handles with App so that FromHandle
 * finds the object again. Parent and child point at each other: AddItem and RemoveItem keep both
 * sides in step, and a menu deletes the items it still holds.
 */
#include "win/Menu.h"

#include "settings/IniDoc.h"
#include "win/App.h"
#include "win/MenuItem.h"
#include "win/Shortcut.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

// Shared by all menus. The destructor resets it when the menu it names goes away.
Menu* sCurrent = nullptr;

int UpperAscii(int ch) { return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch; }

} // namespace

Menu::Menu()
    : mHmenu(nullptr), mItems(nullptr), mNeedsBuild(true), mKind(kMenuCommand), mParentMenu(nullptr),
      mMenuFlags(0), mMenuOptions(kMenuShowShortcut), mShortcut(0) {}

Menu::~Menu() {
    // Comes first because it walks the items, which are deleted below.
    DestroyHandle();
    if (sCurrent == this) sCurrent = nullptr;
    if (mParentMenu) mParentMenu->RemoveItem(static_cast<MenuItem*>(this));
    if (mItems) {
        for (int i = mItems->GetCount() - 1; i >= 0; --i) {
            MenuItem* item = mItems->GetAt(i);
            item->mParentMenu = nullptr;  // deleted by its owner, not removed again
            delete item;
        }
        delete mItems;
        mItems = nullptr;
    }
}

Str Menu::GetTypeName() const { return Str(u"kq::win::Menu"); }

void Menu::SetText(const wchar* text) {
    ReplaceText(mText, text);
    mPending |= kPendingText;
    mNeedsBuild = true;
    Update();
}

void Menu::SetLang(IniDoc& doc, const Str& path) {
    ApplyLangTexts(doc, path);
    if (mItems) {
        for (int i = mItems->GetCount() - 1; i >= 0; --i) {
            MenuItem* item = mItems->GetAt(i);
            item->SetLang(doc, ChildPath(path, item));
        }
    }
    // Marks only a node with changes of its own; a changed descendant is found later through
    // NeedsRebuild.
    if (mPending) {
        mNeedsBuild = true;
        Update();
    }
}

bool Menu::GetShowShortcut() const { return (mMenuOptions & kMenuShowShortcut) != 0; }

void Menu::SetShowShortcut(bool show) {
    mMenuOptions = show ? (mMenuOptions | kMenuShowShortcut) : (mMenuOptions & ~kMenuShowShortcut);
    mPending |= kPendingShortcut;
    mNeedsBuild = true;
    Update();
}

const wchar* Menu::GetShortcutName() const { return win::GetShortcutName(mShortcut); }

int Menu::GetShortcut() const { return mShortcut; }

void Menu::SetShortcut(int code) {
    mShortcut = code;
    mPending |= kPendingShortcut;
    mNeedsBuild = true;
    Update();
}

// A menu with items only passes the code on and is never the match itself. Code 0 must be refused
// at the start: it is the value of an item without a shortcut and would match the first of those.
// A disabled item answers false, so the search goes on to its earlier siblings.
bool Menu::ProcessShortcut(int code) {
    if (code == 0) return false;
    if (mItems && mItems->GetCount() > 0) {
        for (int i = mItems->GetCount() - 1; i >= 0; --i)
            if (mItems->GetAt(i)->ProcessShortcut(code)) return true;
        return false;
    }
    if (mKind == kMenuCommand && mShortcut == code && GetEnabled()) {
        static_cast<MenuItem*>(this)->PerformClick(nullptr);
        return true;
    }
    return false;
}

// A built handle is kept and refilled rather than destroyed and made again:
// a window or a running menu loop may hold it, and its submenus keep theirs.
HMENU Menu::BuildHandle() {
    // Only popups and bars take this short way. An item with a submenu keeps the kind kMenuCommand
    // and is refilled at each call.
    if ((mKind == kMenuPopup || mKind == kMenuBar) && mHmenu && !NeedsRebuild()) return mHmenu;
    int n = Count();
    if (n == 0) {
        // An item without children ends here, and its null handle tells the parent's loop that it
        // is no submenu. DestroyHandle sets mNeedsBuild, so the flag is cleared after it;
        // otherwise NeedsRebuild would stay true for every such item.
        DestroyHandle();
        mNeedsBuild = false;
        mMenuOptions |= kMenuBuilt;
        return nullptr;
    }
    // Taken over before the children build theirs, so the bit travels down the whole tree. A bar
    // hands it on but keeps its own entries as text.
    if (mParentMenu && (mParentMenu->mMenuOptions & kMenuOwnerDraw)) mMenuOptions |= kMenuOwnerDraw;
    bool ownerDraw = (mMenuOptions & kMenuOwnerDraw) != 0 && mKind != kMenuBar;
    if (!mHmenu) {
        mHmenu = (mKind == kMenuBar) ? CreateMenu() : CreatePopupMenu();
        if (!mHmenu) return nullptr;
        App::GetMenus().Add(mHmenu, this);
    } else {
        // RemoveMenu detaches a submenu without destroying it, as DeleteMenu would. A failed
        // removal leaves the count as it was, so the loop has to stop there.
        while (GetMenuItemCount(mHmenu) > 0)
            if (!RemoveMenu(mHmenu, 0, MF_BYPOSITION)) break;
    }
    for (int i = 0; i < n; ++i) {
        MenuItem* item = mItems->GetAt(i);
        if (!(item->mMenuOptions & kMenuInBuilt)) continue;
        HMENU sub = item->BuildHandle();
        UINT flags;
        UINT_PTR id;
        if (sub) {
            // a disabled submenu entry stays grey after a rebuild
            flags = MF_POPUP | (item->mMenuFlags & (MF_GRAYED | MF_DISABLED));
            id = reinterpret_cast<UINT_PTR>(sub);
        } else if (item->IsSeparator()) {
            flags = MF_SEPARATOR;
            id = static_cast<UINT_PTR>(i);
        } else {
            // The mask drops bits stored by the last build. An item whose text was "-" carries
            // MF_SEPARATOR; once renamed, it must not bring that bit along.
            flags = item->mMenuFlags & kMenuStateFlags;
            id = static_cast<UINT_PTR>(i);
        }
        if (ownerDraw) {
            flags |= MF_OWNERDRAW;
            // the item data names the object, so measuring and drawing never
            // depend on which menu the user touched last
            AppendMenu(mHmenu, flags, id, reinterpret_cast<LPCTSTR>(item));
        } else if (flags & MF_SEPARATOR) {
            AppendMenu(mHmenu, flags, id, nullptr);
        } else {
            Str text(item->mText ? item->mText : u"");
            const wchar* name = item->GetShowShortcut() ? item->GetShortcutName() : nullptr;
            // Win32 sets the text after a tab in a column of its own: "Save" with the shortcut
            // name "Ctrl+S" becomes "Save\tCtrl+S". A bar has no such column.
            if (name && mKind != kMenuBar) {
                text.Append(u"\t");
                text.Append(name);
            }
            WinText t(text);
            AppendMenu(mHmenu, flags | MF_STRING, id, t);
        }
        item->mMenuFlags = flags;
    }
    mNeedsBuild = false;
    mMenuOptions |= kMenuBuilt;
    return mHmenu;
}

void Menu::DestroyHandle() {
    if (mHmenu) {
        // detach the submenus first, so each is destroyed once, by its own item
        while (GetMenuItemCount(mHmenu) > 0)
            if (!RemoveMenu(mHmenu, 0, MF_BYPOSITION)) break;
    }
    if (mItems)
        for (int i = mItems->GetCount() - 1; i >= 0; --i) mItems->GetAt(i)->DestroyHandle();
    if (mHmenu) {
        // The entry goes before the handle does: Windows may give the same value to a later menu,
        // and FromHandle would then answer with this object. IsMenu is asked because a window
        // destroys its attached menu along with itself.
        MenuMap& reg = App::GetMenus();
        int at = reg.IndexOf(mHmenu);
        if (at >= 0) reg.RemoveAt(at);
        if (IsMenu(mHmenu)) DestroyMenu(mHmenu);
        mHmenu = nullptr;
    }
    mMenuOptions &= ~kMenuBuilt;
    mNeedsBuild = true;
}

int Menu::AddItem(MenuItem* item, int index) {
    if (!item) return -1;
    if (!mItems) mItems = new List<MenuItem*>(false, false, true, 0, 1.3);
    if (item->mParentMenu && item->mParentMenu != this) item->mParentMenu->RemoveItem(item);
    int at = mItems->IndexOf(item);
    if (at >= 0) mItems->RemoveAt(at);
    // The index counts after the item was taken out of its old place. With A, B, C, moving A to 2
    // first leaves B, C and then gives B, C, A.
    if (index < 0 || index > mItems->GetCount()) index = mItems->GetCount();
    mItems->Insert(index, item);
    item->mParentMenu = this;
    mNeedsBuild = true;
    return index;
}

void Menu::RemoveItem(MenuItem* item) {
    if (!mItems || !item) return;
    int at = mItems->IndexOf(item);
    if (at < 0) return;
    mItems->RemoveAt(at);
    item->mParentMenu = nullptr;
    // A built handle still shows the entry until the next build.
    mNeedsBuild = true;
}

int Menu::Count() const { return mItems ? mItems->GetCount() : 0; }

MenuItem* Menu::GetItem(int index) const {
    if (!mItems || index < 0 || index >= mItems->GetCount()) return nullptr;
    return mItems->GetAt(index);
}

int Menu::IndexOf(const Menu* item) const {
    if (!mItems || !item) return -1;
    for (int i = 0; i < mItems->GetCount(); ++i)
        if (mItems->GetAt(i) == item) return i;
    return -1;
}

int Menu::GetIndex() const { return mParentMenu ? mParentMenu->IndexOf(this) : -1; }

// The built entry is changed in place, so no rebuild is marked.
void Menu::SetChecked(bool checked) {
    mMenuFlags = checked ? (mMenuFlags | MF_CHECKED) : (mMenuFlags & ~MF_CHECKED);
    if (mParentMenu && mParentMenu->mHmenu)
        CheckMenuItem(mParentMenu->mHmenu, GetIndex(), MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void Menu::SetEnabled(bool enabled) {
    // Both bits change together, since GetEnabled takes either one as disabled.
    mMenuFlags = enabled ? (mMenuFlags & ~(MF_GRAYED | MF_DISABLED)) : (mMenuFlags | MF_GRAYED | MF_DISABLED);
    if (mParentMenu && mParentMenu->mHmenu)
        EnableMenuItem(mParentMenu->mHmenu, GetIndex(), MF_BYPOSITION | (enabled ? MF_ENABLED : (MF_GRAYED | MF_DISABLED)));
}

// Only the exact text "-" counts; "--" is an ordinary caption.
bool Menu::IsSeparator() const { return mText && mText[0] == u'-' && mText[1] == 0; }

bool Menu::NeedsRebuild() const {
    if (mNeedsBuild) return true;
    if (mItems)
        for (int i = 0; i < mItems->GetCount(); ++i)
            if (mItems->GetAt(i)->NeedsRebuild()) return true;
    return false;
}

int Menu::GetMnemonic() const {
    if (!mText) return 0;
    // In "Save && E&xit" the doubled sign is skipped and the result is 'X'. A single "&" at the
    // end yields the closing zero, which means none.
    for (const wchar* p = mText; *p; ++p) {
        if (*p != u'&') continue;
        if (p[1] == u'&') {  // "&&" is a plain ampersand
            ++p;
            continue;
        }
        return UpperAscii(p[1]);
    }
    return 0;
}

int Menu::FindByMnemonic(int ch) const {
    if (!mItems || ch == 0) return 0;
    int want = UpperAscii(ch);
    for (int i = 0; i < mItems->GetCount(); ++i) {
        int m = mItems->GetAt(i)->GetMnemonic();
        // The added high word keeps a match at index 0 apart from the 0 for no match; index 2
        // gives 0x20002.
        if (m && m == want) return kMenuCharExecute + i;
    }
    return 0;
}

void Menu::SetOwnerDraw(bool on) {
    mMenuOptions = on ? (mMenuOptions | kMenuOwnerDraw) : (mMenuOptions & ~kMenuOwnerDraw);
    mNeedsBuild = true;
}

Menu* Menu::FromHandle(HMENU handle) {
    if (!handle) return nullptr;
    MenuMap& reg = App::GetMenus();
    int at = reg.IndexOf(handle);
    // the registry holds menus only
    return at >= 0 ? static_cast<Menu*>(reg.GetValue(at)) : nullptr;
}

Menu* Menu::GetCurrent() { return sCurrent; }
void Menu::SetCurrent(Menu* menu) { sCurrent = menu; }

} // namespace win
} // namespace kq
