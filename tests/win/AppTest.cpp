/*
 * Checks the application object: one instance per process, its title, how nested message loops
 * end, and the block it shares with other processes. The loop tests create a hidden form, queue a
 * message or start a timer, and enter App::Run or App::RunLoop, so the step under test runs inside
 * a live loop and stores its findings for checks afterwards. These tests share one thread, and a
 * leftover quit message would end the next loop early, so they call DropQuit before they begin.
 */
#include "win/App.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/Exception.h"
#include "win/Dialog.h"
#include "win/Form.h"
#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// Each test process publishes its windows under a name of its own, so the
// wide and the narrow test programs never share a block.
class UniqueAppName : public ::testing::Environment {
public:
    void SetUp() override {
        // Process 1234 would get the name "kqGuiTest1234". The cast below works because wchar_t
        // has 16 bits on Windows.
        wsprintfW(mName, L"kqGuiTest%lu", GetCurrentProcessId());
        App::SetAppInfo(reinterpret_cast<const wchar*>(mName), u"Ver test");
    }
    wchar_t mName[64];
};

// Registered during static initialisation, before the tests run. GoogleTest owns and deletes the
// object; the pointer is kept so that the shared-block test can read the name.
UniqueAppName* const gAppName =
    static_cast<UniqueAppName*>(::testing::AddGlobalTestEnvironment(new UniqueAppName()));

} // namespace

TEST(App, SecondInstanceIsRefused) {
    ASSERT_NE(App::Get(), nullptr);
    try {
        App second;
        FAIL() << "a second application object was made";
    } catch (const UserException& e) {
        EXPECT_TRUE(e.GetText().Equals(
            u"App::App, ERROR! An instance of App (or a class derrived from App) is already running"));
    }
    // The failed constructor must leave the registered instance in place.
    EXPECT_NE(App::Get(), nullptr);
}

TEST(App, TitleIsNameAndVersion) {
    Str expect(App::GetAppName());
    expect.Append(u"(Ver test)");
    EXPECT_TRUE(App::GetAppTitle().Equals(expect));
}

namespace {

// A form whose posted message runs a step inside the running loop.
class StepForm : public Form {
public:
    enum { kStep = WM_APP + 1 };
    std::u16string runError;
    int nestedDepth = -1;
    Dialog* dialog = nullptr;
    int dialogResult = -1;

    LRESULT WndProc(WinMessage& m) override {
        if (m.msg == kStep) {
            // Step 1 tries to run a second form inside the loop, and step 2 opens the modal
            // dialog.
            if (m.wParam == 1) {
                Form other;
                try {
                    App::Run(&other);
                } catch (const Exception& e) {
                    // The text is copied out because the exception ends with this handler, and the
                    // test looks at it after the loop.
                    runError = e.GetText().GetWide();
                }
                Close();
            } else if (m.wParam == 2) {
                // a modal dialog whose own step quits the application
                dialogResult = dialog->ShowModal();
            }
            return 0;
        }
        return Form::WndProc(m);
    }
    // Posted, not sent, so the form closes after the current step has returned.
    void Close() { PostMessage(mHwnd, WM_CLOSE, 0, 0); }
};

// Quits the application from within its own modal loop. The quit is posted on activation and so
// runs as a later message, after the loop depth has been noted. The int behind depthSeen must
// outlive the dialog.
class QuitDialog : public Dialog {
public:
    int* depthSeen;
    explicit QuitDialog(int* d) : depthSeen(d) { SetVisible(true); }
    void OnActivated(WinMessage& m) override {
        Dialog::OnActivated(m);
        PostMessage(mHwnd, WM_APP + 2, 0, 0);
    }
    LRESULT WndProc(WinMessage& m) override {
        if (m.msg == WM_APP + 2) {
            *depthSeen = App::GetLoopDepth();
            App::Quit();
            return 0;
        }
        return Dialog::WndProc(m);
    }
};

} // namespace

TEST(App, RunInsideARunningLoopThrows) {
    DropQuit();
    StepForm form;
    form.SetVisible(false);
    form.CreateHandle();
    // Queued before the loop starts, so App::Run finds it there and handles it while running.
    PostMessage(form.GetHandle(), StepForm::kStep, 1, 0);
    LogCapture log;
    App::Run(&form);
    EXPECT_EQ(form.runError, u"[App::Run(Form* form)]Window is running.");
    EXPECT_TRUE(log.Contains(u"FATAL:[App::Run(Form* form)]Window is running."));
    EXPECT_EQ(App::GetLoopDepth(), 0);
    DropQuit();
}

TEST(App, QuitInsideANestedLoopEndsEveryLoop) {
    DropQuit();
    StepForm form;
    form.SetVisible(false);
    form.CreateHandle();
    int depth = -1;
    QuitDialog dialog(&depth);
    form.dialog = &dialog;
    PostMessage(form.GetHandle(), StepForm::kStep, 2, 0);
    App::Run(&form);  // returns only when both loops ended
    // App::Run is one level and ShowModal the second. The result of 0, where the field began at
    // -1, shows that ShowModal did return.
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(form.dialogResult, 0);
    EXPECT_EQ(App::GetLoopDepth(), 0);
    DropQuit();
}

