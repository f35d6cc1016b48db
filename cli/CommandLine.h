#ifndef KQ_CLI_COMMANDLINE_H
#define KQ_CLI_COMMANDLINE_H

#include "core/Str.h"

#include <vector>

namespace kq {
namespace cli {

// The console counter's options. Options and folders may come in any order;
// "--" ends the options; "--opt=VALUE" and "--opt VALUE" are the same.
struct CommandLine {
    CommandLine();

    // False on bad usage, with mError saying what is wrong.
    bool Parse(const std::vector<Str>& args);

    std::vector<Str> mFolders;
    bool mHasHtml;
    Str mHtml;
    bool mHasCsv;
    Str mCsv;
    Str mConfig;  // null: the language pack's rule set
    Str mLang;
    bool mHasLang;  // --lang was given
    Str mLog;       // null: no log file
    bool mHasJson;
    Str mJson;
    int mJobs;      // 0: one per processor
    bool mQuiet;
    bool mHelp;
    bool mVersion;
    Str mError;
};

// The text of --help.
extern const char kUsage[];

} // namespace cli
} // namespace kq

#endif
