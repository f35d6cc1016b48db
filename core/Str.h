#ifndef KQ_CORE_STR_H
#define KQ_CORE_STR_H

#include "core/FormatArg.h"
#include "core/Object.h"
#include "core/Types.h"

#include <cstdarg>
#include <string>

namespace kq {

// The one text type: UTF-16 code units (code page 1200, a "wide" string) or
// the bytes of a named code page (a "narrow" string), converted in place.
// A null string (fresh, or after Clear) is distinct from an empty one.
// Positions and lengths count units of the string's own form. Text arguments
// in another form are converted into the string's code page first. "ic"
// switches on case-insensitive matching, which folds only A-Z.
class Str : public Object {
public:
    // --- construction and state ---
    Str();
    explicit Str(int minCapacity);
    Str(int codePage, int minCapacity);
    Str(const wchar* text);
    Str(const char* text, int textCodePage);
    Str(int codePage, const char* text);
    Str(int codePage, const char* text, int textCodePage);
    Str(int codePage, const wchar* text);
    Str(int codePage, const Str& text);
    Str(const Str& text, int start, int count);
    Str(const Str& other);
    Str(Str&& other) noexcept;
    ~Str() override;

    Str& operator=(const Str& other);
    Str& operator=(Str&& other) noexcept;
    Str& operator=(const wchar* text);

    // Units of the text (the terminator not counted).
    int GetLength() const { return mLength; }
    // Usable units of storage; one more always holds the terminator.
    int GetCapacity() const { return mCapacity; }
    int GetMinCapacity() const { return mMinCapacity; }
    // Fresh or cleared: distinct from an empty text.
    bool IsNull() const { return mIsNull; }
    // No units: null or empty.
    bool IsEmpty() const { return mLength == 0; }
    int GetCodePage() const { return mCodePage; }
    // Code page 1200: the units are UTF-16.
    bool IsWide() const { return mCodePage == kCodePageUtf16; }

    void SetLength(int n, bool keep);
    // SetLength(n, false) without zeroing the units before n, which the
    // caller is about to write; the terminator is set.
    void SetLengthForOverwrite(int n);
    void Clear(bool releaseStorage = true);
    void Attach(char*& buffer, int codePage);
    void Attach(wchar*& buffer);

    // --- unit access ---
    const wchar* GetWide() const;
    wchar* GetWide();
    const char* GetNarrow() const;
    char* GetNarrow();
    int GetAt(int index) const;
    void SetAt(int index, int unit);
    bool ConvertTo(int codePage);

    // --- editing ---
    Str& Assign(const Str& text);
    Str& Assign(const wchar* text);
    Str& Assign(const wchar* text, int start, int count);
    Str& Assign(const char* text, int codePage);
    Str& Assign(const char* text, int codePage, int start, int count);
    Str& Append(const Str& text);
    Str& Append(const wchar* text);
    Str& Append(const wchar* text, int count);
    Str& Append(const char* text, int codePage);
    Str& AppendChar(wchar unit);
    Str& Insert(int pos, const Str& text);
    Str& Insert(int pos, const wchar* text);
    Str& Insert(int pos, const char* text, int codePage);
    Str& Remove(int start, int end);
    int ReplaceAll(const Str& find, const Str& replacement, bool ic = false);
    int ReplaceAll(const Str& find, const Str& replacement, int start, bool ic = false);
    int ReplaceAll(const wchar* find, const wchar* replacement, bool ic = false);
    int ReplaceAll(const wchar* find, const wchar* replacement, int start, bool ic = false);
    Str& Trim();
    Str& TrimStart(const Str& text);
    Str& TrimStart(const wchar* text);
    Str& TrimEnd(const Str& text);
    Str& TrimEnd(const wchar* text);
    Str& ToLower();
    Str& ToUpper();

