/*
 * Shows the top items of a menu as a bar in a window of its own and runs their popups with
 * TrackPopupMenu. LayoutBar builds the menu and fills mRects, on which painting, hit tests and
 * arrow keys rely. Mouse and keyboard both lead to OpenItem, which blocks while a popup is open;
 * meanwhile a message hook hands the input to FilterMenuMessage, which leaves the neighbour to
 * open next in mNextItem. Outside a popup, ProcessMnemonic takes the keys and moves the bar
 * between its idle and keyboard states.
 */
#include "win/Menubar.h"

#include "win/Form.h"
#include "win/Geometry.h"
#include "win/MainMenu.h"
#include "win/MenuItem.h"
#include "win/Painter.h"

namespace kq {
namespace win {

namespace {

// The bar whose popup is open: the message-filter hook reports to it.
Menubar* sTracking = nullptr;
// Lives only as long as one TrackPopupMenu call; OpenItem refuses to start another while sTracking
// is set.
HHOOK sHook = nullptr;

constexpr UINT WM_POPUPSYSTEMMENU_ = 0x313;  // the system menu at a point

// Virtual-key codes of letters and digits equal their upper-case ASCII characters, so a key can go
// straight to FindByMnemonic.
bool IsLetterOrDigit(int vk) { return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'); }

} // namespace

Menubar::Menubar()
    : mMenu(nullptr), mForm(nullptr), mHot(-1), mBarState(kBarIdle), mNextItem(-1), mSwallowPress(false),
      mEscaped(false), mAltAlone(false), mSwallowRelease(false), mSelHasPopup(false), mTopPopup(false),
      mFocusBefore(nullptr), mBarSize{0, 0}, mLastMouse{-1, -1}, mTrackStart(0), mSwallowTime(0) {
    mClassName = u"kqMenubar";
    mStyle = 0x50000944;  // child, visible, CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_TOP
    mExStyle = 0;
    mClassStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    mDockFlags = kEdgeTop | kEdgeLeft | kEdgeRight;
    mAnchor = kEdgeLeft | kEdgeRight;
}

Menubar::~Menubar() {
    if (sTracking == this) sTracking = nullptr;
}

Str Menubar::GetTypeName() const { return Str(u"kq::win::Menubar"); }

void Menubar::SetMenu(MainMenu* menu) {
    // The menu still belongs to the caller; neither this method nor the destructor deletes it.
    mMenu = menu;
    mPending |= kPendingText;
    if (mCreated) Update();
}

void Menubar::Update() {
    // Copied first, because the base update may use up the pending bits that decide about the
    // layout below.
    unsigned pending = mPending;
    // the bar places no child items: the tool's item layout is skipped
    Dock::Update();
    if (mHwnd && mMenu && ((pending & (kPendingText | kPendingCreated | kPendingDeferred)) || mMenu->NeedsRebuild()))
        LayoutBar();
}

void Menubar::SetLang(IniDoc& doc, const Str& path) {
    Tool::SetLang(doc, path);
    if (mMenu) mMenu->SetLang(doc, ChildPath(path, mMenu));
    if (mHwnd) LayoutBar();
}

// Places the items side by side, each 4 narrower than the painter measured. Widths of 40 and 50
// give the spans 0 to 36 and 36 to 82, so the bar is 82 wide; with 20 as the greatest height it is
// 22 high.
void Menubar::LayoutBar() {
    if (!mMenu) return;
    mMenu->BuildNow();
    Painter* painter = App::GetPainter();
    mRects.clear();
    int x = 0, tallest = 0;
    for (int i = 0; i < mMenu->Count(); ++i) {
        MenuItem* item = mMenu->GetItem(i);
        // The shortcut is null because a bar shows none, so it must not widen the item.
        MenuPaintItem pi = {item, nullptr, item->IsSeparator(), item->GetChecked(), !item->GetEnabled()};
        SizeI s = painter->MeasureMenuItem(pi);
        mRects.push_back(RECT{x, 2, x + s.cx - 4, s.cy});
        x += s.cx - 4;
        if (s.cy > tallest) tallest = s.cy;
    }
    SizeI size = {x, tallest + 2};
    bool changed = size.cx != mBarSize.cx || size.cy != mBarSize.cy;
    mBarSize = size;
    if (mHwnd) {
        // Bounds and parent are touched only when the size differs; the repaint below is needed
        // either way, as a text can change without changing the size.
        if (changed) {
            RECT b = GetBounds();
            int h = size.cy > mMinSize.cy ? size.cy : mMinSize.cy;
            SetBounds(b.left, b.top, size.cx, h, kBoundsSize);
            if (mParent) mParent->PostUpdate();  // the rebar sizes the band again
        }
        InvalidateRect(mHwnd, nullptr, TRUE);
    }
}

SizeI Menubar::GetMinSize() {
    int h = mBarSize.cy > mMinSize.cy ? mBarSize.cy : mMinSize.cy;
    // Without a set minimum the bar may shrink until just its first item fits.
    int w = mMinSize.cx > 0 ? mMinSize.cx : (mRects.empty() ? 0 : mRects[0].right);
    return SizeI{w, h};
}

SizeI Menubar::GetPreferredSize(int) {
    if (mPending) Update();
    int h = mBarSize.cy > mMinSize.cy ? mBarSize.cy : mMinSize.cy;
    return SizeI{mBarSize.cx, h};
}

RECT Menubar::GetItemRect(int index) const {
    if (index < 0 || index >= static_cast<int>(mRects.size())) return RECT{0, 0, 0, 0};
    return mRects[index];
}

int Menubar::ItemAt(int x, int y) const {
    for (int i = 0; i < static_cast<int>(mRects.size()); ++i) {
        const RECT& r = mRects[i];
        // The right edge belongs to the next item: with spans 0 to 36 and 36 to 82, x = 36 hits
        // the second. The strips above and below a rectangle count too, so a pointer at the very
        // top of the bar still hits.
        if (x >= r.left && x < r.right && y >= 0 && y < r.bottom + 2) return i;
    }
    return -1;
}

void Menubar::CreateChildren() {
    Tool::CreateChildren();
    // The frame is asked first, then the chain of parents. The form may stay null, and FormActive
    // then treats the bar as active.
    mForm = dynamic_cast<Form*>(GetFrame());
    for (Control* p = mParent; !mForm && p; p = p->GetParent()) mForm = dynamic_cast<Form*>(p);
    LayoutBar();
}

bool Menubar::FormActive() const { return !mForm || mForm->IsFocused(); }

void Menubar::SetHot(int index) {
    if (index == mHot) return;
    mHot = index;
    if (mHwnd) {
        InvalidateRect(mHwnd, nullptr, TRUE);
        // Paints at once, so that the highlight is visible before OpenItem blocks in
        // TrackPopupMenu.
        UpdateWindow(mHwnd);
    }
}

LRESULT Menubar::WndProc(WinMessage& m) {
    switch (m.msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(mHwnd, &ps);
        Painter* painter = App::GetPainter();
        // The menu may have lost items since the last layout, so GetItem can return null for a
        // rectangle that is still there.
        for (int i = 0; i < static_cast<int>(mRects.size()) && mMenu; ++i)
            if (MenuItem* item = mMenu->GetItem(i)) painter->DrawMenubarItem(dc, mRects[i], item->GetText(), i == mHot);
        EndPaint(mHwnd, &ps);
        m.handled = true;
        Paint.Invoke(this, &m);
        return 0;
    }
    case WM_INITMENUPOPUP:
        // the top item's popup comes first and is the only one without a parent popup open
        mTopPopup = mMenu && mHot >= 0 && mMenu->GetItem(mHot) &&
                    reinterpret_cast<HMENU>(m.wParam) == mMenu->GetItem(mHot)->GetHandle();
        break;
    case WM_MENUSELECT:
        // The high word 0xFFFF with a null lParam only reports that the menu closed; it names no
        // selection, so the flags stay. They decide later whether Left and Right move along the
        // bar or stay within the popups.
        if (!(HIWORD(m.wParam) == 0xFFFF && m.lParam == 0)) {
            mSelHasPopup = (HIWORD(m.wParam) & MF_POPUP) != 0;
            mTopPopup = mMenu && mHot >= 0 && mMenu->GetItem(mHot) &&
                        reinterpret_cast<HMENU>(m.lParam) == mMenu->GetItem(mHot)->GetHandle();
        }
        break;
    case WM_UNINITMENUPOPUP:
        mSelHasPopup = false;
        break;
    default: break;
    }
    return Tool::WndProc(m);
}

void Menubar::OnMouseMove(MouseArgs& e) {
    // the system repeats a move for a pointer that did not move (after a
    // window or focus change): only a real move takes the highlight
    bool moved = e.x != mLastMouse.x || e.y != mLastMouse.y;
    mLastMouse = POINT{e.x, e.y};
    if (moved && FormActive() && mBarState != kBarPopupOpen) {
        int hit = ItemAt(e.x, e.y);
        // In keyboard mode a pointer beside the items must not wipe out the highlight the arrow
        // keys work from.
        if (hit >= 0 || mBarState == kBarIdle) SetHot(hit);
    }
    Tool::OnMouseMove(e);
}

void Menubar::OnMouseLeave(WinMessage& m) {
    if (mBarState == kBarIdle) SetHot(-1);
    Tool::OnMouseLeave(m);
}

void Menubar::OnMouseDown(MouseArgs& e) {
    if (mSwallowPress) {
        // the press that closed the popup of its own item opens nothing; it
        // is known by its time, so a later press is never taken for it
        mSwallowPress = false;
        // GetMessageTime returns the stamp of the message being handled, the same one
        // FilterMenuMessage stored when it saw the press.
        if (static_cast<DWORD>(GetMessageTime()) == mSwallowTime) {
            e.message.handled = true;
            return;
        }
    }
    if (e.buttons == kMouseLeft) {
        int hit = ItemAt(e.x, e.y);
        if (hit >= 0) {
            e.message.handled = true;
            OpenItem(hit);
            return;
        }
    }
    Tool::OnMouseDown(e);
}

void Menubar::OnLostFocus(WinMessage& m) {
    // a click elsewhere ends the keyboard navigation
    if (mBarState == kBarKeyboard) {
        mBarState = kBarIdle;
        // The focus has already moved on, so the old window must not get it back later.
        mFocusBefore = nullptr;
        SetHot(-1);
    }
    Tool::OnLostFocus(m);
}

// Each pass shows one popup. If Right is pressed at item 0, the hook sets mNextItem to 1 and posts
// WM_CANCELMODE; TrackPopupMenu returns and the next pass opens item 1. With mNextItem still -1
// the loop ends.
void Menubar::OpenItem(int index) {
    if (!mMenu || !mHwnd || sTracking) return;
    int next = index;
    mEscaped = false;
    while (next >= 0) {
        // Done in every pass, since the handle tested and the rectangle read below must match the
        // items as they are now.
        LayoutBar();
        MenuItem* item = mMenu->GetItem(next);
        if (!item || !item->GetEnabled()) break;
        if (!item->GetHandle()) {
            // a command on the bar itself
            SetHot(-1);
            // The state is settled before the click, because its handler may itself open windows
            // or menus.
            mBarState = kBarIdle;
            item->PerformClick(nullptr);
            return;
        }
        mBarState = kBarPopupOpen;
        RECT r = mRects[next];
        POINT corner = {r.left, r.bottom};
        ClientToScreen(mHwnd, &corner);
        // Set before the hook is installed, as the hook does nothing without it. The owner window
        // given to TrackPopupMenu is the bar, so the menu's notifications reach WndProc and keep
        // mTopPopup and mSelHasPopup current.
        sTracking = this;
        sHook = SetWindowsHookEx(WH_MSGFILTER, MsgFilterProc, nullptr, GetCurrentThreadId());
        SetHot(next);
        mNextItem = -1;
        mEscaped = false;
        mTopPopup = true;
        mSelHasPopup = false;
        mTrackStart = GetTickCount();
        TrackPopupMenu(item->GetHandle(), TPM_LEFTBUTTON, corner.x, corner.y, 0, mHwnd, nullptr);
        if (sHook) UnhookWindowsHookEx(sHook);
        sHook = nullptr;
        sTracking = nullptr;
        SendMessage(mHwnd, WM_EXITMENULOOP, TRUE, 0);
        next = mNextItem;
    }
    // Escape in the top popup returns to the bar with the item still highlighted.
    if (mEscaped) {
        EnterKeyboard();
    } else {
        mBarState = kBarIdle;
        // A command may have moved the focus or destroyed the old window; the focus is given back
        // only if the bar still holds it.
        if (mFocusBefore && IsWindow(mFocusBefore) && GetFocus() == mHwnd) ::SetFocus(mFocusBefore);
        mFocusBefore = nullptr;
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(mHwnd, &p);
        // Pointer moves during the popup went to the menu loop, so the highlight is taken from the
        // real cursor position.
        SetHot(ItemAt(p.x, p.y));
        if (mHot >= 0 && !FormActive()) SetHot(-1);
    }
}

void Menubar::EnterKeyboard() {
    mBarState = kBarKeyboard;
    if (mHot < 0) SetHot(0);
    HWND focus = GetFocus();
    if (focus != mHwnd) {
        // An earlier value is kept, so that after a popup and Escape the focus still returns to
        // the window that had it first.
        if (!mFocusBefore) mFocusBefore = focus;
        ::SetFocus(mHwnd);
    }
}

void Menubar::LeaveKeyboard() {
    mBarState = kBarIdle;
    SetHot(-1);
    // Copied and cleared before the focus changes, because ::SetFocus notifies the bar of its loss
    // before it returns.
    HWND back = mFocusBefore;
    mFocusBefore = nullptr;
    if (back && IsWindow(back) && GetFocus() == mHwnd) ::SetFocus(back);
}

void Menubar::ShowSystemMenu() {
    if (!mForm || !mForm->GetHandle()) return;
    POINT origin = {0, 0};
    ClientToScreen(mForm->GetHandle(), &origin);
    // The keyboard mode ends first, so the focus is back in place before the system menu runs its
    // own loop.
    LeaveKeyboard();
    DefWindowProc(mForm->GetHandle(), WM_POPUPSYSTEMMENU_, 0, MAKELPARAM(origin.x, origin.y));
}

LRESULT CALLBACK Menubar::MsgFilterProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && sTracking && lParam) {
        try {
            // A nonzero result keeps the message from the menu loop; anything else goes on to the
            // next hook.
            if (sTracking->FilterMenuMessage(*reinterpret_cast<MSG*>(lParam))) return 1;
        } catch (...) {
            // nothing may unwind through the system's menu loop
        }
    }
    return CallNextHookEx(sHook, code, wParam, lParam);
}

