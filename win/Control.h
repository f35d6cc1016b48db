#ifndef KQ_WIN_CONTROL_H
#define KQ_WIN_CONTROL_H

#include <windows.h>

#include "core/List.h"
#include "win/App.h"
#include "win/CommonControls.h"
#include "win/Component.h"
#include "win/EventHandler.h"
#include "win/Flags.h"
#include "win/MouseArgs.h"
#include "win/WinMessage.h"

namespace kq {
class Exception;
namespace win {

class ContextMenu;

// mBehaviour bits of the base; derived controls own the other bits.
enum ControlBehaviour : unsigned {
    kBehaveAutoSize = 0x1,
    kBehaveLayingOut = 0x100,
    kBehaveSaveState = 0x200,
    kBehaveNoErase = 0x1000,
};
constexpr unsigned kControlBehaviourBits = kBehaveAutoSize | kBehaveLayingOut | kBehaveSaveState | kBehaveNoErase;
static_assert(DistinctBits({kBehaveAutoSize, kBehaveLayingOut, kBehaveSaveState, kBehaveNoErase}),
              "behaviour bits share a bit");

// mStyleOptions bits of the base. Derived controls keep options of their own
// in the same word (FormOption): those are checked against kControlOptionBits.
enum ControlOption : unsigned {
    kOptDestroyNotified = 0x1,
    kOptContextToParent = 0x10,
    kOptMnemonic = 0x20,
    kOptHover = 0x200,
    kOptMdiClient = 0x1000,
    kOptMouseInside = 0x4000,
    kOptHoverTimer = 0x8000,
    kOptTabRoot = 0x10000,
};
constexpr unsigned kControlOptionBits = kOptDestroyNotified | kOptContextToParent | kOptMnemonic | kOptHover |
                                        kOptMdiClient | kOptMouseInside | kOptHoverTimer | kOptTabRoot;
static_assert(DistinctBits({kOptDestroyNotified, kOptContextToParent, kOptMnemonic, kOptHover, kOptMdiClient,
                            kOptMouseInside, kOptHoverTimer, kOptTabRoot}),
              "control options share a bit");

// Edges for docking and anchoring; kDockNone leaves a child where it is.
enum Edge : int {
    kEdgeTop = 1,
    kEdgeBottom = 2,
    kEdgeLeft = 4,
    kEdgeRight = 8,
    kDockFill = kEdgeTop | kEdgeBottom | kEdgeLeft | kEdgeRight,
    kDockNone = 16,
};
static_assert(DistinctBits({kEdgeTop, kEdgeBottom, kEdgeLeft, kEdgeRight, kDockNone}), "edges share a bit");

// The "which" codes of SetBounds.
enum : int {
    kBoundsAll = 1,
    kBoundsHeight = 2,
    kBoundsLocation = 3,
    kBoundsSize = 5,
    kBoundsWidth = 6,
    kBoundsX = 7,
    kBoundsY = 8,
};

constexpr UINT_PTR kHoverTimerId = 101;

// Argument of NextControlQuery: where tab navigation should go next.
struct NextControlArgs {
    bool backward;
    Control* answer;
};

struct SizeI {
    int cx;
    int cy;
};

// The base of every window of the framework: one object paired with one
// window, bound at creation by a thread-local hook and reached through the
// process-wide map from window handle to object.
class Control : public Component {
public:
    Control();
    ~Control() override;

    // Object
    void Dispose() override;
    bool IsDisposed() const override;
    Str GetTypeName() const override;

    // Component
    const wchar* GetText() override;
    void Update() override;
    void SetLang(IniDoc& doc, const Str& path) override;

