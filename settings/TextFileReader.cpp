#include "settings/TextFileReader.h"

#include "platform/CodePage.h"
#include "settings/Util.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kq {

using namespace platform;

namespace {

bool IsUnicode(int codePage) { return codePage == kCodePageUtf16 || codePage == kCodePageUtf16BE; }

// The first zero byte in b[0, n), or n. Every byte of a file passes here,
// and some runtimes' memchr looks at one byte at a time.
int FindZeroByte(const char* b, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const int mask =
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), zero));
        if (mask != 0) return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    const void* z = std::memchr(b + i, 0, static_cast<size_t>(n - i));
    return z ? static_cast<int>(static_cast<const char*>(z) - b) : n;
}

} // namespace

TextFileReader::TextFileReader(int blockBytes)
    : mBlockBytes(blockBytes < 4 ? 4 : blockBytes),
      mCodePage(kCodePageUtf8),
      mPos(0),
      mSize(-1),
      mCarry(0),
      mEnded(false),
      mPrimed(-1),
      mHasInfo(false),
      mInfo(),
      mError(kFileOk) {}

void TextFileReader::SetBlockBytes(int bytes) { mBlockBytes = bytes < 4 ? 4 : bytes; }

void TextFileReader::Close() {
    mFile.Close();
    mPos = 0;
    mCarry = 0;
    mEnded = false;
    mPrimed = -1;
    mHasInfo = false;
}

bool TextFileReader::Open(const Str& path, int codePage, FileError& error) {
    Close();
    mError = kFileNotFound;
    if (!Util::FileExists(path, &mError)) {
        error = mError;
        return false;
    }
    return OpenListed(path, codePage, error);
}

bool TextFileReader::OpenListed(const Str& path, int codePage, FileError& error) {
    Close();
    if (path.IsWide()) {
        mPath.assign(path.GetWide(), static_cast<size_t>(path.GetLength()));
    } else {
        Str wide(kCodePageUtf16, path);
        mPath.assign(wide.GetWide(), static_cast<size_t>(wide.GetLength()));
    }
    if (mPath.empty() || mPath.find(u'\0') != std::u16string::npos) {
        error = mError = kFileNotFound;
        return false;
    }
    if (!mFile.Open(mPath.c_str(), kFileRead | kFileShareRead)) {
        error = mError = mFile.GetError();
        return false;
    }
    mHasInfo = mFile.GetInfo(mInfo);
    mSize = mHasInfo ? static_cast<int64_t>(mInfo.size) : mFile.GetSize();
    // The first block is read here: the byte-order mark, as ReadTextFile
    // reads it, is in its first bytes. A file of known size is asked for
    // exactly its bytes, so a small file takes one read.
    int64_t want = mBlockBytes;
    if (mSize >= 0 && mSize < want) want = mSize;
    Reserve(static_cast<size_t>(want));
    int64_t got = want > 0 ? mFile.Read(mBytes.data(), want) : 0;
    if (got < 0) {
        error = mError = mFile.GetError();
        mFile.Close();
        mHasInfo = false;
        return false;
    }
    const unsigned char* head = reinterpret_cast<const unsigned char*>(mBytes.data());
    int mark = 0;
    int from = codePage;
    if (got > 1 && head[0] == 0xFF && head[1] == 0xFE) mark = 2, from = kCodePageUtf16;
    else if (got > 1 && head[0] == 0xFE && head[1] == 0xFF) mark = 2, from = kCodePageUtf16BE;
    else if (got > 2 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) mark = 3, from = kCodePageUtf8;
    mCodePage = from == kCodePageAnsi ? GetAnsiCodePage() : from;
    if (mark > 0) std::memmove(mBytes.data(), mBytes.data() + mark, static_cast<size_t>(got - mark));
    mPos = mark;
    mCarry = 0;
    mEnded = false;
    // Nothing read yet (an empty file, as far as its size tells) leaves the
    // first read to Next.
    mPrimed = got > 0 ? static_cast<int>(got - mark) : -1;
    error = mError = kFileOk;
    return true;
}

// The buffers grow to what the files read so far needed, up to a block:
// small files never touch the memory of a whole one.
void TextFileReader::Reserve(size_t bytes) {
    if (bytes < 4) bytes = 4;
    if (mBytes.size() >= bytes) return;
    mBytes.resize(bytes);
    mUnits.resize(bytes + 1);
}

