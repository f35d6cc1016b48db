#include "engine/FileCounter.h"

#include "core/Exception.h"
#include "engine/InnerLanguageCutter.h"
#include "engine/TextCounter.h"
#include "engine/UnitSet.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "settings/Util.h"
#include "shell/Log.h"

#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kq {

namespace {

inline wchar FoldAscii(wchar c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<wchar>(c + 32) : c;
}

// Units of text storage kept between files: a whole block fits.
const int kTextReserve = 1 << 18;

const wchar kUnreadable[] = u"[FileCounter::CountFile]Could not read the file, counted with 0 lines:%s";
const wchar kNoMemory[] =
    u"[FileCounter::CountFile]Out of memory while counting the file, counted with 0 lines:%s";

} // namespace

// A file that fails never stops a run; the log says which one it was.
void FileCounter::WarnFile(const wchar* format, const Str& path) {
    LogWarn(format, platform::Path::Shown(path));
}

void FormatRunCounts(wchar* buf, int32_t all, int32_t treated) {
    static const char kAll[] = "All Files:";
    static const char kTreated[] = ", Treated:";
    int w = 0;
    auto text = [&](const char* t) {
        while (*t) buf[w++] = static_cast<wchar>(*t++);
    };
    auto number = [&](int32_t v) {
        char digits[12];
        int d = 0;
        int64_t x = v;
        if (x < 0) {
            buf[w++] = u'-';
            x = -x;
        }
        do {
            digits[d++] = static_cast<char>('0' + x % 10);
            x /= 10;
        } while (x != 0);
        while (d > 0) buf[w++] = static_cast<wchar>(digits[--d]);
    };
    text(kAll);
    number(all);
    text(kTreated);
    number(treated);
    buf[w] = 0;
}

void NormalizeLineBreaks(Str& text) {
    if (text.GetLength() <= 0) return;
    const Str units(kCodePageUtf16, text);
    CopyWithNormalizedLineBreaks(text, units.GetWide(), units.GetLength());
}

// One pass while the units are copied: eight at a time up to the next
// carriage return or zero unit. A chunk is stored whole even when
// it holds one; the units after it are written again from there on, and the
// write position never passes the read position.
void CopyWithNormalizedLineBreaks(Str& text, const wchar* units, int n) {
    if (!text.IsWide()) text.ConvertTo(kCodePageUtf16);
    if (n <= 0) {
        text.SetLengthForOverwrite(0);
        return;
    }
    text.SetLengthForOverwrite(n + 1);  // room for a last line feed
    wchar* d = text.GetWide();
    int r = 0;
    int w = 0;
    bool ended = false;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(static_cast<short>(u'\r'));
    const __m128i zero = _mm_setzero_si128();
    while (r + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + w), v);
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, zero)));
        if (mask == 0) {
            r += 8;
            w += 8;
            continue;
        }
        const int k = __builtin_ctz(static_cast<unsigned>(mask)) / 2;
        r += k;
        w += k;
        if (units[r] == 0) {
            ended = true;
            break;
        }
        d[w++] = u'\n';
        r += (r + 1 < n && units[r + 1] == u'\n') ? 2 : 1;
    }
#endif
    for (; !ended && r < n;) {
        const wchar c = units[r];
        if (c == 0) break;
        if (c == u'\r') {
            d[w++] = u'\n';
            r += (r + 1 < n && units[r + 1] == u'\n') ? 2 : 1;
        } else {
            d[w++] = c;
            ++r;
        }
    }
    if (w > 0 && d[w - 1] != u'\n') d[w++] = u'\n';
    text.SetLength(w, true);
}

