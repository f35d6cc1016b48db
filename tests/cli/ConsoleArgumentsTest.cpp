// The console counter splits a plain command line itself and leaves one with
// quotes to the system: what it splits must be what the system would give.
#ifdef _WIN32

#include "cli/Console.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> SystemSplit(const wchar_t* line) {
    std::vector<std::wstring> out;
    int n = 0;
    LPWSTR* argv = CommandLineToArgvW(line, &n);
    if (!argv) return out;
    for (int i = 1; i < n; ++i) out.push_back(argv[i]);
    LocalFree(argv);
    return out;
}

TEST(ConsoleArguments, PlainLinesSplitAsTheSystemSplitsThem) {
    const wchar_t* const plain[] = {
        L"qvTarvikC.exe",
        L"qvTarvikC.exe   ",
        L"qvTarvikC.exe --quiet --html=C:\\out\\r.html C:\\src\\",
        L"C:\\Program\\qvTarvikC.exe\t--csv\t\tr.csv  src\\\\ x\\y\\",
        L"\"C:\\Program Files\\qvTarvik\\qvTarvikC.exe\" --jobs 4 C:\\a\\b\\ \\\\server\\share\\",
        L"\"C:\\Program Files\\qvTarvikC.exe\"",
        L"qvTarvikC --lang ja-JP \u65e5\u672c\u8a9e\\ emoji\U0001F600.c",
    };
    for (const wchar_t* line : plain) {
        std::vector<kq::Str> ours;
        ASSERT_TRUE(kq::cli::SplitPlainArguments(line, ours)) << line;
        const std::vector<std::wstring> system = SystemSplit(line);
        ASSERT_EQ(ours.size(), system.size()) << line;
        for (size_t i = 0; i < ours.size(); ++i) {
            const kq::Str& a = ours[i];
            EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(a.GetWide()), size_t(a.GetLength())), system[i])
                << line;
        }
    }
    // Quotes anywhere else, a line starting with a space, an unclosed quote
    // or a name glued to its closing quote: the system's rules decide.
    const wchar_t* const left[] = {
        L"qvTarvikC.exe --html \"C:\\my reports\\r.html\" src",
        L"qvTarvikC.exe a\\\"b",
        L" qvTarvikC.exe src",
        L"\"qvTarvikC.exe src",
        L"\"qv\"Tarvik src",
        L"q\"v\" src",
    };
    for (const wchar_t* line : left) {
        std::vector<kq::Str> ours;
        EXPECT_FALSE(kq::cli::SplitPlainArguments(line, ours)) << line;
    }
}

} // namespace

#endif
