#ifndef KQ_WIN_TABCONTROL_H
#define KQ_WIN_TABCONTROL_H

#include "win/Container.h"

namespace kq {
namespace win {

class TabPage;

// The system tab control with its pages as children, one tab per page in
// child order. The selected page is shown, the others are hidden.
class TabControl : public Container {
public:
    TabControl();

    void Update() override;
    bool Focus(bool backward = false) override;
    void SaveOrLoadState(bool load, IniDoc& store, const Str& key) override;
    bool ProcessCmdKey(MSG& msg, int key) override;
    int AddChild(Control* child, int index = -1) override;
    void RemoveChild(Control* child) override;
    void CreateChildren() override;
    void OnDoubleClick(WinMessage& m) override;
    void OnResize(WinMessage& m) override;
    void OnReflected(WinMessage& m) override;

    int AddPage(TabPage* page, int index = -1);
    void RemovePage(TabPage* page);
    int GetSelectedIndex();
    void Select(int index);
    TabPage* GetPage(int index);
    int GetPageCount() const;
    RECT GetPageRect();
    RECT GetTabRect(int index);
    void SetTabContextMenu(ContextMenu* menu) { mTabMenu = menu; }
    // Re-reads a page's tab text after the page's text changed.
    void RefreshTab(TabPage* page);

    EventHandler SelectedIndexChanged;
    EventHandler SelectedIndexChanging;
    EventHandler TabDoubleClick;

private:
    void InsertTab(TabPage* page, int index);
    void SelectionChanged();
    bool PageEnabled(int index);
    void DrawTab(DRAWITEMSTRUCT* d);

    int mShownIndex;
    int mSelIndex;
    ContextMenu* mTabMenu;
};

} // namespace win
} // namespace kq

#endif
