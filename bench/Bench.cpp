/*
 * Keeps a fixed table of named benchmark commands and runs the one that the first argument names.
 * The table is filled by the constructors of static Registration objects before main starts, so
 * main only has to search it.
 */
#include "bench/Bench.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace bench {

namespace {
struct Entry {
    const char* name;
    const char* help;
    Command command;
};
Entry gEntries[64];
// Initialised as a constant, so it is already zero when Registration constructors in other source
// files run.
int gCount = 0;
} // namespace

Registration::Registration(const char* name, const char* help, Command command) {
    if (gCount < 64) gEntries[gCount++] = Entry{name, help, command};
}

long PeakMemoryKiB() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS pmc;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc)))
        return static_cast<long>(pmc.PeakWorkingSetSize / 1024);
    return 0;
#else
    struct rusage ru;
    if (getrusage(RUSAGE_SELF, &ru) == 0) return ru.ru_maxrss;
    return 0;
#endif
}

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace bench

int main(int argc, char** argv) {
    if (argc >= 2) {
        // The command sees its own name as argv[0]: "kq_bench classify 10" calls it with argc 2
        // and "10" in argv[1].
        for (int i = 0; i < bench::gCount; ++i)
            if (std::strcmp(argv[1], bench::gEntries[i].name) == 0)
                return bench::gEntries[i].command(argc - 1, argv + 1);
        std::fprintf(stderr, "kq_bench: unknown benchmark '%s'\n", argv[1]);
    }
    std::printf("usage: kq_bench NAME [ARGS...]\n");
    for (int i = 0; i < bench::gCount; ++i)
        std::printf("  %-12s %s\n", bench::gEntries[i].name, bench::gEntries[i].help);
    return argc >= 2 ? 2 : 0;
}
