/*
 * Converts text between UTF-16 and UTF-8 and offers small helpers for paths, environment variables
 * and captions. The functions share no state, and empty input gives empty output.
 */
#include "tools/driver/Text.h"

#include <windows.h>

namespace kq {
namespace drive {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    // The first call measures and the second fills; passing the length explicitly keeps a
    // terminator out of the count.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
    return out;
}

std::wstring FromUnixPath(const std::string& path) {
    std::wstring w = Wide(path);
    // Relative paths pass through with their slashes unchanged; an absolute one gets the drive.
    if (w.empty() || w[0] != L'/') return w;
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    return L"Z:" + w;
}

std::wstring Environment(const wchar_t* name) {
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return std::wstring();
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(name, &value[0], n);
    // The first call counts the terminator, the second does not, so this trims it. A variable set
    // to nothing ends up as "", like an unset one.
    value.resize(n);
    return value;
}

namespace {
wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }
} // namespace

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

std::wstring WithoutMnemonics(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&') {
            // "Save && &Exit" becomes "Save & Exit": the pair gives one "&" and the second is
            // skipped, while a lone mark is dropped.
            if (i + 1 < text.size() && text[i + 1] == L'&') {
                out += L'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace drive
} // namespace kq
