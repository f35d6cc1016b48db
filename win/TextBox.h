#ifndef KQ_WIN_TEXTBOX_H
#define KQ_WIN_TEXTBOX_H

#include "win/Control.h"

namespace kq {
namespace win {

// mBehaviour bit of a text box: all text is selected when it takes the focus.
enum TextBoxBehaviour : unsigned { kBehaveSelectOnFocus = 0x01000000 };
static_assert((kBehaveSelectOnFocus & kControlBehaviourBits) == 0, "a text box bit shares a bit with the control's");

// An edit box ("Edit"), single- or multi-line, painted in the window colours.
class TextBox : public Control {
public:
    TextBox();
    Str GetTypeName() const override;

    LRESULT WndProc(WinMessage& m) override;
    void SaveOrLoadState(bool load, IniDoc& store, const Str& key) override;
    bool IsInputKey(int key) override;
    void OnCommand(WinMessage& m) override;
    void CreateChildren() override;
    void OnTextChanged(WinMessage& m) override;

    // Set by every change of the text; only the application clears it.
    bool GetModified() const { return mModified; }
    void SetModified(bool modified) { mModified = modified; }
    // 0 = no limit. Kept for the window's creation; EM_LIMITTEXT once it exists.
    int GetMaxLength() const { return mMaxLength; }
    void SetMaxLength(int length);
    bool Undo();
    void Cut();
    void Copy();
    void Paste();
    void Clear();
    void SelectAll();
    // With a limit, the oldest text makes room: the newest text always stays.
    void AppendText(const Str& text, bool scrollToEnd = true);
    template <class... A>
    void AppendFormat(bool scrollToEnd, const wchar* format, const A&... args) {
        Str text(kCodePageUtf16, 0);
        text.Format(format, args...);
        AppendText(text, scrollToEnd);
    }
    // The system reads ES_MULTILINE when the window is created: set it before.
    void SetMultiLine(bool multiLine, bool hScroll, bool vScroll);

protected:
    int mMaxLength;
    bool mModified;
    bool mOwnFocusChange = false;  // as ListBox's
};

} // namespace win
} // namespace kq

#endif