TEST(App, QuitMessageInANestedLoopEndsTheOuterLoopToo) {
    DropQuit();
    // Stays false, so neither loop can end through its stop flag and the quit message has to end
    // both.
    volatile bool never = false;
    // outer loop: its first message starts an inner loop, which gets the quit message
    Form form;
    form.SetVisible(false);
    form.CreateHandle();
    struct Inner : Object {
        const volatile bool* stop;
        int depthInside = -1;
        void Run(Object*, void*) {
            // Posted before the inner loop starts, so that loop is the one to receive it. The
            // depth is read before RunLoop too, hence 1 and not 2.
            PostQuitMessage(0);
            depthInside = App::GetLoopDepth();
            App::RunLoop(stop);
        }
    } inner;
    inner.stop = &never;
    form.Timer.Add(EventHandler(&inner, &Inner::Run));
    SetTimer(form.GetHandle(), 7, 1, nullptr);
    App::RunLoop(&never);
    KillTimer(form.GetHandle(), 7);
    EXPECT_EQ(inner.depthInside, 1);
    EXPECT_EQ(App::GetLoopDepth(), 0);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit message outlived the loops";
}

// The second process of the shared-block test: started by the test below with
// the application name and the expected handle in its environment.
TEST(SharedBlockChild, ReadsTheMainWindowOfTheFirstProcess) {
    const char* name = std::getenv("KQ_SHARE_NAME");
    const char* expect = std::getenv("KQ_SHARE_EXPECT");
    // In an ordinary run the variables are absent and the test is skipped.
    if (!name || !expect) GTEST_SKIP() << "runs only as the second process";
    HANDLE map = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    ASSERT_NE(map, nullptr);
    void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, 48);
    ASSERT_NE(view, nullptr);
    // The block begins with the window handle, compared as a number because it travels as decimal
    // text.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(*static_cast<HWND*>(view)), std::strtoull(expect, nullptr, 10));
    UnmapViewOfFile(view);
    CloseHandle(map);
}

TEST(App, SharedBlockIsReadableByASecondProcess) {
    DropQuit();
    Form form;
    form.SetVisible(false);
    form.CreateHandle();
    struct Probe : Object {
        // Stays at 99 if the process cannot be started, which fails the check at the end.
        DWORD exitCode = 99;
        HWND hwnd = nullptr;
        void Run(Object*, void*) {
            // Stopped first so that a second tick cannot start another child.
            KillTimer(hwnd, 9);
            char exe[MAX_PATH];
            GetModuleFileNameA(nullptr, exe, MAX_PATH);
            char value[32];
            // Window handles have 32 significant bits even in 64-bit programs, so unsigned long
            // holds the value.
            wsprintfA(value, "%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
            char name[64];
            WideCharToMultiByte(CP_ACP, 0, gAppName->mName, -1, name, 64, nullptr, nullptr);
            // The child inherits these variables. It needs the name handed over because its own
            // application name is built from a different process id.
            SetEnvironmentVariableA("KQ_SHARE_NAME", name);
            SetEnvironmentVariableA("KQ_SHARE_EXPECT", value);
            // The quotes keep a path with spaces together, and the filter limits the child to the
            // reading test.
            std::string cmd = std::string("\"") + exe + "\" --gtest_filter=SharedBlockChild.*";
            STARTUPINFOA si = {};
            si.cb = sizeof(si);
            PROCESS_INFORMATION pi = {};
            if (CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
                // If the minute runs out, the exit code read next is STILL_ACTIVE, which is not 0,
                // and the test fails.
                WaitForSingleObject(pi.hProcess, 60000);
                GetExitCodeProcess(pi.hProcess, &exitCode);
                CloseHandle(pi.hProcess);
                CloseHandle(pi.hThread);
            }
            // Removed again so that SharedBlockChild is still skipped in this process.
            SetEnvironmentVariableA("KQ_SHARE_NAME", nullptr);
            SetEnvironmentVariableA("KQ_SHARE_EXPECT", nullptr);
            PostMessage(hwnd, WM_CLOSE, 0, 0);
        }
    } probe;
    probe.hwnd = form.GetHandle();
    form.Timer.Add(EventHandler(&probe, &Probe::Run));
    // The child looks for this form's handle, so it is started by a timer once App::Run has the
    // form.
    SetTimer(form.GetHandle(), 9, 1, nullptr);
    App::Run(&form);
    EXPECT_EQ(probe.exitCode, 0u);
    DropQuit();
}

TEST(App, ExceptionInAHandlerIsLoggedAndThrownFromTheLoop) {
    DropQuit();
    Form form;
    form.SetVisible(false);
    form.CreateHandle();
    struct Thrower : Object {
        void Run(Object* sender, void*) {
            // The timer is stopped before the throw, as nothing after it would run.
            KillTimer(static_cast<Control*>(sender)->GetHandle(), 5);
            throw UserException(u"handler failed");
        }
    } thrower;
    form.Timer.Add(EventHandler(&thrower, &Thrower::Run));
    SetTimer(form.GetHandle(), 5, 1, nullptr);
    LogCapture log;
    try {
        App::Run(&form);
        FAIL() << "the loop swallowed the exception";
    } catch (const Exception& e) {
        // The exception reaches the caller of App::Run with its text intact, although the window
        // procedure has already logged it.
        EXPECT_TRUE(e.GetText().Equals(u"handler failed"));
    }
    EXPECT_TRUE(log.Contains(u"FATAL:[Control::StaticWindowProc]Exception Error!"));
    EXPECT_EQ(App::GetLoopDepth(), 0) << "an ended loop still counts as running";
}
