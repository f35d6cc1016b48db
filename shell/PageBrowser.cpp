/*
 * Supplies the constructor, destructor and type name of the abstract browser window.
 */
#include "shell/PageBrowser.h"

namespace kq {
namespace win {

PageBrowser::PageBrowser() {}

PageBrowser::~PageBrowser() {}

Str PageBrowser::GetTypeName() const { return Str(u"kq::win::PageBrowser"); }

} // namespace win
} // namespace kq
