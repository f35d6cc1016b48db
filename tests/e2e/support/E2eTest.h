#ifndef KQ_TESTS_E2E_SUPPORT_E2ETEST_H
#define KQ_TESTS_E2E_SUPPORT_E2ETEST_H

// The base of every end-to-end test: a work folder of the test's own, a copy
// of the program under test in it (so the settings, rule-set and log files
// written beside the program are the test's own), the processes it started
// ended when it ends, and screenshots with the window tree when it failed.
//
//     class MyTest : public kq::e2e::E2eTest {};
//     TEST_F(MyTest, Something) {
//         drive::Process& app = Start(CopyProgram(L"qvTarvik"));
//         drive::Window main = app.WaitMainWindow(kStartMs);
//         ...
//     }

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/driver/FileDialog.h"
#include "tools/driver/Finder.h"
#include "tools/driver/Input.h"
#include "tools/driver/Match.h"
#include "tools/driver/MsgBox.h"
#include "tools/driver/Process.h"
#include "tools/driver/Screenshot.h"
#include "tools/driver/Text.h"
#include "tools/driver/Tree.h"
#include "tools/driver/Window.h"

namespace kq {
namespace e2e {

// Timeouts that fit a loaded machine running many Wine programs at once.
const int kStartMs = 30000;
const int kWaitMs = 10000;

// The start of a settings file that keeps the window program's version panel
// from loading the maker's page on its own: no test goes to the network. A
// test that writes its own settings file starts it with this.
const char kSettingsNoFetch[] = "[Main]\r\nVInfoFetch=0\r\n";

// The build under test: L"" for the wide programs, L"A" for the narrow ones.
std::wstring Suffix();
// Where this test program and the build's programs are.
std::wstring BuildFolder();
// The build's program of that base name ("kq_demo" gives "...\\kq_demoA.exe"
// in the narrow build).
std::wstring ProgramPath(const std::wstring& base);
// The test fixtures folder (tests/data), as this program sees it.
std::wstring TestDataFolder();

std::string ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
bool CopyFileTo(const std::wstring& from, const std::wstring& to);

class E2eTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // "Suite.Test" of the running test.
    std::wstring TestName() const;
    // A folder of this test's own, emptied when the test starts and left for
    // a look after it ends: <artifacts>\work\<Suite.Test>.
    const std::wstring& WorkFolder() const { return mWork; }
    // Copies the build's program into a subfolder of the work folder and
    // returns the copy's path. The window program gets a settings file that
    // keeps its version panel from loading a page on its own (VInfoFetch=0).
    std::wstring CopyProgram(const std::wstring& base, const std::wstring& subfolder = L"app");
    // Starts a program (it is ended at the test's end if it still runs); the
    // test fails at once when it cannot start.
    drive::Process& Start(const std::wstring& exe, const std::vector<std::wstring>& args = {},
                          const std::wstring& folder = L"");
    // Runs a program to its end (a console program such as the counter) and
    // returns its exit code; the test fails, and -1 comes back, when it
    // cannot start or still runs after the timeout.
    long RunToEnd(const std::wstring& exe, const std::vector<std::wstring>& args = {},
                  const std::wstring& folder = L"", int timeoutMs = 120000);
    // A screenshot "<Suite.Test>-<name>.png" in the artifacts folder; its
    // path, or "" (with a note in the output) when there is no runner.
    std::wstring Shot(const std::wstring& name);

private:
    std::wstring mWork;
    std::vector<std::unique_ptr<drive::Process>> mProcesses;
};

} // namespace e2e
} // namespace kq

#endif
