#ifndef KQ_ENGINE_RUNMESSAGES_H
#define KQ_ENGINE_RUNMESSAGES_H

#include "core/Str.h"

namespace kq {

// How a counting run tells the user something: in the program message boxes
// owned by the main window and its status bar, in the console counter lines
// on standard error. Every text is already taken from the language pack.
class RunMessages {
public:
    virtual ~RunMessages() {}

    // A failed check or file error: stop icon, an OK button, the system's
    // default caption.
    virtual void ShowError(const Str& text) = 0;
    // Information: OK button, no icon.
    virtual void ShowInfo(const Str& text, const Str& caption) = 0;
    // A yes/no question; true only for Yes.
    virtual bool AskQuestion(const Str& text, const Str& caption) = 0;
    // A short note in the main window's status bar.
    virtual void ShowStatusText(const Str& text) = 0;
    // A problem with one file that does not stop the run: the console
    // counter prints it on standard error (also when quiet); the program has
    // it in its log already and sums such files up in the end message.
    virtual void ShowWarning(const Str& text) {}
};

} // namespace kq

#endif
