#ifndef KQ_WIN_WINTEXT_H
#define KQ_WIN_WINTEXT_H

// The one place where the two Windows builds differ: texts handed to and read
// from the system. The wide build passes UTF-16 to the W functions; the narrow
// build converts to the ANSI code page for the A functions. <windows.h> picks
// W or A by the UNICODE macro, so the rest of the framework is written once.
#include <windows.h>

#include "core/Str.h"
#include "core/Types.h"

namespace kq {
namespace win {

// The character type of this build's window functions.
typedef TCHAR tchar;

// A text converted for one system call; keeps the converted copy alive for as
// long as the object lives. A null text stays a null pointer.
class WinText {
public:
    explicit WinText(const wchar* text);
    explicit WinText(const Str& text);
    const tchar* Get() const { return mNull ? nullptr : mPtr; }
    operator const tchar*() const { return Get(); }

private:
    void Init(const wchar* text);
    Str mStr;
    const tchar* mPtr;
    bool mNull;
};

// A text read back from the system (count < 0: up to the terminator).
Str FromWin(const tchar* text, int count = -1);

// The window's text as a wide Str (empty, not null, for an empty window text).
Str GetWindowStr(HWND hwnd);

// Owned wide text helpers for the framework's text fields.
wchar* DupText(const wchar* text);
void FreeText(wchar*& text);
// Replaces an owned text by a copy of text (which may be the slot's own).
void ReplaceText(wchar*& slot, const wchar* text);
int TextLen(const wchar* text);
bool TextEquals(const wchar* a, const wchar* b);

inline const wchar_t* ToSys(const wchar* s) { return reinterpret_cast<const wchar_t*>(s); }

} // namespace win
} // namespace kq

#endif
