#ifndef KQ_ENGINE_COUNTLINES_H
#define KQ_ENGINE_COUNTLINES_H

#include "core/Str.h"
#include "core/Types.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"

namespace kq {

// Told once at the start of every CountLines call, before the text is looked
// at. The per-file counter answers it with the run's progress text
// "All Files:%d, Treated:%d"; outside a run there is no listener.
class LineProgress {
public:
    virtual ~LineProgress() {}
    virtual void OnCountLines() = 0;
};

// Sorts every line of text into code, blank or comment under the markers and
// switches of rules, and adds each line to target.mCounts and to fileCounts.
// The text's line breaks must already be single line feeds; a line is counted
// only at its line feed, so characters after the last one are never counted.
// Returns false, and leaves target.mUsed alone, when the text is empty;
// otherwise sets target.mUsed and returns true. One pass over the text, fed to
// a LineClassifier as one block.
bool CountLines(const Str& text, const LanguageDef& rules, LanguageDef& target,
                LineCounts& fileCounts, LineProgress* progress = nullptr);

// The same over n UTF-16 units.
bool CountLines(const wchar* text, int n, const LanguageDef& rules, LanguageDef& target,
                LineCounts& fileCounts, LineProgress* progress = nullptr);

} // namespace kq

#endif
