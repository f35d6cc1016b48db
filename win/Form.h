#ifndef KQ_WIN_FORM_H
#define KQ_WIN_FORM_H

#include "win/FormFrame.h"

namespace kq {
namespace win {

class MainMenu;
class StatusBar;

// Argument of the form events; Closing may set cancel.
struct FormEventArgs {
    WinMessage* message;
    bool cancel;
};

// Form flags, kept in mState.
enum FormFlag : unsigned {
    kFormTopmost = 0x1,
    kFormClosed = 0x2,
    kFormDragClient = 0x4,
    kFormActive = 0x8,
    kFormKeyPreview = 0x10,
    kFormOwnerDisabled = 0x20,
};
static_assert(DistinctBits({kFormTopmost, kFormClosed, kFormDragClient, kFormActive, kFormKeyPreview,
                            kFormOwnerDisabled}),
              "form flags share a bit");

// Form options, kept in mStyleOptions beside the control's own options. The
// MDI-parent bit must differ from the control's MDI-client bit: a control of
// the frame itself (a status bar, a tool dock) would otherwise be taken for a
// child of an MDI client.
enum FormOption : unsigned {
    kFormNoMaxBox = 0x40,
    kFormNoCloseBox = 0x80,
    kFormNoMinBox = 0x100,
    kFormMdiParent = 0x20000,
};
constexpr unsigned kFormOptionBits = kFormNoMaxBox | kFormNoCloseBox | kFormNoMinBox | kFormMdiParent;
static_assert(DistinctBits({kFormNoMaxBox, kFormNoCloseBox, kFormNoMinBox, kFormMdiParent}),
              "form options share a bit");
static_assert((kFormOptionBits & kControlOptionBits) == 0, "a form option takes a bit of the control's options");

// The form's timer that follows the pointer while a tip or status text shows.
constexpr UINT_PTR kTipPollTimerId = 102;
constexpr int kTipPollMs = 200;

// A top-level window: the main window and every other window of its own.
class Form : public FormFrame {
public:
    Form();
    ~Form() override;

    void Dispose() override;
    void SetTips(const wchar* text, IconList* list = nullptr, int image = 0) override;
    void Update() override;
    void SetLang(IniDoc& doc, const Str& path) override;
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WndProc(WinMessage& m) override;
    LRESULT DefWndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWndProc(WinMessage& m) override;
    bool IsFocused() override;
    bool ProcessKeyPreview(WinMessage& m) override;
    bool ProcessMnemonic(MSG& msg, int key) override;
    RECT GetBounds() override;
    void SaveOrLoadState(bool load, IniDoc& store, const Str& key) override;
    bool ProcessCmdKey(MSG& msg, int key) override;
    void SetVisible(bool visible) override;
    void CreateChildren() override;
    void OnDestroy(WinMessage& m) override;
    void OnMouseDown(MouseArgs& e) override;
    void OnWmTimer(WinMessage& m) override;
    void OnResize(WinMessage& m) override;
    void OnEnterMenuLoop(WinMessage& m) override;
    void AfterCreate() override;

    virtual RECT GetNormalBounds();
    virtual void SetMenu(MainMenu* menu);
    virtual void LoadMenuRes(int id);
    virtual void ShowStatusText(const wchar* text, IconList* list, int icon, int item, bool alsoDefault);
    virtual void ShowTipAt(const wchar* text, IconList* list, int icon, int x, int y);
    virtual void RefreshMenu();
    virtual void OnActivated(WinMessage& m);
    virtual void OnClosed(WinMessage& m);
    virtual void OnEndSession(WinMessage& m);
    virtual bool OnClosing(WinMessage& m);
    virtual void OnDeactivated(WinMessage& m);
    virtual void OnActivateApp(WinMessage& m);
    virtual void OnMinMaxInfo(MINMAXINFO* info);
    // True when the activation message was fully handled for floating tools.
    virtual bool FloatToolActivation(WinMessage& m);
    virtual void DragByClient(MouseArgs& e);

    int GetShowState();
    void SetShowState(int command, bool onlyIfVisible = false);
    void SetTopMost(bool on);
    void SetMinimizeBox(bool on);
    void SetMaximizeBox(bool on);
    void SetCloseBox(bool on);
    void SetStatusBar(StatusBar* bar);
    StatusBar* GetStatusBar() const { return mStatusBar; }
    MainMenu* GetMenu() const { return mMainMenu; }
    // The control or menu item the pointer rests on, for tips; none when none.
    Component* GetTipComponent() const { return mTipComponent; }
    void SetMDI(bool on);
    void Centre();
    void SetMaxSize(int width, int height) { mMaxSize.cx = width; mMaxSize.cy = height; }
    void SetKeyPreview(bool on) { mState = on ? (mState | kFormKeyPreview) : (mState & ~kFormKeyPreview); }
    void SetDragByClient(bool on) { mState = on ? (mState | kFormDragClient) : (mState & ~kFormDragClient); }
    int GetModalResult() const { return mModalResult; }
    void SetModalResult(int result) { mModalResult = result; }
    const volatile bool* GetModalEndFlag() const { return &mModalEnd; }
    void ClearModalEnd() { mModalEnd = false; }
    bool IsClosed() const { return (mState & kFormClosed) != 0; }

    // The process-wide form registry: a null form removes the name.
    static void RegisterForm(const wchar* name, Form* form);
    static Form* FindForm(const wchar* name);

    EventHandler Activated;
    EventHandler Closed;
    EventHandler EndSession;
    EventHandler Closing;
    EventHandler Deactivated;
    EventHandler ActivateApp;

protected:
    // Places the status bar, the docks and the client in the client area.
    void LayoutForm();
    void ApplyBoxOptions();
    bool ModalEnded() const { return mModalEnd; }
    void EndModalLoop() { mModalEnd = true; }
    Form* ParentForm() const;
    // Sub-codes 3, 4 and 5 of the framework notification: the pointer rests on
    // an element with tips (a menu item for 3) or left it.
    void OnTipNotify(int code, Component* element);
    void OnTipPoll();
    void ClearTipAndStatus();

    StatusBar* mStatusBar;
    MainMenu* mMainMenu;
    int mShowState;
    SizeI mMaxSize;
    int mModalResult;
    volatile bool mModalEnd;
    Component* mTipComponent;
    HWND mTipSource;
};

} // namespace win
} // namespace kq

#endif
