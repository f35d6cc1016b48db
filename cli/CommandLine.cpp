/*
 * Turns the program's arguments into the members of CommandLine and holds the help text. Parse
 * goes through the list once, from left to right, and sorts each argument into a folder, a plain
 * flag or an option with a value; for the last kind it first settles name and value, then stores
 * the value under that name. The first bad argument ends the walk with a message in mError and a
 * false result, and what was stored before it stays.
 */
#include "cli/CommandLine.h"

#include <cstring>

namespace kq {
namespace cli {

// Option names, the --jobs default and en-US are written out by hand, so a change in Parse or the
// constructor needs the same change here.
const char kUsage[] =
    "Usage: qvTarvikC [options] FOLDER...\n"
    "\n"
    "Counts the total, code, blank and comment lines of every file in the\n"
    "FOLDERs and their subfolders whose name ends with the extension of a checked\n"
    "file type, and writes an HTML and/or a CSV report: one row per file, then the\n"
    "summations by group, by language, by file extension and in total.\n"
    "\n"
    "Options:\n"
    "  --html FILE     write the HTML report (UTF-8) to FILE\n"
    "  --csv FILE      write the CSV report (ANSI code page) to FILE\n"
    "  --json FILE     write the counts as JSON (UTF-8) to FILE: every file's\n"
    "                  row and the four summations, counts as numbers;\n"
    "                  at least one of --html, --csv and --json is required\n"
    "  --config FILE   take the rule set (file types, languages, templates and\n"
    "                  their selection) from a saved configuration or rule-set file,\n"
    "                  an INI file with a [Config] section; what it leaves out comes\n"
    "                  from the language pack. Default: the language pack's rule set\n"
    "  --lang NAME     language pack for the messages and the default rule set:\n"
    "                  Lang/NAME.ini beside the program, else a built-in pack\n"
    "                  (en-US, ja-JP, zh-CN, zh-TW), or the path of a pack file\n"
    "                  ending in .ini; says which it loaded. Default: en-US\n"
    "  --log FILE      write the log (errors, warnings, notes) to FILE; without\n"
    "                  it no log file is written\n"
    "  --jobs N        count files on N threads (default: one per processor);\n"
    "                  the reports and messages are the same for every N\n"
    "  --quiet         no progress output (warnings are still shown)\n"
    "  --help          show this text and exit\n"
    "  --version       show the program's version and exit\n"
    "\n"
    "Progress goes to standard error (on a terminal one line, updated in place),\n"
    "messages and warnings (a file that cannot be read: counted with 0 lines) to\n"
    "standard error, the final counts to standard output.\n"
    "Ctrl+C, SIGINT or SIGTERM stops the count: the files counted so far are still\n"
    "summed up and the reports are completed and closed. A second Ctrl+C ends the\n"
    "program at once. Links to folders are not followed; the reports themselves\n"
    "are not counted when they lie inside a counted folder.\n"
    "\n"
    "Exit status: 0 done (also when some files could not be read); 1 a check\n"
    "failed, or a report or the log could not be created, or a report could not\n"
    "be written completely; 2 bad usage (no report asked for included); 130\n"
    "cancelled.\n"
    "\n"
    "Example:\n"
    "  qvTarvikC --html build/report.html --csv build/report.csv src tests\n"
    "  qvTarvikC --json counts.json --jobs 4 src\n";

namespace {

bool Is(const Str& arg, const wchar* name) {
    return arg.Equals(name, false);
}

} // namespace

// mHasLang tells an explicit "--lang en-US" from the default of the same name. An mJobs of 0 means
// the option was not given, since Parse accepts nothing below 1.
CommandLine::CommandLine()
    : mHasHtml(false),
      mHasCsv(false),
      mLang(u"en-US"),
      mHasLang(false),
      mHasJson(false),
      mJobs(0),
      mQuiet(false),
      mHelp(false),
      mVersion(false) {}

bool CommandLine::Parse(const std::vector<Str>& args) {
    // A name added here also needs its own branch below: the last else takes whatever is left as
    // --lang and would store the value in mLang.
    static const wchar* const kValued[] = {u"--html", u"--csv", u"--json", u"--config", u"--lang", u"--log", u"--jobs"};
    bool optionsEnd = false;
    for (size_t i = 0; i < args.size(); ++i) {
        Str arg(kCodePageUtf16, args[i]);
        // An empty argument and a lone "-" count as folders. The length test must come before
        // GetAt(0), which needs a first character.
        if (optionsEnd || arg.GetLength() == 0 || arg.GetAt(0) != '-' || Is(arg, u"-")) {
            mFolders.push_back(arg);
            continue;
        }
        if (Is(arg, u"--")) {
            // The "--" itself is dropped; after it even "--quiet" is a folder name.
            optionsEnd = true;
            continue;
        }
        if (Is(arg, u"--help") || Is(arg, u"-h") || Is(arg, u"-?")) {
            // Parsing goes on, so a bad option after --help still makes the call fail.
            mHelp = true;
            continue;
        }
        if (Is(arg, u"--version")) {
            mVersion = true;
            continue;
        }
        if (Is(arg, u"--quiet") || Is(arg, u"-q")) {
            mQuiet = true;
            continue;
        }
        // A valued option: "--name VALUE" or "--name=VALUE".
        Str name(arg);
        Str value;
        bool hasValue = false;
        // "--html=a.html" splits into "--html" and "a.html". With "--csv=" the value is empty but
        // hasValue is set, so the next argument is not taken in its place.
        const int eq = arg.IndexOf(u"=");
        if (eq > 0) {
            name = arg.Substring(0, eq);
            value = arg.Substring(eq + 1);
            hasValue = true;
        }
        const wchar* known = nullptr;
        for (const wchar* v : kValued)
            if (Is(name, v)) known = v;
        // Checked before a value is fetched, so an unknown name at the end of the list is reported
        // as unknown and not as lacking a value. "--quiet=1" also ends here, because flags match
        // only as a whole.
        if (known == nullptr) {
            mError = Str::FromUtf8("unknown option '");
            mError.Append(arg);
            mError.Append(u"'");
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                mError = Str::FromUtf8("option '");
                mError.Append(name);
                mError.Append(u"' needs a value");
                return false;
            }
            // The next argument is taken whatever it looks like: "--html --quiet" names a file
            // "--quiet". Advancing i keeps it from being read again as a folder.
            value = Str(kCodePageUtf16, args[++i]);
        }
        if (Is(name, u"--html")) {
            mHasHtml = true;
            mHtml = value;
        } else if (Is(name, u"--csv")) {
            mHasCsv = true;
            mCsv = value;
        } else if (Is(name, u"--json")) {
            mHasJson = true;
            mJson = value;
        } else if (Is(name, u"--jobs")) {
            // A whole number from 1 to 256, nothing around it.
            const int n = value.GetLength();
            int jobs = 0;
            // At most three digits keeps jobs at 999 or less, so the sum cannot overflow. "012"
            // gives 12; "1000" fails on length, "+4" on its first character, and "0" and "257" on
            // the range test below.
            bool ok = n > 0 && n <= 3;
            for (int k = 0; ok && k < n; ++k) {
                const int c = value.GetAt(k);
                ok = c >= '0' && c <= '9';
                jobs = jobs * 10 + (c - '0');
            }
            if (!ok || jobs < 1 || jobs > 256) {
                mError = Str::FromUtf8("option '--jobs' needs a number from 1 to 256, not '");
                mError.Append(value);
                mError.Append(u"'");
                return false;
            }
            mJobs = jobs;
        } else if (Is(name, u"--config")) {
            // No flag is set for --config, only mConfig itself, so an empty value could not be
            // told from an option that was left out. The same holds for --log.
            if (value.GetLength() == 0) {
                mError = Str::FromUtf8("option '--config' needs a file");
                return false;
            }
            mConfig = value;
        } else if (Is(name, u"--log")) {
            if (value.GetLength() == 0) {
                mError = Str::FromUtf8("option '--log' needs a file");
                return false;
            }
            mLog = value;
        } else {
            if (value.GetLength() == 0) {
                mError = Str::FromUtf8("option '--lang' needs a language name");
                return false;
            }
            mLang = value;
            mHasLang = true;
        }
    }
    // Success means only that each argument was well formed: an empty list gets here too, with no
    // folder and no report set.
    return true;
}

} // namespace cli
} // namespace kq
