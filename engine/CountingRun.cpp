/*
 * Drives one counting run from its checked input to the closed reports. StartRun checks the
 * selections, ties the checked file types to their languages, opens the reports, walks the folders
 * and writes the sums. The walk either counts each file in place or takes finished results from a
 * CountingPool in walk order; both ways feed the same run counters, types and languages, which the
 * sums are then made from. A stop request ends the walk but not the run, so the reports are still
 * summed and closed. FinishNow can do that closing from within the walk, and mFinishedNow then
 * keeps later steps from writing again.
 */
#include "engine/CountingRun.h"

#include "engine/LanguageDef.h"
#include "engine/RuleSet.h"
#include "platform/Path.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"
#include "shell/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kq {

using platform::Path;

// The constructor fills these arrays by the input's own sizes, while CheckInput and
// WriteSummations index them by the slot numbers, so the sizes have to agree.
static_assert(RunInput::kTemplates == kTemplateSlots, "one selection per template combo box");
static_assert(RunInput::kSummaries == kSummarySlots, "one switch per summation");

namespace {

// "All Files:%d, Treated:%d", built in place: the walk sets it for every path.
void FormatRunCounts(Str& out, int32_t all, int32_t treated) {
    wchar buf[kRunCountsTextSize];
    // The qualifier is needed: inside this function the plain name finds the function itself and
    // hides the one in kq that fills a buffer.
    kq::FormatRunCounts(buf, all, treated);
    out.Assign(buf);
}

// An index outside the list gives null, and so does the -1 a new RunInput starts with. CheckInput
// takes null to mean that no template is selected.
const TemplateDef* SelectedTemplate(const RuleSet& ruleSet, int index) {
    if (index < 0 || index >= ruleSet.mTemplates.GetCount()) return nullptr;
    return ruleSet.mTemplates.GetAt(index);
}

// Null entries are passed over, and the first match in list order wins. ResolveLanguages turns a
// null answer into a failed check.
LanguageDef* FindLanguage(const RuleSet& ruleSet, const Str& name) {
    const int count = ruleSet.mLanguages.GetCount();
    for (int i = 0; i < count; ++i) {
        LanguageDef* lang = ruleSet.mLanguages.GetAt(i);
        if (lang != nullptr && lang->mName.Equals(name, true)) return lang;
    }
    return nullptr;
}

} // namespace

// Until TakeSelections runs, no template is selected (-1) and there is no rule set, which
// CheckInput refuses as having no checked file type.
RunInput::RunInput() : mHtmlChecked(false), mCsvChecked(false), mJsonChecked(false), mRuleSet(nullptr) {
    for (int i = 0; i < kTemplates; ++i) mTemplateIndex[i] = -1;
    for (int i = 0; i < kSummaries; ++i) mSummaryCheck[i] = false;
}

// Selections come from the view while there is one, else from those kept in the rule set. Only a
// pointer to the rule set is stored, so it has to outlive the use of this input.
void RunInput::TakeSelections(RuleSet& ruleSet) {
    mRuleSet = &ruleSet;
    RuleSetView* view = ruleSet.GetView();
    for (int i = 0; i < kTemplates; ++i)
        mTemplateIndex[i] = view ? view->GetSelectedTemplate(static_cast<TemplateSlot>(i))
                                 : ruleSet.mTemplateIndex[i];
    for (int i = 0; i < kSummaries; ++i)
        mSummaryCheck[i] = view ? view->GetSummaryCheck(static_cast<SummarySlot>(i)) : ruleSet.mSummaryCheck[i];
    // Without a view the types keep the check marks they already have.
    if (view == nullptr) return;
    const int count = ruleSet.mFileTypes.GetCount();
    for (int i = 0; i < count; ++i) {
        FileTypeDef* type = ruleSet.mFileTypes.GetAt(i);
        // A negative answer leaves the type's mark as it was; 1 checks it, and 0 or another
        // positive value unchecks it.
        const int check = type ? view->GetFileTypeCheck(type) : -1;
        if (check >= 0) type->mChecked = check == 1;
    }
}

