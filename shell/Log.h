#ifndef KQ_SHELL_LOG_H
#define KQ_SHELL_LOG_H

#include "core/FormatArg.h"
#include "core/Str.h"
#include "platform/File.h"

#include <cstdint>

namespace kq {

enum LogLevel { kLogFatal = 0, kLogError = 1, kLogWarn = 2, kLogInfo = 3, kLogDebug = 4, kLogTrace = 5 };

// Console colours (COLORREF values: 0x00BBGGRR).
constexpr uint32_t kLogColourFatal = 0x0000FF;
constexpr uint32_t kLogColourWarn = 0x0080FF;
constexpr uint32_t kLogColourDefault = 0x000000;
constexpr uint32_t kLogColourNotice = 0x646464;

// The log's settings, section "Log" of the settings file.
struct LogSettings {
    static constexpr int kUnset = -2147483647 - 1; // ConsoleX/ConsoleY not stored

    bool savePosition = true; // SavePositionCheckBox
    bool openConsole = false; // OpenConsole
    bool openFile = true;     // OpenFile
    bool onTop = false;       // OnTop
    bool logFatal = true;     // LogFatal
    bool logError = true;     // LogError
    bool logWarn = false;     // LogWarn
    bool logInfo = false;     // LogInfo
    bool logDebug = false;    // LogDebug
    bool traceFile = false;   // LogTraceFile
    bool traceConsole = false; // LogTraceConsole
    int fileMaxSize = 0;      // FileMaxSize as stored; see Log::GetFileMaxSize
    int consoleMaxSize = 0;   // ConsoleMaxSize as stored; see Log::GetConsoleMaxSize
    int consoleX = kUnset;    // ConsoleX
    int consoleY = kUnset;    // ConsoleY
    int consoleW = 600;       // ConsoleW
    int consoleH = 200;       // ConsoleH
};

// The console window of the log, provided by the window layer: it shows the
// entries in colour. The log never creates one itself.
class LogConsole {
public:
    virtual ~LogConsole() {}
    // Appends text in a colour; the text carries its own line breaks.
    virtual void Append(const Str& text, uint32_t colour) = 0;
    // The console's window handle (HWND), or null.
    virtual void* GetWindow() const = 0;
};

// The process-wide log: a UTF-16 log file beside the program (program path +
// ".log", backed up to ".log.bak" when it grows past its limit) and an
// optional console. It starts before any static object of a source that
// includes this header and ends after the last of them, so every part of the
// program may log at any time. Entries are "yyyy/mm/dd hh:mm:ss LEVEL:"
// followed by the message and CR LF.
class Log {
public:
    // Starts the log on the program's path; a second Log throws
    // UserException "Log is started.". Failing to create the log file is
    // reported once by a message box, and logging goes on where it can. A
    // console program starts without a log file.
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // (Re)starts on another base path: the settings come from base + ".ini",
    // the file is base + ".log". A null base means the program's path. The
    // console stays attached. False when the log file should be open but
    // could not be opened. Without openFile no file is opened, whatever the
    // settings say: a console program starts that way.
    bool Start(const Str& basePath = Str(), bool openFile = true);
    // Logs into exactly this file (created when missing, appended to), at
    // the levels FATAL to INFO, without a settings file: the console
    // counter's --log. False when the file cannot be opened.
    bool StartFile(const Str& filePath);

    // Writes one entry: format is printf-style (%d, %s as wide text, ...),
    // formatted by the framework's formatter; a format without conversions
    // is written unchanged, "%%" included.
    void Write(int level, const wchar* format, const FormatArg* args, int count);
    template <class... A>
    void Write(int level, const wchar* format, const A&... args) {
        const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg()};
        Write(level, format, list, static_cast<int>(sizeof...(A)));
    }
    // Whether an entry of the level would go anywhere.
    bool IsEnabled(int level) const;
    static const wchar* GetLevelName(int level);

    // --- the log file ---
    bool OpenFile();
    void CloseFile();
    bool IsFileOpen() const { return mFile.IsOpen(); }
    const Str& GetFilePath() const { return mFilePath; }
    const Str& GetSettingsPath() const { return mSettingsPath; }
    // The limits in effect: a stored value below 1024 means the default.
    int GetFileMaxSize() const;
    int GetConsoleMaxSize() const;

    // --- the console (window layer) ---
    // Attaches the console when the settings ask for one (or the user opens
    // it); notices written before it was attached are shown first.
    void AttachConsole(LogConsole* console);
    // The console was closed: logging to it stops for the rest of the run.
    void DetachConsole();
    LogConsole* GetConsole() const { return mConsole; }
    void* GetConsoleWindow() const;
    // The console's last screen rectangle, saved with the settings.
    void SetConsoleRect(int left, int top, int right, int bottom);

    // --- settings ---
    LogSettings& GetSettings() { return mSettings; }
    const LogSettings& GetSettings() const { return mSettings; }
    // Set when the settings were changed through the log's windows.
    void SetChanged(bool changed) { mChanged = changed; }
    bool IsChanged() const { return mChanged; }
    // Writes the Log section to a settings file through the profile functions.
    bool WriteSettings(const Str& settingsPath) const;
    // Reads the Log section of a settings file (done by Start).
    void ReadSettings(const Str& settingsPath);

private:
    void Notice(const Str& text);
    void WriteEntry(int level, const Str& message);
    bool CheckFileSize();
    bool WriteFileText(const Str& text);

    LogSettings mSettings;
    Str mSettingsPath;
    Str mFilePath;
    platform::File mFile;
    LogConsole* mConsole;
    bool mConsoleClosed;
    Str mPendingNotices; // console notices kept until a console is attached
    bool mChanged;
    void* mLock;
};

// The process-wide log.
Log& GetLog();

void LogWriteArgs(int level, const wchar* format, const FormatArg* args, int count);

template <class... A>
void LogFatal(const wchar* format, const A&... args) {
    const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg()};
    LogWriteArgs(kLogFatal, format, list, static_cast<int>(sizeof...(A)));
}
template <class... A>
void LogWarn(const wchar* format, const A&... args) {
    const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg()};
    LogWriteArgs(kLogWarn, format, list, static_cast<int>(sizeof...(A)));
}
template <class... A>
void LogInfo(const wchar* format, const A&... args) {
    const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg()};
    LogWriteArgs(kLogInfo, format, list, static_cast<int>(sizeof...(A)));
}

// Whether the log's settings were changed through its windows in this run.
bool IsLogChanged();
// Writes the log's settings into the Log section of a settings file.
bool WriteLogSettings(const Str& settingsPath);
// The console's window handle (HWND), or null when there is none.
void* GetConsoleWindow();

// Starts the log before the static objects of every source that includes
// this header, and ends it after the last of them.
class LogInit {
public:
    LogInit();
    ~LogInit();
};
static LogInit sLogInit;

} // namespace kq

#endif
