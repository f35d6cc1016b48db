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
    // plain: split by the counter, as the system would. Otherwise (quotes
    // anywhere else, a line starting with a space, an unclosed quote, a name
    // glued to its closing quote) the system's rules decide.
    const struct {
        const wchar_t* line;
        bool plain;
    } cases[] = {
        {L"qvTarvikC.exe", true},
        {L"qvTarvikC.exe   ", true},
        {L"qvTarvikC.exe --quiet --html=C:\\out\\r.html C:\\src\\", true},
        {L"C:\\Program\\qvTarvikC.exe\t--csv\t\tr.csv  src\\\\ x\\y\\", true},
        {L"\"C:\\Program Files\\qvTarvik\\qvTarvikC.exe\" --jobs 4 C:\\a\\b\\ \\\\server\\share\\", true},
        {L"\"C:\\Program Files\\qvTarvikC.exe\"", true},
        {L"qvTarvikC --lang ja-JP \u65e5\u672c\u8a9e\\ emoji\U0001F600.c", true},
        {L"qvTarvikC.exe --html \"C:\\my reports\\r.html\" src", false},
        {L"qvTarvikC.exe a\\\"b", false},
        {L" qvTarvikC.exe src", false},
        {L"\"qvTarvikC.exe src", false},
        {L"\"qv\"Tarvik src", false},
        {L"q\"v\" src", false},
    };
    for (const auto& c : cases) {
        std::vector<kq::Str> ours;
        ASSERT_EQ(kq::cli::SplitPlainArguments(c.line, ours), c.plain) << c.line;
        if (!c.plain) continue;
        const std::vector<std::wstring> system = SystemSplit(c.line);
        ASSERT_EQ(ours.size(), system.size()) << c.line;
        for (size_t i = 0; i < ours.size(); ++i) {
            const kq::Str& a = ours[i];
            EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(a.GetWide()), size_t(a.GetLength())), system[i])
                << c.line;
        }
    }
}

} // namespace

#endif
