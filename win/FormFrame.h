#ifndef KQ_WIN_FORMFRAME_H
#define KQ_WIN_FORMFRAME_H

#include "win/Container.h"
#include "win/FormClient.h"

namespace kq {
namespace win {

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

    void SetToolMode(int mode);
    int GetToolMode() const { return mToolMode; }
    FormClient* GetClient() const { return mClient; }
    Control* GetDock(int index) const { return (index >= 0 && index < 4) ? mDocks[index] : nullptr; }
    int GetOwnedCount() const { return mOwned.GetCount(); }
    int GetToolCount() const { return mTools.GetCount(); }

    // An owned window that is deleted on its own leaves the list.
    void ForgetOwned(Control* control);

protected:
    static void ListAdd(List<Control*>& list, Control* c, int index);
    static Control* ListFind(List<Control*>& list, const wchar* name);

    FormClient* mClient;
    Control* mDocks[4];
    int mToolMode;
    List<Control*> mOwned;
    List<Control*> mTools;
    HWND mFocusWnd;
};

} // namespace win
} // namespace kq

#endif
