#include "engine/CountingRun.h"

#include "engine/LanguageDef.h"
#include "engine/RuleSet.h"
#include "platform/File.h"
#include "report/TemplateDef.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kq {

static_assert(RunInput::kTemplates == kTemplateSlots, "one selection per template combo box");
static_assert(RunInput::kSummaries == kSummarySlots, "one switch per summation");

namespace {

bool HasText(const Str& s) {
    return !s.IsNull() && s.GetLength() > 0;
}

bool EndsWithSeparator(const Str& path) {
    const int n = path.GetLength();
    if (n <= 0) return false;
    const int c = path.GetAt(n - 1);
    return c == '\\' || c == '/';
}

Str Wide(const Str& text) {
    return Str(kCodePageUtf16, text);
}

// A path in the one form two spellings of the same file share: "\\" and "/"
// alike, repeated separators and "." parts dropped, ".." parts resolved.
// Links and short names are not resolved.
Str ComparablePath(const Str& path) {
    Str w = Wide(path);
    const wchar* s = w.GetWide();
    const int n = w.GetLength();
    std::u16string root;
    int i = 0;
    // "\\", "\\server" and "/" roots keep up to two separators.
    while (i < n && (s[i] == u'\\' || s[i] == u'/')) {
        if (root.size() < 2) root.push_back(u'\\');
        ++i;
    }
    std::vector<std::u16string> parts;
    while (i < n) {
        int j = i;
        while (j < n && s[j] != u'\\' && s[j] != u'/') ++j;
        std::u16string part(s + i, s + j);
        if (part == u"..") {
            // Never above a drive ("c:") or the root.
            if (!parts.empty() && !(parts.size() == 1 && root.empty() && parts[0].size() == 2 && parts[0][1] == u':'))
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        i = j;
        while (i < n && (s[i] == u'\\' || s[i] == u'/')) ++i;
    }
    std::u16string out = root;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out.push_back(u'\\');
        out += parts[k];
    }
    Str r(kCodePageUtf16, 0);
    r.Assign(out.c_str());
    return r;
}

// File names compare as the file system compares them.
#ifdef _WIN32
const bool kNamesIgnoreCase = true;
#else
const bool kNamesIgnoreCase = false;
#endif

// "All Files:%d, Treated:%d", built in place: the walk sets it for every path.
void FormatRunCounts(Str& out, int32_t all, int32_t treated) {
    wchar buf[kRunCountsTextSize];
    kq::FormatRunCounts(buf, all, treated);
    out.Assign(buf);
}

const TemplateDef* SelectedTemplate(const RuleSet& ruleSet, int index) {
    if (index < 0 || index >= ruleSet.mTemplates.GetCount()) return nullptr;
    return ruleSet.mTemplates.GetAt(index);
}

LanguageDef* FindLanguage(const RuleSet& ruleSet, const Str& name) {
    const int count = ruleSet.mLanguages.GetCount();
    for (int i = 0; i < count; ++i) {
        LanguageDef* lang = ruleSet.mLanguages.GetAt(i);
        if (lang != nullptr && lang->mName.Equals(name, true)) return lang;
    }
    return nullptr;
}

} // namespace

RunInput::RunInput() : mHtmlChecked(false), mCsvChecked(false), mRuleSet(nullptr) {
    for (int i = 0; i < kTemplates; ++i) mTemplateIndex[i] = -1;
    for (int i = 0; i < kSummaries; ++i) mSummaryCheck[i] = false;
}

void RunInput::TakeSelections(RuleSet& ruleSet) {
    mRuleSet = &ruleSet;
    RuleSetView* view = ruleSet.GetView();
    for (int i = 0; i < kTemplates; ++i)
        mTemplateIndex[i] = view ? view->GetSelectedTemplate(static_cast<TemplateSlot>(i))
                                 : ruleSet.mTemplateIndex[i];
    for (int i = 0; i < kSummaries; ++i)
        mSummaryCheck[i] = view ? view->GetSummaryCheck(static_cast<SummarySlot>(i)) : ruleSet.mSummaryCheck[i];
    if (view == nullptr) return;
    const int count = ruleSet.mFileTypes.GetCount();
    for (int i = 0; i < count; ++i) {
        FileTypeDef* type = ruleSet.mFileTypes.GetAt(i);
        const int check = type ? view->GetFileTypeCheck(type) : -1;
        if (check >= 0) type->mChecked = check == 1;
    }
}

