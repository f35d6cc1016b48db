/*
 * Runs the command-line program as a child process and collects its exit status and output, with
 * helpers for the files, folders, environment and file times that tests set up around it. The
 * constructor starts the child with both output streams going to files in a scratch folder; Wait
 * blocks until it ends and reads those files back. RunCli joins the two, while a CliProcess kept
 * by the caller can be watched or interrupted in between. The program path is shared state read at
 * each start, so UseCliProgram affects later starts only. Paths are UTF-8 strings.
 */
#include "tests/cli/CliProcess.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#include <sys/utime.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#endif

namespace fs = std::filesystem;

namespace kqtest {

namespace {

#ifndef _WIN32
fs::path FilePath(const std::string& path) { return fs::u8path(path); }
#endif

#ifdef _WIN32
std::wstring Widen(const std::string& s) {
    // A length of zero makes MultiByteToWideChar fail, so empty text is handled apart. With the
    // length given, the first call counts units without a terminator, exactly the size of the
    // result.
    if (s.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
    return w;
}

// A file's path for the helpers below. On Windows a path with a drive goes
// in its "\\\\?\\" form (the folder parts resolved as text first): "con.c"
// is then that file, not the console, and no length limit applies.
fs::path FilePath(const std::string& path) {
    fs::path p = fs::u8path(path);
    std::wstring w = p.lexically_normal().wstring();
    // Windows doesn't translate forward slashes in the prefixed form, so they must be backslashes
    // before the prefix goes on.
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    if (w.size() >= 3 && w[1] == L':' && w[2] == L'\\') return fs::path(L"\\\\?\\" + w);
    return p;
}

// One argument as CommandLineToArgvW reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    // An empty argument must be quoted too, or it would vanish from the command line and shift
    // those after it.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    // Backslashes have a special meaning only in front of a quote, so a run of them is counted and
    // held back until the next character is known.
    size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Doubles the held backslashes and adds one to escape the quote: one backslash before a
        // quote is written as three, then the quote.
        if (c == L'"') line.append(slashes * 2 + 1, L'\\');
        else line.append(slashes, L'\\');
        slashes = 0;
        line += c;
    }
    // Backslashes at the end are doubled, or the last would escape the closing quote. An argument
    // ending in one backslash ends in two and then the quote.
    line.append(slashes * 2, L'\\');
    line += L'"';
}

HANDLE OpenForChild(const std::string& path) {
    // TRUE makes the handle inheritable, which the child needs to write to it. Sharing for reading
    // and writing lets ErrSoFar open the file while the child still has it.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

std::string& Program() {
    static std::string program = KQ_CLI_EXE;
    return program;
}

} // namespace

void UseCliProgram(const std::string& exe) {
    // An empty name goes back to the program built in as KQ_CLI_EXE.
    Program() = exe.empty() ? std::string(KQ_CLI_EXE) : exe;
}

std::string CliProgram() {
    return Program();
}

// The file names are appended directly, so scratch must end with a separator, as MakeScratchFolder
// returns it. A negative fileSizeLimit means no limit, and Windows ignores the value. If the start
// fails, mStarted stays false and Wait returns a default result.
CliProcess::CliProcess(const std::vector<std::string>& args, const std::string& scratch, long long fileSizeLimit)
    : mOutPath(scratch + "cli.out"), mErrPath(scratch + "cli.err"), mStarted(false), mPid(-1), mHandle(nullptr) {
#ifdef _WIN32
    (void)fileSizeLimit;
    std::wstring line;
    AppendQuoted(line, Widen(Program()));
    for (const std::string& a : args) {
        line += L' ';
        AppendQuoted(line, Widen(a));
    }
    HANDLE out = OpenForChild(mOutPath);
    HANDLE err = OpenForChild(mErrPath);
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    // With the null device as input, a child that reads gets end of file instead of waiting for a
    // keyboard.
    HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi;
    std::wstring exe = Widen(Program());
    // CreateProcessW may write into the command line, so it gets the string's own buffer. The TRUE
    // lets the child inherit the three handles.
    if (CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        mHandle = pi.hProcess;
        mStarted = true;
    }
    // The child has its own copies by now; these are closed whether or not it started.
    CloseHandle(out);
    CloseHandle(err);
    CloseHandle(in);
#else
    std::vector<std::string> all;
    all.push_back(Program());
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in all, which must therefore be complete before this loop
    // and not grow after it.
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(mOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(mErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(in, 0);
        if (fileSizeLimit >= 0) {
            // A full disk, for one process: writes beyond the limit fail.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim;
            // Setting the hard limit along with the soft one keeps an ordinary process from
            // raising it again. With the signal ignored, a write past the limit returns an error
            // instead of killing the child.
            lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and stream buffers copied from
        // the test process, and the caller sees status 127.
        _exit(127);
    }
    mPid = pid;
    mStarted = pid > 0;
#endif
}

CliProcess::~CliProcess() {
    // Collects a child nobody waited for, so no zombie or open handle is left. This blocks until
    // the child ends.
    if (mStarted) Wait();
}

std::string CliProcess::ErrSoFar() const {
    return ReadBytes(mErrPath);
}

// Does nothing once Wait has run, so a process number the system has since reused isn't signalled.
void CliProcess::Interrupt() {
#ifdef _WIN32
    // Console control events need a shared console; the tests that
    // interrupt run natively.
#else
    if (mStarted) kill(static_cast<pid_t>(mPid), SIGINT);
#endif
}

CliResult CliProcess::Wait() {
    CliResult r;
    if (!mStarted) return r;
    // Cleared first, so that a second Wait or the destructor doesn't collect the same child twice;
    // a second call returns a default result.
    mStarted = false;
#ifdef _WIN32
    HANDLE h = static_cast<HANDLE>(mHandle);
    WaitForSingleObject(h, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    CloseHandle(h);
    r.status = static_cast<int>(code);
#else
    int st = 0;
    waitpid(static_cast<pid_t>(mPid), &st, 0);
    // A child ended by a signal gets 128 plus its number, as in a shell: SIGINT is 2 and gives
    // 130.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
#endif
    r.out = ReadBytes(mOutPath);
    r.err = ReadBytes(mErrPath);
    return r;
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& scratch, long long fileSizeLimit) {
    CliProcess p(args, scratch, fileSizeLimit);
    return p.Wait();
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
    std::ifstream f(FilePath(path), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(FilePath(path), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(FilePath(path), ec);
}

bool MakeFolders(const std::string& path) {
    std::error_code ec;
    fs::create_directories(FilePath(path), ec);
    // Asks for the folder itself because create_directories also returns false when it already
    // existed, which counts as success here.
    return fs::is_directory(FilePath(path), ec);
}

char Separator() {
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

// The process number keeps test programs running side by side apart, and the counter keeps calls
// within one apart. create_directory returns false for a name already there, so a leftover folder
// is passed over and the next number tried. Gives an empty string after 1000 failures.
std::string MakeScratchFolder(const char* name) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    static int counter = 0;
    for (int i = 0; i < 1000; ++i) {
        std::ostringstream n;
#ifdef _WIN32
        const unsigned long pid = GetCurrentProcessId();
#else
        const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
        n << "kqcli-" << name << "-" << pid << "-" << ++counter;
        fs::path p = base / n.str();
        if (fs::create_directory(p, ec)) {
            std::string s = p.u8string();
            s += Separator();
            return s;
        }
    }
    return std::string();
}

void RemoveFolder(const std::string& path) {
    std::error_code ec;
    fs::remove_all(FilePath(path), ec);
}

// A null value removes the variable. Children started afterwards inherit the change, since the
// constructor passes no environment of its own.
void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    SetEnvironmentVariableW(Widen(name).c_str(), value ? Widen(value).c_str() : nullptr);
#else
    if (value) setenv(name, value, 1);
    else unsetenv(name);
#endif
}

bool SetLocalFileTime(const std::string& path, int year, int month, int day, int hour, int minute) {
    std::tm t = {};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2. The
    // -1 below lets mktime work out whether daylight saving time applies.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    std::time_t when = std::mktime(&t);
    if (when == static_cast<std::time_t>(-1)) return false;
#ifdef _WIN32
    // The same moment is set as both access and modification time.
    struct _utimbuf ut = {when, when};
    return _wutime(Widen(path).c_str(), &ut) == 0;
#else
    struct utimbuf ut = {when, when};
    return utime(path.c_str(), &ut) == 0;
#endif
}

} // namespace kqtest
