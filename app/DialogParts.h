#ifndef KQ_APP_DIALOGPARTS_H
#define KQ_APP_DIALOGPARTS_H

#include "core/Str.h"
#include "win/Control.h"

namespace kq {

// Small helpers the program's dialogs share: a named, empty child placed at once,
// and a control's text as a string.
template <class T>
T* AddNamed(win::Control* parent, const wchar* name, int x, int y, int w, int h) {
    T* c = new T();
    c->SetName(name);
    c->SetText(u"");  // the language pack gives the texts; fields start empty
    c->SetBoundsAndLayout(x, y, w, h);
    parent->AddChild(c);
    return c;
}

inline Str TextOf(win::Control* c) {
    const wchar* t = c->GetText();
    return Str(t ? t : u"");
}

// A control's text without leading and trailing spaces.
inline Str TrimmedText(win::Control* c) {
    Str s = TextOf(c);
    s.Trim();
    return s;
}

} // namespace kq

#endif