CountingRun::CountingRun(RunProgress& progress, RunMessages& messages)
    : mProgress(progress),
      mMessages(messages),
      mLangDoc(nullptr),
      mOutcome(kRunIdle),
      mReportCount(0),
      mCancelled(false),
      mCountsText(kCodePageUtf16, 64) {}

CountingRun::~CountingRun() {}

IniDoc& CountingRun::Lang() {
    return mLangDoc ? *mLangDoc : GetLangDoc();
}

Str CountingRun::Text(const wchar* key) {
    return Lang().Get(key);
}

bool CountingRun::Fail(const Str& text) {
    mMessages.ShowError(text);
    mOutcome = kRunCheckFailed;
    return false;
}

bool CountingRun::StartRun(RunInput& input) {
    mOutcome = kRunCheckFailed;
    mCancelled = false;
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

    const Str html = input.mHtmlChecked ? input.mHtmlPath : Str();
    const Str csv = input.mCsvChecked ? input.mCsvPath : Str();
    if (HasText(html) && HasText(csv) && ComparablePath(html).Equals(ComparablePath(csv), kNamesIgnoreCase)) {
        // Both reports written into one file would garble each other.
        mProgress.End();
        mOutcome = kRunCreateFailed;
        mMessages.ShowError(Text(u"Lang.U_ErrCreateExcel"));
        return false;
    }
    if (!mReport.Open(html, csv)) {
        mProgress.End();
        mOutcome = kRunCreateFailed;
        mMessages.ShowError(
            Text(mReport.FailedReport() == kReportCsv ? u"Lang.U_ErrCreateExcel" : u"Lang.U_ErrCreateHtml"));
        return false;
    }
    NoteReportPaths(input);

    bool written = false;
    try {
        mReport.WriteHead(*SelectedTemplate(ruleSet, input.mTemplateIndex[kTemplateMain]));

        SetFileTypes(&ruleSet.mFileTypes);
        SetSink(this);
        ResetRunCounters();
        // After a cancel the run goes on with what was counted.
        WalkFolders(mPaths);
        WriteSummations(input);
        written = mReport.Close();
    } catch (...) {
        // Nothing recovers from a framework failure, but the reports and the
        // main window must not stay held by a run that is gone.
        mReport.Close();
        mProgress.End();
        SetSink(nullptr);
        throw;
    }
    SetSink(nullptr);
    mProgress.End();

    if (!written) {
        // Reporting success here would leave the user with a report that
        // silently lacks rows.
        Str which;
        if (mReport.FailedReport() == kReportHtml) {
            which = html;
        } else if (mReport.FailedReport() == kReportCsv) {
            which = csv;
        } else {
            which = Str(kCodePageUtf16, 0);
            which.Append(HasText(html) ? html : csv);
            if (HasText(html) && HasText(csv)) {
                which.Append(u", ");
                which.Append(csv);
            }
        }
        mOutcome = kRunWriteFailed;
        mMessages.ShowError(Lang().GetFormat(u"Lang.U_ErrWriteReport", which));
        return false;
    }
    mOutcome = mCancelled ? kRunCancelled : kRunDone;
    ShowRunCounts();
    return true;
}

void CountingRun::ShowRunCounts() {
    mMessages.ShowInfo(Lang().GetFormat(u"Lang.U_RunEnd", mAllFiles, mTreated), Text(u"Lang.S_MsgBox_Title_Info"));
}

