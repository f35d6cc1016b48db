/*
 * Gives the console counter its POSIX side: arguments and environment values come in as Str, and
 * text leaves as UTF-8 through one loop on the raw descriptors, with no stdio buffer to flush.
 * Signals reach the run only through one flag, which the handler sets and StopRequested reads, so
 * the run stops when it next polls. InstallStopHandler must come before Interrupt, or the raised
 * SIGINT ends the program by its default action.
 */
#include "cli/Console.h"

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Path.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kq {
namespace cli {

namespace {

// Shared by SIGINT and SIGTERM and not cleared again, so one of each also counts as two requests.
volatile std::sig_atomic_t gStop = 0;

int Fd(Stream stream) {
    return stream == kOut ? STDOUT_FILENO : STDERR_FILENO;
}

void WriteAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A pipe may take only part of the text: of 10 bytes with 4 written, the next pass starts
        // at offset 4 with 6 left.
        data += w;
        n -= static_cast<size_t>(w);
    }
}

extern "C" void OnStopSignal(int sig) {
    if (gStop) {
        // The second request: the user wants out now.
        std::signal(sig, SIG_DFL);
        // The signal is blocked while its handler runs, so this one stays pending and ends the
        // program as the handler returns.
        std::raise(sig);
        return;
    }
    gStop = 1;
}

} // namespace

std::vector<Str> GetArguments(int argc, char** argv) {
    std::vector<Str> args;
    // As the system's names: an argument may name a file whose name holds
    // "\\" or bytes that are not UTF-8.
    for (int i = 1; i < argc; ++i) args.push_back(Str::FromWide(platform::FromSystemPath(argv[i]).c_str()));
    return args;
}

bool IsTerminal(Stream stream) {
    return ::isatty(Fd(stream)) == 1;
}

int TerminalWidth(Stream stream) {
    struct winsize ws;
    if (::ioctl(Fd(stream), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

void Write(Stream stream, const Str& text) {
    if (text.IsNull() || text.GetLength() == 0) return;
    // A path among the text is shown readably.
    Str utf8(kCodePageUtf8, platform::Path::Shown(text));
    WriteAll(Fd(stream), utf8.GetNarrow(), static_cast<size_t>(utf8.GetLength()));
}

void Write(Stream stream, const char* text) {
    WriteAll(Fd(stream), text, std::strlen(text));
}

void InstallStopHandler() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    // A file being read when the signal comes is read to its end.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool StopRequested() {
    return gStop != 0;
}

void Interrupt() {
    std::raise(SIGINT);
}

Str GetEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v ? Str::FromUtf8(v) : Str();
}

double Now() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void CheckAnsiCodePage() {
    const Str chosen = GetEnvironment("KQ_ANSI_CODEPAGE");
    if (chosen.IsNull() || chosen.GetLength() == 0) return;
    const Str used = Str::Formatted(u"%d", platform::GetAnsiCodePage());
    // Compared as text: with code page 1252 in use, "1252" passes silently and "01252" is
    // reported.
    if (used.Equals(chosen, false)) return;
    Write(kErr, "qvTarvikC: KQ_ANSI_CODEPAGE=");
    Write(kErr, chosen);
    Write(kErr, " is not a code page this system can convert; code page ");
    Write(kErr, used);
    Write(kErr, " is used instead\n");
}

int UsableProcessors() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's mask is larger than cpu_set_t; the count of online
    // processors below then serves, whatever the affinity.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

} // namespace cli
} // namespace kq
