#ifndef KQ_PLATFORM_FILEWIN32_H
#define KQ_PLATFORM_FILEWIN32_H

// Shared by the Windows sources of the platform layer only.

#include "platform/File.h"

#include <string>
#include <windows.h>

namespace kq {
namespace platform {
namespace win32 {

inline const wchar_t* W(const wchar* s) { return reinterpret_cast<const wchar_t*>(s); }
inline const wchar* U(const wchar_t* s) { return reinterpret_cast<const wchar*>(s); }

FileError ErrorOf(DWORD error);

// The path for the W functions: long paths (from 248 characters, the folder
// limit) go in their "\\\\?\\" form, made absolute first, so nothing is cut.
bool ToWidePath(const wchar* path, std::wstring& out, FileError& error);

#ifdef KQ_NARROW_BUILD
// The path in the ANSI code page for the A functions. Refused (false, with
// kFilePathUnreachable) when it does not fit MAX_PATH or holds a character
// the code page can only substitute: the A functions would then address
// another, shortened or "best fit" name. Such a path is reached through the
// W functions instead (ToWidePath).
bool ToAnsiPath(const wchar* path, std::string& out, FileError& error);
#endif

// Text of the system's ANSI code page as UTF-16, and back without "best fit"
// substitutes; false when a character had to be replaced.
std::u16string FromAnsi(const char* text, int count = -1);
bool ToAnsi(const wchar* text, std::string& out);

} // namespace win32
} // namespace platform
} // namespace kq

#endif