CountingRun::CountingRun(RunProgress& progress, RunMessages& messages, RunOutput& output)
    : mProgress(progress),
      mMessages(messages),
      mOutput(output),
      mLangDoc(nullptr),
      mOutcome(kRunIdle),
      mJobs(1),
      mReportCount(0),
      mReportIdCount(0),
      mUnlistedFolders(0),
      mCancelled(false),
      mWalkInput(nullptr),
      mFinishedNow(false),
      mFinishedWritten(false),
      mCountsText(kCodePageUtf16, 64) {}

CountingRun::~CountingRun() {}

// A language document set for this run comes before the shared one.
IniDoc& CountingRun::Lang() {
    return mLangDoc ? *mLangDoc : GetLangDoc();
}

Str CountingRun::Text(const wchar* key) {
    return Lang().Get(key);
}

// Returns false so that a check can show its message, set the outcome and leave in one statement.
bool CountingRun::Fail(const Str& text) {
    mMessages.ShowError(text);
    mOutcome = kRunCheckFailed;
    return false;
}

// True means the reports were written and closed, which holds for a cancelled run too; mOutcome
// tells the two apart. From the successful mProgress.Start on, each return is preceded by
// mProgress.End.
bool CountingRun::StartRun(RunInput& input) {
    mOutcome = kRunCheckFailed;
    mCancelled = false;
    mFinishedNow = false;
    mFinishedWritten = false;
    // CheckInput appends to this list, so paths of an earlier run have to go first.
    mPaths.Clear();
    if (!CheckInput(input)) return false;
    RuleSet& ruleSet = *input.mRuleSet;
    if (!ResolveLanguages(ruleSet)) return false;

    mProgress.Create();
    mProgress.ClearStatus();
    if (!mProgress.Start(true, true)) {
        mOutcome = kRunNotStarted;
        return false;
    }

    // A report that is not checked gets an empty path, whatever its field holds. The steps below
    // read an empty path as a report that is not wanted.
    const Str html = input.mHtmlChecked ? input.mHtmlPath : Str();
    const Str csv = input.mCsvChecked ? input.mCsvPath : Str();
    const Str json = input.mJsonChecked ? input.mJsonPath : Str();
    // Two reports written into one file would garble each other.
    const Str* sharedPath = nullptr;
    const wchar* shared = nullptr;
    // At most one clash is told. With all three paths the same, this first branch names the CSV
    // path and the JSON path is not compared.
    if (!html.IsEmpty() && !csv.IsEmpty() && Path::SameFile(html, csv)) {
        shared = u"Lang.U_SameReport";
        sharedPath = &csv;
    } else if (!json.IsEmpty() && ((!html.IsEmpty() && Path::SameFile(html, json)) ||
                                   (!csv.IsEmpty() && Path::SameFile(csv, json)))) {
        shared = u"Lang.U_SameReportJson";
        sharedPath = &json;
    }
    if (shared != nullptr) {
        // This is decided before mOutput.Open, so a clash leaves the reports unopened. The
        // progress ends before the message is shown, as it does for the other failures below.
        mProgress.End();
        mOutcome = kRunCreateFailed;
        mMessages.ShowError(Lang().GetFormat(shared, *sharedPath));
        return false;
    }
    if (!mOutput.Open(html, csv, json)) {
        mProgress.End();
        mOutcome = kRunCreateFailed;
        const ReportKind failed = mOutput.FailedReport();
        mMessages.ShowError(Text(failed == kReportCsv    ? u"Lang.U_ErrCreateExcel"
                                 : failed == kReportJson ? u"Lang.U_ErrCreateJson"
                                                         : u"Lang.U_ErrCreateHtml"));
        return false;
    }
    // A report may lie inside a counted folder, so the walk has to know the reports before it
    // begins: by path from the input, and by identity from the output, which is asked only once
    // Open has succeeded.
    NoteReportPaths(input);
    mReportIdCount = mOutput.GetReportIds(mReportIds);

    bool written = false;
    try {
        // The template is not null here, since CheckInput refuses a run without a main template.
        mOutput.WriteHead(*SelectedTemplate(ruleSet, input.mTemplateIndex[kTemplateMain]));

        SetFileTypes(&ruleSet.mFileTypes);
        SetSink(this);
        ResetRunCounters();
        mUnlistedFolders = 0;
        // FinishNow acts only while this pointer is set. It is set before the run control is
        // handed over and cleared after that is taken back, so a call coming through the control
        // finds the input.
        mWalkInput = &input;
        mProgress.SetRunControl(this);
        // After a cancel the run goes on with what was counted.
        if (mJobs > 1)
            WalkPooled(mPaths, ruleSet);
        else
            WalkFolders(mPaths);
        mProgress.SetRunControl(nullptr);
        mWalkInput = nullptr;
        // FinishNow has already written the sums and closed the output, so only its result is
        // taken over.
        if (mFinishedNow) {
            written = mFinishedWritten;
        } else {
            // The order is fixed: file rows from the walk, then the sums, then the run's end, then
            // Close. Close also gives the result that decides between success and a write failure.
            WriteSummations(input);
            mOutput.WriteRunEnd(mAllFiles, mTreated, mUnreadable, mUnlistedFolders, !mCancelled);
            written = mOutput.Close();
        }
    } catch (...) {
        // Nothing recovers from a framework failure, but the reports and the
        // main window must not stay held by a run that is gone.
        mProgress.SetRunControl(nullptr);
        mWalkInput = nullptr;
        // Close is left out when FinishNow has already called it.
        if (!mFinishedNow) mOutput.Close();
        mProgress.End();
        SetSink(nullptr);
        throw;
    }
    SetSink(nullptr);
    mProgress.End();
    if (mFinishedNow) {
        // The system session is ending: nobody is left to read a message.
        mOutcome = written ? kRunCancelled : kRunWriteFailed;
        return written;
    }

    if (!written) {
        // Reporting success here would leave the user with a report that
        // silently lacks rows.
        // Only the reports that failed are named; all of them when the
        // output cannot tell.
        unsigned failed = mOutput.FailedReports();
        // Zero means the output cannot name the failed report, so all three are assumed; the loop
        // drops those with an empty path. With only HTML and JSON checked, the message lists these
        // two paths joined by a comma.
        if (failed == 0) failed = kReportHtml | kReportCsv | kReportJson;
        Str which(kCodePageUtf16, 0);
        const Str* paths[] = {&html, &csv, &json};
        const unsigned kinds[] = {kReportHtml, kReportCsv, kReportJson};
        for (int i = 0; i < 3; ++i) {
            if ((failed & kinds[i]) == 0 || paths[i]->IsEmpty()) continue;
            if (which.GetLength() > 0) which.Append(u", ");
            which.Append(*paths[i]);
        }
        mOutcome = kRunWriteFailed;
        mMessages.ShowError(Lang().GetFormat(u"Lang.U_ErrWriteReport", which));
        return false;
    }
    mOutcome = mCancelled ? kRunCancelled : kRunDone;
    ShowRunCounts();
    return true;
}

