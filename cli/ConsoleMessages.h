#ifndef KQ_CLI_CONSOLEMESSAGES_H
#define KQ_CLI_CONSOLEMESSAGES_H

#include "engine/RunMessages.h"

namespace kq {
namespace cli {

// Message boxes for a console: errors and notes go to standard error, the
// information (the final counts) to standard output. Nobody can answer a
// question here, so every question is answered No.
class ConsoleMessages : public RunMessages {
public:
    ConsoleMessages() : mErrors(0) {}

    void ShowError(const Str& text) override;
    void ShowInfo(const Str& text, const Str& caption) override;
    bool AskQuestion(const Str& text, const Str& caption) override;
    void ShowStatusText(const Str& text) override;
    void ShowWarning(const Str& text) override;

    int GetErrorCount() const { return mErrors; }

private:
    int mErrors;
};

} // namespace cli
} // namespace kq

#endif