bool CutInnerLanguage(Str& text, Str& piece, const Str& start, const Str& end) {
    if (start.GetLength() <= 0 || end.GetLength() <= 0) return false;
    if (text.GetLength() <= 0) return piece.GetLength() > 0;
    const Str startW = start.IsWide() ? Str() : Str(kCodePageUtf16, start);
    const Str endW = end.IsWide() ? Str() : Str(kCodePageUtf16, end);
    const Str& sm = start.IsWide() ? start : startW;
    const Str& em = end.IsWide() ? end : endW;
    const wchar* m1 = sm.GetWide();
    const int l1 = sm.GetLength();
    const wchar* m2 = em.GetWide();
    const int l2 = em.GetLength();
    if (l1 <= 0 || l2 <= 0) return false;

    if (!text.IsWide()) text.ConvertTo(kCodePageUtf16);
    wchar* s = text.GetWide();
    const int n = text.GetLength();

    // Removing a section joins what stood before it to what follows, so the
    // next start marker is searched from the section's end in the original
    // text: one pass moves the sections to piece and closes the gaps.
    int w = 0;  // write position of what stays in text
    int r = 0;  // read position
    UnitSet zero;
    zero.Add(0);
    for (int a = FindFolded(s, n, 0, m1, l1); a >= 0;) {
        int b = FindFolded(s, n, a + l1, m2, l2);
        if (b < 0) break;
        int e = b + l2;
        if (e < n && s[e] == u'\n') ++e;
        if (r == 0 && !piece.IsWide()) piece.ConvertTo(kCodePageUtf16);
        // as Append(s + a, e - a), which ends at a zero unit, without
        // looking at the units one by one
        const int len = zero.Find(s, a, e) - a;
        if (len > 0) {
            const int at = piece.GetLength();
            piece.SetLength(at + len, true);
            std::memcpy(piece.GetWide() + at, s + a, static_cast<size_t>(len) * sizeof(wchar));
        }
        if (w != r)
            for (int i = r; i < a; ++i) s[w++] = s[i];
        else
            w = a;
        r = e;
        a = FindFolded(s, n, e, m1, l1);
    }
    if (r == 0) return piece.GetLength() > 0;
    for (int i = r; i < n; ++i) s[w++] = s[i];
    text.SetLength(w, true);
    return piece.GetLength() > 0;
}

FileCounter::FileCounter() : FileCounter(nullptr, nullptr) {}

FileCounter::FileCounter(List<FileTypeDef*>* fileTypes, CountSink* sink)
    : mAllFiles(0),
      mTreated(0),
      mUnreadable(0),
      mFileTypes(fileTypes),
      mSink(sink),
      mReading(u"Reading..."),
      mText(kCodePageUtf16, kTextReserve),
      mPiece(kCodePageUtf16, kTextReserve) {}

void FileCounter::ResetRunCounters() {
    mAllFiles = 0;
    mTreated = 0;
    mUnreadable = 0;
}

FileTypeDef* FileCounter::FindFileType(const Str& path) const {
    if (mFileTypes == nullptr) return nullptr;
    const int count = mFileTypes->GetCount();
    for (int i = 0; i < count; ++i) {
        FileTypeDef* type = mFileTypes->GetAt(i);
        if (type != nullptr && type->mChecked && type->Claims(path)) return type;
    }
    return nullptr;
}

// The walk gives the paths it listed: they are opened as they stand. What
// the open tells of the file's size and time is noted for its report rows.
TextSource* FileCounter::OpenText(const Str& path, platform::FileError& error) {
    if (!mReader.OpenListed(path, kCodePageAnsi, error)) {
        Util::ForgetOpenFile(path);
        return nullptr;
    }
    if (const platform::FileInfo* info = mReader.GetInfo()) Util::NoteOpenFile(path, *info);
    else Util::ForgetOpenFile(path);
    return &mReader;
}

void FileCounter::SetStatus(const Str& text) {
    if (mSink != nullptr) mSink->SetStatus(text);
}

void FileCounter::OnCountLines() {
    if (mSink == nullptr) return;
    // Only a claimed file is classified: it is treated already but joins the
    // files found when it is done, so it is shown among them now.
    wchar buf[kRunCountsTextSize];
    FormatRunCounts(buf, mAllFiles + 1, mTreated);
    mStatus.Assign(buf);
    mSink->SetStatus(mStatus);
}