    virtual WNDPROC* GetPrevWndProcRef();
    virtual bool PreCreateWindow(CREATESTRUCT& cs);
    virtual void OnNcDestroy(WinMessage& m);
    virtual bool PostNcDestroy();
    virtual HFONT CreateDefaultFont();
    virtual void OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    virtual LRESULT WndProc(WinMessage& m);
    virtual LRESULT DefWndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWndProc(WinMessage& m);
    virtual bool CreateHandle();
    virtual void DestroyHandle();
    virtual bool CanFocus();
    virtual bool Focus(bool backward = false);
    virtual bool IsFocused();
    virtual bool PreProcessMessage(MSG& msg, int& key);
    virtual bool ProcessKeyEventArgs(WinMessage& m);
    virtual bool ProcessKeyMessage(WinMessage& m);
    virtual bool ProcessKeyPreview(WinMessage& m);
    virtual bool ProcessMnemonic(MSG& msg, int key);
    virtual Control* GetNextControl(Control* start, bool backward);
    virtual RECT GetBounds();
    virtual RECT GetLayoutBounds();
    virtual SizeI GetMinSize();
    virtual void SaveOrLoadState(bool load, IniDoc& store, const Str& key);
    virtual void SetBounds(int x, int y, int width, int height, int which);
    virtual bool ProcessCmdKey(MSG& msg, int key);
    virtual bool IsInputKey(int key);
    virtual bool ProcessDialogKey(int key);
    virtual bool IsInputChar(int ch);
    virtual bool ProcessDialogChar(int ch);
    virtual int AddChild(Control* child, int index = -1);
    virtual void RemoveChild(Control* child);
    virtual Control* RemoveChildAt(int index);
    virtual Control* GetChild(int index);
    virtual Control* FindChild(const wchar* name);
    virtual bool ContainsChild(Control* child);
    virtual void SetParent(Control* parent, bool quiet = false);
    virtual int GetTextLength();
    using Component::SetText;
    virtual void SetText(const Str& text);
    virtual bool GetVisible();
    virtual void SetVisible(bool visible);
    virtual SizeI GetPreferredSize(int key);
    virtual RECT CalcBounds(bool apply, int x = -1, int y = -1, int width = -1, int height = -1,
                            int key = -1, bool forced = false);
    virtual SizeI MeasureText(int key);
    virtual void AdjustBounds(int& left, int& top, int& width, int& height, int x, int y, int width2, int height2);

    // Event handlers, in slot order. Each does the base's work, then raises its event.
    virtual void OnClick(WinMessage& m);
    virtual void OnWmCommand(WinMessage& m);
    virtual void OnCommand(WinMessage& m);
    virtual void OnContextMenu(MouseArgs& e);
    virtual void OnControlAdded(Control* child);
    virtual void OnControlRemoved(Control* child);
    virtual void CreateChildren();
    virtual void OnSetCursor(WinMessage& m);
    virtual void OnDoubleClick(WinMessage& m);
    virtual void OnCtlColor(WinMessage& m);
    virtual void OnEnabledChanged(WinMessage& m);
    virtual void OnGotFocus(WinMessage& m);
    virtual void OnFontChanged(WinMessage& m);
    virtual void OnEnter(WinMessage& m);
    virtual void OnCreate(WinMessage& m);
    virtual void OnDestroy(WinMessage& m);
    virtual void OnKeyDown(WinMessage& m);
    virtual void OnKeyPress(WinMessage& m);
    virtual void OnKeyUp(WinMessage& m);
    virtual void OnLostFocus(WinMessage& m);
    virtual void OnLocationChanged();
    virtual void OnLeave(WinMessage& m);
    virtual void OnMouseDown(MouseArgs& e);
    virtual void OnMouseEnter(WinMessage& m);
    virtual void OnMouseHover(WinMessage& m);
    virtual void OnMouseLeave(WinMessage& m);
    virtual void OnMouseMove(MouseArgs& e);
    virtual void OnTimer(WinMessage& m);
    virtual void OnWmTimer(WinMessage& m);
    virtual void OnMouseUp(MouseArgs& e);
    virtual void OnMove(WinMessage& m);
    virtual void OnMoving(WinMessage& m);
    virtual void OnNotify(WinMessage& m);
    virtual void OnPaint(WinMessage& m);
    virtual void OnEraseBackground(WinMessage& m);
    virtual void OnResize(WinMessage& m);
    virtual void OnSizeChanged();
    virtual void OnStyleChanged(WinMessage& m);
    virtual void OnSysColorChange(WinMessage& m);
    virtual void OnTextChanged(WinMessage& m);
    virtual void OnVisibleChanged(WinMessage& m);
    virtual void OnSysCommand(WinMessage& m);
    virtual void OnNextControlQuery(NextControlArgs& q);
    virtual void OnScroll(WinMessage& m, bool horizontal);
    virtual void OnReflected(WinMessage& m);
    virtual void OnNcHitTest(WinMessage& m);
    virtual void OnEnterMenuLoop(WinMessage& m);
    virtual void OnExitMenuLoop(WinMessage& m);
    virtual void OnMenuCommand(WinMessage& m);
    virtual void OnDrawItem(WinMessage& m);
    virtual void OnMeasureItem(WinMessage& m);
    virtual void OnCompareItem(WinMessage& m);
    virtual void OnDeleteItem(WinMessage& m);
    virtual void OnCharToItem(WinMessage& m);
    virtual void OnVKeyToItem(WinMessage& m);
    virtual void OnInitMenuPopup(WinMessage& m);
    virtual void OnMenuSelect(WinMessage& m);

