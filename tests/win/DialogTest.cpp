/*
 * Runs modal dialogs inside tests and steers them from timers, since ShowModal does not return
 * until the dialog ends. RunModal puts the dialog and the wanted action into two globals, because
 * a timer procedure set without a window gets no pointer of its own. One timer then ends the run,
 * and a much later one ends it with -99 if the first had no effect. The tests compare the returned
 * result and look at the owner and the kept window after each run.
 */
#include "win/Dialog.h"

#include <gtest/gtest.h>

#include "tests/win/WinTestUtil.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

// What the running modal loop does once the dialog is up: close it from the
// title bar (result -1 = close) or end it with a result.
Dialog* gDialog = nullptr;
int gAction = 0;

void CALLBACK ActTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer set by SetTimer repeats until it is killed, so this makes it fire once.
    KillTimer(nullptr, id);
    if (!gDialog) return;
    if (gAction < 0)
        SendMessage(gDialog->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        gDialog->EndDialog(gAction);
}

void CALLBACK SafetyTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (gDialog) gDialog->EndDialog(-99);
}

int RunModal(Dialog& d, int action) {
    gDialog = &d;
    gAction = action;
    UINT_PTR act = SetTimer(nullptr, 0, 50, ActTimer);
    // 10 seconds against 50 milliseconds: a dialog that did not end gives -99 and a failed
    // comparison instead of a hanging test run.
    UINT_PTR safety = SetTimer(nullptr, 0, 10000, SafetyTimer);
    int result = d.ShowModal();
    // The safety timer is normally still pending here; left running, it could end the dialog of a
    // later run.
    KillTimer(nullptr, act);
    KillTimer(nullptr, safety);
    gDialog = nullptr;
    return result;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        owner.SetBoundsAndLayout(50, 50, 400, 300);
        owner.CreateHandle();
        owner.SetVisible(true);
        dialog = new Dialog();
        dialog->SetBoundsAndLayout(80, 80, 200, 120);
        owner.AddOwned(dialog);
        Pump();
    }
    void TearDown() override {
        Pump();
        DropQuit();
    }
    Form owner;
    Dialog* dialog = nullptr;
};

} // namespace

TEST_F(DialogTest, ClosedFromTheTitleBarReturnsZeroAndRunsAgain) {
    EXPECT_EQ(RunModal(*dialog, 7), 7);
    HWND first = dialog->GetHandle();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));
    // a stored result from the run before does not keep the close button from ending this one
    EXPECT_EQ(RunModal(*dialog, -1), 0);
    EXPECT_EQ(dialog->GetHandle(), first);  // the window was kept for reuse
    EXPECT_EQ(RunModal(*dialog, -1), 0);
    EXPECT_EQ(RunModal(*dialog, 3), 3);
    EXPECT_EQ(App::GetLoopDepth(), 0);
}

TEST_F(DialogTest, OwnerIsDisabledDuringTheRunOnlyWhenItWasEnabled) {
    struct Probe : Object {
        HWND owner;
        // Starts at -1 so that a handler that was never called fails the comparison with 0 below.
        int enabledDuring = -1;
        void Check(Object*, FormEventArgs*) { enabledDuring = IsWindowEnabled(owner) ? 1 : 0; }
    } probe;
    probe.owner = owner.GetHandle();
    dialog->Activated.Add(EventHandler(&probe, &Probe::Check));
    EXPECT_EQ(RunModal(*dialog, 5), 5);
    EXPECT_EQ(probe.enabledDuring, 0);
    EXPECT_TRUE(IsWindowEnabled(owner.GetHandle()));

    EnableWindow(owner.GetHandle(), FALSE);  // someone else disabled it
    EXPECT_EQ(RunModal(*dialog, 6), 6);
    EXPECT_FALSE(IsWindowEnabled(owner.GetHandle())) << "the dialog enabled an owner it had not disabled";
    EXPECT_FALSE(dialog->GetState() & kFormOwnerDisabled);
    EnableWindow(owner.GetHandle(), TRUE);
}

TEST_F(DialogTest, CreatingTheWindowTwiceThrows) {
    dialog->SetVisible(false);
    dialog->CreateHandle();
    EXPECT_THROW(dialog->CreateHandle(), UserException);
}