bool CountingRun::CheckInput(RunInput& input) {
    if (input.mFolders.GetCount() == 0) return Fail(Text(u"Lang.U_NoInput"));
    for (int i = 0; i < input.mFolders.GetCount(); ++i) {
        const Str& folder = input.mFolders.GetAt(i);
        if (!Util::DirectoryExists(folder)) {
            mPaths.Clear();
            return Fail(Lang().GetFormat(u"Lang.U_NoDir", folder));
        }
        // A folder is walked as one only with its separator.
        Str path(folder);
        if (!EndsWithSeparator(path)) path.Append(u"\\");
        mPaths.Add(path);
    }
    if (!input.mHtmlChecked && !input.mCsvChecked) return Fail(Text(u"Lang.U_NoHtmlExcel"));
    if (input.mHtmlChecked && !HasText(input.mHtmlPath)) return Fail(Text(u"Lang.U_NoHtml"));
    if (input.mCsvChecked && !HasText(input.mCsvPath)) return Fail(Text(u"Lang.U_NoExcel"));

    RuleSet* ruleSet = input.mRuleSet;
    bool anyChecked = false;
    if (ruleSet != nullptr) {
        for (int i = 0; i < ruleSet->mFileTypes.GetCount() && !anyChecked; ++i) {
            const FileTypeDef* type = ruleSet->mFileTypes.GetAt(i);
            anyChecked = type != nullptr && type->mChecked;
        }
    }
    if (!anyChecked) return Fail(Text(u"Lang.U_NoChkFType"));
    if (!SelectedTemplate(*ruleSet, input.mTemplateIndex[kTemplateMain])) return Fail(Text(u"Lang.U_NoTemp"));

    static const wchar* const kMissingKeys[kSummarySlots] = {u"Lang.U_NoTGroup", u"Lang.U_NoTName",
                                                             u"Lang.U_NoTExt", u"Lang.U_NoTTotal"};
    for (int k = 0; k < kSummarySlots; ++k) {
        if (input.mSummaryCheck[k] && !SelectedTemplate(*ruleSet, input.mTemplateIndex[kTemplateGroup + k]))
            return Fail(Text(kMissingKeys[k]));
    }
    return true;
}

bool CountingRun::ResolveLanguages(RuleSet& ruleSet) {
    for (int i = 0; i < ruleSet.mLanguages.GetCount(); ++i) {
        LanguageDef* lang = ruleSet.mLanguages.GetAt(i);
        if (lang) lang->ResetCounts();
    }
    for (int i = 0; i < ruleSet.mFileTypes.GetCount(); ++i) {
        FileTypeDef* type = ruleSet.mFileTypes.GetAt(i);
        if (type == nullptr || !type->mChecked) continue;
        type->mCounts.Reset();
        type->mLang = FindLanguage(ruleSet, type->mLangName);
        if (type->mLang == nullptr)
            return Fail(Lang().GetFormat(u"Lang.U_NotValidLang", type->mExt, type->mLangName));
        for (int k = 0; k < FileTypeDef::kInnerSlots; ++k) {
            // A pointer left from an earlier run may name a deleted language.
            type->mInnerLangs[k] = nullptr;
            if (!type->IsSlotActive(k)) continue;
            type->mInnerLangs[k] = FindLanguage(ruleSet, type->mInnerLangNames[k]);
            if (type->mInnerLangs[k] == nullptr)
                return Fail(Lang().GetFormat(u"Lang.U_NotValidLang", type->mExt, type->mInnerLangNames[k]));
        }
    }
    return true;
}

void CountingRun::NoteReportPaths(const RunInput& input) {
    mReportCount = 0;
    const Str* paths[2] = {input.mHtmlChecked ? &input.mHtmlPath : nullptr,
                           input.mCsvChecked ? &input.mCsvPath : nullptr};
    for (const Str* p : paths) {
        if (p == nullptr || !HasText(*p)) continue;
        mReportPaths[mReportCount] = ComparablePath(*p);
        mReportNames[mReportCount] = Wide(Util::GetFileNamePart(mReportPaths[mReportCount]));
        ++mReportCount;
    }
}

bool CountingRun::IsReportFile(const Str& path) const {
    for (int i = 0; i < mReportCount; ++i) {
        // Most files fail on their name; only those that share it are compared whole.
        if (!path.EndsWith(mReportNames[i], kNamesIgnoreCase)) continue;
        if (ComparablePath(path).Equals(mReportPaths[i], kNamesIgnoreCase)) return true;
    }
    return false;
}