// After a cancel the counts are those of the files reached before it.
void CountingRun::ShowRunCounts() {
    // A finished run has its counts in the first line, while a cancelled one gets them on a
    // second. The lines for unread files and unlisted folders appear only when their number is
    // above zero, so a finished run with one unread file and no unlisted folder shows two lines.
    Str text = mCancelled ? Text(u"Lang.U_Canceled") : Lang().GetFormat(u"Lang.U_RunEnd", mAllFiles, mTreated);
    if (mCancelled) {
        text.Append(u"\n");
        text.Append(Lang().GetFormat(u"Lang.U_RunCounts", mAllFiles, mTreated));
    }
    if (mUnreadable > 0) {
        text.Append(u"\n");
        text.Append(Lang().GetFormat(u"Lang.U_RunNotRead", mUnreadable));
    }
    if (mUnlistedFolders > 0) {
        text.Append(u"\n");
        text.Append(Lang().GetFormat(u"Lang.U_RunDirNotRead", mUnlistedFolders));
    }
    mMessages.ShowInfo(text, Text(u"Lang.S_MsgBox_Title_Info"));
}

// Only shows the warning. For a pooled file, TakeResult raises mUnreadable separately, from the
// entry's own flag.
void CountingRun::FileNotRead(const Str& path) {
    mMessages.ShowWarning(Lang().GetFormat(u"Lang.U_FileNotRead", path));
}

