#ifndef KQ_TOOLS_DRIVER_TEXT_H
#define KQ_TOOLS_DRIVER_TEXT_H

// The driver keeps every text in UTF-16, as the wide API gives it, and
// prints and reads files in UTF-8.

#include <string>

namespace kq {
namespace drive {

std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

// "Z:\\work\\x" for "/work/x": Wine shows the Linux root as drive Z:.
std::wstring FromUnixPath(const std::string& path);

// The variable of this process's environment ("" when it is not set).
std::wstring Environment(const wchar_t* name);

// Case-insensitive comparison of ASCII letters only, as the program compares.
bool EqualNoCase(const std::wstring& a, const std::wstring& b);

// The text without "&" mnemonic marks ("&&" stays one "&").
std::wstring WithoutMnemonics(const std::wstring& text);

} // namespace drive
} // namespace kq

#endif
