/*
 * Runs the process-wide log against real files in a scratch folder and compares the bytes it
 * leaves there. A test writes settings through Start, logs through the free functions, then reads
 * app.log back with Entries and strips the time stamp with MessageOf. GetLog() outlives a test, so
 * what one test sets up stays in place until TearDown starts the log afresh. A fake console takes
 * the window's place to check colours, re-entry and failures. On Windows a last test contends for
 * the log lock from two threads.
 */
#include "shell/Log.h"

#include "core/Exception.h"
#include "platform/Profile.h"
#include "settings/Util.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace kq;
using kq::test::TempFolder;
using kq::test::Utf16Bytes;
using kq::test::Widen;

namespace {

// The byte order mark FF FE, then 20 UTF-16 characters: 2 + 40 = 42 bytes.
const std::string kHeader = "\xFF\xFE" + Utf16Bytes(u"Log File(UNICODE):\r\n");

// The ASCII text of UTF-16 little-endian bytes (every other byte).
std::string Ascii(const std::string& utf16) {
    std::string s;
    // Comparing i + 1 with size() skips an odd last byte and avoids the wrap-around that size() -
    // 1 would give on an empty string. A unit with a non-zero high byte is not ASCII and shows as
    // '?'.
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) s += utf16[i + 1] ? '?' : utf16[i];
    return s;
}

