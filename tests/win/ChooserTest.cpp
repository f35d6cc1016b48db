// The file and folder dialogs under the real system: the test finds each
// dialog once it is up, fills it in and presses its button, as a user would.
#include <gtest/gtest.h>

#include <functional>

#include "settings/Util.h"
#include "tests/platform/TempFolder.h"
#include "tests/win/WinTestUtil.h"
#include "win/WinText.h"

using namespace kq;
using namespace kq::win;
using namespace kq::win::test;

namespace {

constexpr int kEdtFileName = 0x480;   // the file-name field of the file dialogs
constexpr int kCmbFileName = 0x47C;   // the same as a combo box, in newer layouts

// Runs `act` on the first dialog of this thread that comes up while a
// chooser runs; the chooser's own message loop serves the timer.
class DialogDriver {
public:
    // A timer callback gets no pointer of its own, so the driver is reached through sActive, set
    // before the timer starts. That allows one driver at a time.
    explicit DialogDriver(std::function<void(HWND)> act) : mAct(std::move(act)) {
        sActive = this;
        mTimer = SetTimer(nullptr, 0, 100, &DialogDriver::OnTick);
    }
    // KillTimer does not take back a tick already in the queue; clearing sActive makes such a late
    // tick return without touching the dead driver.
    ~DialogDriver() {
        KillTimer(nullptr, mTimer);
        sActive = nullptr;
    }
    // Also true once the driver has given up waiting. In that case mAct never ran and the caption
    // is still empty.
    bool Acted() const { return mActed; }
    const std::u16string& Caption() const { return mCaption; }

private:
    // Keeps the first visible window of the system's dialog class and ends the enumeration there;
    // a dialog still hidden is left for a later tick.
    static BOOL CALLBACK Find(HWND h, LPARAM found) {
        wchar_t cls[32] = {};
        GetClassNameW(h, cls, 32);
        if (IsWindowVisible(h) && std::wstring(cls) == L"#32770") {
            *reinterpret_cast<HWND*>(found) = h;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
        DialogDriver* d = sActive;
        if (!d || d->mActed) return;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &DialogDriver::Find, reinterpret_cast<LPARAM>(&dialog));
        // Ticks come about every 100 ms, so the 151st without a dialog, after some 15 seconds,
        // ends the waiting.
        if (!dialog) {
            // a dialog that never shows would hang the test: give up after a while
            if (++d->mTicks > 150) d->mActed = true;
            return;
        }
        // Set ahead of mAct, so a tick that arrives while mAct handles messages does not act
        // again.
        d->mActed = true;
        // Read before mAct, which may begin to close the dialog.
        d->mCaption = U16(GetWindowStr(dialog));
        d->mAct(dialog);
    }
    // Copies by length and not up to the first zero unit.
    static std::u16string U16(const Str& s) { return std::u16string(s.GetWide(), size_t(s.GetLength())); }

    static DialogDriver* sActive;
    std::function<void(HWND)> mAct;
    UINT_PTR mTimer = 0;
    int mTicks = 0;
    bool mActed = false;
    std::u16string mCaption;
};

DialogDriver* DialogDriver::sActive = nullptr;

// A failed ASSERT returns from this helper alone, not from the test; the driver's callback goes on
// to its Press.
void SetFileName(HWND dialog, const wchar_t* name) {
    HWND field = GetDlgItem(dialog, kEdtFileName);
    if (!field) field = GetDlgItem(dialog, kCmbFileName);
    ASSERT_NE(field, nullptr) << "no file-name field";
    SetWindowTextW(field, name);
}

// Posting lets the timer callback finish before the dialog starts to close.
void Press(HWND dialog, int id) { PostMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

Str S(const char16_t* text) { return Str(kCodePageUtf16, text); }

// Turns a text into UTF-8 that gtest can compare and print. A null text reads "(null)", so a
// cancelled chooser shows up as such in a failure and never equals a real path.
std::string N(const Str& s) {
    if (s.IsNull()) return "(null)";
    Str u(kCodePageUtf8, s);
    return std::string(u.GetNarrow());
}

// Label and pattern are each ended by a zero. The literal's own terminator supplies the second
// zero in a row that closes such a list.
const char16_t kConfigFilter[] = u"Config Files(*.INI)\0*.INI\0";
// A filter list held with its zero units.
template <size_t n>
Str FilterOf(const char16_t (&list)[n]) {
    Str s(kCodePageUtf16, 0);
    // n counts the literal's terminator, which is left out: kConfigFilter has 27 units, and 26 are
    // appended. The array is taken by reference because a plain pointer would lose this length.
    s.Append(list, int(n - 1));
    return s;
}
Str ConfigFilter() { return FilterOf(kConfigFilter); }

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        DropQuit();
        ASSERT_TRUE(folder.IsValid());
        owner = new Form();
        owner->SetBoundsAndLayout(20, 20, 300, 200);
        owner->CreateHandle();
        owner->SetVisible(true);
        Pump();
    }
    void TearDown() override {
        // The owner goes first, and Pump then handles the messages its destruction leaves in the
        // queue.
        delete owner;
        Pump();
        DropQuit();
    }
    kq::test::TempFolder folder;
    Form* owner = nullptr;
};

} // namespace

