#ifndef KQ_SETTINGS_TEXTFILEREADER_H
#define KQ_SETTINGS_TEXTFILEREADER_H

#include "core/Str.h"
#include "platform/File.h"
#include "settings/TextSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kq {

// A text file read in blocks of a fixed number of bytes, decoded as
// Util::ReadTextFile decodes the whole file: a byte-order mark selects
// UTF-16 little- or big-endian or UTF-8 and is skipped, otherwise the file is
// in the given code page; text in an 8-bit code page ends at its first zero
// byte. A block ends only where the decoding of what follows cannot depend
// on what came before (never inside a UTF-8 sequence, a double-byte
// character or a surrogate pair), so the units equal those of the whole file
// decoded at once, whatever the block size. Memory stays at about three
// times the block size, for a file of any length.
class TextFileReader : public TextSource {
public:
    static const int kDefaultBlockBytes = 1 << 21;

    explicit TextFileReader(int blockBytes = kDefaultBlockBytes);

    // Opens the file when Util::FileExists would find it; false, with the
    // reason in error, otherwise.
    bool Open(const Str& path, int codePage, platform::FileError& error);
    // Opens a file by the path a folder listing gave, as it stands: without
    // asking the system first whether the name exists (the open tells).
    bool OpenListed(const Str& path, int codePage, platform::FileError& error);
    // The open file's size and last write time, null when unknown.
    const platform::FileInfo* GetInfo() const { return mHasInfo ? &mInfo : nullptr; }
    void Close();
    // Bytes per block from the next Open on (at least 4).
    void SetBlockBytes(int bytes);

    int64_t Tell() const override { return mPos; }
    bool Seek(int64_t point) override;
    int Next(wchar*& units) override;
    bool GetId(platform::FileId& id) override { return mFile.GetId(id); }
    bool GetIndex(uint64_t& index) override { return mFile.GetIndex(index); }
    bool AtEnd() const override { return mEnded || (mCarry == 0 && mSize >= 0 && mPos >= mSize); }
    // Why Open, Seek or Next failed.
    platform::FileError GetError() const { return mError; }

private:
    int SafeEnd(int total) const;
    void Reserve(size_t bytes);

    platform::File mFile;
    int mBlockBytes;
    int mCodePage;   // resolved: never 0
    int64_t mPos;    // file offset of mBytes[0]
    int64_t mSize;   // the file's length when opened, -1 when unknown
    int mCarry;      // bytes at mBytes kept for the next block
    bool mEnded;     // a zero byte ended the text
    int mPrimed;     // bytes at mBytes + mCarry read by Open for the first block, -1 when none
    bool mHasInfo;
    platform::FileInfo mInfo;
    std::u16string mPath;
    platform::FileError mError;
    std::vector<char> mBytes;
    std::vector<wchar> mUnits;
    std::u16string mWide;
};

} // namespace kq

#endif
