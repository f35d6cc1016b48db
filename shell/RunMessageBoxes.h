#ifndef KQ_SHELL_RUNMESSAGEBOXES_H
#define KQ_SHELL_RUNMESSAGEBOXES_H

#include "engine/RunMessages.h"

namespace kq {
namespace win {

class Control;

// The counting run's messages as message boxes owned by the main window, and
// its notes in the main window's status bar.
class RunMessageBoxes : public RunMessages {
public:
    // owner: the window the boxes belong to; null means the application's
    // main window.
    explicit RunMessageBoxes(Control* owner = nullptr) : mOwner(owner) {}
    void SetOwner(Control* owner) { mOwner = owner; }

    void ShowError(const Str& text) override;
    void ShowInfo(const Str& text, const Str& caption) override;
    bool AskQuestion(const Str& text, const Str& caption) override;
    void ShowStatusText(const Str& text) override;

private:
    Control* OwnerControl() const;

    Control* mOwner;
};

} // namespace win
} // namespace kq

#endif
