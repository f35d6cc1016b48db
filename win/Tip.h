#ifndef KQ_WIN_TIP_H
#define KQ_WIN_TIP_H

#include "win/Control.h"

namespace kq {
namespace win {

class IconList;

// States of the tip window.
enum TipState : int {
    kTipIdle = 0,
    kTipWaiting = 1,   // the show delay runs
    kTipHidden = 2,    // just hidden: a next tip comes quickly
    kTipShowing = 3,
};

// The one floating tip window of the process: it shows a help text (and an
// icon) near the pointer after a short rest, follows the pointer and hides
// a while after the pointer left its element.
class Tip : public Control {
public:
    static constexpr UINT_PTR kTimerId = 102;
    static constexpr int kShowDelay = 500;
    static constexpr int kDisplayTime = 5000;
    static constexpr int kHideGrace = 100;
    static constexpr int kReshowDelay = 10;
    static constexpr int kTextWidth = 300;  // a long text wraps in this width

    Tip();
    ~Tip() override;

    // The process's tip, made on first use; the application object owns it.
    static Tip* Get();

    Str GetTypeName() const override;
    void Update() override;
    void OnWmTimer(WinMessage& m) override;
    void OnPaint(WinMessage& m) override;
    void OnResize(WinMessage& m) override;

    // Schedules, changes or (with no text and no icon) hides the tip; x, y is
    // the pointer in screen coordinates.
    void ShowTip(const wchar* text, IconList* list, int icon, int x, int y, bool fromMenu);
    // Keeps a shown tip up (and with the pointer); true while waiting or showing.
    bool KeepAlive(bool keepInPlace);
    bool GetEnabled() const { return (mState & 0x1) != 0; }
    void SetEnabled(bool enabled);
    // Puts the tip beside the point: right of and below it unless the
    // pointer's monitor ends there, then left of or above it.
    void Place(int x, int y, int width, int height);
    int GetTipState() const { return mTipState; }
    POINT GetRequestedPoint() const { return mAt; }

    EventHandler BeforeShow;

private:
    void StartTimer(int ms);
    HICON CurrentIcon() const;

    int mTipState;
    POINT mAt;
    int mRaiseCount;
    IconList* mIcons;
    int mIcon;
};

} // namespace win
} // namespace kq

#endif
