// Benchmarks of the portable core. Filled in as the core grows.
#include <cstdio>

int main(int argc, char** argv) {
    std::printf("qvTarvik benchmarks: nothing to measure yet\n");
    return 0;
}
