/*
 * Gives each test a fresh work folder, copies of the built programs in it, and ownership of the
 * processes it starts. SetUp must run first, since CopyProgram builds its paths on the work folder
 * set there. Start then puts each process in a list that TearDown uses to dump windows after a
 * failure and to end what still runs. The free functions beneath are thin Win32 file and path
 * helpers that report failure by return value, leaving it to the caller to fail the test.
 */
#include "tests/e2e/support/E2eTest.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

namespace kq {
namespace e2e {

namespace fs = std::filesystem;

std::wstring Suffix() {
    return drive::Wide(KQ_E2E_SUFFIX);
}

// Cuts the running module's path at its last separator, so X:\out\tests.exe gives X:\out; with no
// separator at all it falls back to the current folder.
std::wstring BuildFolder() {
    wchar_t path[MAX_PATH * 2] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring p = path;
    size_t cut = p.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring(L".") : p.substr(0, cut);
}

std::wstring ProgramPath(const std::wstring& base) {
    return BuildFolder() + L"\\" + base + Suffix() + L".exe";
}

std::wstring TestDataFolder() {
    std::wstring p = drive::Wide(KQ_TEST_DATA);
    for (wchar_t& c : p)
        if (c == L'/') c = L'\\';
    return p;
}

// A file that cannot be opened and an empty file both give "", so a caller that must tell them
// apart needs FileExists. Sharing for writing lets it read a file another process still has open
// for writing.
std::string ReadFileBytes(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(f);
    return bytes;
}

// Replaces any existing content. A short write counts as failure, and sharing is off, so it also
// fails while another process holds the file open.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
    CloseHandle(f);
    return ok;
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CopyFileTo(const std::wstring& from, const std::wstring& to) {
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

namespace {

std::wstring WorkRoot() {
    std::wstring art = drive::Screenshot::ArtifactsFolder();
    if (!art.empty()) return art + L"\\work";
    // Run by hand without the runner: the prefix's temporary folder.
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"kq_e2e";
}

} // namespace

// Works only while a test is running, as gtest has no current test otherwise. Slashes would split
// the name into subfolders: "Sizes/Count.Runs/0" becomes "Sizes_Count.Runs_0".
std::wstring E2eTest::TestName() const {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised tests
    return drive::Wide(name);
}

void E2eTest::SetUp() {
    mWork = WorkRoot() + L"\\" + TestName();
    std::error_code ec;
    fs::remove_all(fs::path(mWork), ec);
    fs::create_directories(fs::path(mWork), ec);
    // Errors from the two calls before are dropped; this check alone decides whether the folder is
    // usable.
    ASSERT_TRUE(fs::is_directory(fs::path(mWork))) << "cannot create the work folder " << drive::Utf8(mWork);
}

void E2eTest::TearDown() {
    if (HasFailure()) {
        // What the screen and the windows looked like when it went wrong.
        Shot(L"failure");
        std::wstring trees;
        for (auto& p : mProcesses)
            if (p->Running()) trees += drive::Tree::DumpProcess(p->Id());
        if (!trees.empty()) {
            std::wstring file = mWork + L"\\failure-windows.txt";
            WriteFileBytes(file, drive::Utf8(trees));
            std::printf("windows at the failure: %s\n", drive::Utf8(file).c_str());
        }
    }
    // Must follow the screenshot and the window dump, because a terminated process has no windows
    // left to show. Clearing the list then ends the life of the references Start handed out.
    for (auto& p : mProcesses)
        if (p->Running()) p->Terminate();
    mProcesses.clear();
}

std::wstring E2eTest::CopyProgram(const std::wstring& base, const std::wstring& subfolder) {
    std::wstring folder = mWork + L"\\" + subfolder;
    std::error_code ec;
    fs::create_directories(fs::path(folder), ec);
    std::wstring from = ProgramPath(base);
    std::wstring to = folder + L"\\" + base + Suffix() + L".exe";
    EXPECT_TRUE(CopyFileTo(from, to)) << "cannot copy " << drive::Utf8(from) << " to " << drive::Utf8(to);
    // The window program loads the maker's version page on its own unless its
    // settings say not to: tests never go to the network.
    if (base == L"qvTarvik") {
        // The settings name is the whole program name plus ".ini", as in qvTarvikA.exe.ini.
        // Copying again into the same subfolder resets the settings to this start.
        EXPECT_TRUE(WriteFileBytes(to + L".ini", kSettingsNoFetch))
            << "cannot write the settings of " << drive::Utf8(to);
    }
    return to;
}

drive::Process& E2eTest::Start(const std::wstring& exe, const std::vector<std::wstring>& args,
                               const std::wstring& folder) {
    // Held by pointer so that a reference returned earlier stays valid when the vector grows.
    mProcesses.push_back(std::unique_ptr<drive::Process>(new drive::Process()));
    drive::Process& p = *mProcesses.back();
    if (!p.Start(exe, args, folder)) ADD_FAILURE() << drive::Utf8(p.Error());
    return p;
}

long E2eTest::RunToEnd(const std::wstring& exe, const std::vector<std::wstring>& args, const std::wstring& folder,
                       int timeoutMs) {
    drive::Process& p = Start(exe, args, folder);
    // Start has already recorded the failure, so none is added here. After a timeout, by contrast,
    // the process is left running for TearDown to end.
    if (!p.Id()) return -1;
    if (!p.WaitExit(timeoutMs)) {
        ADD_FAILURE() << drive::Utf8(exe) << " still runs after " << timeoutMs << " ms";
        return -1;
    }
    return p.ExitCode();
}

std::wstring E2eTest::Shot(const std::wstring& name) {
    std::wstring error;
    std::wstring path = drive::Screenshot::Take(TestName() + L"-" + name, &error);
    if (path.empty()) std::printf("no screenshot %s: %s\n", drive::Utf8(name).c_str(), drive::Utf8(error).c_str());
    else std::printf("screenshot: %s\n", drive::Utf8(path).c_str());
    return path;
}

} // namespace e2e
} // namespace kq
