#ifndef KQ_ENGINE_TEXTCOUNTER_H
#define KQ_ENGINE_TEXTCOUNTER_H

#include "core/Types.h"
#include "engine/CountLines.h"
#include "engine/FileTypeDef.h"
#include "engine/InnerLanguageCutter.h"
#include "engine/LineClassifier.h"
#include "engine/LineCounts.h"

#include <cstdint>
#include <memory>

namespace kq {

// Counts one file's text under its file type as a stream of UTF-16 blocks,
// in memory that does not grow with the file: line breaks are normalised
// ("\r\n" and a lone "\r" become "\n", the text ends at its first zero unit
// and its last line gets a line feed), each active inner-language slot cuts
// its sections from what the earlier slots left, and every part goes to its
// classifier. The counts equal those of the whole text read at once.
//
// Each block comes with a point of the caller's (a file offset): when the
// text ends inside a section (a start marker without an end marker), Finish
// names the point of a block read before that section began; the caller
// reads again from there, and the counter, back in the state it had then,
// now leaves that marker and all after it in the text.
class TextCounter {
public:
    explicit TextCounter(const FileTypeDef& type);
    TextCounter(const TextCounter&) = delete;
    TextCounter& operator=(const TextCounter&) = delete;

    // Takes the block, which it may rewrite (line breaks are normalised in
    // place). False once the text has ended at a zero unit: nothing more is
    // needed.
    bool Feed(wchar* s, int n, int64_t point);
    // The text ended. True when counted; false when the caller must read
    // again from `point` and feed on.
    bool Finish(int64_t& point);

    // Adds the counts to the languages and the file counts as the per-file
    // counting does: the pieces first, then the main language's file count
    // and the rest. Each part reports to progress before it is added.
    void AddTo(FileTypeDef& type, LineCounts& fileCounts, LineProgress* progress) const;

private:
    void Forward(const wchar* s, int n);
    void SaveState(int64_t point);
    void RestoreState();

    static const int kSlots = FileTypeDef::kInnerSlots;
    static const int64_t kSaveDistance = int64_t(8) << 20;

    struct ClassifierSink : UnitSink {
        LineClassifier* classifier = nullptr;
        void Put(const wchar* s, int n) override { classifier->Feed(s, n); }
    };

    struct Normalizer {
        bool ended = false;    // a zero unit was met
        bool afterCr = false;  // the last unit was a carriage return
        bool any = false;
        wchar last = 0;
    };

    struct Saved {
        int64_t point = -1;
        Normalizer normalizer;
        LineClassifier::State main;
        LineClassifier::State pieces[kSlots];
        InnerLanguageCutter::State cutters[kSlots];
    };

    const FileTypeDef& mType;
    std::unique_ptr<LineClassifier> mMain;
    std::unique_ptr<LineClassifier> mPieces[kSlots];
    std::unique_ptr<InnerLanguageCutter> mCutters[kSlots];
    ClassifierSink mPieceSinks[kSlots];
    ClassifierSink mMainSink;
    UnitSink* mChain;  // the first active cutter, else the main classifier, else null
    Normalizer mNormalizer;
    Saved mSaved;
};

} // namespace kq

#endif
