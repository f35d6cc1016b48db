/*
 * Turns a level, a format and arguments into a dated line for the log file, an attached console,
 * or both. Write drops disabled levels, formats before taking the lock, then lets WriteEntry serve
 * the console first and the file second. Text logged by the same thread during that work is queued
 * and written before the lock is released. Start must read the settings before opening the file,
 * since they decide whether one is opened. The process-wide instance sits in static storage and
 * lives as long as the count of LogInit objects is above zero.
 */
#include "shell/Log.h"

#include "core/Exception.h"
#include "platform/Profile.h"
#include "platform/Time.h"
#include "shell/LogSystem.h"

#include <atomic>
#include <new>
#include <string>
#include <vector>

namespace kq {

namespace {

const wchar kSection[] = u"Log";
const int kDefaultFileMax = 1024000;
const int kDefaultConsoleMax = 65536;
const int kPendingMax = 16384; // console notices kept for a console that may never come

bool gStarted = false;
// Atomic because Write compares it with its own thread id before holding the lock.
std::atomic<uintptr_t> gWriter(0); // the thread writing an entry, 0 when none

// A format without any conversion (no "%" followed by anything but "%") is
// a finished text: it goes out as it is, so a doubled "%%" stays doubled.
bool HasConversion(const wchar* format) {
    // Pairs are skipped as a unit: "%%d" has no conversion, "%%%d" has one, and a lone "%" at the
    // end of the text does not count.
    for (const wchar* p = format; *p; ++p) {
        if (*p != u'%') continue;
        if (p[1] == u'%') {
            ++p;
            continue;
        }
        if (p[1]) return true;
    }
    return false;
}

// One entry met while the same thread was writing another, written after it.
struct Deferred {
    int level;
    Str message;
};
// A plain null pointer is set before any constructor runs, so it is ready even when another
// source's LogInit starts the log first.
std::vector<Deferred>* gDeferred = nullptr;

} // namespace

// ---------------------------------------------------------------- lifecycle

Log::Log()
    : mSettingsPath(kCodePageUtf16, 0), mFilePath(kCodePageUtf16, 0), mConsole(nullptr), mConsoleClosed(false),
      mPendingNotices(kCodePageUtf16, 0), mChanged(false), mLock(nullptr) {
    // Throwing before anything is changed leaves the running log's flag set, as no destructor runs
    // for the rejected object.
    if (gStarted) throw UserException(u"Log is started.");
    gStarted = true;
    // The lock has to exist before Start, which already writes an entry.
    mLock = logsys::CreateLock();
    // A console program logs into a file only when asked (StartFile).
    if (logsys::IsConsoleProgram()) {
        Start(Str(), false);
    } else if (!Start()) {
        logsys::ShowMessage(u"Error for create Log File.", u"Message");
    }
}

Log::~Log() {
    CloseFile();
    logsys::DestroyLock(mLock);
    mLock = nullptr;
    delete gDeferred;
    gDeferred = nullptr;
    // Allows a later Log to be constructed, for example by GetLog after the last LogInit has gone.
    gStarted = false;
}

bool Log::StartFile(const Str& filePath) {
    CloseFile();
    mFilePath = Str::WideCopy(filePath);
    // The defaults already enable FATAL and ERROR, so adding WARN and INFO gives the four levels;
    // DEBUG and TRACE stay off. The settings path keeps its earlier value.
    mSettings = LogSettings();
    mSettings.logWarn = true;
    mSettings.logInfo = true;
    mChanged = false;
    if (!OpenFile()) return false;
    Write(kLogInfo, u"Log is starting");
    return true;
}

bool Log::Start(const Str& basePath, bool openFile) {
    CloseFile();
    Str base = basePath.IsNull() ? Str(kCodePageUtf16, platform::GetProgramPath().c_str()) : basePath;
    base = Str::WideCopy(base);
    // Suffixes are appended, not substituted: a base of "app" gives app.ini and app.log, and later
    // the backup app.log.bak.
    mSettingsPath = base + u".ini";
    mFilePath = base + u".log";
    mSettings = LogSettings();
    mChanged = false;
    mConsoleClosed = false;
    mPendingNotices = Str(kCodePageUtf16, 0);
    ReadSettings(mSettingsPath);
    // Must follow ReadSettings, which would otherwise overwrite the caller's choice.
    if (!openFile) mSettings.openFile = false;
    if (mSettings.openConsole) Notice(Str::Formatted(u"open ini file:%s\r\n", mSettingsPath));
    bool ok = !mSettings.openFile || OpenFile();
    // This is an INFO entry, so with the default settings it is dropped. It is attempted even when
    // the file failed to open, as a console may still take it.
    Write(kLogInfo, u"Log is starting");
    return ok;
}

void Log::ReadSettings(const Str& settingsPath) {
    Str path = Str::WideCopy(settingsPath);
    const wchar* p = path.GetWide();
    LogSettings& s = mSettings;
    // Fallbacks come from a fresh set of defaults, not from the values now in mSettings, so a
    // reload does not carry old values over.
    LogSettings d;
    auto flag = [&](const wchar* key, bool fallback) {
        return platform::ProfileReadInt(kSection, key, fallback ? 1 : 0, p) != 0;
    };
    auto number = [&](const wchar* key, int fallback) { return platform::ProfileReadInt(kSection, key, fallback, p); };
    s.savePosition = flag(u"SavePositionCheckBox", d.savePosition);
    s.openConsole = flag(u"OpenConsole", d.openConsole);
    s.openFile = flag(u"OpenFile", d.openFile);
    s.onTop = flag(u"OnTop", d.onTop);
    s.logFatal = flag(u"LogFatal", d.logFatal);
    s.logError = flag(u"LogError", d.logError);
    s.logWarn = flag(u"LogWarn", d.logWarn);
    s.logInfo = flag(u"LogInfo", d.logInfo);
    s.logDebug = flag(u"LogDebug", d.logDebug);
    s.traceFile = flag(u"LogTraceFile", d.traceFile);
    s.traceConsole = flag(u"LogTraceConsole", d.traceConsole);
    s.fileMaxSize = number(u"FileMaxSize", d.fileMaxSize);
    s.consoleMaxSize = number(u"ConsoleMaxSize", d.consoleMaxSize);
    s.consoleX = number(u"ConsoleX", d.consoleX);
    s.consoleY = number(u"ConsoleY", d.consoleY);
    s.consoleW = number(u"ConsoleW", d.consoleW);
    s.consoleH = number(u"ConsoleH", d.consoleH);
}

bool Log::WriteSettings(const Str& settingsPath) const {
    Str path = Str::WideCopy(settingsPath);
    if (path.IsNull() || path.IsEmpty()) return false;
    const wchar* p = path.GetWide();
    const LogSettings& s = mSettings;
    bool ok = true;
    auto put = [&](const wchar* key, int value) {
        Str text = Str::Formatted(u"%d", value);
        // The write stands before "&& ok" so that one failed key does not keep the remaining keys
        // from being written.
        ok = platform::ProfileWrite(kSection, key, text.GetWide(), p) && ok;
    };
    put(u"OpenConsole", s.openConsole);
    put(u"OpenFile", s.openFile);
    put(u"SavePositionCheckBox", s.savePosition);
    if (s.savePosition) {
        // An unset coordinate is left out rather than stored as a huge negative number; the next
        // read then still finds it unset.
        if (s.consoleX != LogSettings::kUnset) put(u"ConsoleX", s.consoleX);
        if (s.consoleY != LogSettings::kUnset) put(u"ConsoleY", s.consoleY);
        put(u"ConsoleW", s.consoleW);
        put(u"ConsoleH", s.consoleH);
    }
    put(u"OnTop", s.onTop);
    put(u"LogFatal", s.logFatal);
    put(u"LogError", s.logError);
    put(u"LogWarn", s.logWarn);
    put(u"LogInfo", s.logInfo);
    put(u"LogDebug", s.logDebug);
    put(u"LogTraceFile", s.traceFile);
    put(u"LogTraceConsole", s.traceConsole);
    put(u"FileMaxSize", s.fileMaxSize);
    put(u"ConsoleMaxSize", s.consoleMaxSize);
    return ok;
}

// Compared with the file size in bytes. A stored 1023 yields 1024000, while 1024 is taken as it
// is; the stored value itself is not altered.
int Log::GetFileMaxSize() const { return mSettings.fileMaxSize < 1024 ? kDefaultFileMax : mSettings.fileMaxSize; }

int Log::GetConsoleMaxSize() const {
    return mSettings.consoleMaxSize < 1024 ? kDefaultConsoleMax : mSettings.consoleMaxSize;
}

// ---------------------------------------------------------------- console

void Log::Notice(const Str& text) {
    // The limit is tested before appending, so the last notice kept may carry the buffer past
    // kPendingMax. After DetachConsole nothing is collected.
    if (mConsole) {
        mConsole->Append(text, kLogColourNotice);
    } else if (mSettings.openConsole && !mConsoleClosed && mPendingNotices.GetLength() < kPendingMax) {
        mPendingNotices.Append(text);
    }
}

void Log::AttachConsole(LogConsole* console) {
    // The log only borrows this pointer and never deletes it, so the console must be detached
    // before it is destroyed.
    mConsole = console;
    mConsoleClosed = false;
    if (mConsole && mPendingNotices.GetLength() > 0) mConsole->Append(mPendingNotices, kLogColourNotice);
    mPendingNotices = Str(kCodePageUtf16, 0);
}

void Log::DetachConsole() {
    mConsole = nullptr;
    // Stops Notice from collecting text for a console that was closed; Start and AttachConsole
    // lift this again.
    mConsoleClosed = true;
    mPendingNotices = Str(kCodePageUtf16, 0);
}

void* Log::GetConsoleWindow() const { return mConsole ? mConsole->GetWindow() : nullptr; }

void Log::SetConsoleRect(int left, int top, int right, int bottom) {
    // Edges become position and size: 100, 50, 700, 250 is kept as x 100, y 50, width 600, height
    // 200.
    mSettings.consoleX = left;
    mSettings.consoleY = top;
    mSettings.consoleW = right - left;
    mSettings.consoleH = bottom - top;
}

// ---------------------------------------------------------------- file

bool Log::OpenFile() {
    if (mFile.IsOpen()) return true;
    // Announced before the attempt, so the path is shown even when opening fails.
    Notice(Str::Formatted(u"open log file:%s\r\n", mFilePath));
    // Read access is needed as well as write, because CheckFileSize copies the contents back out
    // through this same handle.
    if (!mFile.Open(mFilePath.GetWide(), platform::kFileRead | platform::kFileWrite | platform::kFileCreate |
                                             platform::kFileShareRead | platform::kFileShareWrite))
        return false;
    CheckFileSize();
    return true;
}

void Log::CloseFile() { mFile.Close(); }

// A file past its limit is copied to the backup and emptied; an empty file
// gets the mark and the header line. When the backup cannot be written the
// file keeps growing instead: its entries are not thrown away.
bool Log::CheckFileSize() {
    int64_t size = mFile.GetSize();
    if (size < 0) return false;
    // A file exactly at the limit is left alone. The check runs before an entry is added, so a
    // file can exceed the limit until the next entry arrives.
    if (size > GetFileMaxSize()) {
        Str backup = mFilePath + u".bak";
        Notice(Str::Formatted(u"backup log file(size:%d):%s\r\n", size, backup));
        platform::File copy;
        bool copied = copy.Open(backup.GetWide(), platform::kFileWrite | platform::kFileCreate | platform::kFileTruncate) &&
                      mFile.Seek(0, platform::kSeekBegin) == 0;
        std::vector<char> buffer(copied ? 1 << 16 : 0);
        while (copied) {
            int64_t n = mFile.Read(buffer.data(), int64_t(buffer.size()));
            if (n <= 0) {
                // Zero bytes means the end was reached and the copy is complete; a negative count
                // is a read error and keeps the original from being emptied.
                copied = n == 0;
                break;
            }
            copied = copy.Write(buffer.data(), n);
        }
        // Close comes first so that it runs even after a failed copy, and its own failure also
        // counts against the backup.
        copied = copy.Close() && copied;
        if (copied && mFile.Seek(0, platform::kSeekBegin) == 0 && mFile.Truncate()) size = 0;
    }
    // Reached both by a new file and by one just emptied above, so each begins with the mark and
    // header.
    if (size == 0) {
        static const unsigned char kMark[] = {0xFF, 0xFE};
        mFile.Seek(0, platform::kSeekBegin);
        return mFile.Write(kMark, 2) && WriteFileText(Str(u"Log File(UNICODE):\r\n"));
    }
    return true;
}

bool Log::WriteFileText(const Str& text) {
    // The file is UTF-16 little-endian: the units as they are in memory.
    static_assert(sizeof(wchar) == 2, "UTF-16 units");
    const Str& w = text;
    // Length is in 16-bit units, so 5 units are 10 bytes; widening first keeps the product from
    // overflowing an int.
    return mFile.Write(w.GetWide(), int64_t(w.GetLength()) * 2);
}

// ---------------------------------------------------------------- entries

const wchar* Log::GetLevelName(int level) {
    static const wchar* const kNames[] = {u"FATAL", u"ERROR", u"WARN", u"INFO", u"DEBUG", u"TRACE"};
    // Levels outside the table, such as -1 or 9, are named TRACE, matching the default case of
    // Gate.
    return level >= 0 && level <= kLogTrace ? kNames[level] : kNames[kLogTrace];
}

namespace {

bool Gate(const LogSettings& s, int level, bool console) {
    switch (level) {
    case kLogFatal: return s.logFatal;
    case kLogError: return s.logError;
    case kLogWarn: return s.logWarn;
    case kLogInfo: return s.logInfo;
    case kLogDebug: return s.logDebug;
    // Only TRACE has separate switches for the two targets; for the other levels the console
    // argument makes no difference.
    default: return console ? s.traceConsole : s.traceFile;
    }
}

uint32_t ColourOf(int level) {
    return level == kLogFatal ? kLogColourFatal : level == kLogWarn ? kLogColourWarn : kLogColourDefault;
}

} // namespace

bool Log::IsEnabled(int level) const {
    return (mFile.IsOpen() && Gate(mSettings, level, false)) || (mConsole && Gate(mSettings, level, true));
}

// Never throws: entries are written from failure paths, often inside a
// catch block, and a failing entry must not add a failure of its own.
void Log::Write(int level, const wchar* format, const FormatArg* args, int count) {
    if (!format || !IsEnabled(level)) return;
    Str message(kCodePageUtf16, 0);
    try {
        if (HasConversion(format)) message.FormatArgs(format, args, count);
        else message.Assign(format);
    } catch (...) {
        message.Clear();
    }
    if (message.IsNull()) message.Assign(u""); // too long to format: the line stays, empty

    uintptr_t self = logsys::CurrentThread();
    // Only this thread can have stored its own id, so equality means it is already inside the
    // locked part below; taking the lock again would make it wait for itself.
    if (gWriter.load() == self) {
        // Asked for by something the entry being written set off (a window
        // message dispatched while waiting, the console): written right after.
        try {
            if (!gDeferred) gDeferred = new std::vector<Deferred>();
            gDeferred->push_back(Deferred{level, message});
        } catch (...) {
        }
        return;
    }
    logsys::TakeLock(mLock);
    gWriter.store(self);
    try {
        // Entries queued during WriteEntry lengthen the vector, so its size is read anew each
        // round and the message is copied out before use, as growth may move the elements. If A
        // queues B and B queues C, they are written as A, B, C.
        for (size_t i = 0;; ++i) {
            WriteEntry(level, message);
            if (!gDeferred || i >= gDeferred->size()) break;
            level = (*gDeferred)[i].level;
            message = (*gDeferred)[i].message;
        }
    } catch (...) {
    }
    if (gDeferred) gDeferred->clear();
    // Reset while the lock is still held; afterwards it could erase the id of the next writer.
    gWriter.store(0);
    logsys::ReleaseLock(mLock);
}

void Log::WriteEntry(int level, const Str& message) {
    // The time is that of writing, so an entry that was queued or waited for the lock carries the
    // later time.
    platform::LocalTime t = platform::GetLocalNow();
    Str line = Str::Formatted(u"%04d/%02d/%02d %02d:%02d:%02d %s:", t.year, t.month, t.day, t.hour, t.minute, t.second,
                              GetLevelName(level));
    if (mConsole && Gate(mSettings, level, true)) {
        try {
            mConsole->Append(line, ColourOf(level));
            mConsole->Append(message + u"\r\n", ColourOf(level));
        } catch (...) {
            // The file still gets the entry.
        }
    }
    if (mFile.IsOpen() && Gate(mSettings, level, false)) {
        // Extends the prefix in place, which is why the console part above must leave line
        // unchanged.
        line.Append(message);
        line.Append(u"\r\n");
        CheckFileSize();
        // The size check may have moved the position or emptied the file, so the end is sought
        // again for each entry.
        if (mFile.Seek(0, platform::kSeekEnd) >= 0 && WriteFileText(line)) mFile.Flush();
    }
}

// ---------------------------------------------------------------- process-wide

namespace {

int gInitCount = 0;
Log* gLog = nullptr;
// Raw storage has no destructor of its own at exit, which leaves the moment of destruction to
// LogInit.
alignas(Log) unsigned char gStorage[sizeof(Log)];

} // namespace

Log& GetLog() {
    // gLog stays null until the constructor returns. Code run by that constructor must not call
    // GetLog, which would attempt a second Log and throw.
    if (!gLog) gLog = new (gStorage) Log();
    return *gLog;
}

LogInit::LogInit() {
    // With three including sources the count runs 1, 2, 3; the first creates the log and the last
    // one destroyed ends it.
    if (gInitCount++ == 0) GetLog();
}

LogInit::~LogInit() {
    if (--gInitCount == 0 && gLog) {
        gLog->~Log();
        gLog = nullptr;
    }
}

void LogWriteArgs(int level, const wchar* format, const FormatArg* args, int count) {
    // Unlike GetLog this never creates the log, so entries before its start or after its end are
    // dropped.
    if (gLog) gLog->Write(level, format, args, count);
}

bool IsLogChanged() { return gLog && gLog->IsChanged(); }

bool WriteLogSettings(const Str& settingsPath) { return gLog && gLog->WriteSettings(settingsPath); }

void* GetConsoleWindow() { return gLog ? gLog->GetConsoleWindow() : nullptr; }

} // namespace kq
