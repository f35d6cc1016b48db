#ifndef KQ_CLI_CONSOLEPROGRESS_H
#define KQ_CLI_CONSOLEPROGRESS_H

#include "core/Str.h"
#include "engine/RunProgress.h"

namespace kq {

class IniDoc;

namespace cli {

// The run's progress on standard error. On a terminal one line shows the
// status and the path being walked, redrawn in place at most ten times a
// second; anywhere else each folder gets one line. Ctrl+C is the Cancel
// button: the console cannot ask, so a stop request counts as confirmed.
class ConsoleProgress : public RunProgress {
public:
    ConsoleProgress(IniDoc& lang, bool quiet);

    void Create() override;
    void ClearStatus() override;
    bool Start(bool ask, bool reportIfBusy) override;
    void SetMessage(const Str& text) override;
    void SetStatus(const Str& text) override;
    bool ShouldStop(bool ask) override;
    void End() override;

    bool IsRunning() const { return mRunning; }

private:
    void Draw();
    void ClearLine();

    IniDoc& mLang;
    bool mQuiet;
    bool mTerminal;
    bool mRunning;
    bool mCreated;
    bool mLineShown;
    bool mFolderPending;
    double mNextDraw;
    int mWidth;
    Str mMessage;
    Str mStatus;
    // Tests interrupt the run when the walk reaches a path containing this.
    Str mInterruptAt;
};

} // namespace cli
} // namespace kq

#endif
