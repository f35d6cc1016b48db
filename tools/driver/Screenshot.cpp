/*
 * Gets screenshots from a separate runner by exchanging files in a common folder. Take places a
 * request holding the wanted file name, waits for a .done file with the same id and then checks
 * that the picture is there. It returns the picture's path, or an empty string with the reason in
 * error if the caller passed one.
 */
#include "tools/driver/Screenshot.h"

#include <windows.h>

#include "tools/driver/Finder.h"
#include "tools/driver/Text.h"

namespace kq {
namespace drive {

namespace {

const int kShotTimeoutMs = 20000;

bool WriteUtf8(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
    CloseHandle(f);
    return ok;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

std::wstring Screenshot::ArtifactsFolder() {
    std::wstring unix = Environment(L"KQ_E2E_ARTIFACTS");
    return unix.empty() ? std::wstring() : FromUnixPath(Utf8(unix));
}

bool Screenshot::Available() {
    return !ArtifactsFolder().empty() && !Environment(L"KQ_E2E_DISPLAY").empty();
}

std::wstring Screenshot::Take(const std::wstring& name, std::wstring* error) {
    auto fail = [error](const std::wstring& why) {
        if (error) *error = why;
        return std::wstring();
    };
    if (!Available()) return fail(L"no screenshot runner (KQ_E2E_ARTIFACTS and KQ_E2E_DISPLAY are not set)");
    std::wstring folder = ArtifactsFolder();
    std::wstring requests = folder + L"\\.shots";
    // Fails harmlessly if the folder exists already; if it could not be made, writing the request
    // below fails instead.
    CreateDirectoryW(requests.c_str(), nullptr);
    std::wstring id = std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
    static int counter = 0;
    // The counter keeps two requests of one process apart within the same tick: 812-5000-1 and
    // 812-5000-2.
    id += L"-" + std::to_wstring(++counter);
    std::wstring file = name + L".png";
    std::wstring target = folder + L"\\" + file;
    // A name may hold forward slashes; they are turned only in the path used here, while the
    // request carries the name as given.
    for (wchar_t& c : target)
        if (c == L'/') c = L'\\';
    // An older picture of the same name would otherwise pass the final check as the new one.
    DeleteFileW(target.c_str());
    // Written aside and renamed, so the runner never reads half a request.
    std::wstring temp = requests + L"\\" + id + L".tmp";
    std::wstring request = requests + L"\\" + id + L".req";
    std::wstring done = requests + L"\\" + id + L".done";
    if (!WriteUtf8(temp, Utf8(file)) || !MoveFileW(temp.c_str(), request.c_str()))
        return fail(L"cannot write the request " + request);
    bool answered = Finder::WaitUntil([&] { return Exists(done); }, kShotTimeoutMs);
    DeleteFileW(done.c_str());
    if (!answered) {
        // Withdraws the request, so it is not left lying for a caller that has given up.
        DeleteFileW(request.c_str());
        return fail(L"the runner did not answer within 20 s");
    }
    // The answer only says the runner has finished; the file itself shows whether it succeeded.
    if (!Exists(target)) return fail(L"the runner could not take " + target);
    return target;
}

} // namespace drive
} // namespace kq
