// The yardstick for the Windows builds: a plain Win32 program that only
// opens and reads the files a run counts, the way any reader must
// (CreateFileW, ReadFile in 64 KiB blocks until the end, CloseHandle).
//
//   kq_plainread LIST
//
// LIST holds one path per line in UTF-8 (CR LF or LF). Prints the files and
// bytes read; exit status 1 when a file could not be opened or read.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool ReadWhole(const wchar_t* path, std::vector<char>& block, unsigned long long& bytes) {
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, block.data(), DWORD(block.size()), &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        bytes += got;
    }
    CloseHandle(h);
    return ok;
}

std::wstring Wide(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &w[0], n);
    return w;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kq_plainread LIST\n");
        return 2;
    }
    FILE* list = _wfopen(argv[1], L"rb");
    if (!list) {
        std::fprintf(stderr, "kq_plainread: cannot open the list\n");
        return 2;
    }
    std::string text;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, list)) > 0;) text.append(chunk, n);
    std::fclose(list);

    std::vector<char> block(65536);
    unsigned long long bytes = 0, files = 0, failed = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > at && text[stop - 1] == '\r') --stop;
        if (stop > at) {
            const std::wstring path = Wide(text.substr(at, stop - at));
            if (ReadWhole(path.c_str(), block, bytes)) ++files;
            else ++failed;
        }
        at = end + 1;
    }
    std::printf("files read: %llu, bytes: %llu, failed: %llu\n", files, bytes, failed);
    return failed ? 1 : 0;
}
