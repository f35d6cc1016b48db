#ifndef KQ_TOOLS_DRIVER_MATCH_H
#define KQ_TOOLS_DRIVER_MATCH_H

// What a wanted window looks like: any combination of class, text, control id,
// process and visibility, written as a chain:
//     Match().Class(L"Button").Text(L"OK").Visible()

#include <windows.h>

#include <string>

#include "tools/driver/Window.h"

namespace kq {
namespace drive {

class Match {
public:
    // The window class, compared without case as the system compares it.
    Match& Class(const std::wstring& name);
    // The whole text; "&" mnemonic marks are ignored on both sides.
    Match& Text(const std::wstring& text);
    // A part of the text.
    Match& TextContains(const std::wstring& part);
    Match& Id(int id);
    Match& Process(DWORD processId);
    Match& Visible(bool visible = true);
    Match& Enabled(bool enabled = true);

    bool Matches(const Window& w) const;
    // "class "Button", text "OK"" for messages.
    std::wstring Describe() const;

private:
    std::wstring mClass;
    std::wstring mText;
    bool mHasClass = false;
    bool mHasText = false;
    bool mSubstring = false;
    bool mHasId = false;
    int mId = 0;
    DWORD mProcess = 0;
    int mVisible = -1;  // -1: either
    int mEnabled = -1;
};

} // namespace drive
} // namespace kq

#endif
