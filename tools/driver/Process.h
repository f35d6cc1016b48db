#ifndef KQ_TOOLS_DRIVER_PROCESS_H
#define KQ_TOOLS_DRIVER_PROCESS_H

// A program the driver started (or found running), with its windows.

#include <windows.h>

#include <string>
#include <vector>

#include "tools/driver/Match.h"
#include "tools/driver/Window.h"

namespace kq {
namespace drive {

class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& o) noexcept;
    Process& operator=(Process&& o) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the program with the arguments (quoted as the program's
    // command-line parser reads them back) in the working folder (empty: the
    // program's own folder). False, with Error() saying why, when it cannot.
    bool Start(const std::wstring& exe, const std::vector<std::wstring>& args = {}, const std::wstring& folder = L"");
    // A process already running (for the console driver, one call per command).
    bool Attach(DWORD processId);
    const std::wstring& Error() const { return mError; }

    DWORD Id() const { return mId; }
    bool Running() const;
    // Its top-level windows, front to back.
    std::vector<Window> Windows() const;
    // Its first visible top-level window that has no owner, waiting until there is one.
    Window WaitMainWindow(int timeoutMs) const;
    // A window of this process (a top-level one or a descendant).
    Window Find(const Match& match) const;
    Window Wait(const Match& match, int timeoutMs) const;

    // Waits for the end; false when it still runs after the timeout.
    bool WaitExit(int timeoutMs) const;
    // The exit code, or -1 while it runs.
    long ExitCode() const;
    // Ends it at once (a test that failed midway must not leave it running).
    void Terminate(UINT code = 1);

private:
    void Close();

    HANDLE mHandle = nullptr;
    DWORD mId = 0;
    std::wstring mError;
};

} // namespace drive
} // namespace kq

#endif