// A folder that is there but cannot be listed (no right to, or a path past
// what the system can name): its files are neither found nor counted, and
// the user is told so, as for a file that cannot be read.
void CountingRun::FolderNotRead(const Str& path) {
    ++mUnlistedFolders;
    LogWarn(u"[CountingRun::WalkFolders]Could not read the folder, its files are not counted:%s", Path::Shown(path));
    mMessages.ShowWarning(Lang().GetFormat(u"Lang.U_DirNotRead", path));
}

// Stops at the first rule that is broken, with the message shown and the outcome set by Fail. On
// success mPaths holds one path for each input folder, in the same order, ready for the walk.
bool CountingRun::CheckInput(RunInput& input) {
    if (input.mFolders.GetCount() == 0) return Fail(Text(u"Lang.U_NoInput"));
    for (int i = 0; i < input.mFolders.GetCount(); ++i) {
        const Str& folder = input.mFolders.GetAt(i);
        if (!Util::DirectoryExists(folder)) {
            mPaths.Clear();
            // a file given where a folder belongs is named as such
            Str file(folder);
            while (Path::EndsWithSeparator(file)) file = file.Substring(0, file.GetLength() - 1);
            // For example, "C:\src\a.txt\" is cut to "C:\src\a.txt", and if that file exists the
            // message says it is no folder. A text made only of separators is cut to nothing and
            // falls through to the missing folder message.
            if (file.GetLength() > 0 && Util::FileExists(file)) return Fail(Lang().GetFormat(u"Lang.U_NotDir", file));
            return Fail(Lang().GetFormat(u"Lang.U_NoDir", folder));
        }
        // A folder is walked as one only with its separator. The walk's paths
        // are wide in every build: a name the ANSI code page cannot hold is
        // kept exactly as listed, so the file it names can be opened again.
        Str path(kCodePageUtf16, folder);
        // "D:\src" becomes "D:\src\". Without the separator WalkFolders would take the path for a
        // file and try to count it.
        if (!Path::EndsWithSeparator(path)) path.Append(u"\\");
        mPaths.Add(path);
    }
    if (!input.mHtmlChecked && !input.mCsvChecked && !input.mJsonChecked) return Fail(Text(u"Lang.U_NoHtmlExcel"));
    if (input.mHtmlChecked && input.mHtmlPath.IsEmpty()) return Fail(Text(u"Lang.U_NoHtml"));
    if (input.mCsvChecked && input.mCsvPath.IsEmpty()) return Fail(Text(u"Lang.U_NoExcel"));
    if (input.mJsonChecked && input.mJsonPath.IsEmpty()) return Fail(Text(u"Lang.U_NoJson"));
    // A device takes the bytes and keeps nothing.
    if (input.mHtmlChecked && Path::IsDevice(input.mHtmlPath))
        return Fail(Lang().GetFormat(u"Lang.U_ReportDevice", input.mHtmlPath));
    if (input.mCsvChecked && Path::IsDevice(input.mCsvPath))
        return Fail(Lang().GetFormat(u"Lang.U_ReportDevice", input.mCsvPath));
    if (input.mJsonChecked && Path::IsDevice(input.mJsonPath))
        return Fail(Lang().GetFormat(u"Lang.U_ReportDevice", input.mJsonPath));

    RuleSet* ruleSet = input.mRuleSet;
    bool anyChecked = false;
    if (ruleSet != nullptr) {
        for (int i = 0; i < ruleSet->mFileTypes.GetCount() && !anyChecked; ++i) {
            const FileTypeDef* type = ruleSet->mFileTypes.GetAt(i);
            anyChecked = type != nullptr && type->mChecked;
        }
    }
    // A null rule set leaves anyChecked false and ends here, which is why the lines below may
    // dereference the pointer.
    if (!anyChecked) return Fail(Text(u"Lang.U_NoChkFType"));
    if (!SelectedTemplate(*ruleSet, input.mTemplateIndex[kTemplateMain])) return Fail(Text(u"Lang.U_NoTemp"));

    static const wchar* const kMissingKeys[kSummarySlots] = {u"Lang.U_NoTGroup", u"Lang.U_NoTName",
                                                             u"Lang.U_NoTExt", u"Lang.U_NoTTotal"};
    // Summation k uses template slot kTemplateGroup + k, so the template slots from there on, the
    // summation slots and the keys above have to keep one order. A summation that is not checked
    // needs no template.
    for (int k = 0; k < kSummarySlots; ++k) {
        if (input.mSummaryCheck[k] && !SelectedTemplate(*ruleSet, input.mTemplateIndex[kTemplateGroup + k]))
            return Fail(Text(kMissingKeys[k]));
    }
    return true;
}

