#ifndef KQ_APP_ABOUTBOX_H
#define KQ_APP_ABOUTBOX_H

namespace kq {
namespace win {
class MainForm;
}

// The Help menu's about box: the program's caption and the language pack's
// notice in a message dialog with the program icon, modal over the window.
class AboutBox {
public:
    static int Show(win::MainForm& form);
};

} // namespace kq

#endif
