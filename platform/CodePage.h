#ifndef KQ_PLATFORM_CODEPAGE_H
#define KQ_PLATFORM_CODEPAGE_H

#include "core/Types.h"

#include <string>

namespace kq {
namespace platform {

// Character-set conversion between UTF-16 and the code pages named by their
// Windows numbers: 0 (the system ANSI code page), 65001 (UTF-8), 1200/1201
// (UTF-16 little/big-endian bytes), 932, 936, 949, 950, 1250-1258, 437, 850.
// Malformed input is never an error: undecodable bytes become a substitute
// character and unencodable characters become "?", as Windows does.
// Both functions append to `out` and return false only when the code page is
// not supported (then `out` is left as it was).
bool Decode(int codePage, const char* bytes, int count, std::u16string& out);
// Decodes straight into `out`, which has room for `count` units (no code page
// decoded this way gives more units than bytes), with the same result as
// Decode. Returns the units written, or -1 when the code page is not decoded
// this way here (Decode still may).
int DecodeInto(int codePage, const char* bytes, int count, wchar* out);
bool Encode(int codePage, const wchar* units, int count, std::string& out);

// The code page that 0 stands for. On Windows the system's ANSI code page;
// elsewhere 1252 unless SetAnsiCodePage chose another or the environment
// variable KQ_ANSI_CODEPAGE names one.
int GetAnsiCodePage();
// Chooses the code page that 0 stands for; ignored on Windows, where the
// system decides. 0 restores the default.
void SetAnsiCodePage(int codePage);

// True when the byte starts a two-byte character in the code page (932, 936,
// 949, 950; code page 0 as the ANSI page it stands for).
bool IsLeadByte(int codePage, unsigned char byte);

// True when the code page can be converted on this system.
bool IsCodePageSupported(int codePage);

// The system-specific half: code pages other than 65001, 1200 and 1201, which
// are converted by hand identically everywhere. `codePage` is never 0 here.
bool DecodeSystem(int codePage, const char* bytes, int count, std::u16string& out);
// DecodeSystem into a buffer of `count` units; -1 when not done this way.
int DecodeSystemInto(int codePage, const char* bytes, int count, wchar* out);
bool EncodeSystem(int codePage, const wchar* units, int count, std::string& out);

// Widens the ASCII bytes at the start of s[0, n) into out, a block of 16 at
// a time, and returns how many it widened (a multiple of 16; the bytes after
// them are for the caller to look at). Source text is mostly ASCII.
int WidenAscii(const unsigned char* s, int n, wchar* out);

} // namespace platform
} // namespace kq

#endif