// Ties names to language pointers afresh for each run and clears the counts the sums are made
// from. It has to come before a CountingPool is built, since the pool copies the types together
// with the languages they point to.
bool CountingRun::ResolveLanguages(RuleSet& ruleSet) {
    for (int i = 0; i < ruleSet.mLanguages.GetCount(); ++i) {
        LanguageDef* lang = ruleSet.mLanguages.GetAt(i);
        // Each language is reset, even one that no checked type names, because the sums go through
        // the whole list.
        if (lang) lang->ResetCounts();
    }
    for (int i = 0; i < ruleSet.mFileTypes.GetCount(); ++i) {
        FileTypeDef* type = ruleSet.mFileTypes.GetAt(i);
        // An unchecked type keeps its old counts and pointers; SumByExtension leaves it out by the
        // same mark.
        if (type == nullptr || !type->mChecked) continue;
        type->mCounts.Reset();
        type->mLang = FindLanguage(ruleSet, type->mLangName);
        if (type->mLang == nullptr)
            return Fail(Lang().GetFormat(u"Lang.U_NotValidLang", type->mExt, type->mLangName));
        for (int k = 0; k < FileTypeDef::kInnerSlots; ++k) {
            // A pointer left from an earlier run may name a deleted language.
            type->mInnerLangs[k] = nullptr;
            // An inactive slot stays null and its name is not looked up, so an unknown name there
            // does not fail the run.
            if (!type->IsSlotActive(k)) continue;
            type->mInnerLangs[k] = FindLanguage(ruleSet, type->mInnerLangNames[k]);
            if (type->mInnerLangs[k] == nullptr)
                return Fail(Lang().GetFormat(u"Lang.U_NotValidLang", type->mExt, type->mInnerLangNames[k]));
        }
    }
    return true;
}

// Fills two arrays in step: the whole normalised path, and its file name for the quick first test
// in IsReportFile. Reports that are not checked take no place, so mReportCount may be below three.
void CountingRun::NoteReportPaths(const RunInput& input) {
    mReportCount = 0;
    const Str* paths[3] = {input.mHtmlChecked ? &input.mHtmlPath : nullptr,
                           input.mCsvChecked ? &input.mCsvPath : nullptr,
                           input.mJsonChecked ? &input.mJsonPath : nullptr};
    for (const Str* p : paths) {
        if (p == nullptr || p->IsEmpty()) continue;
        mReportPaths[mReportCount] = Path::Normalise(*p);
        // The name is made wide because the walk's paths it is compared with are wide.
        mReportNames[mReportCount] = Str::WideCopy(Util::GetFileNamePart(mReportPaths[mReportCount]));
        ++mReportCount;
    }
}

