#ifndef KQ_SHELL_PAGEBROWSER_H
#define KQ_SHELL_PAGEBROWSER_H

#include <oaidl.h>

#include <string>

#include "win/Control.h"

namespace kq {
namespace win {

// The browser the version-info panel shows pages in: a window that loads an
// address, says when its page is loaded, gives the page's source, takes a
// page written into it and hands the page's scripts an external object.
// SystemBrowser is the system's browser control; tests put a double in its place.
class PageBrowser : public Control {
public:
    PageBrowser();
    ~PageBrowser() override;
    Str GetTypeName() const override;

    // Given before the window is created: the object the page's scripts see
    // as window.external (kept with a reference of its own) and the first
    // address, which replaces one given before.
    virtual void SetStart(IDispatch* external, const Str& address) = 0;
    virtual bool Navigate(const Str& address) = 0;
    // True when the page is loaded, and when there is no browser at all.
    virtual bool IsReady() = 0;
    // The current page's source as its bytes.
    virtual bool GetPageSource(std::string& bytes) = 0;
    // Shows the bytes as the current page.
    virtual bool WritePage(const std::string& bytes) = 0;
    // The current page's address, "" when there is none.
    virtual Str GetLocation() = 0;
};

} // namespace win
} // namespace kq

#endif
