// qvTarvikC: the counting run without windows, for scripts and CI.
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/ConsoleMessages.h"
#include "cli/ConsoleProgress.h"
#include "core/Exception.h"
#include "engine/CountingRun.h"
#include "engine/RuleSet.h"
#include "platform/Path.h"
#include "report/ReportOutput.h"
#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"
#include "shell/Log.h"
#include "core/Version.h"

#include <exception>

using namespace kq;
using namespace kq::cli;
using kq::platform::Path;

namespace {

enum ExitStatus { kExitDone = 0, kExitFailed = 1, kExitUsage = 2, kExitCancelled = 130 };

#ifdef KQ_NARROW_BUILD
const char kProgramName[] = "qvTarvikCA";
#else
const char kProgramName[] = "qvTarvikC";
#endif

int BadUsage(const Str& what) {
    Write(kErr, "qvTarvikC: ");
    Write(kErr, what);
    Write(kErr, "\nTry 'qvTarvikC --help' for more information.\n");
    return kExitUsage;
}

Str Concat(const char* a, const Str& b, const char* c) {
    Str s = Str::FromUtf8(a);
    s.Append(b);
    s.Append(Str::FromUtf8(c));
    return s;
}

// Whether --lang names a pack file rather than a pack.
bool IsPackPath(const Str& name) {
    return name.EndsWith(u".ini", true) || name.IndexOf(u"/") >= 0 || name.IndexOf(u"\\") >= 0;
}

// The language pack as the program finds it (a file in the language folder
// beside the program, else a built-in pack, or the pack file named), loaded
// over the English one so that a pack without some text still says
// something. `from` tells where it came from.
bool LoadLanguage(const Str& name, Str& from) {
    Config& config = GetConfig();
    config.LoadLangFile(LangRequest{Str(u"en-US"), u"LANGFILE", false, false});
    if (IsPackPath(name)) {
        from = Path::MakeAbsolute(name);
        return Util::FileExists(from) && config.LoadLangFile(LangRequest{from, u"LANGFILE", false, false});
    }
    Str file = Util::MakeAbsolutePath(config.GetLangFolder());
    if (!file.EndsWith(u"\\") && !file.EndsWith(u"/")) file.AppendChar(Path::kSeparator);
    file.Append(name);
    file.Append(u".ini");
    const bool onDisk = Util::FileExists(file);
    from = onDisk ? file : Concat("the built-in pack ", name, "");
    if (name.Equals(u"en-US", true) && !onDisk) return true;
    return config.LoadLangFile(LangRequest{name, u"LANGFILE", false, false});
}

// A saved configuration or rule-set file: UTF-8 INI with a [Config] section.
bool LoadConfigFile(RuleSet& ruleSet, const Str& path, Str& error) {
    IniDoc doc;
    doc.SetIgnoreCase(true);
    if (doc.LoadFile(path, kCodePageUtf8, true) < 0) {
        error = Concat("cannot read the configuration file '", path, "'");
        return false;
    }
    static const wchar* const kKeys[] = {u"Config.FileType",     u"Config.Language",     u"Config.Template",
                                         u"Config.Temp.Index",   u"Config.TGroup.Index", u"Config.TName.Index",
                                         u"Config.TExt.Index",   u"Config.TTotal.Index", u"Config.TGroup.Check",
                                         u"Config.TName.Check",  u"Config.TExt.Check",   u"Config.TTotal.Check"};
    bool any = false;
    for (const wchar* key : kKeys) any = any || doc.ContainsKey(key);
    if (!any) {
        // A [Config] section may be there, holding other keys or none.
        Str text(kCodePageUtf16, 0);
        Util::ReadTextFile(text, path, kCodePageUtf8, 0);
        text.ToLower();
        const bool section = text.IndexOf(u"[config]") >= 0;
        error = Concat("the file '", path,
                       section ? "' has a [Config] section, but no rule set in it (none of FileType, Language, "
                                 "Template and the template selections)"
                               : "' holds no rule set (no [Config] section)");
        return false;
    }
    ruleSet.LoadRuleSet(doc);
    return true;
}

// The default number of jobs: one per processor the counter may run on.
int ProcessorCount() {
    const int n = cli::UsableProcessors();
    return n < 1 ? 1 : (n > 256 ? 256 : n);
}

Str FolderPath(const Str& arg) {
    // An empty argument (an unset shell variable, say) names no folder: left
    // empty, the run reports it as missing instead of counting whatever
    // folder the counter was started in.
    if (arg.GetLength() == 0) return arg;
    Str path = Path::MakeAbsolute(arg);
    if (!Path::EndsWithSeparator(path)) path.AppendChar(Path::kSeparator);
    return path;
}

Str ReportPath(const Str& arg) {
    // An empty path is left for the run to report.
    return arg.GetLength() > 0 ? Path::MakeAbsolute(arg) : arg;
}

} // namespace

