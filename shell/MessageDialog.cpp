/*
 * Builds a message window from top to bottom in its constructor. Each text is measured first, its
 * label gets that height, and a running bottom edge then places the next control and sets the
 * height of the window. The OK button's label and the default title come from the language pack,
 * with built-in fallbacks. The button and Esc both end the dialog with the same result.
 */
#include "shell/MessageDialog.h"

#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "win/Button.h"
#include "win/IconList.h"
#include "win/Label.h"
#include "win/WinText.h"

namespace kq {
namespace win {

namespace {

// A text of the language pack, or the fallback when the pack lacks the key.
Str LangOr(const wchar* key, const wchar* fallback) {
    IniDoc& doc = GetLangDoc();
    return doc.ContainsKey(key) ? Str::WideCopy(doc.Get(key)) : Str(kCodePageUtf16, fallback);
}

} // namespace

MessageDialog::MessageDialog(const Str& text, IconList* list, int image, const Str& title, int width, int iconWidth,
                             int iconHeight, const Str& text2)
    : mIcon(nullptr), mMessage(new Label()), mSecond(nullptr), mOk(new Button()) {
    SetName(u"messageDialog");
    HICON icon = list && image > 0 ? list->Get(image) : nullptr;
    int left = 16;
    if (icon) {
        mIcon = new Label();
        mIcon->SetName(u"labIcon");
        mIcon->SetText(u"");
        mIcon->SetStyle(WS_CHILD | WS_VISIBLE | SS_ICON | SS_CENTERIMAGE);
        mIcon->SetBoundsAndLayout(10, 10, iconWidth, iconHeight);
        mIcon->SetIcon(icon);
        AddChild(mIcon);
        left = iconWidth + 16;
    }
    mMessage->SetName(u"labMessage");
    mMessage->SetText(text.IsNull() ? Str(u"") : text);
    // With the default width of 360 and a 32-pixel icon, left is 48 and the text gets 360 - 48 -
    // 20 = 292 pixels; without an icon it gets 324. The same width must go to the measuring and to
    // the label, or the lines would wrap differently.
    const int textWidth = width - left - 20;
    int bottom = MeasureHeight(text, mMessage->GetFont(), textWidth);
    mMessage->SetBoundsAndLayout(left, 10, textWidth, bottom);
    AddChild(mMessage);
    // an icon taller than the text sets the height of the text block
    if (icon && iconHeight >= bottom) bottom = iconHeight + 4;

    if (!text2.IsNull() && !text2.IsEmpty()) {
        mSecond = new Label();
        mSecond->SetName(u"labText2");
        mSecond->SetText(text2);
        const int h2 = MeasureHeight(text2, mSecond->GetFont(), width - 36);
        mSecond->SetBoundsAndLayout(16, bottom + 12, width - 36, h2);
        AddChild(mSecond);
        bottom += h2 + 12;
    } else {
        bottom += 10;
    }

    mOk->SetName(u"btnOK");
    mOk->SetText(LangOr(u"Lang.S_Dialog_OK", u"OK"));
    // A 32-pixel icon beside a 16-pixel text makes bottom 36, then 46 without a second text: the
    // button runs from 57 to 79 and the window is 115 high.
    mOk->SetBoundsAndLayout((width - 70) / 2, bottom + 11, 70, 22);
    mOk->Click.Add(EventHandler(this, &MessageDialog::OnOkClick));
    AddChild(mOk);

    Control::SetText(!title.IsNull() && !title.IsEmpty() ? title : LangOr(u"Lang.S_AboutDlg_Title", u"About"));
    SetBoundsAndLayout(0, 0, width, bottom + 69);
    SetVisible(false);
}

Str MessageDialog::GetTypeName() const { return Str(u"kq::win::MessageDialog"); }

// DT_CALCRECT draws nothing and only stretches the rectangle, so the screen's DC will do. With a
// null font the DC's own font is measured.
int MessageDialog::MeasureHeight(const Str& text, HFONT font, int width) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT r = {0, 0, width, 0};
    WinText t(text.IsNull() ? Str(u"") : text);
    DrawText(dc, t, -1, &r, DT_CALCRECT | DT_WORDBREAK);
    // The DC goes back without the caller's font selected in it.
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r.bottom - r.top;
}

void MessageDialog::OnOkClick(Object*, WinMessage*) { EndDialog(kResultOk); }

// Esc closes it as OK does, as it closes the system's message box with OK.
bool MessageDialog::ProcessDialogKey(int key) {
    if (key == VK_ESCAPE) {
        EndDialog(kResultOk);
        return true;
    }
    return Dialog::ProcessDialogKey(key);
}

} // namespace win
} // namespace kq
