#ifndef KQ_ENGINE_RUNINPUT_H
#define KQ_ENGINE_RUNINPUT_H

#include "core/List.h"
#include "core/Str.h"

namespace kq {

class RuleSet;

// Everything a counting run reads: what the main page shows (the folder list,
// the two reports with their check boxes and paths, the template selections)
// and the rule set. The page fills it just before a run; the console counter
// fills it from its command line.
struct RunInput {
    // The selections in the order of the rule set's keys: main, by group, by
    // language, by extension, total template; the four summation switches by
    // group, by language, by extension, total.
    static const int kTemplates = 5;
    static const int kSummaries = 4;

    RunInput();

    // Folder paths, each ending with a separator (the folder chooser appends
    // one); a path without one is taken as a single file.
    List<Str> mFolders;
    bool mHtmlChecked;
    Str mHtmlPath;
    bool mCsvChecked;
    Str mCsvPath;
    // The JSON counts (the console counter's --json; the main page has none).
    bool mJsonChecked;
    Str mJsonPath;
    // Not owned. Its file types' mChecked decide which files are counted.
    RuleSet* mRuleSet;
    // Indexes into the rule set's templates, -1 (or any index outside the
    // list) when nothing is selected, and the four summation switches.
    int mTemplateIndex[kTemplates];
    bool mSummaryCheck[kSummaries];

    // Takes the check marks of the file types and the nine selections from
    // the rule set's view when it has one, otherwise the selections as the
    // rule set last loaded them.
    void TakeSelections(RuleSet& ruleSet);

private:
    RunInput(const RunInput&);
    RunInput& operator=(const RunInput&);
};

} // namespace kq

#endif