    // The process-wide plumbing.
    static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StaticCBTProc(int code, WPARAM wParam, LPARAM lParam);
    static void HookWindowCreate(Control* control);
    // Removes the creation hook when it is still installed; true when the
    // pending creation was consumed by the hook.
    static bool UnhookWindowCreate(Control* control);

    // Properties (not virtual).
    HWND GetHandle() const { return mHwnd; }
    Control* GetParent() const { return mParent; }
    int GetChildCount() const;
    void SetBoundsRect(int left, int top, int right, int bottom, int which);
    void SetBoundsAndLayout(int x, int y, int width, int height, int which = kBoundsAll);
    void SetLocation(int x, int y);
    void SetSize(int width, int height);
    void SetLayoutSize(int width, int height);
    void SetMinSize(int width, int height);
    RECT GetPadding() const { return mPadding; }
    void SetPadding(int left, int top, int right, int bottom) { mPadding = RECT{left, top, right, bottom}; }
    unsigned GetTextFormat() const { return mTextFormat; }
    void SetTextFormat(unsigned format) { mTextFormat = format; }
    void SetMinPos(int left, int top) { mMinPos.x = left; mMinPos.y = top; }
    void Show();
    bool IsEnabled();
    void SetEnabled(bool enabled);
    unsigned GetStyle();
    unsigned GetExStyle();
    void ModifyStyle(unsigned remove, unsigned add, UINT posFlags = 0);
    void ModifyExStyle(unsigned remove, unsigned add, UINT posFlags = 0);
    bool HasStyle(unsigned bits) { return (GetStyle() & bits) == bits; }
    COLORREF GetBackColor() const { return mBackColor; }
    COLORREF GetTextColor() const { return mTextColor; }
    COLORREF GetBackColor2() const { return mBackColor2; }
    COLORREF GetTextColor2() const { return mTextColor2; }
    void SetBackColor(COLORREF color);
    void SetTextColor(COLORREF color);
    void SetBackColor2(COLORREF color);
    void SetTextColor2(COLORREF color);
    HFONT GetFont();
    void SetDock(int flags) { mDockFlags = flags; }
    int GetDock() const { return mDockFlags; }
    void SetAnchor(int edges) { mAnchor = edges; }
    int GetAnchor() const { return mAnchor; }
    void SetTabIndex(int index) { mTabIndex = index; }
    int GetTabIndex() const { return mTabIndex; }
    void SetChildHost(Control* host) { mChildHost = host; }
    Control* GetChildHost() const { return mChildHost; }
    void SetContextMenu(ContextMenu* menu) { mContextMenu = menu; }
    ContextMenu* GetContextMenu() const { return mContextMenu; }
    void SetWindowClass(const wchar* name) { mClassName = name; }
    const wchar* GetWindowClass() const { return mClassName; }
    void SetStyle(unsigned style) { mStyle = style; }
    void SetExStyle(unsigned style) { mExStyle = style; }
    unsigned GetBehaviour() const { return mBehaviour; }
    void SetBehaviour(unsigned bits) { mBehaviour = bits; }
    unsigned GetStyleOptions() const { return mStyleOptions; }
    void SetStyleOptions(unsigned bits) { mStyleOptions = bits; }
    unsigned GetState() const { return mState; }
    void SetMenuOrId(UINT_PTR value) { mMenuOrId = value; }
    UINT_PTR GetMenuOrId() const { return mMenuOrId; }
    void SetCommonClasses(unsigned bits) { mCommonClasses = bits; }
    bool IsCreated() const { return mCreated; }
    bool IsHandleCreated() const { return mHandleCreated; }

    // Runs SaveOrLoadState on this control and all its descendants, each with
    // its key path (an empty language key adds nothing to the path).
    void SaveOrLoadStateTree(bool load, IniDoc& store, const Str& path);
    // Asks for Update later, through the deferred-update message (coalesced).
    void PostUpdate();

