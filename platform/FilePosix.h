#ifndef KQ_PLATFORM_FILEPOSIX_H
#define KQ_PLATFORM_FILEPOSIX_H

// Shared by the POSIX sources of the platform layer only.

#include "core/Types.h"

#include <string>

namespace kq {
namespace platform {
namespace posix {

// A UTF-16 path as the system's bytes: UTF-8, "\\" taken as "/" and the
// escape units FromSystem makes turned back into their bytes. False for a
// null path or one that holds another lone surrogate: such a name is refused
// rather than guessed at.
bool ToSystemPath(const wchar* path, std::string& out);

// System bytes as UTF-16. Only "/" separates here, and a name holds "*" and
// "?" as plain characters, so the bytes "\\", "*" and "?" become U+DC5C,
// U+DC2A and U+DC3F; a byte that is not part of valid UTF-8 becomes
// U+DC80..U+DCFF (each such byte is escaped as its value + 0xDC00). Valid UTF-8 never decodes to a lone surrogate, so
// ToSystemPath gives back the very same bytes: every name listed can be
// opened again by that name.
std::u16string FromSystem(const char* bytes, size_t count);

} // namespace posix
} // namespace platform
} // namespace kq

#endif
