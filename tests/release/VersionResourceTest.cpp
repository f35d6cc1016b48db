// What Windows reads from each program file before it runs it: the version
// resource (Properties > Details, Add/Remove Programs) and the manifest
// (elevation, supported systems, long paths), read back through the system's
// own calls, next to what the console counters print for --version.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row for each program under test. path is where the build left the file; file is the name its
// resource must carry as OriginalFilename. wide and console choose which expectations apply, so a
// wrong flag here fails the tests even when the program is right.
struct Program {
    const wchar_t* path;
    const wchar_t* file;
    bool wide;
    bool console;
};

// The KQ_EXE_ macros must be wide string literals, since path is a const wchar_t*.
const Program kPrograms[] = {
    {KQ_EXE_GUI, L"qvTarvik.exe", true, false},
    {KQ_EXE_GUIA, L"qvTarvikA.exe", false, false},
    {KQ_EXE_CLI, L"qvTarvikC.exe", true, true},
    {KQ_EXE_CLIA, L"qvTarvikCA.exe", false, true},
};

// Converts in two calls: the first, with no buffer, gives the byte count and the second fills the
// string. The length is passed explicitly, so no terminating zero is counted. Empty text returns
// early because the system call fails on a length of zero.
std::string Utf8(const std::wstring& w) {
    if (w.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

// Keeps its own copy of the version block and queries it on demand. Fixed returns a pointer into
// mData, so the object must outlive it; Translation and Text return copies and can be called on a
// temporary.
class VersionInfo {
public:
    explicit VersionInfo(const wchar_t* path) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
        if (size == 0) return;
        mData.resize(size);
        if (!GetFileVersionInfoW(path, 0, size, mData.data())) mData.clear();
    }
    bool Present() const { return !mData.empty(); }
    const VS_FIXEDFILEINFO* Fixed() const {
        void* p = nullptr;
        UINT n = 0;
        // The path of a single backslash asks for the root block. The size check rejects a block
        // too short to be read as the structure.
        if (!VerQueryValueW(mData.data(), L"\\", &p, &n) || n < sizeof(VS_FIXEDFILEINFO)) return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(p);
    }
    // The first language and code page the resource lists, as "040904b0".
    std::wstring Translation() const {
        void* p = nullptr;
        UINT n = 0;
        // One translation entry is two 16-bit words, so fewer than 4 bytes hold none.
        if (!VerQueryValueW(mData.data(), L"\\VarFileInfo\\Translation", &p, &n) || n < 4) return L"";
        const WORD* w = static_cast<const WORD*>(p);
        wchar_t buf[16];
        // The language comes first, then the code page: words 0x0409 and 0x04b0 give "040904b0",
        // the spelling the string table's key uses.
        wsprintfW(buf, L"%04x%04x", w[0], w[1]);
        return buf;
    }
    // A text of the first translation, as UTF-8; "<none>" when it is missing.
    std::string Text(const wchar_t* name) const {
        // For ProductName this gives \StringFileInfo\040904b0\ProductName.
        const std::wstring key = L"\\StringFileInfo\\" + Translation() + L"\\" + name;
        void* p = nullptr;
        UINT n = 0;
        if (!VerQueryValueW(mData.data(), key.c_str(), &p, &n)) return "<none>";
        return Utf8(static_cast<const wchar_t*>(p));
    }

private:
    std::vector<BYTE> mData;
};

// A resource of the program file, as bytes.
std::string ReadResource(const wchar_t* path, const wchar_t* name, const wchar_t* type) {
    // Mapped as data: the program's code does not run and its imports are not loaded.
    HMODULE m = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (m == nullptr) return "";
    std::string bytes;
    HRSRC r = FindResourceW(m, name, type);
    HGLOBAL g = r ? LoadResource(m, r) : nullptr;
    const void* p = g ? LockResource(g) : nullptr;
    // The bytes are copied here because the pointer lies inside the mapped file and dies with
    // FreeLibrary.
    if (p != nullptr) bytes.assign(static_cast<const char*>(p), SizeofResource(m, r));
    FreeLibrary(m);
    return bytes;
}

// The English pack's notice as the copyright line: its "\n" breaks as
// spaces, runs of them as one.
std::string CopyrightFromPack(const std::string& pack) {
    // The leading line break ties the key to the start of a line, so the same letters inside
    // another entry's value do not match.
    const std::string key = "\nU_CopyRight=";
    size_t at = pack.find(key);
    if (at == std::string::npos) return "<no U_CopyRight>";
    at += key.size();
    // On a last line without a line break, the oversized count makes substr stop at the end of the
    // pack.
    std::string value = pack.substr(at, pack.find_first_of("\r\n", at) - at);
    std::string line;
    for (size_t i = 0; i < value.size(); ++i) {
        // This matches a backslash followed by the letter n, not a real line break. A\n\nB becomes
        // "A B": the first pair adds a space, the second finds one already there. Spaces written
        // in the notice itself are copied unchanged.
        if (value.compare(i, 2, "\\n") == 0) {
            if (line.empty() || line.back() != ' ') line += ' ';
            ++i;
        } else {
            line += value[i];
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Runs a console counter and returns what it wrote to standard output.
std::string RunForOutput(const wchar_t* exe, const wchar_t* args, DWORD* status) {
    // TRUE makes both pipe ends inheritable, which the child needs for its output; the read end is
    // then taken back out, as only this process uses it.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return "";
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = writeEnd;
    // Error output shares the pipe, so it appears in the returned text too.
    si.hStdError = writeEnd;
    std::wstring line = std::wstring(L"\"") + exe + L"\" " + args;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write to its command line, hence the modifiable buffer.
    const BOOL started = CreateProcessW(exe, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // This process must drop its write end before reading. While it stays open, ReadFile never
    // sees the end of the pipe and the loop would hang after the child exits.
    CloseHandle(writeEnd);
    std::string out;
    if (started) {
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, buf, sizeof(buf), &n, nullptr) && n > 0) out.append(buf, n);
        // Waiting comes after the pipe is drained, since a child blocked on a full pipe could
        // never exit. If the wait runs out, the status is the still-running code, not 0.
        WaitForSingleObject(pi.hProcess, 30000);
        GetExitCodeProcess(pi.hProcess, status);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(readEnd);
    return out;
}

TEST(VersionResource, EveryProgramNamesItselfWithTheNumbersAndTextsOfTheBuild) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(Utf8(p.file));
        VersionInfo info(p.path);
        ASSERT_TRUE(info.Present());
        const VS_FIXEDFILEINFO* fixed = info.Fixed();
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // The high word is the major number and the low word the minor, so 0x00010000 is 1.0; with
        // a zero LS half the whole version is 1.0.0.0.
        EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
        EXPECT_EQ(fixed->dwFileVersionLS, 0u);
        EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
        EXPECT_EQ(fixed->dwProductVersionLS, 0u);
        EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));
        EXPECT_EQ(info.Translation(), L"040904b0");
        EXPECT_EQ(info.Text(L"ProductName"), "qvTarvik");
        EXPECT_EQ(info.Text(L"FileVersion"), "Ver 1.00 build 20071205");
        EXPECT_EQ(info.Text(L"ProductVersion"), "Ver 1.00 build 20071205");
        EXPECT_EQ(info.Text(L"OriginalFilename"), Utf8(p.file));
        const std::string description = info.Text(L"FileDescription");
        EXPECT_NE(description.find(p.console ? "console" : "source line counter"), std::string::npos) << description;
        // Comparing two truth values checks both directions: narrow builds must say ANSI and wide
        // ones must not.
        EXPECT_EQ(description.find("ANSI") != std::string::npos, !p.wide) << description;
        // The copyright line is the notice of the English pack the program carries.
        const std::string pack = ReadResource(p.path, L"EN-US", L"LANGFILE");
        ASSERT_FALSE(pack.empty());
        EXPECT_EQ(info.Text(L"LegalCopyright"), CopyrightFromPack(pack));
    }
}

