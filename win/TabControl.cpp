/*
 * Drives the system tab control with tab pages as its children. A page's child index is also its
 * tab index, so pages and tabs must be inserted and removed together. Select and the control's own
 * change notification both end in SelectionChanged, which shows the new page, hides the old one
 * and raises the event. mSelIndex keeps the selection while there is no window, and mShownIndex
 * tells which page is on view. CreateChildren makes the tabs for pages added before the window
 * existed.
 */
#include "win/TabControl.h"

#include <commctrl.h>

#include "settings/IniDoc.h"
#include "win/TabPage.h"
#include "win/WinText.h"

namespace kq {
namespace win {

TabControl::TabControl() : mShownIndex(-1), mSelIndex(-1), mTabMenu(nullptr) {
    mClassName = u"SysTabControl32";
    mBounds = RECT{0, 0, 75, 23};
    mLayoutBounds = mBounds;
    mStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    mCommonClasses = kClassesTab;
}

int TabControl::GetPageCount() const { return mChildren ? mChildren->GetCount() : 0; }

TabPage* TabControl::GetPage(int index) { return dynamic_cast<TabPage*>(GetChild(index)); }

void TabControl::Update() { Container::Update(); }

bool TabControl::Focus(bool backward) {
    if (!mHwnd) return false;
    // The page gets the first chance at the focus; the tab strip takes it when the page does not.
    if (TabPage* page = GetPage(GetSelectedIndex()))
        if (page->Focus(backward)) return true;
    ::SetFocus(mHwnd);
    return GetFocus() == mHwnd;
}

void TabControl::SaveOrLoadState(bool load, IniDoc& store, const Str& key) {
    if (!(mBehaviour & kBehaveSaveState)) return;
    Str k(key);
    k.Append(u".SelectedIndex");
    if (load) {
        if (!store.ContainsKey(k)) return;
        int index = store.GetInt(k, 0);
        // A stored index that no longer fits the pages is ignored, and the selection stays as it
        // was.
        if (index >= 0 && index < GetPageCount()) Select(index);
    } else {
        store.SetInt(k, GetSelectedIndex());
    }
}

// A child that is missing or is no tab page counts as disabled.
bool TabControl::PageEnabled(int index) {
    TabPage* page = GetPage(index);
    return page && page->IsEnabled();
}

bool TabControl::ProcessCmdKey(MSG& msg, int key) {
    // Owner-drawn tabs handle the arrow keys here so that disabled pages are skipped: with page 0
    // selected and page 1 disabled, Right goes to page 2. The key is consumed even when no enabled
    // page lies that way, which keeps the system control from moving onto a disabled one.
    if (msg.message == WM_KEYDOWN && (GetStyle() & TCS_OWNERDRAWFIXED)) {
        bool vertical = (GetStyle() & TCS_VERTICAL) != 0;
        int step = 0;
        if (key == (vertical ? VK_UP : VK_LEFT)) step = -1;
        if (key == (vertical ? VK_DOWN : VK_RIGHT)) step = 1;
        if (step) {
            for (int i = GetSelectedIndex() + step; i >= 0 && i < GetPageCount(); i += step) {
                if (!PageEnabled(i)) continue;
                Select(i);
                break;
            }
            return true;
        }
    }
    return Container::ProcessCmdKey(msg, key);
}

void TabControl::InsertTab(TabPage* page, int index) {
    if (!mHwnd) return;
    WinText text(page->GetText() ? page->GetText() : u"");
    TCITEM item;
    std::memset(&item, 0, sizeof(item));
    item.mask = TCIF_TEXT;
    // The cast is needed because the field is not const. The control copies the text while it
    // handles the message, so the local buffer may go afterwards.
    item.pszText = const_cast<tchar*>(text.Get());
    SendMessage(mHwnd, TCM_INSERTITEM, index, reinterpret_cast<LPARAM>(&item));
    // Asked for after the insertion, since a new tab can change the room left for the pages.
    RECT r = GetPageRect();
    if (page->GetHandle())
        SetWindowPos(page->GetHandle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    else
        page->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top, kBoundsAll);
}

void TabControl::RefreshTab(TabPage* page) {
    if (!mHwnd || !mChildren) return;
    int index = mChildren->IndexOf(page);
    // A page that is not a child here has no tab to refresh.
    if (index < 0) return;
    WinText text(page->GetText() ? page->GetText() : u"");
    TCITEM item;
    std::memset(&item, 0, sizeof(item));
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<tchar*>(text.Get());
    SendMessage(mHwnd, TCM_SETITEM, index, reinterpret_cast<LPARAM>(&item));  // TCM_SETITEM
}

int TabControl::AddChild(Control* child, int index) {
    TabPage* page = dynamic_cast<TabPage*>(child);
    if (!page) return Container::AddChild(child, index);
    // A page that is already a child goes straight to the base, so it does not get a second tab.
    if (mChildren && mChildren->Contains(page)) return Container::AddChild(child, index);
    // Hidden until SelectionChanged shows it; otherwise it could cover the selected page.
    page->SetVisible(false);
    int at = Container::AddChild(page, index);
    if (mHwnd) {
        InsertTab(page, at);
        // A tab put in at or before the selected one pushes it along: with 2 selected, inserting
        // at 1 makes it 3.
        if (mSelIndex >= at && GetPageCount() > 1) ++mSelIndex;
        Select(mSelIndex >= 0 ? mSelIndex : 0);
    }
    return at;
}

void TabControl::RemoveChild(Control* child) {
    int index = mChildren ? mChildren->IndexOf(child) : -1;
    if (index < 0) return;
    // Must be read before the tab is deleted, as the control's own selection is lost with it.
    bool wasSelected = (index == GetSelectedIndex());
    if (mHwnd) SendMessage(mHwnd, TCM_DELETEITEM, index, 0);
    Container::RemoveChild(child);
    // If the removed page was the one on view, there is no old page left to hide. Otherwise the
    // indexes past it move down by one.
    if (mShownIndex == index) mShownIndex = -1;
    else if (mShownIndex > index) --mShownIndex;
    if (mSelIndex > index) --mSelIndex;
    if (wasSelected) {
        int count = GetPageCount();
        mSelIndex = -1;
        // The page that moved into the gap is selected, or the new last one: removing 2 of 0 to 3
        // selects the former 3, removing 3 selects 2.
        if (count > 0) Select(index < count ? index : count - 1);
    }
}

int TabControl::AddPage(TabPage* page, int index) { return AddChild(page, index); }
void TabControl::RemovePage(TabPage* page) { RemoveChild(page); }

int TabControl::GetSelectedIndex() {
    if (mHwnd) return static_cast<int>(SendMessage(mHwnd, TCM_GETCURSEL, 0, 0));
    return mSelIndex;
}

void TabControl::Select(int index) {
    int count = GetPageCount();
    if (count == 0) {
        mSelIndex = -1;
        return;
    }
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    // Looks for an enabled page from the index onwards and wraps round: of 4 pages with 3
    // disabled, index 3 tries 0 next. If no page is enabled, the index stays.
    if (GetStyle() & TCS_OWNERDRAWFIXED) {
        for (int k = 0; k < count; ++k) {
            int i = (index + k) % count;
            if (PageEnabled(i)) { index = i; break; }
        }
    }
    mSelIndex = index;
    if (!mHwnd) return;
    SendMessage(mHwnd, TCM_SETCURSEL, index, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the pages have to be switched from here.
    SelectionChanged();
}

// Shows the new page before hiding the old, so the area is not left empty in between. The event is
// raised even when the same page is selected again.
void TabControl::SelectionChanged() {
    int now = GetSelectedIndex();
    TabPage* page = GetPage(now);
    if (page) page->Show();
    if (mShownIndex != now)
        if (TabPage* old = GetPage(mShownIndex)) old->SetVisible(false);
    mShownIndex = now;
    mSelIndex = now;
    SelectedIndexChanged.Invoke(this, nullptr);
}

RECT TabControl::GetPageRect() {
    RECT r = {0, 0, 0, 0};
    if (!mHwnd) return r;
    GetClientRect(mHwnd, &r);
    // FALSE turns the window rectangle into the area that the tabs leave for a page.
    SendMessage(mHwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

RECT TabControl::GetTabRect(int index) {
    RECT r = {0, 0, 0, 0};
    if (mHwnd) SendMessage(mHwnd, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}

void TabControl::CreateChildren() {
    Container::CreateChildren();
    int count = GetPageCount();
    for (int i = 0; i < count; ++i) {
        TabPage* page = GetPage(i);
        if (!page) continue;
        page->SetVisible(false);
        InsertTab(page, i);
    }
    // No page is on view yet, so the selection below finds none to hide. The tabs must exist by
    // then, or there is nothing to select.
    mShownIndex = -1;
    if (count > 0) Select(mSelIndex >= 0 ? mSelIndex : 0);
}

void TabControl::OnDoubleClick(WinMessage& m) {
    TCHITTESTINFO hit = {{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))}, 0};
    int index = static_cast<int>(SendMessage(mHwnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // The hit test gives -1 beside the tabs; such a double click goes to the base alone.
    if (index >= 0 && PageEnabled(index)) TabDoubleClick.Invoke(this, &m);
    Container::OnDoubleClick(m);
}

void TabControl::OnResize(WinMessage& m) {
    Resize.Invoke(this, &m);
    GetBounds();
    RECT r = GetPageRect();
    // Hidden pages are sized as well, so they fit as soon as they are shown.
    for (int i = 0; i < GetPageCount(); ++i)
        if (TabPage* page = GetPage(i))
            if (page->GetHandle())
                SetWindowPos(page->GetHandle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
}

void TabControl::OnReflected(WinMessage& m) {
    if (m.msg == WM_DRAWITEM) {
        DrawTab(reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam));
        m.handled = true;
        m.result = TRUE;
        return;
    }
    if (m.msg != WM_NOTIFY) return;
    NMHDR* h = reinterpret_cast<NMHDR*>(m.lParam);
    switch (h->code) {
    case TCN_SELCHANGE:
        SelectionChanged();
        break;
    case TCN_SELCHANGING:
        SelectedIndexChanging.Invoke(this, &m);
        // This notice comes before the change and does not name the new tab, so the tab is found
        // under the cursor. A TRUE result stops the change. If a handler has already dealt with
        // the message, its result stands.
        if (!m.handled && (GetStyle() & TCS_OWNERDRAWFIXED)) {
            TCHITTESTINFO hit;
            GetCursorPos(&hit.pt);
            ScreenToClient(mHwnd, &hit.pt);
            int index = static_cast<int>(SendMessage(mHwnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            if (index >= 0 && !PageEnabled(index)) {
                m.handled = true;
                m.result = TRUE;
            }
        }
        break;
    case NM_RCLICK:
        // the tab menu is shown by the menus once they take part
        break;
    default: break;
    }
}

void TabControl::DrawTab(DRAWITEMSTRUCT* d) {
    // A tab narrower than 10 pixels is left undrawn.
    if (!d || d->rcItem.right - d->rcItem.left < 10) return;
    TabPage* page = GetPage(static_cast<int>(d->itemID));
    if (!page) return;
    bool selected = (d->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(selected ? page->GetBackColor2() : page->GetBackColor());
    FillRect(d->hDC, &d->rcItem, brush);
    DeleteObject(brush);
    RECT r = d->rcItem;
    if (selected) {
        r.left += 7;
    } else {
        // Unselected text sits 3 pixels lower and starts 3 pixels further left, so the selected
        // tab seems raised.
        r.left += 4;
        r.top += 3;
    }
    SetBkMode(d->hDC, TRANSPARENT);
    const wchar* text = page->GetText() ? page->GetText() : u"";
    WinText t(text);
    HGDIOBJ old = SelectObject(d->hDC, GetFont());
    // Disabled text looks engraved: a light copy one pixel right and down, then the shadow colour
    // over it.
    if (!page->IsEnabled()) {
        RECT e = r;
        OffsetRect(&e, 1, 1);
        ::SetTextColor(d->hDC, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(d->hDC, t, -1, &e, DT_SINGLELINE | DT_VCENTER);
        ::SetTextColor(d->hDC, GetSysColor(COLOR_BTNSHADOW));
    } else {
        ::SetTextColor(d->hDC, selected ? page->GetTextColor2() : page->GetTextColor());
    }
    DrawText(d->hDC, t, -1, &r, DT_SINGLELINE | DT_VCENTER);
    // The device context is not ours, so its former font goes back in.
    SelectObject(d->hDC, old);
}

} // namespace win
} // namespace kq
