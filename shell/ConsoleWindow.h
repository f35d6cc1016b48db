#ifndef KQ_SHELL_CONSOLEWINDOW_H
#define KQ_SHELL_CONSOLEWINDOW_H

#include <windows.h>

#include "shell/Log.h"

namespace kq {
namespace win {

class ConsoleOptionDialog;

// Control ids of the console ("LOGWND").
enum : int {
    kConsoleClear = 1201,
    kConsoleClose = 1202,
    kConsoleOption = 1203,
    kConsoleOnTop = 1204,
    kConsoleText = 1206,
};

// What fills the console's text area: the newer rich-text control, the
// older one, or a plain edit control when neither library loads.
enum ConsoleTextKind : int {
    kConsoleTextPlain = 0,
    kConsoleTextRich1 = 1,
    kConsoleTextRich2 = 2,
};

// Something that owns a window of the log's class "LOGWND"; the class's
// window procedure hands it the window's messages.
class LogWindowOwner {
public:
    virtual ~LogWindowOwner() {}
    // True when handled; result then holds the message's result.
    virtual bool HandleLogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
};

// The log's console: a window of class "LOGWND" titled "Log Message" with
// Close, Clear, Option and OnTop above a read-only rich-text area that shows
// the log's entries in their colours. The log writes to it once it is
// attached (Open); closing it ends logging to the console for the run.
class ConsoleWindow : public LogConsole, public LogWindowOwner {
public:
    ConsoleWindow();
    ~ConsoleWindow() override;

    // The console of the process, made on first use.
    static ConsoleWindow& Get();
    // Opens the process's console when the log's settings ask for it (the
    // program's start). A console that cannot be made is reported by a box
    // "Error for create Log Console." and logging goes on to the file.
    static bool OpenAtStart();

    // Creates, places and shows the window and attaches it to the log; true
    // when it is open.
    bool Open(Log& log);
    // What "Close" does: remembers the rectangle, detaches from the log and
    // destroys the window.
    void Close();
    bool IsOpen() const { return mHwnd != nullptr; }
    // Empties the text area ("Clear").
    void Clear();
    // Toggles "OnTop" as the box is now, places the window and writes the settings.
    void ApplyOnTop(bool onTop);
    // Disables the console and opens the option dialog ("Option").
    void OpenOptions();

    // LogConsole
    void Append(const Str& text, uint32_t colour) override;
    void* GetWindow() const override { return mHwnd; }

    HWND GetTextArea() const { return mText; }
    ConsoleTextKind GetTextKind() const { return mKind; }
    ConsoleOptionDialog* GetOptionDialog() const { return mOptions; }
    Log* GetLog() const { return mLog; }

    // Where the console opens: the stored size cut to the screen, the stored
    // position (by default near the bottom right corner) moved inside it.
    static RECT Placement(const LogSettings& settings, int screenWidth, int screenHeight);
    // The window class of the log's windows, registered on first use.
    static const TCHAR* ClassName();

    bool HandleLogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void CreateChildren();
    void CreateTextArea();
    void Layout();
    void RememberRect();
    int TextLength() const;
    void SelectRange(int start, int end);
    void DropOlderHalf(int length);

    Log* mLog;
    HWND mHwnd;
    HWND mText;
    HWND mOnTop;
    HMODULE mRichLib;
    ConsoleTextKind mKind;
    HFONT mFont;
    HBRUSH mBackBrush;
    ConsoleOptionDialog* mOptions;
};

} // namespace win
} // namespace kq

#endif