    // printf-style formatting with typed arguments (see FormatArg.h): the wide
    // form takes %s as wide text, the narrow form formats bytes of the
    // string's code page. FormatV reads a C argument list instead.
    template <class... A>
    Str& Format(const wchar* format, const A&... args) {
        const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg()};
        return FormatArgs(format, list, static_cast<int>(sizeof...(A)));
    }
    template <class... A>
    Str& Format(const char* format, const A&... args) {
        const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg()};
        return FormatArgs(format, list, static_cast<int>(sizeof...(A)));
    }
    Str& FormatArgs(const wchar* format, const FormatArg* args, int count);
    Str& FormatArgs(const char* format, const FormatArg* args, int count);
    Str& FormatV(const wchar* format, va_list ap);
    Str& FormatV(const char* format, va_list ap);
    // A new wide string formatted from the arguments.
    template <class... A>
    static Str Formatted(const wchar* format, const A&... args) {
        Str s(kCodePageUtf16, 0);
        s.Format(format, args...);
        return s;
    }

    // The conversions made where text enters the program (files, arguments,
    // system calls): each gives a wide string whatever the build's default
    // code page, and a null string for a null pointer or a null text.
    static Str FromWide(const wchar* text) { return Str(kCodePageUtf16, text); }
    // At most count units of the text (a negative count takes all of it).
    static Str FromWide(const wchar* text, int count) {
        Str s(kCodePageUtf16, 0);
        s.Assign(text, 0, count);
        return s;
    }
    static Str FromWide(const std::u16string& text) { return FromWide(text.c_str(), static_cast<int>(text.size())); }
    static Str FromUtf8(const char* text) { return Str(kCodePageUtf16, text, kCodePageUtf8); }
    static Str FromUtf8(const std::string& text) { return FromUtf8(text.c_str()); }
    static Str WideCopy(const Str& text) { return Str(kCodePageUtf16, text); }

    Str& operator+=(const Str& text) { return Append(text); }
    Str& operator+=(const wchar* text) { return Append(text); }

    // --- queries ---
    Str Substring(int from) const;
    Str Substring(int from, int to) const;
    int IndexOf(const Str& text, bool ic = false) const;
    int IndexOf(const Str& text, int start, bool ic = false) const;
    int IndexOf(const Str& text, int start, int count, bool ic) const;
    int IndexOf(const wchar* text, bool ic = false) const;
    int IndexOf(const wchar* text, int start, bool ic = false) const;
    int IndexOf(const wchar* text, int start, int count, bool ic) const;
    int IndexOf(const char* text, int codePage, bool ic = false) const;
    int LastIndexOf(const Str& text, bool ic = false) const;
    int LastIndexOf(const Str& text, int endLength, bool ic = false) const;
    int LastIndexOf(const wchar* text, bool ic = false) const;
    int LastIndexOf(const wchar* text, int endLength, bool ic = false) const;
    bool StartsWith(const Str& text, bool ic = false) const;
    bool StartsWith(const Str& text, int at, bool ic = false) const;
    bool StartsWith(const wchar* text, bool ic = false) const;
    bool StartsWith(const wchar* text, int at, bool ic = false) const;
    bool EndsWith(const Str& text, bool ic = false) const;
    bool EndsWith(const wchar* text, bool ic = false) const;
    int Compare(const Str& text, bool ic = false) const;
    int Compare(const wchar* text, bool ic = false) const;
    int Compare(const char* text, int codePage, bool ic = false) const;
    using Object::Equals;
    bool Equals(const Str& text, bool ic = false) const;
    bool Equals(const wchar* text, bool ic = false) const;
    bool Equals(const char* text, int codePage, bool ic = false) const;
    int Split(const Str& separator, Str*& pieces, bool ic = false) const;
    int Split(const Str& separator, Str*& pieces, int maxSplits, bool ic = false) const;
    int Split(const wchar* separator, Str*& pieces, bool ic = false) const;
    int Split(const wchar* separator, Str*& pieces, int maxSplits, bool ic = false) const;

    // Equals and Compare with case.
    bool operator==(const Str& other) const { return Equals(other); }
    bool operator!=(const Str& other) const { return !Equals(other); }
    bool operator==(const wchar* other) const { return Equals(other); }
    bool operator!=(const wchar* other) const { return !Equals(other); }
    bool operator<(const Str& other) const { return Compare(other) < 0; }

    // --- Object ---
    Str ToString() const override;
    Str GetTypeName() const override;

private:
    // A text argument as units of this string's form.
    struct Units {
        const void* p;
        int len;
        bool isNull;
    };
    static Units FormOf(const Str& self, const Str& text, Str& tmp);
    static Units FormOf(const Str& self, const wchar* text, Str& tmp);

    bool Convert(int codePage) const;
    int UnitSize() const { return mCodePage == kCodePageUtf16 ? 2 : 1; }
    int CapacityFor(int n) const;
    void Resize(int n, bool keep, bool fill);
    void Init(int codePage, int minCapacity);
    void Free();
    void ReplaceUnits(int pos, int removeCount, const void* units, int count);
    Str& AppendUnits(const void* units, int len);
    int ReplaceAllUnits(const void* f, int fl, const void* r, int rl, int start, bool ic);
    Str& TrimUnits(const void* t, int tl, bool atStart);
    Str& FoldCase(bool lower);
    Str& SetFormatted(const std::u16string& out);
    Str& SetFormattedNarrow(const std::string& out);
    int FindForm(const void* f, int fl, bool fNull, int start, int end, bool ic) const;
    int FindLastForm(const void* f, int fl, int end, bool ic) const;
    bool MatchForm(const void* t, int tl, int at, bool ic) const;
    int CompareForm(const Units& u, bool ic) const;
    int SplitForm(const void* sep, int sl, Str*& pieces, int maxSplits, bool ic) const;

    // Mutable because reading the wide or narrow form of a const string
    // converts it in place.
    mutable char* mChars;
    mutable int mLength;
    int mMinCapacity;
    mutable int mCapacity;
    double mGrowBy;
    bool mIsNull;
    mutable int mCodePage;
};

Str operator+(const Str& left, const Str& right);
Str operator+(const Str& left, const wchar* right);
Str operator+(const wchar* left, const Str& right);
Str operator+(const Str& left, int right);
bool operator==(const wchar* left, const Str& right);
bool operator!=(const wchar* left, const Str& right);

} // namespace kq

#endif