    // Events, in member order.
    EventHandler Click;
    EventHandler ControlAdded;
    EventHandler ControlRemoved;
    EventHandler SetCursor;
    EventHandler DoubleClick;
    EventHandler EnabledChanged;
    EventHandler GotFocus;
    EventHandler FontChanged;
    EventHandler Enter;
    EventHandler HandleCreated;
    EventHandler HandleDestroyed;
    EventHandler KeyDown;
    EventHandler KeyPress;
    EventHandler KeyUp;
    EventHandler LostFocus;
    EventHandler LocationChanged;
    EventHandler Leave;
    EventHandler MouseDown;
    EventHandler MouseEnter;
    EventHandler MouseHover;
    EventHandler MouseLeave;
    EventHandler MouseMove;
    EventHandler MouseUp;
    EventHandler Move;
    EventHandler Moving;
    EventHandler Notify;
    EventHandler Paint;
    EventHandler Resize;
    EventHandler SizeChanged;
    EventHandler StyleChanged;
    EventHandler SystemColorsChanged;
    EventHandler TextChanged;
    EventHandler VisibleChanged;
    EventHandler SysCommand;
    EventHandler NextControlQuery;
    EventHandler Timer;

protected:
    // Places the children by docking and anchoring (runs after Resize).
    void LayoutChildren();
    // Handles a mouse message with the given position and buttons.
    void DispatchMouse(WinMessage& m, UINT mouseMsg, int x, int y, unsigned buttons);
    void ContextMenuRequest(WinMessage& m);
    // WM_MENUCHAR: a mnemonic of an open menu of ours answers with its item.
    void MenuChar(WinMessage& m);
    void ScrollRequest(WinMessage& m, HWND bar, bool horizontal);
    void OnFrameworkNotify(WinMessage& m);
    void OnDeferredUpdate(WinMessage& m);
    bool HoverTrack(int x, int y);
    HWND ParentWindow() const;

    // Window creation shared by every kind of window (ControlCreate.cpp).
    // The start both the base and the dialog share: a window that exists
    // already is a failure named by `existsText`; the pending changes are
    // dropped, the bounds computed and the record filled from the fields.
    // Returns the parent window (none for a top-level window).
    HWND BeginCreate(const wchar* existsText, CREATESTRUCT& cs, LPCTSTR className, LPCTSTR title);
    // The window-creating call; it gets the record PreCreateWindow completed.
    typedef HWND (*CreateCall)(Control* self, const CREATESTRUCT& cs);
    // Runs the creating call with the creation hook set for this control
    // around that call only, and throws here what the hook or a window
    // procedure caught meanwhile. `bound` tells whether the hook bound the
    // new window to this control.
    HWND CreateHooked(const CREATESTRUCT& cs, CreateCall create, bool& bound);

    HWND mHwnd;
    int mAnchor;
    int mDockFlags;
    int mTabIndex;
    POINT mMinPos;
    Control* mParent;
    Control* mChildHost;
    ContextMenu* mContextMenu;
    HFONT mFont;
    RECT mBounds;
    RECT mLayoutBounds;
    const wchar* mClassName;
    unsigned mStyle;
    unsigned mExStyle;
    unsigned mBehaviour;
    unsigned mStyleOptions;
    unsigned mState;
    unsigned mTextFormat;
    unsigned mClassStyle;
    unsigned mPosFlags;
    unsigned mCommonClasses;
    UINT_PTR mMenuOrId;
    HBRUSH mBackBrush;
    COLORREF mBackColor;
    COLORREF mTextColor;
    COLORREF mBackColor2;
    COLORREF mTextColor2;
    List<Control*>* mChildren;
    WNDPROC mPrevWndProc;
    SizeI mMinSize;
    RECT mPadding;
    bool mVisible;
    bool mHandleCreated;
    bool mCreated;
    int mHoverCount;
    SizeI mPreferredSize;
    int mPreferredKey;

private:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    bool mDeleting = false;
};

// The control registered for a window, or none.
Control* FindControl(HWND hwnd);
// Hands a message to OnReflected of the control of that window, when there is one.
bool ReflectMessage(HWND hwnd, WinMessage& m);
// The control of the focused window or of its nearest ancestor that has one.
Control* GetFocusControl();
// Throws, on the framework's own stack, an exception that a window procedure
// or the creation hook caught (they never let one unwind through the system).
void RethrowPendingError();
void KeepPendingError(const Exception& e);

} // namespace win
} // namespace kq

#endif