// The log started on a scratch folder for each test, and back on the
// program's own path afterwards.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.IsValid()); }
    // A console is a local of the test body and is already gone if an ASSERT left the test early,
    // so the log has to let go of it before it starts again.
    void TearDown() override {
        GetLog().DetachConsole();
        GetLog().Start();
    }
    // An empty ini writes nothing, so an app.ini from an earlier call in the same test stays in
    // force. The path has no extension; the log works with app.ini and app.log beside it.
    bool Start(const std::string& ini = std::string()) {
        if (!ini.empty()) {
            EXPECT_TRUE(tmp.Write(u"app.ini", "[Log]\r\n" + ini));
        }
        return GetLog().Start(tmp.At(u"app"));
    }
    std::string LogBytes() const { return tmp.Read(u"app.log"); }
    // The entries after the header, as ASCII lines.
    std::vector<std::string> Entries() const {
        std::string text = LogBytes();
        EXPECT_EQ(text.compare(0, kHeader.size(), kHeader), 0);
        // The EXPECT above does not stop the helper, so the clamp keeps substr from throwing when
        // the file is shorter than the header.
        std::string body = Ascii(text.substr(std::min(text.size(), kHeader.size())));
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < body.size()) {
            size_t end = body.find("\r\n", at);
            // A last line without a line break still counts; the next position then lies past the
            // end, which stops the loop.
            if (end == std::string::npos) end = body.size();
            lines.push_back(body.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
    // The message of an entry line of the level, or "" when it is not one.
    static std::string MessageOf(const std::string& line, const char* level) {
        // With level WARN, a time stamp followed by "WARN:warn 1" yields "warn 1". A line that
        // does not match comes back inside "<not an entry: ...>", so a failed comparison prints
        // it, while an empty result means a good prefix with nothing after it.
        std::smatch m;
        std::regex entry(std::string("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d ") + level + ":(.*)$");
        return std::regex_match(line, m, entry) ? m[1].str() : std::string("<not an entry: ") + line + ">";
    }
    TempFolder tmp;
};

TEST_F(LogFile, DefaultsWriteFatalOnlyInTheEntryFormat) {
    ASSERT_TRUE(Start());
    LogFatal(u"[Config::LoadLang]Error!");
    LogWarn(u"[Util::readRes]Could Not Locate Resource File[name:%s,type%s].", u"x", u"y");
    LogInfo(u"not written");
    std::vector<std::string> lines = Entries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(MessageOf(lines[0], "FATAL"), "[Config::LoadLang]Error!");
    // The length 4 is given because the UTF-16 line break contains zero bytes, which would
    // otherwise end the literal early.
    EXPECT_EQ(LogBytes().substr(LogBytes().size() - 4), std::string("\r\0\n\0", 4));
}

TEST_F(LogFile, FormatsAreAppliedOnlyWhenTheyConvert) {
    ASSERT_TRUE(Start());
    struct Case {
        const wchar* format;
        std::string expected;
    } cases[] = {
        {u"100%% done", "100%% done"},      // no conversion: taken as it is
        {u"50%", "50%"},                    // a lone "%" at the end converts nothing
        {u"%d%% of %s", "7% of files"},     // converted: "%%" becomes "%"
    };
    // The same two arguments go to all three formats; the first two have no conversion to use
    // them, so their percent signs must come out unchanged.
    for (const Case& c : cases) LogFatal(c.format, 7, Str(u"files"));
    std::vector<std::string> lines = Entries();
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(MessageOf(lines[i], "FATAL"), cases[i].expected);
    // A null format adds no entry, so the count stays at three.
    LogFatal(nullptr);
    EXPECT_EQ(Entries().size(), 3u);
}

TEST_F(LogFile, SettingsOpenTheGates) {
    // The gates are independent: FATAL can be shut while the other two are open. With INFO open
    // the log also writes its own starting entry, which is why two lines are expected for one
    // accepted call.
    ASSERT_TRUE(Start("LogWarn=1\r\nLogInfo=1\r\nLogFatal=0\r\n"));
    LogFatal(u"fatal");
    LogWarn(u"warn %d", 1);
    std::vector<std::string> lines = Entries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(MessageOf(lines[0], "INFO"), "Log is starting");
    EXPECT_EQ(MessageOf(lines[1], "WARN"), "warn 1");
}

TEST_F(LogFile, NoFileWhenTheSettingsSaySo) {
    ASSERT_TRUE(Start("OpenFile=0\r\n"));
    LogFatal(u"fatal");
    EXPECT_FALSE(GetLog().IsFileOpen());
    EXPECT_FALSE(tmp.Exists(u"app.log"));
    // Opened later (the option dialog's "OK"), an empty file gets its header.
    ASSERT_TRUE(GetLog().OpenFile());
    LogFatal(u"now");
    // The entry logged while no file was open is lost, not held back, so the count is 1 and not 2.
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(LogFile, MissingResourceIsWarnedAbout) {
    ASSERT_TRUE(Start("LogWarn=1\r\n"));
    Str out;
    // The failed lookup shows twice, as -1 to the caller and as a warning. LogWarn=1 is needed
    // above because warnings are off by default.
    EXPECT_EQ(Util::readRes(out, Str(u"xx-XX"), Str(u"LANGFILE"), kCodePageUtf8), -1);
    std::vector<std::string> lines = Entries();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(MessageOf(lines[0], "WARN"), "[Util::readRes]Could Not Locate Resource File[name:xx-XX,typeLANGFILE].");
}

// A file just past its limit is kept as the backup and the log starts over
// with its header before the next entry.
TEST_F(LogFile, FileBeyondItsLimitIsBackedUpAndRestarted) {
    // The cases without settings must stay first: Start("") leaves app.ini alone, so after a
    // FileMaxSize case they would run with that limit. The comparison is strict: 2048 bytes stay
    // under a limit of 2048, while 2049 are backed up.
    struct Case {
        const char* ini;
        size_t size;
        bool backedUp;
    } cases[] = {
        {"", 1024001, true},
        {"", 1024000, false},
        {"FileMaxSize=500\r\n", 2000, false}, // below 1024: the default limit
        {"FileMaxSize=500\r\n", 1024001, true},
        {"FileMaxSize=2048\r\n", 2049, true},
        {"FileMaxSize=2048\r\n", 2048, false},
    };
    for (const Case& c : cases) {
        // The 42 header bytes count towards the size, so the filler brings the file to exactly
        // c.size bytes.
        std::string old = kHeader + std::string(c.size - kHeader.size(), 'x');
        // The log may still hold app.log from the previous round, so it is closed before the file
        // is replaced.
        GetLog().CloseFile();
        ASSERT_TRUE(tmp.Write(u"app.log", old));
        // A backup left by the previous case would hide a wrong result in this one.
        platform::RemoveFile(tmp.Path(u"app.log.bak").c_str());
        ASSERT_TRUE(Start(c.ini));
        LogFatal(u"after");
        SCOPED_TRACE(std::string(c.ini) + " size " + std::to_string(c.size));
        if (c.backedUp) {
            EXPECT_EQ(tmp.Read(u"app.log.bak"), old);
            std::vector<std::string> lines = Entries();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(MessageOf(lines[0], "FATAL"), "after");
        } else {
            EXPECT_FALSE(tmp.Exists(u"app.log.bak"));
            EXPECT_EQ(LogBytes().compare(0, old.size(), old), 0);
            EXPECT_GT(LogBytes().size(), old.size());
        }
    }
}

TEST_F(LogFile, FileThatGrowsPastItsLimitIsBackedUpAtTheNextEntry) {
    ASSERT_TRUE(Start("FileMaxSize=2048\r\n"));
    std::string message(100, 'm');
    int written = 0;
    // The cap of 100 ends the loop if no backup ever appears.
    while (!tmp.Exists(u"app.log.bak") && written < 100) {
        LogFatal(Widen(message).c_str());
        ++written;
    }
    ASSERT_TRUE(tmp.Exists(u"app.log.bak"));
    std::string backup = tmp.Read(u"app.log.bak");
    // An entry takes 20 characters of time stamp, 6 of "FATAL:", 100 of message and 2 of line
    // break, or 256 bytes. After eight of them the file has 42 + 2048 = 2090 bytes, and the ninth
    // call moves it away. The size is checked before writing, so the overshoot stays within one
    // entry.
    EXPECT_GT(backup.size(), 2048u);
    EXPECT_LT(backup.size(), 2048u + 300u);
    EXPECT_EQ(backup.compare(0, kHeader.size(), kHeader), 0);
    // The entry that found the file too large is the first of the new file.
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(LogFile, SettingsAreWrittenAndPositionOnlyWhenAsked) {
    ASSERT_TRUE(tmp.Write(u"s.ini", "[Main]\r\nLang=ja-JP\r\n[Log]\r\nConsoleX=5\r\nConsoleY=6\r\n"));
    Str path = tmp.At(u"s.ini");
    // This refers to the log's live settings, so the assignments below are what both write calls
    // store.
    LogSettings& s = GetLog().GetSettings();
    s.savePosition = false;
    s.logWarn = true;
    // The arguments are edges, not sizes: the width becomes 700 - 100 = 600 and the height 400 -
    // 200 = 200.
    GetLog().SetConsoleRect(100, 200, 700, 400);
    ASSERT_TRUE(WriteLogSettings(path));
    std::u16string p = tmp.Path(u"s.ini");
    // The default of -1 tells a key that was never written from one stored as 0.
    auto read = [&](const wchar* key) { return platform::ProfileReadInt(u"Log", key, -1, p.c_str()); };
    EXPECT_EQ(read(u"ConsoleX"), 5);
    EXPECT_EQ(read(u"ConsoleY"), 6);
    EXPECT_EQ(read(u"ConsoleW"), -1);
    EXPECT_EQ(read(u"SavePositionCheckBox"), 0);
    EXPECT_EQ(read(u"LogWarn"), 1);
    EXPECT_EQ(read(u"LogFatal"), 1);
    EXPECT_EQ(read(u"FileMaxSize"), 0);
    EXPECT_EQ(platform::ProfileRead(u"Main", u"Lang", u"", p.c_str()), u"ja-JP");

    s.savePosition = true;
    ASSERT_TRUE(GetLog().WriteSettings(path));
    EXPECT_EQ(read(u"ConsoleX"), 100);
    EXPECT_EQ(read(u"ConsoleY"), 200);
    EXPECT_EQ(read(u"ConsoleW"), 600);
    EXPECT_EQ(read(u"ConsoleH"), 200);

    // Read back by a restart on that file.
    ASSERT_TRUE(tmp.Write(u"app.ini", tmp.Read(u"s.ini")));
    ASSERT_TRUE(GetLog().Start(tmp.At(u"app")));
    EXPECT_TRUE(GetLog().GetSettings().logWarn);
    EXPECT_EQ(GetLog().GetSettings().consoleX, 100);
    EXPECT_FALSE(IsLogChanged());
    GetLog().SetChanged(true);
    EXPECT_TRUE(IsLogChanged());
}

TEST_F(LogFile, SecondLogRefusesToStart) {
    // The refusal comes from the constructor, so no second object exists and no destructor runs
    // that could disturb the first.
    try {
        Log second;
        FAIL() << "a second log started";
    } catch (const UserException& e) {
        EXPECT_TRUE(e.GetText().Equals(u"Log is started."));
    }
    // The first one is untouched.
    ASSERT_TRUE(Start());
    LogFatal(u"still here");
    EXPECT_EQ(Entries().size(), 1u);
}

// Records what the log appends, piece by piece, and can misbehave once on request. Text is
// narrowed unit by unit, which is enough for the ASCII used here.
class FakeConsole : public LogConsole {
public:
    void Append(const Str& text, uint32_t colour) override {
        Str w(kCodePageUtf16, text);
        pieces.push_back({std::string(w.GetWide(), w.GetWide() + w.GetLength()), colour});
        if (logFromInside) {
            // Cleared before logging, because the new entry comes back through Append and would
            // otherwise set off another one without end.
            logFromInside = false;
            LogFatal(u"from inside");
        }
        if (throwInside) {
            throwInside = false;
            throw UserException(u"console failed");
        }
    }
    // The object's own address serves as a window handle that the tests can compare.
    void* GetWindow() const override { return const_cast<FakeConsole*>(this); }
    struct Piece {
        std::string text;
        uint32_t colour;
    };
    std::vector<Piece> pieces;
    bool logFromInside = false;
    bool throwInside = false;
};

TEST_F(LogFile, ConsoleGetsNoticesAndColouredEntries) {
    ASSERT_TRUE(Start("OpenConsole=1\r\nLogWarn=1\r\n"));
    EXPECT_EQ(GetConsoleWindow(), nullptr);
    FakeConsole console;
    GetLog().AttachConsole(&console);
    EXPECT_EQ(GetConsoleWindow(), &console);
    // The notices of the start, kept until a console came.
    ASSERT_EQ(console.pieces.size(), 1u);
    EXPECT_EQ(console.pieces[0].colour, kLogColourNotice);
    EXPECT_NE(console.pieces[0].text.find("open ini file:"), std::string::npos);
    EXPECT_NE(console.pieces[0].text.find("open log file:"), std::string::npos);

    console.pieces.clear();
    LogWarn(u"careful");
    LogFatal(u"broken");
    // An entry arrives as two pieces, the time stamp with the level and then the coloured message
    // with its line break, so two entries make four.
    ASSERT_EQ(console.pieces.size(), 4u);
    EXPECT_EQ(MessageOf(console.pieces[0].text, "WARN"), "");
    EXPECT_EQ(console.pieces[1].text, "careful\r\n");
    EXPECT_EQ(console.pieces[1].colour, kLogColourWarn);
    EXPECT_EQ(console.pieces[3].text, "broken\r\n");
    EXPECT_EQ(console.pieces[3].colour, kLogColourFatal);

    // An entry set off while another is written follows it; nothing hangs.
    console.logFromInside = true;
    LogWarn(u"outer");
    std::vector<std::string> lines = Entries();
    // The nested call came during the first piece of "outer", before its message reached the
    // console, yet the file holds the two entries whole and in order.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(MessageOf(lines[2], "WARN"), "outer");
    EXPECT_EQ(MessageOf(lines[3], "FATAL"), "from inside");

    // A failing console neither escapes the log nor leaves it locked.
    console.throwInside = true;
    EXPECT_NO_THROW(LogFatal(u"console throws"));
    LogFatal(u"next");
    lines = Entries();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(MessageOf(lines[lines.size() - 2], "FATAL"), "console throws");
    EXPECT_EQ(MessageOf(lines.back(), "FATAL"), "next");

    // The log must drop its pointer before the local console goes out of scope.
    GetLog().DetachConsole();
    EXPECT_EQ(GetConsoleWindow(), nullptr);
    size_t before = Entries().size();
    LogFatal(u"file only");
    EXPECT_EQ(Entries().size(), before + 1);
}

} // namespace

#ifdef _WIN32
#include "shell/LogSystem.h"

#include <atomic>
#include <thread>
#include <windows.h>

namespace {

std::atomic<bool> gReceived(false);

LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP + 1) {
        gReceived = true;
        return 42;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A thread waiting for the log lock still answers messages sent to its
// windows: the sender (here the lock's holder) would otherwise wait forever.
TEST(LogLock, WaitingThreadAnswersSentMessages) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"kqLogLockTest";
    RegisterClassW(&wc);
    void* lock = logsys::CreateLock();
    ASSERT_NE(lock, nullptr);
    // Held by this thread until the message has been answered, so the waiter cannot get through
    // TakeLock early.
    logsys::TakeLock(lock);

    std::atomic<HWND> window(nullptr);
    std::atomic<bool> acquired(false);
    std::thread waiter([&] {
        // Created on the waiting thread, because sent messages are handled by the thread that owns
        // the window. For the same reason that thread also destroys it.
        HWND w = CreateWindowExW(0, L"kqLogLockTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        window = w;
        logsys::TakeLock(lock);
        acquired = true;
        logsys::ReleaseLock(lock);
        DestroyWindow(w);
    });
    while (!window) Sleep(1);
    Sleep(50); // let the waiter reach its wait
    DWORD_PTR answer = 0;
    // The time limit turns a waiter that does not answer into a failure after five seconds instead
    // of a hang. The result is 0 on a timeout, and the 42 shows that ReceiverProc gave the answer.
    LRESULT sent = SendMessageTimeoutW(window, WM_APP + 1, 0, 0, SMTO_NORMAL, 5000, &answer);
    EXPECT_NE(sent, 0);
    EXPECT_EQ(answer, 42u);
    EXPECT_TRUE(gReceived);
    // Still false, so the message was answered during the wait and not after it.
    EXPECT_FALSE(acquired);
    logsys::ReleaseLock(lock);
    // The join comes before DestroyLock because the waiter still takes and releases the lock.
    waiter.join();
    EXPECT_TRUE(acquired);
    logsys::DestroyLock(lock);
}

} // namespace
#endif