bool Menubar::FilterMenuMessage(const MSG& msg) {
    switch (msg.message) {
    // The time difference is taken as signed, so the comparison also holds when the millisecond
    // counter wraps.
    case WM_MOUSEMOVE: {
        // a move queued before this popup opened tells where the pointer was
        // then, not where it is: it would switch straight back
        if (static_cast<LONG>(msg.time - mTrackStart) < 0) return false;
        POINT p = msg.pt;
        ScreenToClient(mHwnd, &p);
        int hit = ItemAt(p.x, p.y);
        // The first other item wins; later moves are ignored until OpenItem has switched. The
        // cancel is posted, so the popup closes after the hook has returned.
        if (hit >= 0 && hit != mHot && mNextItem < 0) {
            mNextItem = hit;
            PostMessage(mHwnd, WM_CANCELMODE, 0, 0);
        }
        return false;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        POINT p = msg.pt;
        ScreenToClient(mHwnd, &p);
        int hit = ItemAt(p.x, p.y);
        if (hit >= 0 && hit == mHot) {
            mSwallowPress = true;
            mSwallowTime = msg.time;
        }
        return false;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        switch (msg.wParam) {
        case VK_ESCAPE:
            // Deeper down, Escape closes just that submenu and must not count as leaving the
            // popup.
            if (mTopPopup) mEscaped = true;
            return false;
        case VK_LEFT:
            if (!mTopPopup || mRects.empty()) return false;
            // Adding the count keeps the value from going negative: with 4 items, Left from 0
            // gives (0 - 1 + 4) % 4 = 3.
            mNextItem = (mHot - 1 + static_cast<int>(mRects.size())) % static_cast<int>(mRects.size());
            PostMessage(mHwnd, WM_CANCELMODE, 0, 0);
            return true;
        case VK_RIGHT:
            // On an entry with a submenu, Right is left to the system, which opens it.
            if (mSelHasPopup || mRects.empty()) return false;
            mNextItem = (mHot + 1) % static_cast<int>(mRects.size());
            PostMessage(mHwnd, WM_CANCELMODE, 0, 0);
            return true;
        case VK_MENU:
        case VK_F10:
            // the menu closes on the press; its release must not start the keyboard mode
            mSwallowRelease = true;
            return false;
        default:
            return false;
        }
    case WM_SYSKEYUP:
        return false;
    default:
        return false;
    }
}

// True means the key is used up, even if nothing happened: a letter without a matching item is
// swallowed too.
bool Menubar::KeyboardKey(int vk) {
    int n = static_cast<int>(mRects.size());
    switch (vk) {
    case VK_RETURN: case VK_UP: case VK_DOWN:
        if (mHot >= 0) OpenItem(mHot);
        return true;
    case VK_ESCAPE:
        LeaveKeyboard();
        return true;
    case VK_LEFT:
        if (n) SetHot((mHot - 1 + n) % n);
        return true;
    case VK_RIGHT:
        if (n) SetHot((mHot + 1) % n);
        return true;
    case VK_SPACE:
        ShowSystemMenu();
        return true;
    default:
        break;
    }
    if (IsLetterOrDigit(vk) && mMenu) {
        int code = mMenu->FindByMnemonic(vk);
        // The low word is the index: 0x20002 opens item 2.
        if (code) OpenItem(code & 0xFFFF);
        return true;
    }
    return false;
}

bool Menubar::ProcessMnemonic(MSG& msg, int key) {
    if (!mMenu || !mHwnd || !FormActive()) return false;
    int vk = static_cast<int>(msg.wParam) & kKeyCodeMask;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Shift+F10 is left out, since Windows uses it for the context menu.
        if (vk == VK_MENU || (vk == VK_F10 && (!(key & kKeyShift) || (key & (kKeyCtrl | kKeyAlt))))) {
            // a repeat of the held key changes nothing
            if (!(msg.lParam & (1 << 30))) mAltAlone = true;
            return false;
        }
        // Any other key makes the held Alt part of a combination. Alt+F thus opens an item, and
        // the release of Alt afterwards does not start the keyboard mode.
        mAltAlone = false;
        // shortcuts first, only on the press: a release would run them again
        if (mMenu->ProcessShortcut(key)) return true;
        if (mBarState == kBarKeyboard && msg.message == WM_KEYDOWN) return KeyboardKey(vk);
        if ((key & kKeyAlt) && vk == VK_SPACE && mBarState != kBarPopupOpen) {
            ShowSystemMenu();
            return true;
        }
        if ((key & kKeyAlt) && IsLetterOrDigit(vk) && mBarState != kBarPopupOpen) {
            int code = mMenu->FindByMnemonic(vk);
            if (code) {
                OpenItem(code & 0xFFFF);
                return true;
            }
        }
        return false;
    case WM_SYSKEYUP:
    case WM_KEYUP:
        if (vk != VK_MENU && vk != VK_F10) return false;
        if (mSwallowRelease) {
            mSwallowRelease = false;
            mAltAlone = false;
            return true;
        }
        // A captured mouse means a drag or similar is under way, which the release must not
        // disturb.
        if (!mAltAlone || GetCapture()) return false;
        mAltAlone = false;
        // A second tap of Alt leaves the mode again.
        if (mBarState == kBarIdle) EnterKeyboard();
        else LeaveKeyboard();
        return true;  // the window's own menu mode does not start
    case WM_SYSCHAR:
    case WM_CHAR:
        // the character of a mnemonic that opened an item is not typed
        return mBarState == kBarKeyboard || ((key & kKeyAlt) && mMenu->FindByMnemonic(vk) != 0);
    default:
        return false;
    }
}

} // namespace win
} // namespace kq
