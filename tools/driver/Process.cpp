/*
 * Starts a program or opens one already running, and keeps its handle and id for later calls.
 * Start and Attach drop whatever was held before, so an object stands for one process at a time;
 * closing the handle does not end the program. The window searches go by the id, while waiting,
 * exit code and termination go by the handle. Windows may appear late, so the waiting calls repeat
 * their search through Finder::WaitUntil.
 */
#include "tools/driver/Process.h"

#include "tools/driver/Finder.h"

namespace kq {
namespace drive {

namespace {

// One argument as CommandLineToArgvW and the C runtime read it back.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    // An empty argument goes on to the quoted form, since without its "" it would vanish from the
    // command line.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes are held back until the next character is known, because they are special
        // only before a quote. One backslash before a quote becomes 1 * 2 + 1 = 3, then the quote;
        // one before a letter stays one.
        line.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        line += c;
    }
    line.append(slashes * 2, L'\\');
    line += L'"';
}

std::wstring SystemMessage(DWORD code) {
    wchar_t* buf = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function wants the address of the pointer, hence the
    // cast, and its text must be released with LocalFree. If the system has no text for the code,
    // buf stays null and only the number is reported.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::wstring text = buf ? buf : L"";
    if (buf) LocalFree(buf);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    return L"error " + std::to_wstring(code) + (text.empty() ? L"" : L": " + text);
}

std::wstring FolderOf(const std::wstring& path) {
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

} // namespace

Process::~Process() {
    Close();
}

Process::Process(Process&& o) noexcept : mHandle(o.mHandle), mId(o.mId), mError(std::move(o.mError)) {
    // The source must let go of the handle, or its destructor would close the one now held here.
    o.mHandle = nullptr;
    o.mId = 0;
}

Process& Process::operator=(Process&& o) noexcept {
    // On a self-move, Close would throw away the very handle that is to be kept.
    if (this != &o) {
        Close();
        mHandle = o.mHandle;
        mId = o.mId;
        mError = std::move(o.mError);
        o.mHandle = nullptr;
        o.mId = 0;
    }
    return *this;
}

void Process::Close() {
    if (mHandle) CloseHandle(mHandle);
    mHandle = nullptr;
    mId = 0;
}

bool Process::Start(const std::wstring& exe, const std::vector<std::wstring>& args, const std::wstring& folder) {
    Close();
    mError.clear();
    std::wstring line;
    AppendQuoted(line, exe);
    for (const std::wstring& a : args) {
        line += L' ';
        AppendQuoted(line, a);
    }
    std::wstring dir = folder.empty() ? FolderOf(exe) : folder;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. A bare
    // program name without a folder leaves dir empty, and null then lets the program inherit the
    // driver's current folder.
    if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, dir.empty() ? nullptr : dir.c_str(),
                        &si, &pi)) {
        mError = L"cannot start " + exe + L": " + SystemMessage(GetLastError());
        return false;
    }
    CloseHandle(pi.hThread);
    mHandle = pi.hProcess;
    mId = pi.dwProcessId;
    // A window program is ready for input once its first message loop waits.
    WaitForInputIdle(mHandle, 10000);
    return true;
}

bool Process::Attach(DWORD processId) {
    Close();
    mError.clear();
    // SYNCHRONIZE serves the waits, the query right the exit code, and the terminate right
    // Terminate.
    mHandle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, processId);
    if (!mHandle) {
        mError = L"no process " + std::to_wstring(processId) + L": " + SystemMessage(GetLastError());
        return false;
    }
    mId = processId;
    return true;
}

bool Process::Running() const {
    // A process handle is signalled once the process has ended, so a timeout of zero asks without
    // waiting.
    return mHandle && WaitForSingleObject(mHandle, 0) == WAIT_TIMEOUT;
}

std::vector<Window> Process::Windows() const {
    return mId ? Finder::TopLevel(mId) : std::vector<Window>();
}

Window Process::WaitMainWindow(int timeoutMs) const {
    Window found;
    Finder::WaitUntil(
        [&] {
            // the main window is the first visible one that no other window owns
            // (tool windows and dialogs are owned)
            for (const Window& w : Windows())
                if (w.Visible() && !w.Owner()) {
                    found = w;
                    return true;
                }
            // Ends the wait early when the process has exited; found is then still empty, just as
            // after a timeout.
            return !Running();
        },
        timeoutMs);
    return found;
}

Window Process::Find(const Match& match) const {
    if (!mId) return Window();
    Match own = match;
    // Works on a copy and replaces any process id the caller set, so a match cannot lead to
    // another program's window.
    own.Process(mId);
    for (const Window& top : Windows()) {
        if (own.Matches(top)) return top;
        Window w = Finder::First(own, top);
        if (w) return w;
    }
    return Window();
}

Window Process::Wait(const Match& match, int timeoutMs) const {
    Window found;
    Finder::WaitUntil([&] { return static_cast<bool>(found = Find(match)); }, timeoutMs);
    return found;
}

bool Process::WaitExit(int timeoutMs) const {
    return mHandle && Finder::WaitHandle(mHandle, timeoutMs);
}

long Process::ExitCode() const {
    DWORD code = 0;
    // No process held and a failed query also give -1.
    if (!mHandle || !GetExitCodeProcess(mHandle, &code) || code == STILL_ACTIVE) return -1;
    return static_cast<long>(code);
}

void Process::Terminate(UINT code) {
    if (Running()) {
        TerminateProcess(mHandle, code);
        // TerminateProcess only starts the ending; the wait gives the process up to 5 s to be gone
        // before the caller goes on.
        Finder::WaitHandle(mHandle, 5000);
    }
}

} // namespace drive
} // namespace kq
