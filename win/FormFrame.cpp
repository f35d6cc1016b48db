#include "win/FormFrame.h"

#include <commctrl.h>

#include "core/Exception.h"
#include "win/WinText.h"

namespace kq {
namespace win {

FormFrame::FormFrame()
    : mClient(new FormClient()), mDocks{nullptr, nullptr, nullptr, nullptr}, mToolMode(2),
      mOwned(false, false, true, 0, 1.3), mTools(false, false, true, 0, 1.3), mFocusWnd(nullptr) {
    mClassName = u"kqFormFrame";
    Control::AddChild(mClient, 0);
    mChildHost = mClient;
}

FormFrame::~FormFrame() {
    FormFrame::Dispose();
    while (mOwned.GetCount() > 0) {
        Control* c = mOwned.GetAt(mOwned.GetCount() - 1);
        mOwned.RemoveAt(mOwned.GetCount() - 1);
        delete c;
    }
    while (mTools.GetCount() > 0) {
        Control* c = mTools.GetAt(mTools.GetCount() - 1);
        mTools.RemoveAt(mTools.GetCount() - 1);
        delete c;
    }
    for (Control*& d : mDocks) {
        if (d && mChildren && mChildren->Contains(d)) mChildren->Remove(d);
        delete d;
        d = nullptr;
    }
    mChildHost = nullptr;
}

void FormFrame::Dispose() {
    if (Object::IsDisposed()) return;
    for (int i = mOwned.GetCount() - 1; i >= 0; --i) mOwned.GetAt(i)->Dispose();
    for (int i = mTools.GetCount() - 1; i >= 0; --i) mTools.GetAt(i)->Dispose();
    for (Control* d : mDocks)
        if (d) d->Dispose();
    Container::Dispose();
}

void FormFrame::SetLang(IniDoc& doc, const Str& path) { Container::SetLang(doc, path); }

LRESULT FormFrame::WndProc(WinMessage& m) {
    if (m.msg == WM_KQ_NOTIFY) {
        switch (m.wParam) {
        case kNotifyDockHitTest: m.result = DockIndexOf(reinterpret_cast<HWND>(m.lParam)); m.handled = true; return m.result;
        case kNotifyToolMode: m.result = mToolMode; m.handled = true; return m.result;
        default: break;
        }
    }
    return Container::WndProc(m);
}

bool FormFrame::ProcessMnemonic(MSG& msg, int key) {
    for (int i = mOwned.GetCount() - 1; i >= 0; --i)
        if (mOwned.GetAt(i)->ProcessMnemonic(msg, key)) return true;
    for (int i = mTools.GetCount() - 1; i >= 0; --i)
        if (mTools.GetAt(i)->ProcessMnemonic(msg, key)) return true;
    return Container::ProcessMnemonic(msg, key);
}

void FormFrame::SaveOrLoadState(bool, IniDoc&, const Str&) {
    // the dock layout is saved by the docks once tools take part
}

void FormFrame::CreateChildren() {
    Container::CreateChildren();
    // Docks exist only for a frame with tools; placing the tools in them comes
    // with the tool bars.
}

void FormFrame::ListAdd(List<Control*>& list, Control* c, int index) {
    if (!c) return;
    int at = list.IndexOf(c);
    if (at >= 0) list.RemoveAt(at);
    if (index < 0 || index > list.GetCount()) index = list.GetCount();
    list.Insert(index, c);
}

Control* FormFrame::ListFind(List<Control*>& list, const wchar* name) {
    if (!name) return nullptr;
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (TextEquals(list.GetAt(i)->GetName(), name)) return list.GetAt(i);
    return nullptr;
}

void FormFrame::AddOwned(Control* control, int index) {
    ListAdd(mOwned, control, index);
    control->SetParent(this, true);
}

void FormFrame::RemoveOwned(Control* control) {
    int at = mOwned.IndexOf(control);
    if (at < 0) throw ArgumentException(u"FormFrame::RemoveOwned, the window is not owned by this frame.");
    control->SetVisible(false);
    mOwned.RemoveAt(at);
    control->SetParent(nullptr, true);
}

void FormFrame::RemoveOwnedAt(int index) {
    if (Control* c = GetOwned(index)) RemoveOwned(c);
}

Control* FormFrame::GetOwned(int index) {
    return (index >= 0 && index < mOwned.GetCount()) ? mOwned.GetAt(index) : nullptr;
}

Control* FormFrame::FindOwned(const wchar* name) { return ListFind(mOwned, name); }
bool FormFrame::ContainsOwned(Control* control) { return mOwned.Contains(control); }

void FormFrame::AddTool(Control* tool, int index) {
    ListAdd(mTools, tool, index);
    tool->SetParent(this, true);
}

void FormFrame::RemoveTool(Control* tool) {
    int at = mTools.IndexOf(tool);
    if (at < 0) throw ArgumentException(u"FormFrame::RemoveTool, the tool is not registered with this frame.");
    tool->SetVisible(false);
    mTools.RemoveAt(at);
    tool->SetParent(nullptr, true);
}

void FormFrame::RemoveToolAt(int index) {
    if (Control* c = GetTool(index)) RemoveTool(c);
}

Control* FormFrame::GetTool(int index) {
    return (index >= 0 && index < mTools.GetCount()) ? mTools.GetAt(index) : nullptr;
}

Control* FormFrame::FindTool(const wchar* name) { return ListFind(mTools, name); }
bool FormFrame::ContainsTool(Control* tool) { return mTools.Contains(tool); }

void FormFrame::LayoutDocks(HDWP& batch, RECT& area) {
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    auto place = [&](HWND h, int x, int y, int w, int hgt) {
        if (!h) return;
        if (batch) batch = DeferWindowPos(batch, h, nullptr, x, y, w, hgt, flags);
        else SetWindowPos(h, nullptr, x, y, w, hgt, flags);
    };
    auto thickness = [&](Control* d, bool vertical) -> int {
        if (!d || !d->GetHandle()) return 0;
        int bands = static_cast<int>(SendMessage(d->GetHandle(), RB_GETBANDCOUNT, 0, 0));
        ShowWindow(d->GetHandle(), bands > 0 ? SW_SHOW : SW_HIDE);
        if (bands <= 0) return 0;
        RECT r;
        GetWindowRect(d->GetHandle(), &r);
        return vertical ? r.right - r.left : r.bottom - r.top;
    };
    int t = thickness(mDocks[kDockTop], false);
    if (mDocks[kDockTop]) place(mDocks[kDockTop]->GetHandle(), area.left, area.top, area.right - area.left, t);
    area.top += t;
    int b = thickness(mDocks[kDockBottom], false);
    if (mDocks[kDockBottom]) place(mDocks[kDockBottom]->GetHandle(), area.left, area.bottom - b, area.right - area.left, b);
    area.bottom -= b;
    int l = thickness(mDocks[kDockLeft], true);
    if (mDocks[kDockLeft]) place(mDocks[kDockLeft]->GetHandle(), area.left, area.top, l, area.bottom - area.top);
    area.left += l;
    int r = thickness(mDocks[kDockRight], true);
    if (mDocks[kDockRight]) place(mDocks[kDockRight]->GetHandle(), area.right - r, area.top, r, area.bottom - area.top);
    area.right -= r;
    if (mClient && mClient->GetHandle())
        place(mClient->GetHandle(), area.left, area.top, area.right - area.left, area.bottom - area.top);
}

int FormFrame::DockIndexOf(HWND hwnd) {
    for (int i = 0; i < 4; ++i) {
        if (!mDocks[i] || !mDocks[i]->GetHandle() || !hwnd) continue;
        if (hwnd == mDocks[i]->GetHandle() || IsChild(mDocks[i]->GetHandle(), hwnd)) return i;
    }
    return -1;
}

void FormFrame::SetToolMode(int mode) { mToolMode = mode; }

void FormFrame::ForgetOwned(Control* control) {
    if (control == mClient) {
        mClient = nullptr;
        mChildHost = nullptr;
    }
    int at = mOwned.IndexOf(control);
    if (at >= 0) mOwned.RemoveAt(at);
    at = mTools.IndexOf(control);
    if (at >= 0) mTools.RemoveAt(at);
}

} // namespace win
} // namespace kq
