#ifndef KQ_SHELL_MESSAGEDIALOG_H
#define KQ_SHELL_MESSAGEDIALOG_H

#include "win/Dialog.h"

namespace kq {
namespace win {

class Button;
class Label;

// A modal message: an optional icon, a word-wrapped text, an optional
// second text and OK (result 6). The labels are as tall as their wrapped
// texts; the dialog is as tall as what it holds. The caller gives it a
// parent, centres it, runs it modally and disposes it (the about box is one).
class MessageDialog : public Dialog {
public:
    static constexpr int kResultOk = 6;

    // The icon is the image of the list (kept by the caller); no list or an
    // image number below 1 shows none. A null or empty title takes the about
    // box's title from the language pack.
    MessageDialog(const Str& text, IconList* list, int image, const Str& title, int width = 360, int iconWidth = 32,
                  int iconHeight = 32, const Str& text2 = Str());

    Str GetTypeName() const override;

    Label* GetIconLabel() const { return mIcon; }
    Label* GetMessageLabel() const { return mMessage; }
    Label* GetSecondLabel() const { return mSecond; }
    Button* GetOkButton() const { return mOk; }

    // The height of a text wrapped to a width in a font (DT_CALCRECT|DT_WORDBREAK).
    static int MeasureHeight(const Str& text, HFONT font, int width);

protected:
    bool ProcessDialogKey(int key) override;

private:
    void OnOkClick(Object* sender, WinMessage* m);

    Label* mIcon;
    Label* mMessage;
    Label* mSecond;
    Button* mOk;
};

} // namespace win
} // namespace kq

#endif
