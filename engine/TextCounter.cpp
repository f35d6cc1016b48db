#include "engine/TextCounter.h"

#include "engine/UnitSet.h"

#include <cstring>

namespace kq {

TextCounter::TextCounter(const FileTypeDef& type) : mType(type), mChain(nullptr) {
    // The main language's classifier counts what every cutter leaves; each
    // active slot's cutter hands its remainder to the next active one, so
    // they are made from the last slot to the first.
    if (type.mLang != nullptr) {
        mMain.reset(new LineClassifier(*type.mLang));
        mMainSink.classifier = mMain.get();
        mChain = &mMainSink;
    }
    for (int k = kSlots - 1; k >= 0; --k) {
        if (!type.IsSlotActive(k) || type.mInnerLangs[k] == nullptr) continue;
        mPieces[k].reset(new LineClassifier(*type.mInnerLangs[k]));
        mPieceSinks[k].classifier = mPieces[k].get();
        mCutters[k].reset(
            new InnerLanguageCutter(type.mStartMarkers[k], type.mEndMarkers[k], mChain, &mPieceSinks[k]));
        mChain = mCutters[k].get();
    }
}

void TextCounter::Forward(const wchar* s, int n) {
    if (n <= 0) return;
    Normalizer& z = mNormalizer;
    z.any = true;
    z.last = s[n - 1];
    if (mChain != nullptr) mChain->Put(s, n);
}

void TextCounter::SaveState(int64_t point) {
    Saved& v = mSaved;
    v.point = point;
    v.normalizer = mNormalizer;
    if (mMain) v.main = mMain->GetState();
    for (int k = 0; k < kSlots; ++k) {
        if (mPieces[k]) v.pieces[k] = mPieces[k]->GetState();
        if (mCutters[k]) v.cutters[k] = mCutters[k]->GetState();
    }
}

void TextCounter::RestoreState() {
    const Saved& v = mSaved;
    mNormalizer = v.normalizer;
    if (mMain) mMain->SetState(v.main);
    for (int k = 0; k < kSlots; ++k) {
        if (mPieces[k]) mPieces[k]->SetState(v.pieces[k]);
        if (mCutters[k]) mCutters[k]->SetState(v.cutters[k]);
    }
}

bool TextCounter::Feed(wchar* s, int n, int64_t point) {
    Normalizer& z = mNormalizer;
    if (z.ended) return false;
    // A point to come back to is a block's start where no section is open;
    // any such point before a section will do, so one is kept only every
    // few MiB: going back reads at most that much again.
    bool open = false;
    for (int k = 0; k < kSlots; ++k)
        if (mCutters[k] && mCutters[k]->InSection()) open = true;
    if (!open && (mSaved.point < 0 || point - mSaved.point >= kSaveDistance)) SaveState(point);
    if (s == nullptr || n <= 0) return true;

    UnitSet stops;
    stops.Add(u'\r');
    stops.Add(0);
    int r = 0;
    // a line feed right after a carriage return that ended the last block
    if (z.afterCr && s[0] == u'\n') r = 1;
    z.afterCr = false;
    const int start = r;
    int first = stops.Find(s, r, n);
    if (first == n) {
        Forward(s + r, n - r);
        return true;
    }
    // From the first carriage return or zero on, the text moves down in
    // place behind the read position.
    int w = first;
    UnitSet::Cursor scan(stops, s, n);
    for (r = first; r < n;) {
        if (s[r] == 0) {
            z.ended = true;
            break;
        }
        s[w++] = u'\n';
        if (r + 1 < n) {
            r += s[r + 1] == u'\n' ? 2 : 1;
        } else {
            z.afterCr = true;
            ++r;
        }
        const int next = r < n ? scan.Find(r) : n;
        if (next > r) {
            std::memmove(s + w, s + r, static_cast<size_t>(next - r) * sizeof(wchar));
            w += next - r;
        }
        r = next;
    }
    Forward(s + start, w - start);
    return !z.ended;
}

bool TextCounter::Finish(int64_t& point) {
    Normalizer& z = mNormalizer;
    // the last line gets its line feed, so that it is counted too
    if (z.any && z.last != u'\n') Forward(u"\n", 1);
    for (int k = 0; k < kSlots; ++k) {
        if (!mCutters[k]) continue;
        if (!mCutters[k]->Finish()) {
            // The first slot still in a section at the end has no end marker
            // there: back to before the section, and that marker stays in the
            // text this time. Later slots are decided on the next pass.
            mCutters[k]->SetLimit(mCutters[k]->GetSectionStart());
            RestoreState();
            point = mSaved.point;
            return false;
        }
    }
    if (mMain) mMain->Finish();
    for (int k = 0; k < kSlots; ++k)
        if (mPieces[k]) mPieces[k]->Finish();
    return true;
}

void TextCounter::AddTo(FileTypeDef& type, LineCounts& fileCounts, LineProgress* progress) const {
    for (int k = 0; k < kSlots; ++k) {
        if (!mCutters[k] || !mCutters[k]->HasCut()) continue;
        LanguageDef* rules = type.mInnerLangs[k];
        LanguageDef* target = type.mCountInto[k] ? rules : type.mLang;
        if (target == nullptr) target = rules;
        if (progress) progress->OnCountLines();
        mPieces[k]->AddTo(*target, fileCounts);
    }
    if (type.mLang != nullptr && mMain) {
        ++type.mLang->mCounts.mFiles;
        if (progress) progress->OnCountLines();
        mMain->AddTo(*type.mLang, fileCounts);
    }
}

} // namespace kq
