#include "win/Control.h"

#include "win/ContextMenu.h"
#include "win/MenuItem.h"

namespace kq {
namespace win {

// Control, the menus it owns while they are open: commands arrive as item
// positions and are resolved against the menu the user touched last; owner-
// drawn items are measured and drawn by their item objects; the form hears of
// highlighted items (tip notification 3) and of the menu's end (5).

namespace {

void NotifyForm(int code, Component* item) {
    if (HWND form = App::GetActiveFormWindow()) SendMessage(form, WM_KQ_NOTIFY, code, reinterpret_cast<LPARAM>(item));
}

// The item of an owner-drawn record: the item data names it (checked against
// the built menus, so a stale record finds nothing); without data, the
// identifier is a position in the current menu or a submenu's handle.
MenuItem* OwnerDrawnItem(UINT id, ULONG_PTR data) {
    if (data) {
        MenuMap& reg = App::GetMenus();
        for (int i = 0; i < reg.GetCount(); ++i) {
            Menu* menu = static_cast<Menu*>(reg.GetValue(i));
            int at = menu->IndexOf(reinterpret_cast<Menu*>(data));
            if (at >= 0) return menu->GetItem(at);
        }
        return nullptr;
    }
    if (Menu* sub = Menu::FromHandle(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
        if (sub->GetKind() == kMenuCommand && sub->GetParentMenu()) return static_cast<MenuItem*>(sub);
    Menu* cur = Menu::GetCurrent();
    return cur ? cur->GetItem(static_cast<int>(id)) : nullptr;
}

} // namespace

void Control::OnContextMenu(MouseArgs& e) {
    if (mContextMenu) {
        // a capture means a drag is on: no menu then
        if (!GetCapture()) {
            mContextMenu->Show(this, e.x, e.y);
            e.message.handled = true;
        }
        return;
    }
    if (!(mStyleOptions & kOptContextToParent)) e.message.handled = true;
}

bool Control::ProcessCmdKey(MSG& msg, int key) {
    if (mContextMenu && mContextMenu->ProcessShortcut(key)) return true;
    return mParent ? mParent->ProcessCmdKey(msg, key) : false;
}

void Control::OnEnterMenuLoop(WinMessage&) {}

void Control::OnExitMenuLoop(WinMessage&) { NotifyForm(kNotifyTipLeave, nullptr); }

void Control::OnMenuCommand(WinMessage& m) {
    if (Menu* cur = Menu::GetCurrent()) {
        if (MenuItem* item = cur->GetItem(LOWORD(m.wParam))) {
            Menu::SetCurrent(nullptr);  // the click may open another menu
            m.handled = true;
            item->PerformClick(&m);
        }
    }
    NotifyForm(kNotifyTipLeave, nullptr);
}

void Control::OnDrawItem(WinMessage& m) {
    DRAWITEMSTRUCT* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam);
    if (!d) return;
    if (d->CtlType != ODT_MENU) {
        ReflectMessage(d->hwndItem, m);
        return;
    }
    if (MenuItem* item = OwnerDrawnItem(d->itemID, d->itemData)) {
        item->Draw(m);
        m.handled = true;
        m.result = TRUE;
    }
}

void Control::OnMeasureItem(WinMessage& m) {
    MEASUREITEMSTRUCT* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam);
    if (!mi) return;
    if (mi->CtlType != ODT_MENU) {
        // a control is found by its identifier
        ReflectMessage(GetDlgItem(mHwnd, static_cast<int>(mi->CtlID)), m);
        return;
    }
    if (MenuItem* item = OwnerDrawnItem(mi->itemID, mi->itemData)) {
        item->Measure(m);
        m.handled = true;
        m.result = TRUE;
    }
}

void Control::OnInitMenuPopup(WinMessage& m) {
    Menu* menu = Menu::FromHandle(reinterpret_cast<HMENU>(m.wParam));
    if (!menu) return;
    Menu::SetCurrent(menu);
    if (menu->GetKind() == kMenuCommand && menu->GetParentMenu()) {
        MenuItem* item = static_cast<MenuItem*>(menu);
        item->PopupOpening(m);
        NotifyForm(kNotifyMenuSelect, item);
    }
}

void Control::OnMenuSelect(WinMessage& m) {
    if (HIWORD(m.wParam) == 0xFFFF && m.lParam == 0) return;  // the menu closes
    Menu* menu = Menu::FromHandle(reinterpret_cast<HMENU>(m.lParam));
    if (!menu) return;
    Menu::SetCurrent(menu);
    if (MenuItem* item = menu->GetItem(LOWORD(m.wParam))) {
        item->Selected(m);
        NotifyForm(kNotifyMenuSelect, item);
    }
}

// A character typed while a menu of ours is open runs the item it names.
void Control::MenuChar(WinMessage& m) {
    Menu* menu = Menu::FromHandle(reinterpret_cast<HMENU>(m.lParam));
    if (!menu) return;
    int code = menu->FindByMnemonic(LOWORD(m.wParam));
    if (code == 0) return;
    Menu::SetCurrent(menu);
    m.result = code;
    m.handled = true;
}

} // namespace win
} // namespace kq