TEST_F(ChooserTest, SaveAddsTheDefaultExtensionGivenWithItsPeriodOnce) {
    // ".ini" and "ini" must give the same result: "cfg" typed in the field comes back as
    // "cfg.ini", with one period.
    for (const char16_t* extension : {u".ini", u"ini"}) {
        // Declared inside the loop, so its timer is stopped and sActive cleared before the next
        // round makes a new driver.
        DialogDriver driver([](HWND d) {
            SetFileName(d, L"cfg");
            Press(d, IDOK);
        });
        // Blocks until the dialog closes; the driver set up above is what presses the button
        // meanwhile.
        Str path = Util::ChooseSaveFile(folder.At(), ConfigFilter(), S(extension), owner->GetHandle(),
                                        S(u"Save Config As..."));
        ASSERT_TRUE(driver.Acted());
        EXPECT_EQ(driver.Caption(), u"Save Config As...");
        ASSERT_FALSE(path.IsNull()) << "extension " << N(S(extension));
        EXPECT_TRUE(path.EndsWith(u"\\cfg.ini")) << N(path);
        EXPECT_FALSE(path.EndsWith(u"..ini")) << N(path);
    }
}

// Runs the save, open and folder choosers in turn. The result has to be null and not just empty,
// which is how a caller can tell a cancel.
TEST_F(ChooserTest, CancelGivesANullText) {
    for (int kind = 0; kind < 3; ++kind) {
        DialogDriver driver([](HWND d) { Press(d, IDCANCEL); });
        Str path;
        if (kind == 0) path = Util::ChooseSaveFile(folder.At(), ConfigFilter(), S(u"ini"), owner->GetHandle(), S(u"t"));
        if (kind == 1) path = Util::ChooseOpenFile(folder.At(), ConfigFilter(), S(u"ini"), owner->GetHandle(), S(u"t"));
        if (kind == 2) path = Util::ChooseFolder(folder.At(), owner->GetHandle(), S(u"t"));
        EXPECT_TRUE(driver.Acted()) << "kind " << kind;
        EXPECT_TRUE(path.IsNull()) << "kind " << kind << ": " << N(path);
    }
}

TEST_F(ChooserTest, OpenReturnsTheChosenFileAndTheFirstOfSeveral) {
    ASSERT_TRUE(folder.Write(u"a.c", "int a;\n"));
    ASSERT_TRUE(folder.Write(u"b.h", "int b;\n"));
    const char16_t kAll[] = u"All(*.*)\0*.*\0";
    Str filter = FilterOf(kAll);
    {
        DialogDriver driver([](HWND d) {
            SetFileName(d, L"b.h");
            Press(d, IDOK);
        });
        Str path = Util::ChooseOpenFile(folder.At(), filter, Str(), owner->GetHandle(), S(u"select:"));
        EXPECT_EQ(N(path), N(folder.At(u"b.h")));
    }
    {
        DialogDriver driver([](HWND d) {
            // Several names go into the one field as quoted names with a space between them.
            SetFileName(d, L"\"a.c\" \"b.h\"");
            Press(d, IDOK);
        });
        // The last argument allows several files; of "a.c" and "b.h", the first one typed is
        // returned.
        Str path = Util::ChooseOpenFile(folder.At(), filter, Str(), owner->GetHandle(), S(u"select:"), true);
        EXPECT_EQ(N(path), N(folder.At(u"a.c")));
    }
}

TEST_F(ChooserTest, FolderChooserShowsTheTitleAndReturnsTheInitialFolderWithASeparator) {
    ASSERT_TRUE(platform::MakeDirectory(folder.Path(u"sub").c_str()));
    // Pairs a starting folder with the path expected after OK: "sub" gains a separator, while
    // "sub\" must not gain a second.
    struct Case {
        Str initial;
        Str expected;
    } cases[] = {
        {folder.At(u"sub"), folder.At(u"sub\\")},
        {folder.At(u"sub\\"), folder.At(u"sub\\")},
        {S(u"C:\\"), S(u"C:\\")},  // a drive root keeps its one separator
    };
    // The dialog is accepted untouched, so the path returned shows that the chooser really started
    // in the initial folder.
    for (const Case& c : cases) {
        DialogDriver driver([](HWND d) { Press(d, IDOK); });
        Str path = Util::ChooseFolder(c.initial, owner->GetHandle(), S(u"input dir:"));
        ASSERT_TRUE(driver.Acted());
        EXPECT_EQ(driver.Caption(), u"input dir:");
        EXPECT_EQ(N(path), N(c.expected)) << "initial " << N(c.initial);
    }
}
