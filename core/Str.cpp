#include "core/Str.h"

#include "core/Exception.h"
#include "platform/CodePage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kq {

namespace {

const double kGrowBy = 1.3;
const size_t kMaxFormatLength = 102400000;

// Handed out by GetWide/GetNarrow for a string without storage.
wchar gEmptyWide[1] = {0};
char gEmptyNarrow[1] = {0};

int WideLength(const wchar* s) {
    const wchar* p = s;
    while (*p) p++;
    return static_cast<int>(p - s);
}

template <class T>
inline unsigned Fold(T c) {
    unsigned u = c;
    return (u >= 'A' && u <= 'Z') ? u + 32 : u;
}

template <class T>
bool Match(const T* a, const T* b, int n, bool ic) {
    if (!ic) return std::memcmp(a, b, sizeof(T) * static_cast<size_t>(n)) == 0;
    for (int i = 0; i < n; i++)
        if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// First occurrence of f lying wholly in s[from, end), or -1.
template <class T>
int Find(const T* s, int from, int end, const T* f, int fl, bool ic) {
    if (fl == 0) return from;
    int last = end - fl;
    if (!ic && sizeof(T) == 1) {
        // bytes: let memchr find each candidate first unit
        const unsigned char* b = reinterpret_cast<const unsigned char*>(s);
        int i = from;
        while (i <= last) {
            const void* hit = std::memchr(b + i, static_cast<unsigned char>(f[0]), static_cast<size_t>(last - i + 1));
            if (!hit) return -1;
            i = static_cast<int>(static_cast<const unsigned char*>(hit) - b);
            if (std::memcmp(s + i + 1, f + 1, static_cast<size_t>(fl - 1)) == 0) return i;
            i++;
        }
        return -1;
    }
    if (!ic) {
        for (int i = from; i <= last; i++) {
            if (s[i] != f[0]) continue;
            if (std::memcmp(s + i + 1, f + 1, sizeof(T) * static_cast<size_t>(fl - 1)) == 0) return i;
        }
        return -1;
    }
    unsigned f0 = Fold(f[0]);
    for (int i = from; i <= last; i++)
        if (Fold(s[i]) == f0 && Match(s + i + 1, f + 1, fl - 1, true)) return i;
    return -1;
}

template <class T>
int FindLast(const T* s, int end, const T* f, int fl, bool ic) {
    for (int i = end - fl; i >= 0; i--)
        if (Match(s + i, f, fl, ic)) return i;
    return -1;
}

template <class T>
int CompareUnits(const T* a, int al, const T* b, int bl, bool ic) {
    int n = al < bl ? al : bl;
    for (int i = 0; i < n; i++) {
        unsigned x = a[i], y = b[i];
        if (ic) {
            x = Fold(a[i]);
            y = Fold(b[i]);
        }
        if (x != y) return x < y ? -1 : 1;
    }
    return al == bl ? 0 : (al < bl ? -1 : 1);
}

// Double-byte code pages, whose trail bytes may look like ASCII letters.
bool IsDoubleByte(int codePage) {
    if (codePage == 0) codePage = platform::GetAnsiCodePage();
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

} // namespace

// --- construction and state ---

void Str::Init(int codePage, int minCapacity) {
    mChars = nullptr;
    mLength = 0;
    mMinCapacity = minCapacity > 0 ? minCapacity : 0;
    mCapacity = 0;
    mGrowBy = kGrowBy;
    mIsNull = true;
    mCodePage = codePage;
}

// A null string in the build's default code page.
Str::Str() { Init(kDefaultCodePage, 0); }

// A null string that never keeps less than minCapacity units of storage.
Str::Str(int minCapacity) { Init(kDefaultCodePage, minCapacity); }

// A null string of the given code page (and minimum capacity).
Str::Str(int codePage, int minCapacity) { Init(codePage, minCapacity); }

// A copy of the wide text in the default code page; a null pointer gives null.
Str::Str(const wchar* text) {
    Init(kDefaultCodePage, 0);
    Assign(text);
}

// The narrow text of the code page, kept in that code page.
Str::Str(int codePage, const char* text) {
    Init(codePage, 0);
    Assign(text, codePage);
}

// The narrow text kept as it is, in its own code page.
Str::Str(const char* text, int textCodePage) {
    Init(textCodePage, 0);
    Assign(text, textCodePage);
}

// The narrow text converted into the given code page.
Str::Str(int codePage, const char* text, int textCodePage) {
    Init(codePage, 0);
    Assign(text, textCodePage);
}

// The wide text converted into the given code page.
Str::Str(int codePage, const wchar* text) {
    Init(codePage, 0);
    Assign(text);
}

// The text converted into the given code page.
Str::Str(int codePage, const Str& text) {
    Init(codePage, 0);
    if (text.mIsNull) return;
    if (text.mCodePage == codePage) {
        Assign(text);
        return;
    }
    Str copy(text);
    if (copy.Convert(codePage)) {
        *this = std::move(copy);
    } else {
        SetLength(0, false);
    }
}

// count units from start; see Substring.
Str::Str(const Str& text, int start, int count) {
    Init(text.mCodePage, 0);
    if (start < 0 || start >= text.mLength || count <= 0) {
        SetLength(0, false);
        return;
    }
    if (count > text.mLength - start) count = text.mLength - start;
    SetLength(count, false);
    std::memcpy(mChars, text.mChars + static_cast<size_t>(start) * text.UnitSize(),
                static_cast<size_t>(count) * UnitSize());
}

// A copy of text and code page; the storage is never shared.
Str::Str(const Str& other) : Object(other) {
    Init(other.mCodePage, other.mMinCapacity);
    Assign(other);
}

// Takes over the other's storage; the other becomes null.
Str::Str(Str&& other) noexcept : Object(other) {
    mChars = other.mChars;
    mLength = other.mLength;
    mMinCapacity = other.mMinCapacity;
    mCapacity = other.mCapacity;
    mGrowBy = other.mGrowBy;
    mIsNull = other.mIsNull;
    mCodePage = other.mCodePage;
    other.mChars = nullptr;
    other.mLength = 0;
    other.mCapacity = 0;
    other.mIsNull = true;
}

Str::~Str() { Free(); }

// Becomes a copy of the other (text and code page).
Str& Str::operator=(const Str& other) { return Assign(other); }

// Takes over the other's text and code page; the other becomes null.
Str& Str::operator=(Str&& other) noexcept {
    if (this == &other) return *this;
    Free();
    mChars = other.mChars;
    mLength = other.mLength;
    mCapacity = other.mCapacity;
    mIsNull = other.mIsNull;
    mCodePage = other.mCodePage;
    other.mChars = nullptr;
    other.mLength = 0;
    other.mCapacity = 0;
    other.mIsNull = true;
    return *this;
}

// Becomes the wide text in the string's own code page.
Str& Str::operator=(const wchar* text) { return Assign(text); }

// The capacity that storage for n units gets under the storage rule.
int Str::CapacityFor(int n) const {
    int need = n > mMinCapacity ? n : mMinCapacity;
    double grown = static_cast<double>(need) * mGrowBy;
    int target = grown >= 2147483000.0 ? 2147483000 : static_cast<int>(grown);
    if (target < need) target = need;
    if (!mChars) return need;
    if (need > mCapacity || mCapacity > target) return target;
    return mCapacity;
}

void Str::Free() {
    std::free(mChars);
    mChars = nullptr;
    mCapacity = 0;
    mLength = 0;
}

// Sets the length to n units (negative counts as 0), making the string
// non-null. Storage is sized to the need (n, at least the minimum capacity):
// it grows to need * 1.3 when too small and shrinks to that when larger, so
// appends are amortised and dead storage is not kept. With keep the text is
// carried over and the units from the old length to n are zeroed; without it
// the whole storage is zeroed.
void Str::SetLength(int n, bool keep) { Resize(n, keep, true); }

// As SetLength(n, false), but the units before n keep whatever the storage
// held: for a caller that writes all of them at once (a file's text decoded
// straight into the storage), zeroing them first would be wasted work.
void Str::SetLengthForOverwrite(int n) { Resize(n, false, false); }

void Str::Resize(int n, bool keep, bool fill) {
    mIsNull = false;
    if (n < 0) n = 0;
    int newCap = CapacityFor(n);
    if (newCap == mCapacity && mChars) newCap = -1;
    size_t us = static_cast<size_t>(UnitSize());
    int oldLen = mLength;
    if (newCap >= 0) {
        // on a 32-bit system a capacity near 2^31 wide units exceeds memory
        if (static_cast<unsigned long long>(newCap) + 1 > SIZE_MAX / us)
            throw OutOfMemoryException(u"Str::SetLength(int n, bool keep), ERROR for realloc memory.");
        size_t bytes = (static_cast<size_t>(newCap) + 1) * us;
        char* p;
        if (keep && mChars) {
            p = static_cast<char*>(std::realloc(mChars, bytes));
        } else {
            p = static_cast<char*>(std::malloc(bytes));
            if (p) {
                std::free(mChars);
                oldLen = 0;
            }
        }
        if (!p) throw OutOfMemoryException(u"Str::SetLength(int n, bool keep), ERROR for realloc memory.");
        mChars = p;
        mCapacity = newCap;
        if (oldLen > newCap) oldLen = newCap;
    }
    if (!keep) {
        if (fill) std::memset(mChars, 0, (static_cast<size_t>(mCapacity) + 1) * us);
    } else if (oldLen < n) {
        std::memset(mChars + oldLen * us, 0, static_cast<size_t>(n - oldLen) * us);
    }
    if (us == 2)
        reinterpret_cast<wchar*>(mChars)[n] = 0;
    else
        mChars[n] = 0;
    mLength = n;
}

// Makes the string null. The storage is freed unless a minimum capacity is
// set and releaseStorage is false, in which case it is kept (emptied: the
// terminator moves to the start; a string kept for reuse, such as the text
// of each file counted, would otherwise be zeroed whole every time).
void Str::Clear(bool releaseStorage) {
    if (mMinCapacity == 0 || releaseStorage) {
        Free();
    } else if (mChars) {
        if (IsWide())
            reinterpret_cast<wchar*>(mChars)[0] = 0;
        else
            mChars[0] = 0;
    }
    mLength = 0;
    mIsNull = true;
}

// Adopts a terminated narrow buffer allocated with std::malloc; the caller's
// pointer is cleared. A null buffer gives a null string. Code page 1200 is
// the wide form: the buffer holds UTF-16 units and ends at its first zero
// unit, not at the zero high byte of the first ASCII letter.
void Str::Attach(char*& buffer, int codePage) {
    if (codePage == kCodePageUtf16 && buffer) {
        wchar* units = reinterpret_cast<wchar*>(buffer);
        buffer = nullptr;
        Attach(units);
        return;
    }
    Free();
    mCodePage = codePage;
    mIsNull = buffer == nullptr;
    if (buffer) {
        mChars = buffer;
        mLength = mCapacity = static_cast<int>(std::strlen(buffer));
    }
    buffer = nullptr;
}

// Adopts a terminated wide buffer allocated with std::malloc; the caller's
// pointer is cleared. A null buffer gives a null string.
void Str::Attach(wchar*& buffer) {
    Free();
    mCodePage = kCodePageUtf16;
    mIsNull = buffer == nullptr;
    if (buffer) {
        mChars = reinterpret_cast<char*>(buffer);
        mLength = mCapacity = WideLength(buffer);
    }
    buffer = nullptr;
}

// --- unit access and conversion ---

// The UTF-16 units, terminated; a narrow string is converted in place first.
// A string without storage gives "" (never null; ask IsNull for that).
const wchar* Str::GetWide() const {
    Convert(kCodePageUtf16);
    return mChars && IsWide() ? reinterpret_cast<const wchar*>(mChars) : gEmptyWide;
}

wchar* Str::GetWide() {
    Convert(kCodePageUtf16);
    if (mChars && IsWide()) return reinterpret_cast<wchar*>(mChars);
    gEmptyWide[0] = 0;
    return gEmptyWide;
}

// The bytes, terminated; a wide string is converted in place to code page 0
// first. A string without storage gives "".
const char* Str::GetNarrow() const {
    if (IsWide()) Convert(kCodePageAnsi);
    return mChars && !IsWide() ? mChars : gEmptyNarrow;
}

char* Str::GetNarrow() {
    if (IsWide()) Convert(kCodePageAnsi);
    if (mChars && !IsWide()) return mChars;
    gEmptyNarrow[0] = 0;
    return gEmptyNarrow;
}

// The unit at the index (a byte of a narrow string as 0..255); 0 outside the text.
int Str::GetAt(int index) const {
    if (index < 0 || index >= mLength) return 0;
    if (IsWide()) return reinterpret_cast<const wchar*>(mChars)[index];
    return static_cast<unsigned char>(mChars[index]);
}

// Replaces the unit at the index; outside the text nothing happens.
void Str::SetAt(int index, int unit) {
    if (index < 0 || index >= mLength) return;
    if (IsWide())
        reinterpret_cast<wchar*>(mChars)[index] = static_cast<wchar>(unit);
    else
        mChars[index] = static_cast<char>(unit);
}

// Converts the text in place into the code page. An empty text only takes
// the new code page; a text that cannot be converted (an unsupported code
// page) is left unchanged and the result is false.
bool Str::ConvertTo(int codePage) { return Convert(codePage); }

bool Str::Convert(int codePage) const {
    Str& self = const_cast<Str&>(*this);
    if (codePage == mCodePage) return true;
    if (mLength <= 0) {
        if (mChars) {
            size_t bytes = (static_cast<size_t>(mCapacity) + 1) * (codePage == kCodePageUtf16 ? 2 : 1);
            char* p = static_cast<char*>(std::calloc(bytes, 1));
            if (!p) throw OutOfMemoryException(u"Str::ConvertTo(int codePage), ERROR for realloc memory.");
            std::free(mChars);
            mChars = p;
        }
        mCodePage = codePage;
        return true;
    }
    std::u16string wide;
    const wchar* units;
    int count;
    if (IsWide()) {
        units = reinterpret_cast<const wchar*>(mChars);
        count = mLength;
    } else {
        if (!platform::Decode(mCodePage, mChars, mLength, wide)) return false;
        units = wide.data();
        count = static_cast<int>(wide.size());
    }
    if (codePage == kCodePageUtf16) {
        if (count == 0) return false;
        Str out(kCodePageUtf16, mMinCapacity);
        out.SetLength(count, false);
        std::memcpy(out.mChars, units, static_cast<size_t>(count) * 2);
        self.Free();
        std::swap(mChars, out.mChars);
        std::swap(mCapacity, out.mCapacity);
        mLength = count;
        mCodePage = codePage;
        return true;
    }
    std::string bytes;
    if (!platform::Encode(codePage, units, count, bytes) || bytes.empty()) return false;
    Str out(codePage, mMinCapacity);
    out.SetLength(static_cast<int>(bytes.size()), false);
    std::memcpy(out.mChars, bytes.data(), bytes.size());
    self.Free();
    std::swap(mChars, out.mChars);
    std::swap(mCapacity, out.mCapacity);
    mLength = static_cast<int>(bytes.size());
    mCodePage = codePage;
    return true;
}

// --- editing ---

// Replaces removeCount units at pos by count units given in the string's own
// form (pos and removeCount already checked).
void Str::ReplaceUnits(int pos, int removeCount, const void* units, int count) {
    size_t us = static_cast<size_t>(UnitSize());
    if (static_cast<long long>(mLength) - removeCount + count > 2147483000LL)
        throw OutOfMemoryException(u"Str::SetLength(int n, bool keep), ERROR for realloc memory.");
    int oldLen = mLength;
    int newLen = oldLen - removeCount + count;
    int tail = oldLen - pos - removeCount;
    // units may point into this very string; keep a copy when it does
    std::string keepCopy;
    if (units && mChars && static_cast<const char*>(units) >= mChars &&
        static_cast<const char*>(units) <= mChars + static_cast<size_t>(mCapacity + 1) * us) {
        keepCopy.assign(static_cast<const char*>(units), static_cast<size_t>(count) * us);
        units = keepCopy.data();
    }
    if (newLen > oldLen) SetLength(newLen, true);
    if (tail > 0)
        std::memmove(mChars + (pos + count) * us, mChars + (pos + removeCount) * us, static_cast<size_t>(tail) * us);
    if (count > 0) std::memcpy(mChars + pos * us, units, static_cast<size_t>(count) * us);
    if (newLen <= oldLen) SetLength(newLen, true);
}

// Becomes a copy of the text and its code page; assigning a string to itself
// changes nothing.
Str& Str::Assign(const Str& text) {
    if (this == &text) return *this;
    if (text.mIsNull) {
        Clear();
        mCodePage = text.mCodePage;
        return *this;
    }
    if (mCodePage != text.mCodePage) {
        Free();
        mCodePage = text.mCodePage;
    }
    SetLength(text.mLength, false);
    std::memcpy(mChars, text.mChars, static_cast<size_t>(text.mLength) * UnitSize());
    return *this;
}

// Becomes the wide text, converted into the string's code page; a null
// pointer makes the string null.
Str& Str::Assign(const wchar* text) { return Assign(text, 0, -1); }

// Becomes count units of the wide text from start (count clamped to the
// text; a negative count takes the rest).
Str& Str::Assign(const wchar* text, int start, int count) {
    if (!text) {
        Clear();
        return *this;
    }
    int len = 0;
    if (start < 0) start = 0;
    for (int i = 0; i < start; i++)
        if (!text[i]) {
            start = i;
            break;
        }
    const wchar* from = text + start;
    while ((count < 0 || len < count) && from[len]) len++;
    if (IsWide()) {
        // a part of this string's own storage: copied before the storage changes
        // (a fresh string has no storage to point into)
        if (mChars && reinterpret_cast<const char*>(from) >= mChars &&
            reinterpret_cast<const char*>(from) < mChars + static_cast<size_t>(mCapacity + 1) * 2) {
            Str copy(kCodePageUtf16, 0);
            copy.Assign(from, 0, len);
            return *this = std::move(copy);
        }
        SetLength(len, false);
        std::memcpy(mChars, from, static_cast<size_t>(len) * 2);
        return *this;
    }
    std::string bytes;
    platform::Encode(mCodePage, from, len, bytes);
    SetLength(static_cast<int>(bytes.size()), false);
    std::memcpy(mChars, bytes.data(), bytes.size());
    return *this;
}

// Becomes the narrow text of the code page, converted into the string's own.
Str& Str::Assign(const char* text, int codePage) { return Assign(text, codePage, 0, -1); }

// Becomes count bytes of the narrow text from start, converted.
Str& Str::Assign(const char* text, int codePage, int start, int count) {
    if (!text) {
        Clear();
        return *this;
    }
    if (start < 0) start = 0;
    size_t full = std::strlen(text);
    if (static_cast<size_t>(start) > full) start = static_cast<int>(full);
    int len = static_cast<int>(full) - start;
    if (count >= 0 && count < len) len = count;
    std::string alias;
    const char* from = text + start;
    if (mChars && from >= mChars && from <= mChars + static_cast<size_t>(mCapacity + 1) * UnitSize()) {
        alias.assign(from, static_cast<size_t>(len));
        from = alias.data();
    }
    if (codePage == mCodePage && !IsWide()) {
        SetLength(len, false);
        std::memcpy(mChars, from, static_cast<size_t>(len));
        return *this;
    }
    // through UTF-16; a code page that cannot be read gives an empty text
    std::u16string wide;
    platform::Decode(codePage, from, len, wide);
    if (IsWide()) {
        SetLength(static_cast<int>(wide.size()), false);
        std::memcpy(mChars, wide.data(), wide.size() * 2);
        return *this;
    }
    std::string bytes;
    platform::Encode(mCodePage, wide.data(), static_cast<int>(wide.size()), bytes);
    SetLength(static_cast<int>(bytes.size()), false);
    std::memcpy(mChars, bytes.data(), bytes.size());
    return *this;
}

// The text as units of this string's code page; tmp holds a conversion.
Str::Units Str::FormOf(const Str& self, const Str& text, Str& tmp) {
    if (text.IsNull()) return Units{nullptr, 0, true};
    if (text.GetCodePage() == self.GetCodePage()) {
        if (text.GetLength() == 0) return Units{nullptr, 0, false};
        return Units{text.IsWide() ? static_cast<const void*>(text.GetWide()) : text.GetNarrow(), text.GetLength(), false};
    }
    tmp = Str(self.GetCodePage(), text);
    if (tmp.GetCodePage() != self.GetCodePage() || tmp.GetLength() == 0) return Units{nullptr, 0, false};
    return Units{tmp.IsWide() ? static_cast<const void*>(tmp.GetWide()) : tmp.GetNarrow(), tmp.GetLength(), false};
}

Str::Units Str::FormOf(const Str& self, const wchar* text, Str& tmp) {
    if (!text) return Units{nullptr, 0, true};
    if (self.IsWide()) return Units{text, WideLength(text), false};
    tmp = Str(self.GetCodePage(), text);
    return Units{tmp.GetNarrow(), tmp.GetLength(), false};
}

// Appends the text, converted into the string's code page; an empty or null
// text changes nothing (a null string stays null).
Str& Str::Append(const Str& text) {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    if (u.len > 0) AppendUnits(u.p, u.len);
    return *this;
}

Str& Str::Append(const wchar* text) {
    if (!text || !*text) return *this;
    if (IsWide()) return AppendUnits(text, WideLength(text));
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    if (u.len > 0) AppendUnits(u.p, u.len);
    return *this;
}

// Appends len units of the string's own form.
Str& Str::AppendUnits(const void* units, int len) {
    size_t us = static_cast<size_t>(UnitSize());
    if (static_cast<long long>(mLength) + len > 2147483000LL)
        throw OutOfMemoryException(u"Str::SetLength(int n, bool keep), ERROR for realloc memory.");
    int n = mLength + len;
    const char* from = static_cast<const char*>(units);
    // the common case: room left, and the storage rule keeps the capacity
    if (mChars && n <= mCapacity && CapacityFor(n) == mCapacity &&
        (from < mChars || from > mChars + (static_cast<size_t>(mCapacity) + 1) * us)) {
        std::memcpy(mChars + static_cast<size_t>(mLength) * us, from, static_cast<size_t>(len) * us);
        if (us == 2)
            reinterpret_cast<wchar*>(mChars)[n] = 0;
        else
            mChars[n] = 0;
        mLength = n;
        mIsNull = false;
        return *this;
    }
    ReplaceUnits(mLength, 0, units, len);
    return *this;
}

// Appends at most count units of the wide text.
Str& Str::Append(const wchar* text, int count) {
    if (!text || count <= 0) return *this;
    int len = 0;
    while (len < count && text[len]) len++;
    if (IsWide()) {
        if (len > 0) AppendUnits(text, len);
        return *this;
    }
    Str tmp(kCodePageUtf16, 0);
    tmp.Assign(text, 0, len);
    return Append(tmp);
}

// Appends the narrow text of the code page, converted.
Str& Str::Append(const char* text, int codePage) {
    if (!text || !*text) return *this;
    int len = static_cast<int>(std::strlen(text));
    if (codePage == mCodePage && !IsWide()) return AppendUnits(text, len);
    std::u16string wide;
    platform::Decode(codePage, text, len, wide);
    return Append(wide.c_str(), static_cast<int>(wide.size()));
}

// Appends one unit (a byte for a narrow string).
Str& Str::AppendChar(wchar unit) {
    if (IsWide()) return AppendUnits(&unit, 1);
    const wchar one[2] = {unit, 0};
    return Append(one, 1);
}

// Inserts the text before the unit at pos (clamped to 0..length).
Str& Str::Insert(int pos, const Str& text) {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    if (pos < 0) pos = 0;
    if (pos > mLength) pos = mLength;
    if (u.len > 0) ReplaceUnits(pos, 0, u.p, u.len);
    return *this;
}

Str& Str::Insert(int pos, const wchar* text) {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    if (pos < 0) pos = 0;
    if (pos > mLength) pos = mLength;
    if (u.len > 0) ReplaceUnits(pos, 0, u.p, u.len);
    return *this;
}

Str& Str::Insert(int pos, const char* text, int codePage) {
    if (!text) return *this;
    return Insert(pos, Str(text, codePage));
}

// Removes the units start..end-1 (end clamped to the length); nothing
// happens when start < 0 or start >= end.
Str& Str::Remove(int start, int end) {
    if (end > mLength) end = mLength;
    if (start < 0 || start >= end) return *this;
    ReplaceUnits(start, end - start, nullptr, 0);
    return *this;
}

// Replaces every occurrence of find, scanning left to right and resuming
// after each replacement (never rescanned, never overlapping). Returns the
// number of replacements. The storage grows at most once.
int Str::ReplaceAll(const Str& find, const Str& replacement, bool ic) { return ReplaceAll(find, replacement, 0, ic); }

int Str::ReplaceAll(const wchar* find, const wchar* replacement, bool ic) {
    return ReplaceAll(find, replacement, 0, ic);
}

int Str::ReplaceAll(const wchar* find, const wchar* replacement, int start, bool ic) {
    if (!find || !*find || !replacement || mIsNull) return 0;
    if (IsWide()) return ReplaceAllUnits(find, WideLength(find), replacement, WideLength(replacement), start, ic);
    return ReplaceAll(Str(kCodePageUtf16, find), Str(kCodePageUtf16, replacement), start, ic);
}

int Str::ReplaceAll(const Str& find, const Str& replacement, int start, bool ic) {
    if (find.IsNull() || replacement.IsNull() || mIsNull) return 0;
    Str tf(mCodePage, 0), tr(mCodePage, 0);
    Units uf = FormOf(*this, find, tf);
    Units ur = FormOf(*this, replacement, tr);
    if (uf.len == 0) return 0;
    return ReplaceAllUnits(uf.p, uf.len, ur.p, ur.len, start, ic);
}

template <class T>
static int ReplaceAllImpl(const T* s, int len, const T* f, int fl, const T* r, int rl, int start, bool ic,
                          std::vector<int>& hits) {
    int i = start;
    while (true) {
        int at = Find(s, i, len, f, fl, ic);
        if (at < 0) break;
        hits.push_back(at);
        i = at + fl;
    }
    return static_cast<int>(hits.size());
}

int Str::ReplaceAllUnits(const void* f, int fl, const void* r, int rl, int start, bool ic) {
    if (start < 0) start = 0;
    if (fl <= 0 || mLength < start + fl) return 0;
    size_t us = static_cast<size_t>(UnitSize());
    std::vector<int> hits;
    if (us == 2)
        ReplaceAllImpl(reinterpret_cast<const wchar*>(mChars), mLength, static_cast<const wchar*>(f), fl,
                       static_cast<const wchar*>(r), rl, start, ic, hits);
    else
        ReplaceAllImpl(reinterpret_cast<const unsigned char*>(mChars), mLength, static_cast<const unsigned char*>(f),
                       fl, static_cast<const unsigned char*>(r), rl, start, ic, hits);
    int k = static_cast<int>(hits.size());
    if (k == 0) return 0;
    // the replacement may live inside this string: copy it first
    std::string rcopy(static_cast<const char*>(r) ? static_cast<const char*>(r) : "", static_cast<size_t>(rl) * us);
    const char* rp = rcopy.data();
    long long newLenL = static_cast<long long>(mLength) + static_cast<long long>(k) * (rl - fl);
    if (newLenL > 2147483000LL) throw OutOfMemoryException(u"Str::ReplaceAll, ERROR for realloc memory.");
    int newLen = static_cast<int>(newLenL);
    if (rl <= fl) {
        // shrinking or equal: compact in place, left to right
        size_t w = static_cast<size_t>(hits[0]) * us;
        size_t rd = w;
        for (int h = 0; h < k; h++) {
            size_t at = static_cast<size_t>(hits[h]) * us;
            if (rd < at) {
                std::memmove(mChars + w, mChars + rd, at - rd);
                w += at - rd;
            }
            std::memcpy(mChars + w, rp, static_cast<size_t>(rl) * us);
            w += static_cast<size_t>(rl) * us;
            rd = at + static_cast<size_t>(fl) * us;
        }
        size_t end = static_cast<size_t>(mLength) * us;
        if (rd < end) std::memmove(mChars + w, mChars + rd, end - rd);
        SetLength(newLen, true);
        return k;
    }
    // growing: one new block for the whole result
    Str out(mCodePage, mMinCapacity);
    int cap = CapacityFor(newLen);
    if (static_cast<unsigned long long>(cap) + 1 > SIZE_MAX / us)
        throw OutOfMemoryException(u"Str::ReplaceAll, ERROR for realloc memory.");
    out.mChars = static_cast<char*>(std::malloc((static_cast<size_t>(cap) + 1) * us));
    if (!out.mChars) throw OutOfMemoryException(u"Str::ReplaceAll, ERROR for realloc memory.");
    out.mCapacity = cap;
    out.mLength = newLen;
    out.mIsNull = false;
    std::memset(out.mChars + static_cast<size_t>(newLen) * us, 0, static_cast<size_t>(cap - newLen + 1) * us);
    size_t w = 0, rd = 0;
    for (int h = 0; h < k; h++) {
        size_t at = static_cast<size_t>(hits[h]) * us;
        std::memcpy(out.mChars + w, mChars + rd, at - rd);
        w += at - rd;
        std::memcpy(out.mChars + w, rp, static_cast<size_t>(rl) * us);
        w += static_cast<size_t>(rl) * us;
        rd = at + static_cast<size_t>(fl) * us;
    }
    std::memcpy(out.mChars + w, mChars + rd, static_cast<size_t>(mLength) * us - rd);
    std::swap(mChars, out.mChars);
    std::swap(mCapacity, out.mCapacity);
    std::swap(mLength, out.mLength);
    return k;
}

// Removes leading and trailing spaces (U+0020 only).
Str& Str::Trim() {
    TrimEnd(u" ");
    return TrimStart(u" ");
}

// Removes whole repetitions of the text at the start, compared with case.
Str& Str::TrimStart(const Str& text) {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return TrimUnits(u.p, u.len, true);
}

Str& Str::TrimStart(const wchar* text) {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return TrimUnits(u.p, u.len, true);
}

// Removes whole repetitions of the text at the end, compared with case.
Str& Str::TrimEnd(const Str& text) {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return TrimUnits(u.p, u.len, false);
}

Str& Str::TrimEnd(const wchar* text) {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return TrimUnits(u.p, u.len, false);
}

Str& Str::TrimUnits(const void* t, int tl, bool atStart) {
    if (tl <= 0 || mIsNull || mLength == 0) return *this;
    size_t us = static_cast<size_t>(UnitSize());
    size_t tb = static_cast<size_t>(tl) * us;
    int from = 0, to = mLength;
    if (atStart) {
        while (to - from >= tl && std::memcmp(mChars + from * us, t, tb) == 0) from += tl;
    } else {
        while (to - from >= tl && std::memcmp(mChars + (to - tl) * us, t, tb) == 0) to -= tl;
    }
    if (to < mLength) SetLength(to, true);
    if (from > 0) ReplaceUnits(0, from, nullptr, 0);
    return *this;
}

// Lower-cases A-Z in place, nothing else.
Str& Str::ToLower() { return FoldCase(true); }

// Upper-cases a-z in place, nothing else.
Str& Str::ToUpper() { return FoldCase(false); }

Str& Str::FoldCase(bool lower) {
    if (mLength == 0) return *this;
    unsigned from = lower ? 'A' : 'a';
    int delta = lower ? 32 : -32;
    if (IsWide()) {
        wchar* p = reinterpret_cast<wchar*>(mChars);
        for (int i = 0; i < mLength; i++)
            if (p[i] >= from && p[i] < from + 26) p[i] = static_cast<wchar>(p[i] + delta);
    } else {
        // a trail byte of a double-byte character may look like a letter
        bool dbcs = IsDoubleByte(mCodePage);
        unsigned char* p = reinterpret_cast<unsigned char*>(mChars);
        for (int i = 0; i < mLength; i++) {
            if (dbcs && platform::IsLeadByte(mCodePage, p[i])) {
                i++;
                continue;
            }
            if (p[i] >= from && p[i] < from + 26) p[i] = static_cast<unsigned char>(p[i] + delta);
        }
    }
    return *this;
}

// --- formatting ---

// Replaces the text by the printf-style formatting of the arguments (see
// FormatArg for the conversions). A narrow string keeps its code page; a
// null format makes the string null.
Str& Str::FormatArgs(const wchar* format, const FormatArg* args, int count) {
    if (!format) {
        Clear();
        return *this;
    }
    std::u16string out;
    fmt::FormatWide(out, format, args, count, kMaxFormatLength);
    return SetFormatted(out);
}

// The narrow variant: the format and its narrow texts are bytes of the
// string's code page (code page 0 for a wide string).
Str& Str::FormatArgs(const char* format, const FormatArg* args, int count) {
    if (!format) {
        Clear();
        return *this;
    }
    std::string out;
    fmt::FormatNarrow(out, IsWide() ? kCodePageAnsi : mCodePage, format, args, count, kMaxFormatLength);
    return SetFormattedNarrow(out);
}

// As Format, with a C argument list read by the conversions' types.
Str& Str::FormatV(const wchar* format, va_list ap) {
    if (!format) {
        Clear();
        return *this;
    }
    std::u16string out;
    fmt::FormatWideV(out, format, ap, kMaxFormatLength);
    return SetFormatted(out);
}

Str& Str::FormatV(const char* format, va_list ap) {
    if (!format) {
        Clear();
        return *this;
    }
    std::string out;
    fmt::FormatNarrowV(out, IsWide() ? kCodePageAnsi : mCodePage, format, ap, kMaxFormatLength);
    return SetFormattedNarrow(out);
}

Str& Str::SetFormatted(const std::u16string& out) {
    int cp = mCodePage;
    if (out.size() > kMaxFormatLength) {
        SetLength(0, false);
        return *this;
    }
    if (!IsWide()) {
        Free();
        mCodePage = kCodePageUtf16;
    }
    SetLength(static_cast<int>(out.size()), false);
    std::memcpy(mChars, out.data(), out.size() * 2);
    if (cp != kCodePageUtf16 && !Convert(cp)) {
        Free();
        mCodePage = cp;
        SetLength(0, false);
    }
    return *this;
}

Str& Str::SetFormattedNarrow(const std::string& out) {
    if (out.size() > kMaxFormatLength) {
        SetLength(0, false);
        return *this;
    }
    if (IsWide()) {
        std::u16string w;
        platform::Decode(kCodePageAnsi, out.data(), static_cast<int>(out.size()), w);
        SetLength(static_cast<int>(w.size()), false);
        std::memcpy(mChars, w.data(), w.size() * 2);
        return *this;
    }
    SetLength(static_cast<int>(out.size()), false);
    std::memcpy(mChars, out.data(), out.size());
    return *this;
}

// --- queries ---

// The units from `from` to the end.
Str Str::Substring(int from) const { return Str(*this, from, mLength - from); }

// The units from..to-1; the count is clamped to the text, and a start outside
// the text or a non-positive count gives an empty string.
Str Str::Substring(int from, int to) const { return Str(*this, from, to - from); }

int Str::FindForm(const void* f, int fl, bool fNull, int start, int end, bool ic) const {
    if (mIsNull || fNull) return -1;
    if (fl == 0) return 0;
    if (end > mLength) end = mLength;
    if (end - start < fl) return -1;
    if (IsWide())
        return Find(reinterpret_cast<const wchar*>(mChars), start, end, static_cast<const wchar*>(f), fl, ic);
    return Find(reinterpret_cast<const unsigned char*>(mChars), start, end, static_cast<const unsigned char*>(f), fl, ic);
}

static void CheckStart(const Str& s, int start) {
    if (start < 0 || start > s.GetLength()) throw ArgumentException(u"error for startIndex < 0.");
}

// Position of the first occurrence of the text, or -1. An empty text gives 0;
// a null string or text gives -1.
int Str::IndexOf(const Str& text, bool ic) const { return IndexOf(text, 0, mLength, ic); }

// Position of the first occurrence at or after start; start outside
// 0..length throws ArgumentException.
int Str::IndexOf(const Str& text, int start, bool ic) const { return IndexOf(text, start, mLength - start, ic); }

// Position of the first occurrence lying wholly in start..start+count-1.
int Str::IndexOf(const Str& text, int start, int count, bool ic) const {
    if (mIsNull || text.IsNull()) return -1;
    CheckStart(*this, start);
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    long long end = static_cast<long long>(start) + (count < 0 ? 0 : count);
    return FindForm(u.p, u.len, u.isNull, start, end > mLength ? mLength : static_cast<int>(end), ic);
}

int Str::IndexOf(const wchar* text, bool ic) const { return IndexOf(text, 0, mLength, ic); }

int Str::IndexOf(const wchar* text, int start, bool ic) const { return IndexOf(text, start, mLength - start, ic); }

int Str::IndexOf(const wchar* text, int start, int count, bool ic) const {
    if (mIsNull || !text) return -1;
    CheckStart(*this, start);
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    long long end = static_cast<long long>(start) + (count < 0 ? 0 : count);
    return FindForm(u.p, u.len, u.isNull, start, end > mLength ? mLength : static_cast<int>(end), ic);
}

// Position of the first occurrence of narrow text of the code page.
int Str::IndexOf(const char* text, int codePage, bool ic) const {
    if (!text) return -1;
    return IndexOf(Str(text, codePage), 0, mLength, ic);
}

// Position of the last occurrence of the text, or -1.
int Str::LastIndexOf(const Str& text, bool ic) const { return LastIndexOf(text, mLength, ic); }

// Position of the last occurrence lying wholly in 0..endLength-1; endLength
// outside 0..length throws ArgumentException.
int Str::LastIndexOf(const Str& text, int endLength, bool ic) const {
    if (mIsNull || text.IsNull()) return -1;
    if (endLength < 0 || endLength > mLength) throw ArgumentException(u"error for endLength > the length of buffer.");
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return FindLastForm(u.p, u.len, endLength, ic);
}

int Str::LastIndexOf(const wchar* text, bool ic) const { return LastIndexOf(text, mLength, ic); }

int Str::LastIndexOf(const wchar* text, int endLength, bool ic) const {
    if (mIsNull || !text) return -1;
    if (endLength < 0 || endLength > mLength) throw ArgumentException(u"error for endLength > the length of buffer.");
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return FindLastForm(u.p, u.len, endLength, ic);
}

int Str::FindLastForm(const void* f, int fl, int end, bool ic) const {
    if (fl == 0) return end;
    if (IsWide()) return FindLast(reinterpret_cast<const wchar*>(mChars), end, static_cast<const wchar*>(f), fl, ic);
    return FindLast(reinterpret_cast<const unsigned char*>(mChars), end, static_cast<const unsigned char*>(f), fl, ic);
}

bool Str::MatchForm(const void* t, int tl, int at, bool ic) const {
    if (at < 0 || at > mLength || tl > mLength - at) return false;
    if (tl == 0) return true;
    if (IsWide()) return Match(reinterpret_cast<const wchar*>(mChars) + at, static_cast<const wchar*>(t), tl, ic);
    return Match(reinterpret_cast<const unsigned char*>(mChars) + at, static_cast<const unsigned char*>(t), tl, ic);
}

// True when the text stands at the start; an empty text matches, a null
// string or text matches nothing.
bool Str::StartsWith(const Str& text, bool ic) const { return StartsWith(text, 0, ic); }

// True when the text stands at position at.
bool Str::StartsWith(const Str& text, int at, bool ic) const {
    if (mIsNull || text.IsNull()) return false;
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return MatchForm(u.p, u.len, at, ic);
}

bool Str::StartsWith(const wchar* text, bool ic) const { return StartsWith(text, 0, ic); }

bool Str::StartsWith(const wchar* text, int at, bool ic) const {
    if (mIsNull || !text) return false;
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return MatchForm(u.p, u.len, at, ic);
}

// True when the string ends with the text; an empty text, a text longer than
// the string and a null string give false.
bool Str::EndsWith(const Str& text, bool ic) const {
    if (mIsNull || text.IsNull()) return false;
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return u.len > 0 && u.len <= mLength && MatchForm(u.p, u.len, mLength - u.len, ic);
}

bool Str::EndsWith(const wchar* text, bool ic) const {
    if (mIsNull || !text) return false;
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return u.len > 0 && u.len <= mLength && MatchForm(u.p, u.len, mLength - u.len, ic);
}

int Str::CompareForm(const Units& u, bool ic) const {
    if (mIsNull || u.isNull) return mIsNull == u.isNull ? 0 : (mIsNull ? -1 : 1);
    if (IsWide())
        return CompareUnits(reinterpret_cast<const wchar*>(mChars), mLength, static_cast<const wchar*>(u.p), u.len, ic);
    return CompareUnits(reinterpret_cast<const unsigned char*>(mChars), mLength,
                        static_cast<const unsigned char*>(u.p), u.len, ic);
}

// -1, 0 or 1 by unit values (A-Z folded with ic); a null string is less than
// any other and two nulls are equal.
int Str::Compare(const Str& text, bool ic) const {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return CompareForm(u, ic);
}

int Str::Compare(const wchar* text, bool ic) const {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, text, tmp);
    return CompareForm(u, ic);
}

int Str::Compare(const char* text, int codePage, bool ic) const {
    if (!text) return mIsNull ? 0 : 1;
    return Compare(Str(text, codePage), ic);
}

// Compare gives 0; a null string equals only a null string.
bool Str::Equals(const Str& text, bool ic) const { return Compare(text, ic) == 0; }

bool Str::Equals(const wchar* text, bool ic) const { return Compare(text, ic) == 0; }

bool Str::Equals(const char* text, int codePage, bool ic) const { return Compare(text, codePage, ic) == 0; }

// Splits at the separator into a new[]-allocated array that the caller frees
// with delete[]; it holds the pieces and one null string after them. Returns
// the number of pieces: the texts before, between and after the separators,
// the last only when not empty. An empty or null string or separator gives 0.
int Str::Split(const Str& separator, Str*& pieces, bool ic) const { return Split(separator, pieces, 0, ic); }

// As Split, honouring at most maxSplits separators (when positive); the rest
// of the string, separators included, is the last piece.
int Str::Split(const Str& separator, Str*& pieces, int maxSplits, bool ic) const {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, separator, tmp);
    return SplitForm(u.p, u.len, pieces, maxSplits, ic);
}

