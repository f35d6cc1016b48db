#ifndef KQ_ENGINE_LINECLASSIFIER_H
#define KQ_ENGINE_LINECLASSIFIER_H

#include "core/Str.h"
#include "core/Types.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"
#include "engine/UnitSet.h"

#include <cstdint>
#include <string>

namespace kq {

// The line classifier as a stream: a text is fed in blocks of any size (one
// unit at a time up to the whole text at once) and the lines come out exactly
// as CountLines counts the whole text. A string, a comment or a marker may
// run across a block edge; what is open there is the State, which the next
// block goes on from. Line breaks must already be single line feeds.
//
// The rules are prepared once per classifier; Reset starts a new text.
class LineClassifier {
public:
    static const int kGather = 4096;

    // Blocks shorter than `gather` units wait until as many have come (0:
    // every block is scanned as it comes, as the tests of block edges want).
    explicit LineClassifier(const LanguageDef& rules, int gather = kGather);
    LineClassifier(const LineClassifier&) = delete;
    LineClassifier& operator=(const LineClassifier&) = delete;

    // Forgets the text so far and its counts.
    void Reset();
    void Feed(const wchar* s, int n);
    // The text ended: counts what the last block left open. Feed after
    // Finish starts over only after Reset.
    void Finish();

    // Whether any unit was fed since Reset.
    bool HasText() const { return mState.fed > 0; }
    int32_t GetCode() const { return mState.code; }
    int32_t GetBlank() const { return mState.blank; }
    int32_t GetComment() const { return mState.comment; }
    // Adds the counted lines to target.mCounts and fileCounts and sets
    // target.mUsed; false, and nothing added, when no text was fed.
    bool AddTo(LanguageDef& target, LineCounts& fileCounts) const;

    enum Mode : uint8_t { kMain, kInDouble, kInSingle, kInVerbatim, kInLineComment, kInBlock };
    // Everything a text leaves open between two blocks; copied to go back to
    // an earlier point of the text.
    struct State {
        Mode mode = kMain;
        uint8_t line = 0;          // line state: none, comment or code
        uint8_t slot = 0;          // kInBlock: the comment's slot
        bool hasContent = false;   // kInBlock: the line has seen something
        wchar prev = 0;            // the unit before the next one to scan
        int32_t code = 0, blank = 0, comment = 0;
        int64_t fed = 0;
        // The last units fed, not yet scanned: a marker may start among them.
        std::u16string carry;
    };
    const State& GetState() const { return mState; }
    void SetState(const State& state) { mState = state; }

private:
    struct Marker {
        static const int kInline = 32;
        const wchar* units = nullptr;
        int length = 0;
        wchar first = 0;  // the first unit, ASCII letters folded
        wchar buf[kInline];
        Str converted;
        void Set(const Str& text, int cachedLength);
    };

    // Scans the units [begin, end) of s, looking ahead up to avail, from the
    // state and into it; returns where the next scan starts (end or a little
    // after, when a marker reached past end).
    int Scan(const wchar* s, int begin, int end, int avail);

    static const int kSlots = LanguageDef::kCommentSlots;
    const LanguageDef& mRules;
    Marker mStarts[kSlots];
    Marker mEnds[kSlots];
    uint8_t mClass[128];
    bool mWideMarkerStart;
    bool mAtIsMarker;
    bool mCodeStopsFit;
    UnitSet mCodeStops, mLineEnd, mDoubleQuoteStops, mSingleQuoteStops, mVerbatimStops;
    UnitSet mBlockStops[kSlots];
    // Units kept back at a block's end so that every marker met is whole.
    int mHold;
    int mGather;
    State mState;
};

} // namespace kq

#endif
