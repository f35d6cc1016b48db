// Tells which code pages the system gives a program: the ANSI code page that
// the narrow build's texts and files use, and the OEM code page of the
// console. The tests that run the narrow build in a language's own locale
// start with it, to know that the locale took effect.
#include <windows.h>

#include <cstdio>

int main() {
    std::printf("ANSI code page: %u.\n", GetACP());
    std::printf("OEM code page: %u.\n", GetOEMCP());
    return 0;
}