// The steps on the whole text: normalise, cut each active slot from what the
// earlier ones left, count the pieces, then the rest.
void FileCounter::CountWhole(FileTypeDef& type, const wchar* units, int n, LineCounts& fileCounts) {
    const int kSlots = FileTypeDef::kInnerSlots;
    Str& text = mText;
    CopyWithNormalizedLineBreaks(text, units, n);
    for (int k = 0; k < kSlots; ++k) {
        if (!type.IsSlotActive(k) || type.mInnerLangs[k] == nullptr) continue;
        Str& piece = mPiece;
        piece.Clear(false);
        if (!CutInnerLanguage(text, piece, type.mStartMarkers[k], type.mEndMarkers[k])) continue;
        LanguageDef* rules = type.mInnerLangs[k];
        LanguageDef* target = type.mCountInto[k] ? rules : type.mLang;
        if (target == nullptr) target = rules;
        CountLines(piece, *rules, *target, fileCounts, this);
    }
    if (type.mLang != nullptr) {
        ++type.mLang->mCounts.mFiles;
        CountLines(text, *type.mLang, *type.mLang, fileCounts, this);
    }
}

bool FileCounter::CountFile(const Str& path) {
    FileTypeDef* type = FindFileType(path);
    if (type != nullptr) {
        LineCounts fileCounts;
        bool counted = false;
        bool claimed = false;
        // A claimed file is treated and a file of its type, read or not.
        auto claim = [&]() {
            if (claimed) return;
            claimed = true;
            ++mTreated;
            ++type->mCounts.mFiles;
            SetStatus(mReading);
        };
        const wchar* failure = kUnreadable;
        try {
            platform::FileError error = platform::kFileOk;
            TextSource* source = OpenText(path, error);
            // The run's own report, by its identity: another spelling of its
            // path, a link to it, or (held without sharing) not even openable.
            platform::FileId id;
            uint64_t index = 0;
            if (source != nullptr) {
                if ((!source->GetIndex(index) || MayBeOwnOutput(index)) && source->GetId(id) && IsOwnOutput(id)) {
                    mReader.Close();
                    return true;
                }
            } else if (error == platform::kFileAccessDenied &&
                       platform::GetFileId(Str::WideCopy(path).GetWide(), id) && IsOwnOutput(id)) {
                return true;
            }
            claim();
            if (source == nullptr && error == platform::kFileNoMemory) failure = kNoMemory;
            if (source != nullptr) {
                const int64_t start = source->Tell();
                wchar* units = nullptr;
                int n = source->Next(units);
                if (n > 0 && source->AtEnd()) {
                    // A text of one block, as most files are, is counted whole
                    // in memory: the same counts without the stream's work.
                    CountWhole(*type, units, n, fileCounts);
                    counted = true;
                } else if (n >= 0) {
                // Block after block; a section left open at the end sends the
                // reading back to a point before it.
                TextCounter text(*type);
                bool read = true;
                int64_t point = start;
                for (;;) {
                    if (n < 0) {
                        read = false;
                        break;
                    }
                    if (n > 0 && text.Feed(units, n, point)) {
                        point = source->Tell();
                        n = source->Next(units);
                        continue;
                    }
                    int64_t again = 0;
                    if (text.Finish(again)) break;
                    if (!source->Seek(again)) {
                        read = false;
                        break;
                    }
                    point = source->Tell();
                    n = source->Next(units);
                }
                if (read) {
                    text.AddTo(*type, fileCounts, this);
                    counted = true;
                }
                }
            }
        } catch (const std::bad_alloc&) {
            failure = kNoMemory;
        } catch (const OutOfMemoryException&) {
            failure = kNoMemory;
        }
        // Let the file go at once: held open, it could not be saved by
        // another program until the next file is counted.
        mReader.Close();
        claim();
        if (!counted) {
            // nothing of the file is counted, but it is a file of its type
            // and of the main language, with a row of 0 lines
            fileCounts = LineCounts();
            ++mUnreadable;
            WarnFile(failure, path);
            if (mSink != nullptr) mSink->FileNotRead(path);
            if (type->mLang != nullptr) {
                ++type->mLang->mCounts.mFiles;
                OnCountLines();
            }
        }
        fileCounts.SumAll();
        // fileCounts.mFiles stays 0: the type counted the file when it claimed it.
        type->mCounts.Add(fileCounts);
        if (mSink != nullptr) mSink->WriteFileRow(path, fileCounts, *type);
    }
    ++mAllFiles;
    return true;
}

} // namespace kq
