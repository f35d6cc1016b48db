#ifndef KQ_WIN_FORMFRAME_H
#define KQ_WIN_FORMFRAME_H

#include "win/Container.h"
#include "win/Dock.h"
#include "win/FormClient.h"

namespace kq {
namespace win {

class ReBar;

// A top-level frame: four dock bands around a client area. Children added to
// the frame go to the client. The frame also owns windows that it does not
// host as children, and the tools that live in its docks.
class FormFrame : public Container {
public:
    enum { kDockLeft = 0, kDockTop = 1, kDockRight = 2, kDockBottom = 3 };

    FormFrame();
    ~FormFrame() override;

    void Dispose() override;
    void SetLang(IniDoc& doc, const Str& path) override;
    LRESULT WndProc(WinMessage& m) override;
    bool ProcessMnemonic(MSG& msg, int key) override;
    void SaveOrLoadState(bool load, IniDoc& store, const Str& key) override;
    void CreateChildren() override;

    virtual void AddOwned(Control* control, int index = -1);
    virtual void RemoveOwned(Control* control);
    virtual void RemoveOwnedAt(int index);
    virtual Control* GetOwned(int index);
    virtual Control* FindOwned(const wchar* name);
    virtual bool ContainsOwned(Control* control);
    virtual void AddTool(Control* tool, int index = -1);
    virtual void RemoveTool(Control* tool);
    virtual void RemoveToolAt(int index);
    virtual Control* GetTool(int index);
    virtual Control* FindTool(const wchar* name);
    virtual bool ContainsTool(Control* tool);
    // Places the four docks and the client inside the rectangle, which shrinks
    // to what is left.
    virtual void LayoutDocks(HDWP& batch, RECT& area);
    // 0..3 for a window inside the left, top, right or bottom dock; -1 otherwise.
    virtual int DockIndexOf(HWND hwnd);

    // Sets the tool mode (kToolModeFixed or kToolModeMovable) and lets every
    // dock apply it to its bands.
    void SetToolMode(int mode);
    // The dock under the point for the tool, with where the tool would go in
    // it; none when no allowed dock is there.
    ReBar* HitTestDock(DockHitTest& hit);
    // Shows the tool windows of floating tools that are visible.
    void ShowFloatingTools();
    int GetToolMode() const { return mToolMode; }
    FormClient* GetClient() const { return mClient; }
    ReBar* GetDock(int index) const { return (index >= 0 && index < 4) ? mDocks[index] : nullptr; }
    int GetOwnedCount() const { return mOwned.GetCount(); }
    int GetToolCount() const { return mTools.GetCount(); }

    // An owned window that is deleted on its own leaves the list.
    void ForgetOwned(Control* control);

protected:
    static void ListAdd(List<Control*>& list, Control* c, int index);
    static Control* ListFind(List<Control*>& list, const wchar* name);
    // Makes the four docks and places every registered tool by its side.
    void CreateDocks();
    void SaveOrLoadDockLayout(bool load, IniDoc& store, const Str& key);

    FormClient* mClient;
    ReBar* mDocks[4];
    int mToolMode;
    List<Control*> mOwned;
    List<Control*> mTools;
    HWND mFocusWnd;
};

} // namespace win
} // namespace kq

#endif
