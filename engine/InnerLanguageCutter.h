#ifndef KQ_ENGINE_INNERLANGUAGECUTTER_H
#define KQ_ENGINE_INNERLANGUAGECUTTER_H

#include "core/Str.h"
#include "core/Types.h"

#include <cstdint>
#include <string>

namespace kq {

// Where a stream of UTF-16 units goes next.
class UnitSink {
public:
    virtual ~UnitSink() {}
    virtual void Put(const wchar* s, int n) = 0;
};

// Position of the first occurrence of m (mLen units) in s[from, n), ASCII
// letters folded; -1 when none.
int FindFolded(const wchar* s, int n, int from, const wchar* m, int mLen);

// CutInnerLanguage as a stream: the text comes in blocks; every section from
// a start marker to its end marker (with the line feed right after it) goes
// to the piece, the rest to the remainder, exactly as the whole-text cut
// moves them. A section is given to the piece as it is read, before its end
// marker is seen: if the text ends inside it, the section was no section
// (an unterminated start marker stays in the text), and the caller goes back
// to a state saved before it and reads again, telling the cutter with
// SetLimit where the unterminated marker stands.
class InnerLanguageCutter : public UnitSink {
public:
    static const int kGather = 4096;

    // Pieces shorter than `gather` units wait until as many have come (0:
    // each is looked at as it comes, as the tests of block edges want).
    InnerLanguageCutter(const Str& start, const Str& end, UnitSink* rest, UnitSink* piece, int gather = kGather);
    InnerLanguageCutter(const InnerLanguageCutter&) = delete;
    InnerLanguageCutter& operator=(const InnerLanguageCutter&) = delete;

    void Put(const wchar* s, int n) override;
    // The text ended: what was kept back goes to the remainder. False when
    // the text ended inside a section; GetSectionStart tells where it began.
    bool Finish();

    // From the start marker at this position of the cutter's text on (-1:
    // none), nothing more is cut.
    void SetLimit(int64_t position) { mLimit = position; }
    // Whether a section is open: begun, its end marker not yet seen.
    bool InSection() const { return mState.mode == kSection; }
    int64_t GetSectionStart() const { return mState.sectionStart; }
    // Whether a section was cut.
    bool HasCut() const { return mState.cut; }

    enum Mode : uint8_t { kSeek, kSection, kAfterEnd, kPass };
    struct State {
        Mode mode = kSeek;
        bool cut = false;
        // kSeek: the last units, which may begin a start marker, not yet
        // passed on; kSection: the last units of the section, which may begin
        // its end marker, already in the piece.
        std::u16string hold;
        int64_t in = 0;             // units of the cutter's text received
        int64_t sectionStart = -1;  // kSection: position of its start marker
        std::u16string pending;     // short pieces received, not yet looked at
    };
    const State& GetState() const { return mState; }
    void SetState(const State& state) { mState = state; }

private:
    void Flush();
    void Take(const wchar* s, int n);
    int Seek(const wchar* s, int i, int n);
    int Section(const wchar* s, int i, int n);
    // A start marker at this position of the text: a section begins, or,
    // from the limit on, the marker and all after it stay in the text.
    void Begin(const wchar* marker, int64_t at);
    void ToRest(const wchar* s, int n);

    Str mStartText, mEndText;
    const wchar* mStart;
    int mStartLength;
    const wchar* mEnd;
    int mEndLength;
    UnitSink* mRest;
    UnitSink* mPiece;
    int64_t mLimit;
    int mGather;
    std::u16string mJoin;
    std::u16string mWork;
    State mState;
};

} // namespace kq

#endif
