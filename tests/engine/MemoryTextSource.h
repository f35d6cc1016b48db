/*
 * Lets tests hand a text reader blocks whose edges fall at a chosen spacing, with Seek to go back
 * and read a part again.
 */
#ifndef KQ_TESTS_ENGINE_MEMORYTEXTSOURCE_H
#define KQ_TESTS_ENGINE_MEMORYTEXTSOURCE_H

#include "settings/TextSource.h"

#include <algorithm>
#include <string>

namespace kqtest {

// A text in memory served in blocks of a fixed number of units.
class MemoryTextSource : public kq::TextSource {
public:
    MemoryTextSource() = default;
    MemoryTextSource(const std::u16string& text, int block) { Set(text, block); }
    void Set(const std::u16string& text, int block) {
        mText = text;
        // At least 1, since a block of 0 would make Next return 0 before the end.
        mBlock = block > 0 ? block : 1;
        mPos = 0;
    }
    int64_t Tell() const override { return mPos; }
    bool Seek(int64_t point) override {
        if (point < 0 || point > static_cast<int64_t>(mText.size())) return false;
        mPos = static_cast<size_t>(point);
        return true;
    }
    bool AtEnd() const override { return mPos >= mText.size(); }
    int Next(kq::wchar*& units) override {
        const size_t n = std::min(static_cast<size_t>(mBlock), mText.size() - mPos);
        // The caller gets a writable copy, valid until the next call. Five units in blocks of 2
        // come as 2, 2, 1, then 0 with nullptr.
        mCopy.assign(mText, mPos, n);
        mPos += n;
        units = mCopy.empty() ? nullptr : &mCopy[0];
        return static_cast<int>(n);
    }

private:
    std::u16string mText, mCopy;
    int mBlock = 1;
    size_t mPos = 0;
};

} // namespace kqtest

#endif