// Compares identities, so a report is recognised even when the walk reached it by a path spelled
// differently from the one in the input.
bool CountingRun::IsOwnOutput(const platform::FileId& id) const {
    for (int i = 0; i < mReportIdCount; ++i)
        if (mReportIds[i] == id) return true;
    return false;
}

// A true answer is only a hint, since one part of the identity is compared; IsOwnOutput has to
// settle it with the whole.
bool CountingRun::MayBeOwnOutput(uint64_t index) const {
    for (int i = 0; i < mReportIdCount; ++i)
        if (mReportIds[i].index == index) return true;
    return false;
}

bool CountingRun::IsReportFile(const Str& path) const {
    for (int i = 0; i < mReportCount; ++i) {
        // Most files fail on their name; only those that share it are compared whole.
        if (!path.EndsWith(mReportNames[i], Path::kIgnoreCase)) continue;
        // The name test lets through more than the report: with a report "report.html", a file
        // "oldreport.html" passes it and is turned down here.
        if (Path::Equals(Path::Normalise(path), mReportPaths[i])) return true;
    }
    return false;
}

// Takes files and folders in one list, told apart by the closing separator, and calls itself for
// what a folder holds. False means the run was stopped, and each level hands it up at once; a
// folder that cannot be listed is reported and the walk goes on.
bool CountingRun::WalkFolders(const List<Str>& paths) {
    const int count = paths.GetCount();
    for (int i = 0; i < count; ++i) {
        // mFinishedNow is read after the call, so a FinishNow made while ShouldStop runs is seen
        // at once. It has then set mCancelled already, and the status text is left alone.
        if (mProgress.ShouldStop(true) || mFinishedNow) {
            if (!mCancelled) mMessages.ShowStatusText(Text(u"Lang.U_Canceled"));
            mCancelled = true;
            return false;
        }
        const Str& path = paths.GetAt(i);
        const bool isFolder = Path::EndsWithSeparator(path);
        if (!isFolder && IsReportFile(path)) continue;
        mProgress.SetMessage(path);
        FormatRunCounts(mCountsText, mAllFiles, mTreated);
        mProgress.SetStatus(mCountsText);
        if (!isFolder) {
            CountFile(path);
            continue;
        }
        // One listing gives both: the files are walked first, then the folders.
        List<Str> folders;
        {
            // The inner block frees the list of files before the walk goes down into the
            // subfolders, so only the folder lists pile up with the depth.
            List<Str> files;
            if (!CountingPool::ListForWalk(path, files, folders)) {
                FolderNotRead(path);
                continue;
            }
            if (!WalkFolders(files)) return false;
        }
        if (!WalkFolders(folders)) return false;
    }
    return true;
}

bool CountingRun::WalkPooled(const List<Str>& paths, RuleSet& ruleSet) {
    // The pool is local, so its destructor stops and joins the threads on each way out, including
    // a rethrown failure. It reads the rule set and this run until then, and neither may change
    // under it.
    CountingPool pool(ruleSet.mFileTypes, ruleSet.mLanguages, *this, mJobs, &mOutput);
    pool.Start(paths);
    // Each path as the one-thread walk meets it: asked whether to stop, then
    // shown; a file's counting is taken over as if it had been done here.
    for (CountingPool::Entry* entry = pool.Next(); entry != nullptr; entry = pool.Next()) {
        // What listing the last folder met belongs to that folder.
        if (entry->kind == CountingPool::Entry::kListFailed) std::rethrow_exception(entry->failure);
        if (entry->kind == CountingPool::Entry::kFolderNotRead) {
            FolderNotRead(entry->path);
            pool.Pop();
            continue;
        }
        if (mProgress.ShouldStop(true) || mFinishedNow) {
            if (!mCancelled) mMessages.ShowStatusText(Text(u"Lang.U_Canceled"));
            mCancelled = true;
            // Results already finished but not yet taken are dropped, so the sums cover just the
            // files taken over before the stop.
            pool.Stop();
            return false;
        }
        if (entry->kind != CountingPool::Entry::kReport) {
            mProgress.SetMessage(entry->path);
            FormatRunCounts(mCountsText, mAllFiles, mTreated);
            mProgress.SetStatus(mCountsText);
            // A folder's entry is shown like a file's but carries no counting result.
            if (entry->kind == CountingPool::Entry::kFile) TakeResult(*entry, ruleSet);
        }
        // The entry is given back only now, because its path, rows and events are used up to this
        // point.
        pool.Pop();
    }
    return true;
}

