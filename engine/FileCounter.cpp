#include "engine/FileCounter.h"

#include "core/Exception.h"
#include "engine/UnitSet.h"
#include "platform/File.h"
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

// Position of the first occurrence of m (mLen units) in s[from, n), ASCII
// letters folded; -1 when none. Markers nearly always start with a
// punctuation character ("<%", "<script"), which is looked for directly.
int FindFolded(const wchar* s, int n, int from, const wchar* m, int mLen) {
    if (mLen <= 0) return -1;
    const wchar first = FoldAscii(m[0]);
    const wchar firstUpper = (first >= u'a' && first <= u'z') ? static_cast<wchar>(first - 32) : first;
    const int last = n - mLen;
    int p = from;
#if defined(__SSE2__)
    // The first unit alone ("<") is common in a page: look for the first and
    // the last together ("<" and ">" eight apart for "</script>", which
    // "</p>" does not have), eight positions at a time.
    if (mLen >= 2) {
        const int lastUnit = mLen - 1;
        const wchar second = FoldAscii(m[lastUnit]);
        const wchar secondUpper = (second >= u'a' && second <= u'z') ? static_cast<wchar>(second - 32) : second;
        const __m128i f0 = _mm_set1_epi16(static_cast<short>(first));
        const __m128i u0 = _mm_set1_epi16(static_cast<short>(firstUpper));
        const __m128i f1 = _mm_set1_epi16(static_cast<short>(second));
        const __m128i u1 = _mm_set1_epi16(static_cast<short>(secondUpper));
        // positions p..p+7 are candidates; the units up to p+7+lastUnit exist
        for (; p + 8 <= last + 1; p += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + lastUnit));
            const __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi16(x, f0), _mm_cmpeq_epi16(x, u0)),
                                              _mm_or_si128(_mm_cmpeq_epi16(y, f1), _mm_cmpeq_epi16(y, u1)));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
            while (mask != 0) {
                const int q = p + __builtin_ctz(mask) / 2;
                int i = 1;
                while (i < lastUnit && FoldAscii(s[q + i]) == FoldAscii(m[i])) ++i;
                if (i == lastUnit) i = mLen;
                if (i == mLen) return q;
                mask &= mask - 1;
                mask &= mask - 1;  // both bytes of the unit
            }
        }
    }
#endif
    for (; p <= last; ++p) {
        if (s[p] != first && s[p] != firstUpper) continue;
        int i = 1;
        while (i < mLen && FoldAscii(s[p + i]) == FoldAscii(m[i])) ++i;
        if (i == mLen) return p;
    }
    return -1;
}

// Units of text storage kept between files: most source files fit.
const int kTextReserve = 1 << 18;

const wchar kUnreadable[] = u"[FileCounter::CountFile]Could not read the file, counted with 0 lines:%s";
const wchar kTooLarge[] =
    u"[FileCounter::CountFile]File too large to hold in memory, counted as unreadable:%s";

// A file that fails never stops a run; the log says which one it was.
void WarnFile(const wchar* format, const Str& path) {
    LogWarn(format, path);
}

} // namespace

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
    if (!text.IsWide()) text.ConvertTo(kCodePageUtf16);
    wchar* s = text.GetWide();
    const int n = text.GetLength();
    // Most files have nothing to change: look first, rewrite only from the
    // first carriage return or zero unit on.
    UnitSet stops;
    stops.Add(u'\r');
    stops.Add(0);
    int w = stops.Find(s, 0, n);
    // From there on, the runs between carriage returns move down in one go.
    // The units are only written behind the read position, where the scan
    // never looks again.
    UnitSet::Cursor scan(stops, s, n);
    for (int r = w; r < n;) {
        if (s[r] == 0) break;
        // s[r] is a carriage return
        s[w++] = u'\n';
        r += (r + 1 < n && s[r + 1] == u'\n') ? 2 : 1;
        int next = scan.Find(r);
        if (next > r) {
            std::memmove(s + w, s + r, static_cast<size_t>(next - r) * sizeof(wchar));
            w += next - r;
        }
        r = next;
    }
    if (w > 0 && s[w - 1] != u'\n') {
        if (w < n) {
            s[w++] = u'\n';
        } else {
            text.SetLength(w + 1, true);
            text.GetWide()[w++] = u'\n';
        }
    }
    if (w != text.GetLength()) text.SetLength(w, true);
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
      mFileTypes(fileTypes),
      mSink(sink),
      mReading(u"Reading..."),
      mText(kCodePageUtf16, kTextReserve) {}

void FileCounter::ResetRunCounters() {
    mAllFiles = 0;
    mTreated = 0;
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

int FileCounter::ReadText(Str& out, const Str& path, bool& tooLarge) {
    platform::FileError error = platform::kFileOk;
    int n = Util::ReadTextFile(out, path, kCodePageAnsi, 0, &error);
    tooLarge = n < 0 && error == platform::kFileNoMemory;
    return n;
}

void FileCounter::SetStatus(const Str& text) {
    if (mSink != nullptr) mSink->SetStatus(text);
}

void FileCounter::OnCountLines() {
    if (mSink == nullptr) return;
    wchar buf[kRunCountsTextSize];
    FormatRunCounts(buf, mAllFiles, mTreated);
    mStatus.Assign(buf);
    mSink->SetStatus(mStatus);
}

bool FileCounter::CountFile(const Str& path) {
    FileTypeDef* type = FindFileType(path);
    if (type != nullptr) {
        ++mTreated;
        ++type->mCounts.mFiles;
        SetStatus(mReading);

        const int kSlots = FileTypeDef::kInnerSlots;
        Str& text = mText;
        text.Clear(false);
        Str pieces[kSlots];
        bool cut[kSlots] = {};
        // Everything that needs memory happens before anything is counted, so
        // a file too large to hold adds nothing anywhere but its row.
        auto unreadable = [&]() {
            text.Clear();
            for (int k = 0; k < kSlots; ++k) {
                pieces[k].Clear();
                cut[k] = false;
            }
        };
        try {
            bool tooLarge = false;
            if (ReadText(text, path, tooLarge) < 0) {
                text.Clear(false);
                if (tooLarge) WarnFile(kTooLarge, path);
                else WarnFile(kUnreadable, path);
            }
            NormalizeLineBreaks(text);
            for (int k = 0; k < kSlots; ++k) {
                if (!type->IsSlotActive(k) || type->mInnerLangs[k] == nullptr) continue;
                pieces[k] = Str(kCodePageUtf16, 0);
                cut[k] = CutInnerLanguage(text, pieces[k], type->mStartMarkers[k],
                                          type->mEndMarkers[k]);
            }
        } catch (const std::bad_alloc&) {
            unreadable();
            WarnFile(kTooLarge, path);
        } catch (const OutOfMemoryException&) {
            unreadable();
            WarnFile(kTooLarge, path);
        }

        LineCounts fileCounts;
        for (int k = 0; k < kSlots; ++k) {
            if (!cut[k]) continue;
            LanguageDef* rules = type->mInnerLangs[k];
            LanguageDef* target = type->mCountInto[k] ? rules : type->mLang;
            if (target == nullptr) target = rules;
            CountLines(pieces[k], *rules, *target, fileCounts, this);
        }
        if (type->mLang != nullptr) {
            ++type->mLang->mCounts.mFiles;
            CountLines(text, *type->mLang, *type->mLang, fileCounts, this);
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
