#ifndef KQ_PLATFORM_FILEPOSIX_H
#define KQ_PLATFORM_FILEPOSIX_H

// Shared by the POSIX sources of the platform layer only.

#include "core/Types.h"

#include <string>

namespace kq {
namespace platform {
namespace posix {

// A UTF-16 path as the system's UTF-8 bytes, with "\\" taken as "/".
// False for a null path or one that UTF-8 cannot hold (a lone surrogate):
// such a name is refused rather than guessed at.
bool ToSystemPath(const wchar* path, std::string& out);

// System bytes as UTF-16; bytes that are not UTF-8 become U+FFFD.
std::u16string FromSystem(const char* bytes, size_t count);

} // namespace posix
} // namespace platform
} // namespace kq

#endif
