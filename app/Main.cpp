// Program entry point: the log console, the language, the main window.
#include <windows.h>

#include "app/MainForm.h"
#include "core/Version.h"
#include "settings/Config.h"
#include "shell/ConsoleWindow.h"
#include "win/App.h"

using namespace kq;
using namespace kq::win;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ConsoleWindow::OpenAtStart();
    App::SetInstance(instance);
    GetConfig().LoadLang(u"en-US", false, u"LANGFILE");
    // The name is also the name of the program's shared memory.
    // The framework keeps the two pointers: the texts live to the end.
    static const Str name = Str::FromUtf8(KQ_PRODUCT_NAME "[" KQ_WEB_ADDRESS "]");
    static const Str version = Str::FromUtf8(KQ_VERSION_TEXT);
    App::SetAppInfo(name.GetWide(), version.GetWide());
    MainForm* form = new MainForm();
    App::Run(form);
    form->Dispose();
    delete form;
    return 0;
}
