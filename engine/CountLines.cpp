/*
 * Counts the lines of one text held in memory by passing it whole to a LineClassifier, whose
 * result is then added to the language and to the file.
 */
#include "engine/CountLines.h"

#include "engine/LineClassifier.h"

namespace kq {

bool CountLines(const wchar* s, int n, const LanguageDef& rules, LanguageDef& target,
                LineCounts& fileCounts, LineProgress* progress) {
    if (progress) progress->OnCountLines();
    if (s == nullptr || n <= 0) return false;
    // The whole text is one block of the stream.
    LineClassifier classifier(rules);
    classifier.Feed(s, n);
    classifier.Finish();
    return classifier.AddTo(target, fileCounts);
}

bool CountLines(const Str& text, const LanguageDef& rules, LanguageDef& target,
                LineCounts& fileCounts, LineProgress* progress) {
    // An empty text takes this branch whatever its code page, so the progress listener is told
    // before false comes back.
    if (text.GetLength() <= 0 || text.IsWide())
        return CountLines(text.GetLength() > 0 ? text.GetWide() : nullptr, text.GetLength(),
                          rules, target, fileCounts, progress);
    Str wide(kCodePageUtf16, text);
    return CountLines(wide.GetWide(), wide.GetLength(), rules, target, fileCounts, progress);
}

} // namespace kq
