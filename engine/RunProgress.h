#ifndef KQ_ENGINE_RUNPROGRESS_H
#define KQ_ENGINE_RUNPROGRESS_H

#include "core/Str.h"

namespace kq {

// What a progress display may ask of the run it shows.
class RunControl {
public:
    virtual ~RunControl() {}
    // Ends the run at once, from inside ShouldStop: what was counted so far is
    // summed up and the reports are closed before this returns, because the
    // process may end right after (the end of the system session). The walk
    // then unwinds without writing anything more and no end message follows.
    virtual void FinishNow() = 0;
};

// The progress display of a counting run: in the program the run dialog, in
// the console counter a line on standard error. The run reaches it only
// through these operations, between files and between folders, on the one
// thread that runs everything.
class RunProgress {
public:
    virtual ~RunProgress() {}

    // Makes the display on its first call; it then lives as long as its owner
    // and later calls find it made.
    virtual void Create() = 0;
    // Empties the status line.
    virtual void ClearStatus() = 0;
    // True: the run may go on and the display is shown (the main window is
    // disabled meanwhile). False: the user declined the start question
    // (with ask), or another run is active, which is reported when
    // reportIfBusy is set.
    virtual bool Start(bool ask, bool reportIfBusy) = 0;
    // The display's message: the path being walked.
    virtual void SetMessage(const Str& text) = 0;
    // The status line: "Reading...", "All Files:%d, Treated:%d".
    virtual void SetStatus(const Str& text) = 0;
    // Lets the user interface handle every pending input first (this keeps a
    // window alive and lets Cancel be pressed). True when the user asked to
    // stop and confirmed it (the question only with ask), or when the display
    // is not running; false otherwise.
    virtual bool ShouldStop(bool ask) = 0;
    // Hides the display and gives the main window back.
    virtual void End() = 0;
    // The run being shown, from the moment its reports are open until they
    // are closed; null otherwise. A display that never ends a run early
    // ignores it.
    virtual void SetRunControl(RunControl* run) { (void)run; }
};

} // namespace kq

#endif