TEST(VersionResource, ConsoleCountersPrintTheVersionTheirFilesCarry) {
    const std::string resource = VersionInfo(KQ_EXE_GUI).Text(L"ProductVersion");
    // Run from a folder of their own: what a counter writes beside itself
    // (its log) must not land among the files that ship.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW's result ends with a backslash, so the name is appended directly. The process
    // id keeps simultaneous runs apart, and creation fails if the folder already exists.
    const std::wstring folder = std::wstring(temp) + L"kq_release_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    for (const Program& p : kPrograms) {
        if (!p.console) continue;
        SCOPED_TRACE(Utf8(p.file));
        const std::wstring copy = folder + L"\\" + p.file;
        ASSERT_TRUE(CopyFileW(p.path, copy.c_str(), FALSE));
        // A value other than 0, so that a counter that never started, which leaves status
        // untouched, cannot pass.
        DWORD status = 99;
        const std::string out = RunForOutput(copy.c_str(), L"--version", &status);
        DeleteFileW(copy.c_str());
        // The log is named after the whole file name, as in qvTarvikC.exe.log. It has to go
        // because RemoveDirectoryW takes only an empty folder; that last check therefore also
        // catches any other file a counter leaves behind.
        DeleteFileW((copy + L".log").c_str());
        EXPECT_EQ(status, 0u);
        std::string first = out.substr(0, out.find('\n'));
        if (!first.empty() && first.back() == '\r') first.pop_back();
        // The trailing space matters: without it "qvTarvikC" would also match the start of
        // "qvTarvikCA".
        const std::string name = p.wide ? "qvTarvikC " : "qvTarvikCA ";
        // Must stop the test on a mismatch, as substr below throws when the line is shorter than
        // the name.
        ASSERT_EQ(first.compare(0, name.size(), name), 0) << out;
        EXPECT_EQ(first.substr(name.size()), resource);
        EXPECT_EQ(first.substr(name.size()), VersionInfo(p.path).Text(L"FileVersion"));
    }
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

TEST(VersionResource, ManifestRunsAsInvokerOnWindows7To11AndLongPathsOnlyInTheWideBuilds) {
    static const char* const kSystems[] = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(Utf8(p.file));
        // The manifest is looked up by number, as resource 1 of type 24.
        const std::string manifest = ReadResource(p.path, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        ASSERT_FALSE(manifest.empty());
        EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
        for (const char* id : kSystems) EXPECT_NE(manifest.find(id), std::string::npos) << id;
        // Searched as exact text, so another namespace prefix or added spaces in the manifest
        // would count as absent.
        EXPECT_EQ(manifest.find("<ws2:longPathAware>true</ws2:longPathAware>") != std::string::npos, p.wide);
        // The windows keep their fixed pixel layout: the system scales them.
        EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
        // The build's setting decides: the common controls must be named when visual styles are on
        // and must be absent when they are off.
        EXPECT_EQ(manifest.find("Microsoft.Windows.Common-Controls") != std::string::npos, KQ_VISUAL_STYLES_ON != 0);
    }
}

} // namespace
