#include "cli/Console.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>

namespace kq {
namespace cli {

namespace {

volatile LONG gStop = 0;

HANDLE Handle(Stream stream) {
    return GetStdHandle(stream == kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE h) {
    DWORD mode;
    return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

void WriteBytes(HANDLE h, const char* data, DWORD n) {
    while (n > 0) {
        DWORD w = 0;
        if (!WriteFile(h, data, n, &w, nullptr) || w == 0) return;
        data += w;
        n -= w;
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // A second request falls through to the system, which ends the program.
        return InterlockedExchange(&gStop, 1) == 0 ? TRUE : FALSE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The system ends the program when this returns: give the run a
        // moment to sum up and close its reports.
        InterlockedExchange(&gStop, 1);
        Sleep(5000);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

bool SplitPlainArguments(const wchar_t* line, std::vector<Str>& args) {
    if (!line || !*line || *line == L' ' || *line == L'\t') return false;
    const wchar_t* p = line;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (!*p) return false;
        ++p;
        if (*p && *p != L' ' && *p != L'\t') return false;
    }
    for (const wchar_t* q = p; *q; ++q)
        if (*q == L'"') return false;
    while (*p && *p != L' ' && *p != L'\t') ++p;  // the rest of an unquoted name
    for (;;) {
        while (*p == L' ' || *p == L'\t') ++p;
        if (!*p) return true;
        const wchar_t* start = p;
        while (*p && *p != L' ' && *p != L'\t') ++p;
        args.push_back(Str::FromWide(std::u16string(reinterpret_cast<const char16_t*>(start), size_t(p - start))));
    }
}

std::vector<Str> GetArguments(int, char**) {
    // The wide command line in both builds: arguments in any script survive.
    std::vector<Str> args;
    const wchar_t* line = GetCommandLineW();
    if (SplitPlainArguments(line, args)) return args;
    args.clear();
    // Quotes: the system's own rules, from the shell library, loaded only
    // then (the counter starts faster without it).
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    auto split = shell ? reinterpret_cast<decltype(&::CommandLineToArgvW)>(
                             reinterpret_cast<void*>(GetProcAddress(shell, "CommandLineToArgvW")))
                       : nullptr;
    int n = 0;
    LPWSTR* argv = split ? split(line, &n) : nullptr;
    if (!argv) return args;
    for (int i = 1; i < n; ++i) args.push_back(Str::FromWide(reinterpret_cast<const wchar*>(argv[i])));
    LocalFree(argv);
    return args;
}

bool IsTerminal(Stream stream) {
    return IsConsole(Handle(stream));
}

int TerminalWidth(Stream stream) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(Handle(stream), &info)) {
        int w = info.srWindow.Right - info.srWindow.Left + 1;
        if (w > 0) return w;
    }
    return 80;
}

void Write(Stream stream, const Str& text) {
    if (text.IsNull() || text.GetLength() == 0) return;
    HANDLE h = Handle(stream);
    if (IsConsole(h)) {
        Str w(kCodePageUtf16, text);
        DWORD done = 0;
        WriteConsoleW(h, reinterpret_cast<const wchar_t*>(w.GetWide()), static_cast<DWORD>(w.GetLength()), &done,
                      nullptr);
        return;
    }
    Str utf8(kCodePageUtf8, text);
    WriteBytes(h, utf8.GetNarrow(), static_cast<DWORD>(utf8.GetLength()));
}

void Write(Stream stream, const char* text) {
    HANDLE h = Handle(stream);
    WriteBytes(h, text, static_cast<DWORD>(std::strlen(text)));
}

void InstallStopHandler() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool StopRequested() {
    return InterlockedCompareExchange(&gStop, 0, 0) != 0;
}

void Interrupt() {
    // What the system would call on Ctrl+C, without a console to send it through.
    OnConsoleEvent(CTRL_C_EVENT);
}

Str GetEnvironment(const char* name) {
    std::wstring n;
    for (const char* p = name; *p; ++p) n += static_cast<wchar_t>(*p);
    DWORD size = GetEnvironmentVariableW(n.c_str(), nullptr, 0);
    if (size == 0) return Str();
    std::wstring buf(size, L'\0');
    size = GetEnvironmentVariableW(n.c_str(), &buf[0], size);
    buf.resize(size);
    return Str::FromWide(reinterpret_cast<const wchar*>(buf.c_str()));
}

double Now() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// The system decides the ANSI code page; the variable means nothing here.
void CheckAnsiCodePage() {}

int UsableProcessors() {
    DWORD_PTR process = 0, system = 0;
    int n = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (; process != 0; process &= process - 1) ++n;
    if (n > 0) return n;
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? int(info.dwNumberOfProcessors) : 1;
}

} // namespace cli
} // namespace kq
