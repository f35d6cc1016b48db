#ifndef KQ_WIN_TOOL_H
#define KQ_WIN_TOOL_H

#include "win/Dock.h"

namespace kq {
namespace win {

// A row (or column, with CCS_VERT) of tool items that docks as a rebar band
// or floats.
class Tool : public Dock {
public:
    Tool();
    ~Tool() override;

    Str GetTypeName() const override;
    void Update() override;
    SizeI GetMinSize() override;
    SizeI GetPreferredSize(int key) override;
    void OnResize(WinMessage& m) override;

    // Places the items; true when the size changed.
    bool LayoutItems();

private:
    bool mLayingOut;
    SizeI mContentSize;  // the items' extent from the last layout
};

} // namespace win
} // namespace kq

#endif
