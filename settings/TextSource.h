#ifndef KQ_SETTINGS_TEXTSOURCE_H
#define KQ_SETTINGS_TEXTSOURCE_H

#include "core/Types.h"
#include "platform/File.h"

#include <cstdint>

namespace kq {

// A text read as UTF-16 blocks, from its start or again from a point where
// an earlier block began.
class TextSource {
public:
    virtual ~TextSource() {}
    // The point where the next block begins.
    virtual int64_t Tell() const = 0;
    // Goes back to a point Tell gave; false when that fails.
    virtual bool Seek(int64_t point) = 0;
    // The next block: the number of units at `units` (which the caller may
    // rewrite until the next call), 0 at the end, -1 when reading failed.
    virtual int Next(wchar*& units) = 0;
    // Whether the block Next gave last ends the text (false when unsure).
    virtual bool AtEnd() const { return false; }
    // The identity of the file read, where there is one.
    virtual bool GetId(platform::FileId& id) { return false; }
    // Its index alone (FileId::index), where that costs less than GetId;
    // false when it cannot tell.
    virtual bool GetIndex(uint64_t& index) { return false; }
};

} // namespace kq

#endif