bool CountingRun::WalkFolders(const List<Str>& paths) {
    const int count = paths.GetCount();
    for (int i = 0; i < count; ++i) {
        if (mProgress.ShouldStop(true)) {
            if (!mCancelled) mMessages.ShowStatusText(Text(u"Lang.U_Canceled"));
            mCancelled = true;
            return false;
        }
        const Str& path = paths.GetAt(i);
        const bool isFolder = EndsWithSeparator(path);
        if (!isFolder && IsReportFile(path)) continue;
        mProgress.SetMessage(path);
        FormatRunCounts(mCountsText, mAllFiles, mTreated);
        mProgress.SetStatus(mCountsText);
        if (!isFolder) {
            CountFile(path);
            continue;
        }
        Str pattern(path);
        pattern.Append(u"*.*");
        {
            List<Str> files;
            Util::ListFiles(files, pattern);
            if (!WalkFolders(files)) return false;
        }
        List<Str> folders;
        Util::ListDirectories(folders, pattern);
        if (platform::kPathSeparator != u'\\') {
            // The lister ends folders with "\\"; elsewhere the system's own
            // separator reads better in the reports.
            for (int k = 0; k < folders.GetCount(); ++k) {
                Str& f = folders.GetAt(k);
                const int n = f.GetLength();
                if (n > 0 && f.GetAt(n - 1) == '\\') f.SetAt(n - 1, platform::kPathSeparator);
            }
        }
        if (!WalkFolders(folders)) return false;
    }
    return true;
}

void CountingRun::SetStatus(const Str& text) {
    mProgress.SetStatus(text);
}

void CountingRun::WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) {
    mReport.WriteFileRow(path, counts, type);
}

void CountingRun::WriteSummations(RunInput& input) {
    RuleSet& ruleSet = *input.mRuleSet;
    static const wchar* const kCaptions[kSummarySlots] = {u"Lang.U_GroupByGroup", u"Lang.U_GroupByLang",
                                                          u"Lang.U_GroupByExt", u"Lang.U_GroupAll"};
    for (int k = 0; k < kSummarySlots; ++k) {
        if (!input.mSummaryCheck[k]) continue;
        mReport.BeginSection(Text(kCaptions[k]), *SelectedTemplate(ruleSet, input.mTemplateIndex[kTemplateGroup + k]));
        switch (k) {
        case kSummarySlotGroup: SumByGroup(ruleSet); break;
        case kSummarySlotLanguage: SumByLanguage(ruleSet); break;
        case kSummarySlotExt: SumByExtension(ruleSet); break;
        default: SumTotal(ruleSet); break;
        }
    }
}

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
            g = &groups.back();
        }
        g->counts.mFiles += lang->mCounts.mFiles;
        g->counts.mCode += lang->mCounts.mCode;
        g->counts.mBlank += lang->mCounts.mBlank;
        g->counts.mComment += lang->mCounts.mComment;
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.name->Compare(*b.name, false) < 0; });
    for (Group& g : groups) {
        g.counts.SumAll();
        mReport.WriteGroupRow(*g.name, *g.info, g.counts);
    }
}

void CountingRun::SumByLanguage(RuleSet& ruleSet) {
    for (int i = 0; i < ruleSet.mLanguages.GetCount(); ++i) {
        LanguageDef* lang = ruleSet.mLanguages.GetAt(i);
        if (lang == nullptr || !lang->mUsed) continue;
        lang->mCounts.SumAll();
        mReport.WriteLanguageRow(*lang);
    }
}

void CountingRun::SumByExtension(RuleSet& ruleSet) {
    for (int i = 0; i < ruleSet.mFileTypes.GetCount(); ++i) {
        FileTypeDef* type = ruleSet.mFileTypes.GetAt(i);
        if (type == nullptr || !type->mChecked || type->mCounts.mFiles <= 0) continue;
        type->mCounts.SumAll();
        mReport.WriteExtensionRow(*type);
    }
}

void CountingRun::SumTotal(RuleSet& ruleSet) {
    LineCounts total;
    total.mFiles = mTreated;
    for (int i = 0; i < ruleSet.mLanguages.GetCount(); ++i) {
        const LanguageDef* lang = ruleSet.mLanguages.GetAt(i);
        if (lang == nullptr || !lang->mUsed) continue;
        total.mCode += lang->mCounts.mCode;
        total.mBlank += lang->mCounts.mBlank;
        total.mComment += lang->mCounts.mComment;
    }
    total.SumAll();
    mReport.WriteTotalRow(total);
}

} // namespace kq