int Str::Split(const wchar* separator, Str*& pieces, bool ic) const { return Split(separator, pieces, 0, ic); }

int Str::Split(const wchar* separator, Str*& pieces, int maxSplits, bool ic) const {
    Str tmp(mCodePage, 0);
    Units u = FormOf(*this, separator, tmp);
    return SplitForm(u.p, u.len, pieces, maxSplits, ic);
}

int Str::SplitForm(const void* sep, int sl, Str*& pieces, int maxSplits, bool ic) const {
    std::vector<int> starts, ends;
    if (!mIsNull && mLength > 0 && sl > 0) {
        int pos = 0;
        while (maxSplits <= 0 || static_cast<int>(starts.size()) < maxSplits) {
            int at = FindForm(sep, sl, false, pos, mLength, ic);
            if (at < 0) break;
            starts.push_back(pos);
            ends.push_back(at);
            pos = at + sl;
        }
        if (pos < mLength) {
            starts.push_back(pos);
            ends.push_back(mLength);
        }
    }
    int n = static_cast<int>(starts.size());
    pieces = new Str[static_cast<size_t>(n) + 1];
    for (int i = 0; i < n; i++) {
        pieces[i].mCodePage = mCodePage;
        pieces[i].SetLength(ends[i] - starts[i], false);
        std::memcpy(pieces[i].mChars, mChars + static_cast<size_t>(starts[i]) * UnitSize(),
                    static_cast<size_t>(ends[i] - starts[i]) * UnitSize());
    }
    pieces[n].mCodePage = mCodePage;
    return n;
}

// --- Object ---

// A copy of the string itself.
Str Str::ToString() const { return *this; }

// "kq::Str".
Str Str::GetTypeName() const { return Str(kCodePageUtf16, u"kq::Str"); }

// --- operators ---

// The left text followed by the right one, in the left string's code page.
Str operator+(const Str& left, const Str& right) {
    Str s(left);
    if (s.IsNull() && !right.IsNull()) s.SetLength(0, false);
    return s.Append(right);
}

Str operator+(const Str& left, const wchar* right) {
    Str s(left);
    if (s.IsNull() && right) s.SetLength(0, false);
    return s.Append(right);
}

// The wide text followed by the string, in the default code page.
Str operator+(const wchar* left, const Str& right) {
    Str s(left);
    if (s.IsNull() && !right.IsNull()) s.SetLength(0, false);
    return s.Append(right);
}

// The text followed by the number written with "%d".
Str operator+(const Str& left, int right) {
    Str n(kCodePageUtf16, 0);
    n.Format(u"%d", right);
    return left + n;
}

bool operator==(const wchar* left, const Str& right) { return right.Equals(left); }
bool operator!=(const wchar* left, const Str& right) { return !right.Equals(left); }

} // namespace kq
