#ifndef KQ_TESTS_TESTTEXT_H
#define KQ_TESTS_TESTTEXT_H

// Texts of the program as the standard strings tests compare and print:
// UTF-8 for assertion messages and expectations, UTF-16 units for exact
// comparisons. Text enters the program through Str::FromWide and FromUtf8.

#include "core/Str.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kqtest {

// UTF-8 of a text in any code page, "<null>" for a null one.
inline std::string U8(const kq::Str& text) {
    if (text.IsNull()) return "<null>";
    kq::Str s(kq::kCodePageUtf8, text);
    return std::string(s.GetLength() > 0 ? s.GetNarrow() : "", static_cast<size_t>(s.GetLength()));
}

// The UTF-16 units of a text in any code page (none for a null one).
inline std::u16string U16(const kq::Str& text) {
    kq::Str w = kq::Str::WideCopy(text);
    return w.GetLength() > 0 ? std::u16string(w.GetWide(), static_cast<size_t>(w.GetLength())) : std::u16string();
}

// The bytes of the file at a UTF-8 path ("" when it cannot be read).
inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace kqtest

#endif
