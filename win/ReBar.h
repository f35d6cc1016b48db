#ifndef KQ_WIN_REBAR_H
#define KQ_WIN_REBAR_H

#include <windows.h>

#include <commctrl.h>

#include "win/Container.h"

namespace kq {
namespace win {

class Dock;

// One of the four docks of a form frame: a system rebar whose bands hold
// tools. Bands are known by their tool numbers; the tools stay owned by the
// frame that registered them.
class ReBar : public Container {
public:
    ReBar();
    ~ReBar() override;

    Str GetTypeName() const override;
    void Update() override;
    void SaveOrLoadState(bool load, IniDoc& store, const Str& key) override;
    void OnControlAdded(Control* child) override;
    void CreateChildren() override;
    void OnMouseDown(MouseArgs& e) override;
    void OnMouseMove(MouseArgs& e) override;
    void OnResize(WinMessage& m) override;
    void OnReflected(WinMessage& m) override;

    void InsertBand(Dock* tool, int index, bool locked);
    void RemoveBand(Dock* tool);
    void ShowBand(Dock* tool, bool show);
    // Gives the tool's band the length and thickness of the tool as it is now.
    void FitBand(Dock* tool);
    int BandIndexOf(Dock* tool);
    int GetBandCount();
    // The tool of band i, or none.
    Dock* GetBandTool(int index);
    void ApplyToolMode(int mode);
    // The tool mode of the frame the rebar belongs to (movable without one).
    int GetToolMode();
    bool IsVertical() { return HasStyle(CCS_VERT); }
    // The side of the frame the rebar docks on (kSideTop ...).
    int GetSide() const { return mSide; }
    void SetSide(int side) { mSide = side; }

    // Moves a tool into this rebar as a band at the index (-1 = end).
    void DockTool(Dock* tool, int index, bool locked);
    // Lets the mouse drag that is under way go on as a drag of the tool's band.
    void ContinueDrag(Dock* tool);
    Dock* GetDragTool() const { return mDragTool; }

private:
    void OnBeginDrag(WinMessage& m);
    void OnEndDrag(WinMessage& m);
    void OnHeightChange(WinMessage& m);
    // Takes the tool being dragged out of the rebar, when the pointer left it.
    bool DragOut(Dock* tool, POINT screen);
    void EndBandDrag();
    // Band info of band i for the mask; false when there is no such band.
    bool GetBand(int index, REBARBANDINFO& info, UINT mask);

    Dock* mDragTool;
    int mSide;
    int mPressedBand;  // the band under the last button press
};

} // namespace win
} // namespace kq

#endif