bool TextFileReader::Seek(int64_t point) {
    if (mFile.Seek(point, kSeekBegin) < 0) {
        mError = mFile.GetError();
        return false;
    }
    mPos = point;
    mCarry = 0;
    mEnded = false;
    mPrimed = -1;
    return true;
}

// How many of the total bytes at mBytes can be decoded now: the bytes after
// that point are decoded the same with or without what precedes them.
int TextFileReader::SafeEnd(int total) const {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(mBytes.data());
    if (IsUnicode(mCodePage)) {
        int end = total & ~1;
        // never between the two halves of a surrogate pair
        if (end >= 2) {
            const unsigned u = mCodePage == kCodePageUtf16 ? (b[end - 2] | (b[end - 1] << 8))
                                                           : ((b[end - 2] << 8) | b[end - 1]);
            if (u >= 0xD800 && u <= 0xDBFF) end -= 2;
        }
        return end;
    }
    if (mCodePage == kCodePageUtf8) {
        // after the last ASCII byte, else before the last lead byte
        for (int i = total - 1; i >= 0; --i)
            if (b[i] < 0x80) return i + 1;
        for (int i = total - 1; i >= 0; --i)
            if (b[i] >= 0xC0) return i;
        return total;
    }
    if (mCodePage == 1252) return total;
    // Two bytes below 0x40 in a row (a line break, an indent) are neither
    // lead nor trail bytes in any double-byte code page, and no other code
    // page combines a character with them: a character ends after them.
    for (int i = total - 1; i >= 1; --i)
        if (b[i] < 0x40 && b[i - 1] < 0x40) return i + 1;
    // Otherwise the byte before the last run of possible lead bytes ends a
    // character and the run pairs up from there: an odd run ends with a
    // lead byte whose trail is still to come.
    int run = 0;
    while (run < total && IsLeadByte(mCodePage, b[total - 1 - run])) ++run;
    return (run & 1) ? total - 1 : total;
}

int TextFileReader::Next(wchar*& units) {
    units = mUnits.data();
    if (!mFile.IsOpen()) return 0;
    for (;;) {
        if (mEnded) return 0;
        int64_t got = mPrimed;
        mPrimed = -1;
        if (got < 0) {
            // Up to the known end at most: a read that gets all it asked
            // for is the only one.
            int64_t want = mBlockBytes - mCarry;
            const int64_t rest = mSize - (mPos + mCarry);
            if (mSize >= 0 && rest > 0 && rest < want) want = rest;
            Reserve(static_cast<size_t>(mCarry + want));
            got = mFile.Read(mBytes.data() + mCarry, want);
        }
        if (got < 0) {
            mError = mFile.GetError();
            return -1;
        }
        const int total = mCarry + static_cast<int>(got);
        if (total == 0) return 0;
        // At the end: nothing more came, or the bytes reach the length the
        // file had when it was opened.
        const bool last = got == 0 || (mSize >= 0 && mPos + total >= mSize);
        int end = last ? total : SafeEnd(total);
        if (end == 0) {
            if (total < mBlockBytes) {
                mCarry = total;
                continue;
            }
            end = total;
        }
        int stop = end;
        if (!IsUnicode(mCodePage)) {
            const int zero = FindZeroByte(mBytes.data(), end);
            if (zero < end) {
                stop = zero;
                mEnded = true;
            }
        }
        int n = stop > 0 ? DecodeInto(mCodePage, mBytes.data(), stop, mUnits.data()) : 0;
        if (n < 0) {
            mWide.clear();
            if (!Decode(mCodePage, mBytes.data(), stop, mWide)) {
                mError = kFileFailed;
                return -1;
            }
            if (mWide.size() > mUnits.size()) mUnits.resize(mWide.size());
            std::memcpy(mUnits.data(), mWide.data(), mWide.size() * sizeof(wchar));
            n = static_cast<int>(mWide.size());
            units = mUnits.data();
        }
        std::memmove(mBytes.data(), mBytes.data() + end, static_cast<size_t>(total - end));
        mCarry = total - end;
        mPos += end;
        if (last && mCarry == 0 && n == 0) mEnded = true;
        if (n > 0) return n;
        if (last) return 0;
    }
}

} // namespace kq
