#ifndef KQ_ENGINE_COUNTINGRUN_H
#define KQ_ENGINE_COUNTINGRUN_H

#include "core/List.h"
#include "core/Str.h"
#include "engine/CountingPool.h"
#include "engine/FileCounter.h"
#include "engine/RunInput.h"
#include "engine/RunMessages.h"
#include "engine/RunOutput.h"
#include "engine/RunProgress.h"

#include <cstdint>

namespace kq {

class IniDoc;
class TemplateDef;

// How the last run ended.
enum RunOutcome {
    kRunIdle,           // no run yet
    kRunCheckFailed,    // a check failed; its message was shown, nothing written
    kRunNotStarted,     // the start was declined or another run is active
    kRunCreateFailed,   // a report file could not be created
    kRunDone,           // counted to the end, reports complete
    kRunCancelled,      // stopped during the walk; what was counted is summed
    kRunWriteFailed     // reached the end, but a report could not be written completely
};

// The counting run behind "Start Run": checks the user's choices in a fixed
// order, resolves the languages of the checked file types, creates the
// reports, walks the folders depth-first counting every file, writes the four
// summations and shows how many files were seen and counted. The user is
// reached only through the progress display and the message display, the
// reports only through the output; all three are handed in by the caller.
//
// Folder links met during the walk are not followed (a link cycle would make
// the walk endless), and the run's own report files are not counted when
// they lie inside a walked folder.
class CountingRun : public FileCounter, private CountSink, private RunControl, private WalkRules {
public:
    CountingRun(RunProgress& progress, RunMessages& messages, RunOutput& output);
    ~CountingRun() override;

    // The language pack whose texts the run shows; null (the default) means
    // the active one of the configuration store.
    void SetLang(IniDoc* lang) { mLangDoc = lang; }

    // The whole run. True when it reached its end with complete reports, also
    // after a cancel; false when it stopped on a check, on the start question,
    // on a report that could not be created, or when a report could not be
    // written completely.
    bool StartRun(RunInput& input);
    // Walks the paths in order: a path ending with a separator is a folder
    // (its files first, then its subfolders), any other a file. False when the
    // run was cancelled.
    bool WalkFolders(const List<Str>& paths);

    // Worker threads that count files (1, the default: the run's own thread
    // counts them). Rows, sums, progress and messages are the same either way.
    void SetJobs(int jobs) { mJobs = jobs < 1 ? 1 : jobs; }
    int GetJobs() const { return mJobs; }

    RunOutcome GetOutcome() const { return mOutcome; }
    // The existing folders of the last run, each ending with a separator.
    const List<Str>& GetPaths() const { return mPaths; }

private:
    CountingRun(const CountingRun&);
    CountingRun& operator=(const CountingRun&);

    // RunControl
    void FinishNow() override;

    // CountSink
    void SetStatus(const Str& text) override;
    void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) override;
    void FileNotRead(const Str& path) override;
    void FolderNotRead(const Str& path);
    bool IsOwnOutput(const platform::FileId& id) const override;

    // WalkRules
    FileTypeDef* ClaimingType(const Str& path) const override { return FindFileType(path); }
    bool IsReportPath(const Str& path) const override { return IsReportFile(path); }
    bool IsReportId(const platform::FileId& id) const override { return IsOwnOutput(id); }

    // The walk with the files counted by a pool of workers; false when the
    // run was cancelled.
    bool WalkPooled(const List<Str>& paths, RuleSet& ruleSet);
    void TakeResult(const CountingPool::Entry& entry, RuleSet& ruleSet);

    IniDoc& Lang();
    Str Text(const wchar* key);
    bool Fail(const Str& text);
    bool CheckInput(RunInput& input);
    bool ResolveLanguages(RuleSet& ruleSet);
    void WriteSummations(RunInput& input);
    void SumByGroup(RuleSet& ruleSet);
    void SumByLanguage(RuleSet& ruleSet);
    void SumByExtension(RuleSet& ruleSet);
    void SumTotal(RuleSet& ruleSet);
    void NoteReportPaths(const RunInput& input);
    bool IsReportFile(const Str& path) const;
    void ShowRunCounts();

    RunProgress& mProgress;
    RunMessages& mMessages;
    RunOutput& mOutput;
    IniDoc* mLangDoc;
    RunOutcome mOutcome;
    int mJobs;
    List<Str> mPaths;
    // The reports being written, in the form paths are compared in, and
    // their last parts for a quick first test.
    Str mReportPaths[3];
    Str mReportNames[3];
    int mReportCount;
    platform::FileId mReportIds[3];
    int mReportIdCount;
    // Folders met by the walk that could not be listed.
    int32_t mUnlistedFolders;
    bool mCancelled;
    // Set while the walk runs, for FinishNow.
    RunInput* mWalkInput;
    // FinishNow closed the reports; written tells whether completely.
    bool mFinishedNow;
    bool mFinishedWritten;
    Str mCountsText;
};

} // namespace kq

#endif