// What CountFile does to the run, its types and languages, from a worker's
// counting of the file, in the same order.
void CountingRun::TakeResult(const CountingPool::Entry& entry, RuleSet& ruleSet) {
    // A null type means no checked type claims the file: it is counted as found and nothing else
    // happens.
    FileTypeDef* type = entry.type;
    if (type != nullptr) {
        // A worker's exception is thrown again in its file's turn, after the earlier files were
        // taken over, and reaches the handler in StartRun.
        if (entry.failure) std::rethrow_exception(entry.failure);
        // A report of the run raises neither the found nor the treated count.
        if (entry.ownOutput) return;
        ++mTreated;
        for (const CountingPool::FileEvent& e : entry.events) {
            switch (e.kind) {
            case CountingPool::FileEvent::kStatus: SetStatus(e.text); break;
            case CountingPool::FileEvent::kRunCounts:
                // the file in hand is among those found, as FileCounter shows it
                FormatRunCounts(mCountsText, mAllFiles + 1, mTreated);
                SetStatus(mCountsText);
                break;
            case CountingPool::FileEvent::kNotRead: FileNotRead(entry.path); break;
            case CountingPool::FileEvent::kWarn: FileCounter::WarnFile(e.format, entry.path); break;
            }
        }
        type->mCounts.Add(entry.typeCounts);
        for (const CountingPool::LanguageShare& share : entry.languages) {
            // The worker counted on its own copies, so the shares reach the real languages by
            // their index in the list. That list has to keep its order during the walk.
            LanguageDef* lang = ruleSet.mLanguages.GetAt(share.index);
            lang->mCounts.Add(share.counts);
            // The mark is only set and not cleared by a share without use, since an earlier file
            // may have used the language.
            if (share.used) lang->mUsed = true;
        }
        if (entry.unreadable) ++mUnreadable;
        if (entry.rowWritten && entry.rows.made) {
            // Once FinishNow has closed the reports the row is dropped, as WriteFileRow does for
            // rows made here.
            if (!mFinishedNow) mOutput.WritePreparedRows(entry.rows);
        } else if (entry.rowWritten) {
            // the size and time its rows show, as the worker's open told them
            if (entry.infoKnown) Util::NoteOpenFile(entry.path, entry.info);
            else Util::ForgetOpenFile(entry.path);
            WriteFileRow(entry.path, entry.fileCounts, *type);
        }
    }
    ++mAllFiles;
}

// Ends the reports from within the walk, with the counts reached so far. Outside a walk, or on a
// second call, it does nothing. StartRun later finds mFinishedNow set and takes the result from
// mFinishedWritten.
void CountingRun::FinishNow() {
    if (!mWalkInput || mFinishedNow) return;
    // Set before the writing begins, so a nested call returns at once.
    mFinishedNow = true;
    mCancelled = true;
    try {
        WriteSummations(*mWalkInput);
        mOutput.WriteRunEnd(mAllFiles, mTreated, mUnreadable, mUnlistedFolders, false);
        mFinishedWritten = mOutput.Close();
    } catch (...) {
        // The exception is not passed on: the output is closed all the same, and StartRun reports
        // a write failure.
        mFinishedWritten = false;
        mOutput.Close();
    }
}

void CountingRun::SetStatus(const Str& text) {
    mProgress.SetStatus(text);
}

void CountingRun::WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) {
    if (mFinishedNow) return;  // the reports are closed
    mOutput.WriteFileRow(path, counts, type);
}