namespace {

int Count(int argc, char** argv) {
    const std::vector<Str> args = GetArguments(argc, argv);
    if (args.empty()) {
        Write(kErr, kUsage);
        return kExitUsage;
    }
    CommandLine cl;
    if (!cl.Parse(args)) return BadUsage(cl.mError);
    if (cl.mHelp) {
        Write(kOut, kUsage);
        return kExitDone;
    }
    if (cl.mVersion) {
        // Through Str: a console shows the notice in its own characters.
        Write(kOut, Concat(kProgramName, Str::FromUtf8(" " KQ_VERSION_TEXT "\n"), KQ_COPYRIGHT "\n"));
        return kExitDone;
    }
    CheckAnsiCodePage();
    Str langFrom;
    if (!LoadLanguage(cl.mLang, langFrom))
        return BadUsage(IsPackPath(cl.mLang) ? Concat("no language pack file '", langFrom, "'")
                                             : Concat("no language pack named '", cl.mLang, "'"));
    if (cl.mHasLang && !cl.mQuiet) {
        Write(kErr, "qvTarvikC: language pack: ");
        Write(kErr, langFrom);
        Write(kErr, "\n");
    }
    IniDoc& lang = GetLangDoc();
    // Counting without a report to write is no run at all.
    if (!cl.mHasHtml && !cl.mHasCsv && !cl.mHasJson) return BadUsage(lang.Get(u"Lang.U_NoHtmlExcel"));
    if (!cl.mLog.IsNull()) {
        const Str logPath = Path::MakeAbsolute(cl.mLog);
        if (!GetLog().StartFile(logPath)) {
            Write(kErr, Concat("qvTarvikC: cannot create the log file '", logPath, "'\n"));
            return kExitFailed;
        }
    }

    RuleSet ruleSet;
    ruleSet.LoadRuleSet(lang);
    if (!cl.mConfig.IsNull()) {
        Str error;
        if (!LoadConfigFile(ruleSet, cl.mConfig, error)) return BadUsage(error);
    }

    RunInput input;
    for (const Str& folder : cl.mFolders) {
        // A folder listed twice is counted once, as the main page's list
        // refuses a second entry.
        const Str path = FolderPath(folder);
        bool listed = false;
        for (int i = 0; i < input.mFolders.GetCount() && !listed; ++i)
            listed = Path::Equals(input.mFolders.GetAt(i), path);
        if (!listed) input.mFolders.Add(path);
    }
    input.mHtmlChecked = cl.mHasHtml;
    input.mHtmlPath = ReportPath(cl.mHtml);
    input.mCsvChecked = cl.mHasCsv;
    input.mCsvPath = ReportPath(cl.mCsv);
    input.mJsonChecked = cl.mHasJson;
    input.mJsonPath = ReportPath(cl.mJson);
    input.TakeSelections(ruleSet);

    ConsoleProgress progress(lang, cl.mQuiet);
    ConsoleMessages messages;
    InstallStopHandler();
    ReportOutput reports;
    CountingRun run(progress, messages, reports);
    run.SetJobs(cl.mJobs > 0 ? cl.mJobs : ProcessorCount());
    run.StartRun(input);
    switch (run.GetOutcome()) {
    case kRunDone: return kExitDone;
    case kRunCancelled: return kExitCancelled;
    default: return kExitFailed;
    }
}

} // namespace

int main(int argc, char** argv) {
    // A failure nothing below can handle (memory running out while a folder
    // is listed, say) still ends with a message and status 1; the run has
    // closed its reports before the failure reaches here.
    try {
        return Count(argc, argv);
    } catch (const kq::Exception& e) {
        Write(kErr, "qvTarvikC: ");
        Write(kErr, e.GetText());
        Write(kErr, "\n");
    } catch (const std::exception& e) {
        Write(kErr, "qvTarvikC: ");
        Write(kErr, e.what());
        Write(kErr, "\n");
    }
    return kExitFailed;
}
