#ifndef KQ_SHELL_BROWSEBUTTON_H
#define KQ_SHELL_BROWSEBUTTON_H

#include "win/Button.h"

namespace kq {
namespace win {

// The small "..." button beside a text box: a click opens the file or folder
// dialog on the text box's path and writes the chosen path back into it,
// then raises the button's ordinary Click event.
class BrowseButton : public Button {
public:
    BrowseButton();
    Str GetTypeName() const override;
    void OnClick(WinMessage& m) override;

    // 1: a file dialog (the default), 0: the folder dialog.
    void SetFileMode(bool file) { mFileMode = file ? 1 : 0; }
    // In file mode, 1: the save dialog, 0: the open dialog (the default).
    void SetSaveMode(bool save) { mSaveMode = save ? 1 : 0; }
    // The open dialog's multiple selection (the first full path comes back).
    void SetMultiple(bool multiple) { mMultiple = multiple ? 1 : 0; }
    // The text box whose text is the initial path and receives the result.
    void SetTarget(Control* target) { mTarget = target; }
    void SetTitle(const Str& title) { mTitle = title; }
    // Pairs of display text and pattern, each ended by a zero unit.
    void SetFilter(const Str& filter) { mFilter = filter; }
    void SetDefaultExtension(const Str& ext) { mDefaultExt = ext; }

    bool GetFileMode() const { return mFileMode != 0; }
    bool GetSaveMode() const { return mSaveMode != 0; }
    bool GetMultiple() const { return mMultiple != 0; }
    Control* GetTarget() const { return mTarget; }
    // The path chosen by the last click; empty after a cancel.
    const Str& GetResult() const { return mResult; }

    // The path the dialog opens on: a file path only when the file exists,
    // or, for the save dialog, when its folder exists (a name typed for a
    // new report is kept).
    static Str InitialPath(const Str& text, bool save);

private:
    unsigned char mFileMode;
    unsigned char mSaveMode;
    unsigned char mMultiple;
    Control* mTarget;
    Str mTitle;
    Str mFilter;
    Str mDefaultExt;
    Str mResult;
};

} // namespace win
} // namespace kq

#endif