void CountingRun::WriteSummations(RunInput& input) {
    RuleSet& ruleSet = *input.mRuleSet;
    static const wchar* const kCaptions[kSummarySlots] = {u"Lang.U_GroupByGroup", u"Lang.U_GroupByLang",
                                                          u"Lang.U_GroupByExt", u"Lang.U_GroupAll"};
    // An output may ask for all the summations. One the user did not check is then begun with a
    // null template, so BeginSection has to accept null.
    const bool every = mOutput.WantsEverySummation();
    for (int k = 0; k < kSummarySlots; ++k) {
        if (!input.mSummaryCheck[k] && !every) continue;
        mOutput.BeginSection(k, Text(kCaptions[k]),
                             input.mSummaryCheck[k] ? SelectedTemplate(ruleSet, input.mTemplateIndex[kTemplateGroup + k])
                                                    : nullptr);
        switch (k) {
        case kSummarySlotGroup: SumByGroup(ruleSet); break;
        case kSummarySlotLanguage: SumByLanguage(ruleSet); break;
        case kSummarySlotExt: SumByExtension(ruleSet); break;
        default: SumTotal(ruleSet); break;
        }
    }
}

// Gathers the used languages by group name and writes the groups sorted by that name. The groups
// point at strings inside the languages, so the list must stay unchanged until the rows are
// written.
void CountingRun::SumByGroup(RuleSet& ruleSet) {
    struct Group {
        const Str* name;
        const Str* info;  // of the group's first language
        LineCounts counts;
    };
    std::vector<Group> groups;
    for (int i = 0; i < ruleSet.mLanguages.GetCount(); ++i) {
        const LanguageDef* lang = ruleSet.mLanguages.GetAt(i);
        if (lang == nullptr || !lang->mUsed) continue;
        Group* g = nullptr;
        for (Group& each : groups)
            if (each.name->Equals(lang->mGroup, false)) g = &each;
        if (g == nullptr) {
            groups.push_back(Group{&lang->mGroup, &lang->mInfo, LineCounts()});
            // push_back may move the groups in memory, so the pointer is taken after it and looked
            // up anew for each language.
            g = &groups.back();
        }
        g->counts.Add(lang->mCounts);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.name->Compare(*b.name, false) < 0; });
    for (Group& g : groups) {
        // Called once the last language of the group has been added, so that it works on the
        // complete counts.
        g.counts.SumAll();
        mOutput.WriteGroupRow(*g.name, *g.info, g.counts);
    }
}

// Rows come in the order of the rule set's list, not sorted as the groups are.
void CountingRun::SumByLanguage(RuleSet& ruleSet) {
    for (int i = 0; i < ruleSet.mLanguages.GetCount(); ++i) {
        LanguageDef* lang = ruleSet.mLanguages.GetAt(i);
        if (lang == nullptr || !lang->mUsed) continue;
        lang->mCounts.SumAll();
        mOutput.WriteLanguageRow(*lang);
    }
}

void CountingRun::SumByExtension(RuleSet& ruleSet) {
    for (int i = 0; i < ruleSet.mFileTypes.GetCount(); ++i) {
        FileTypeDef* type = ruleSet.mFileTypes.GetAt(i);
        // A checked type that counted no file gets no row.
        if (type == nullptr || !type->mChecked || type->mCounts.mFiles <= 0) continue;
        type->mCounts.SumAll();
        mOutput.WriteExtensionRow(*type);
    }
}

void CountingRun::SumTotal(RuleSet& ruleSet) {
    LineCounts total;
    for (int i = 0; i < ruleSet.mLanguages.GetCount(); ++i) {
        const LanguageDef* lang = ruleSet.mLanguages.GetAt(i);
        if (lang != nullptr && lang->mUsed) total.Add(lang->mCounts);
    }
    // The run's own count: a file counts once, however many languages it fed.
    total.mFiles = mTreated;
    // mFiles has to be replaced after the loop, so that nothing the languages added to it remains,
    // and before the row is summed and written.
    total.SumAll();
    mOutput.WriteTotalRow(total);
}

} // namespace kq
