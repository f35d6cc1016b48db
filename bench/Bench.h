#ifndef KQ_BENCH_BENCH_H
#define KQ_BENCH_BENCH_H

// A tiny registry of benchmark commands: each bench/*.cpp registers one or
// more named commands; `kq_bench NAME [ARGS...]` runs one, `kq_bench` lists them.
namespace bench {

typedef int (*Command)(int argc, char** argv);

struct Registration {
    Registration(const char* name, const char* help, Command command);
};

// Peak resident memory of this process in KiB (0 where unknown).
long PeakMemoryKiB();
// Monotonic seconds.
double Now();

} // namespace bench

#define KQ_BENCH(name, help) \
    static int bench_##name(int argc, char** argv); \
    static ::bench::Registration bench_reg_##name(#name, help, bench_##name); \
    static int bench_##name(int argc, char** argv)

#endif
