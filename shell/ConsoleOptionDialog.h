#ifndef KQ_SHELL_CONSOLEOPTIONDIALOG_H
#define KQ_SHELL_CONSOLEOPTIONDIALOG_H

#include <windows.h>

#include "shell/ConsoleWindow.h"

namespace kq {
namespace win {

// Control ids of the "Log Option" dialog.
enum : int {
    kOptionOk = 1251,
    kOptionCancel = 1252,
    kOptionSavePosition = 1253,
    kOptionLogFile = 1254,
    kOptionOpenConsole = 1255,
    kOptionFatal = 1256,
    kOptionError = 1257,
    kOptionWarn = 1258,
    kOptionInfo = 1259,
    kOptionDebug = 1260,
    kOptionTraceFile = 1261,
    kOptionTraceConsole = 1262,
};

// The log's option dialog "Log Option": a 600 x 240 pop-up of the log's
// window class owned by the console, centred on the screen, with one check
// box per setting. The console stays disabled while it is open. "OK" takes
// the boxes into the settings (opening or closing the log file as asked)
// and writes them; "Cancel" changes nothing.
class ConsoleOptionDialog : public LogWindowOwner {
public:
    explicit ConsoleOptionDialog(ConsoleWindow& console);
    ~ConsoleOptionDialog() override;

    // Creates and shows the dialog with the boxes checked as things are now.
    bool Open();
    void Ok();
    void Cancel();
    HWND GetHandle() const { return mHwnd; }

    bool HandleLogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Close();
    bool IsChecked(int id) const;

    ConsoleWindow& mConsole;
    HWND mHwnd;
};

} // namespace win
} // namespace kq

#endif
