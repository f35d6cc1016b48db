#include "settings/IniDoc.h"

#include "settings/Util.h"

namespace kq {

namespace {

// INI keys and values are held as UTF-16 whatever the build's default code
// page, so that a pack in another script survives the narrow build.

// The units [from, to) of a wide buffer as a wide string, taken from where
// they start: reading a text's lines stays linear in its length.
Str WidePiece(const wchar* p, int from, int to) {
    return Str::FromWide(p + from, to > from ? to - from : 0);
}

bool IsSpace(wchar c) { return c == u' '; }

// atoi: optional leading white space, a sign and digits; anything else stops.
int ParseDecimal(const Str& text) {
    Str s = Str::WideCopy(text);
    const wchar* p = s.GetWide();
    int n = s.GetLength();
    int i = 0;
    while (i < n && (p[i] == u' ' || (p[i] >= u'\t' && p[i] <= u'\r')))
        ++i;
    bool neg = false;
    if (i < n && (p[i] == u'+' || p[i] == u'-'))
        neg = p[i++] == u'-';
    long long v = 0;
    for (; i < n && p[i] >= u'0' && p[i] <= u'9'; ++i) {
        v = v * 10 + (p[i] - u'0');
        if (v > 2147483648LL)
            v = 2147483648LL;
    }
    if (neg)
        v = -v;
    if (v > 2147483647LL)
        v = 2147483647LL;
    return static_cast<int>(v);
}

// Values escape a line feed as backslash and "n". A backslash that really
// stands before an "n" (a folder such as C:\new in a saved path list) would
// read back as a line break, so a run of backslashes directly before an "n"
// is doubled when written: an even run before "n" reads as half as many
// backslashes and the "n", an odd run as half of the rest and a line feed.
// A single backslash before "n", the form every language pack uses, is a
// line feed as before.
void AppendEscaped(Str& out, const Str& value) {
    Str v = Str::WideCopy(value);
    v.ReplaceAll(u"\r", u"", false);
    if (v.IndexOf(u"\\") < 0) {
        v.ReplaceAll(u"\n", u"\\n", false);
        out.Append(v);
        return;
    }
    const wchar* p = v.GetWide();
    int n = v.GetLength();
    Str e(kCodePageUtf16, n + 16);
    e.Assign(u"");
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && p[j] == u'\\')
            ++j;
        int run = j - i;
        if (j < n && (p[j] == u'n' || p[j] == u'\n')) {
            for (int k = 0; k < 2 * run + (p[j] == u'\n' ? 1 : 0); ++k)
                e.AppendChar(u'\\');
            e.AppendChar(u'n');
            i = j + 1;
        } else if (run > 0) {
            for (int k = 0; k < run; ++k)
                e.AppendChar(u'\\');
            i = j;
        } else {
            e.AppendChar(p[i]);
            ++i;
        }
    }
    out.Append(e);
}

Str Unescaped(const Str& value) {
    Str v(value);
    if (v.IndexOf(u"\\n") < 0)
        return v;
    const wchar* p = v.GetWide();
    int n = v.GetLength();
    Str u(kCodePageUtf16, n);
    u.Assign(u"");
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && p[j] == u'\\')
            ++j;
        int run = j - i;
        if (run > 0 && j < n && p[j] == u'n') {
            for (int k = 0; k < run / 2; ++k)
                u.AppendChar(u'\\');
            u.AppendChar(run % 2 ? u'\n' : u'n');
            i = j + 1;
        } else if (run > 0) {
            for (int k = 0; k < run; ++k)
                u.AppendChar(u'\\');
            i = j;
        } else {
            u.AppendChar(p[i]);
            ++i;
        }
    }
    return u;
}

// Whether the entry line of a key, written from unit `from` on, reads back
// as the same key. An empty entry name ("Main." or "[]" and "a.=x"), one that
// starts with a space, "#", ";" or "[", or a key holding "=" or a line break
// cannot: the reader would drop the line, trim it, take it for a comment or a
// section header, or split it elsewhere, and a header such as "[x]=]" would
// even move the entries after it into another section. Such keys are not
// written, as keys without a section are not.
bool EntryReadsBack(const Str& key, int from) {
    const wchar* p = key.GetWide();
    int n = key.GetLength();
    if (from >= n)
        return false;
    wchar first = p[from];
    if (first == u' ' || first == u'#' || first == u';' || first == u'[')
        return false;
    for (int i = 0; i < n; ++i)
        if (p[i] == u'\n' || p[i] == u'\r' || (i >= from && p[i] == u'='))
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Reading and writing the dialect

int ParseIni(IniMap& map, const Str& text, bool wide, bool keepLines) {
    if (text.IsNull() || text.GetLength() == 0)
        return 0;
    int sourceCodePage = text.GetCodePage();
    Str all = Str::WideCopy(text);
    all.ReplaceAll(u"\r", u"", false);
    const wchar* p = all.GetWide();
    int n = all.GetLength();
    // Values stay in the text's own code page only when the caller asks for it.
    bool narrowBack = !wide && sourceCodePage != kCodePageUtf16;

    Str prefix = Str::FromWide(u"");
    int count = 0;
    int lineNo = 0;
    for (int start = 0; start <= n; ++lineNo) {
        int end = start;
        while (end < n && p[end] != u'\n')
            ++end;
        if (end == n && start == n)
            break; // nothing after the last line feed
        int a = start, b = end;
        while (a < b && IsSpace(p[a]))
            ++a;
        while (b > a && IsSpace(p[b - 1]))
            --b;
        wchar first = a < b ? p[a] : 0;
        int h = a;
        bool entry = false;
        if (a < b && first != u'#' && first != u';' && first != u'[') {
            while (h < b && p[h] != u'=')
                ++h;
            entry = h < b && h > a;
        }
        if (entry) {
            Str key(prefix);
            key.Append(WidePiece(p, a, h));
            Str value = Unescaped(WidePiece(p, h + 1, b));
            if (narrowBack) {
                key.ConvertTo(sourceCodePage);
                value.ConvertTo(sourceCodePage);
            }
            map.Add(key, value);
            ++count;
        } else if (a < b && first == u'[' && p[b - 1] == u']' && b - a >= 2) {
            prefix = WidePiece(p, a + 1, b - 1);
            if (prefix.GetLength() > 0)
                prefix.Append(u".");
        } else if (keepLines) {
            Str key = Str::FromWide(u"[#]");
            key.Append(Str::Formatted(u"%d", lineNo));
            map.Add(key, WidePiece(p, a, b));
        }
        start = end + 1;
    }
    return count;
}

int ParseIniFile(IniMap& map, const Str& path, int codePage, bool wide, bool keepLines) {
    Str text(wide ? kCodePageUtf16 : codePage, 0);
    if (Util::ReadTextFile(text, path, codePage, 0) < 0)
        return -1;
    return ParseIni(map, text, wide, keepLines);
}

int WriteIni(IniMap& map, const Str& path, int codePage) {
    int count = map.GetCount();
    if (count <= 0 || path.IsNull() || path.GetLength() == 0)
        return -1;

    Str out = Str::FromWide(u"");
    Str current;           // the open section's prefix; null: none yet
    bool* written = new bool[count]();
    int lines = 0;
    for (int i = 0; i < count; ++i) {
        const Str& key = map.GetKey(i);
        const Str& value = map.GetValue(i);
        if (key.StartsWith(u"[#]", false)) {
            out.Append(value);
            out.Append(u"\r\n");
            continue;
        }
        if (value.IsNull() || written[i])
            continue;
        int h = key.IndexOf(u".", false);
        if (h <= 0 || !EntryReadsBack(Str::WideCopy(key), h + 1))
            continue;
        if (current.IsNull() || !key.StartsWith(current, false)) {
            // Finish the open section with its later entries, so that no
            // section header is ever written twice.
            if (!current.IsNull()) {
                for (int j = i; j < count; ++j) {
                    const Str& k2 = map.GetKey(j);
                    const Str& v2 = map.GetValue(j);
                    if (written[j] || v2.IsNull() || !k2.StartsWith(current, false) ||
                        !EntryReadsBack(Str::WideCopy(k2), current.GetLength()))
                        continue;
                    out.Append(k2.Substring(current.GetLength()));
                    out.Append(u"=");
                    AppendEscaped(out, v2);
                    out.Append(u"\r\n");
                    written[j] = true;
                    ++lines;
                }
            }
            current = Str::WideCopy(key.Substring(0, h));
            out.Append(u"[");
            out.Append(current);
            out.Append(u"]\r\n");
            current.Append(u".");
        }
        out.Append(key.Substring(current.GetLength()));
        out.Append(u"=");
        AppendEscaped(out, value);
        out.Append(u"\r\n");
        written[i] = true;
        ++lines;
    }
    delete[] written;

    if (codePage != kCodePageUtf16 && !out.ConvertTo(codePage))
        return -1;
    // Written beside the target and then moved over it: an interrupted or failed
    // write never leaves a half-written settings or configuration file behind.
    if (!Util::ReplaceTextFile(out, path))
        return -1;
    return lines;
}

Str ReadIniValue(const Str& section, const Str& key, const Str& text, bool wide) {
    Str all = Str::WideCopy(text);
    if (all.IsNull() || section.IsNull() || key.IsNull())
        return Str();
    Str header = Str::FromWide(u"[");
    header.Append(section);
    header.Append(u"]");

    int at = -1;
    if (all.StartsWith(header, true)) {
        at = 0;
    } else {
        Str lfHeader = Str::FromWide(u"\n");
        lfHeader.Append(header);
        at = all.IndexOf(lfHeader, 0, true);
        if (at >= 0)
            ++at;
    }
    if (at < 0)
        return Str();
    int from = at + header.GetLength();

    Str lfKey = Str::FromWide(u"\n");
    lfKey.Append(key);
    lfKey.Append(u"=");
    int k = all.IndexOf(lfKey, from, false);
    if (k < 0)
        return Str();
    int nextSection = all.IndexOf(Str(u"\n["), from, false);
    if (nextSection >= 0 && nextSection < k)
        return Str();
    int v = k + lfKey.GetLength();
    int e = all.IndexOf(Str(u"\n"), v, false);
    if (e < 0)
        e = all.GetLength();
    Str value = WidePiece(all.GetWide(), v, e);
    // A carriage return is never part of a value in this dialect; leaving it
    // would put a control character into the language list of a CR LF file.
    value.ReplaceAll(u"\r", u"", false);
    if (!wide && text.GetCodePage() != kCodePageUtf16)
        value.ConvertTo(text.GetCodePage());
    return value;
}

Str ReadIniValueFromFile(const Str& section, const Str& key, const Str& path, int codePage, bool wide,
                         int maxBytes) {
    Str text(wide ? kCodePageUtf16 : codePage, 0);
    if (Util::ReadTextFile(text, path, codePage, maxBytes) < 0)
        return Str();
    return ReadIniValue(section, key, text, wide);
}

// ---------------------------------------------------------------------------
// IniDoc

IniDoc::IniDoc() : mModified(false), mShowNotFound(false), mIgnoreCase(false), mEntries(nullptr) {}

IniDoc::~IniDoc() { delete mEntries; }

void IniDoc::SetIgnoreCase(bool ignoreCase) {
    mIgnoreCase = ignoreCase;
    if (mEntries)
        mEntries->mIgnoreCase = ignoreCase;
}

IniMap& IniDoc::GetMap() {
    if (!mEntries) {
        mEntries = new IniMap(true, false, true, 0, 1.3);
        mEntries->mIgnoreCase = mIgnoreCase;
    }
    return *mEntries;
}

void IniDoc::Clear() {
    if (!mEntries) {
        GetMap();
        return;
    }
    mEntries->Clear();
    mModified = true;
}

int IniDoc::IndexOf(const Str& key) const {
    if (!mEntries)
        return -1;
    return mEntries->IndexOf(key);
}

Str IniDoc::Get(const Str& key) const {
    int i = IndexOf(key);
    if (i >= 0)
        return mEntries->GetValue(i);
    if (mShowNotFound) {
        Str s = Str::WideCopy(key);
        s.Append(u"[NOFOUND]");
        return s;
    }
    return Str();
}

Str IniDoc::Get(const Str& key, const Str& def) const {
    int i = IndexOf(key);
    return i >= 0 ? mEntries->GetValue(i) : def;
}

int IniDoc::GetInt(const Str& key, int def) const {
    int i = IndexOf(key);
    return i >= 0 ? ParseDecimal(mEntries->GetValue(i)) : def;
}

bool IniDoc::GetBool(const Str& key, bool def) const { return GetInt(key, def ? 1 : 0) != 0; }

void IniDoc::Set(const Str& key, const Str& value) {
    mModified = true;
    IniMap& map = GetMap();
    int i = map.IndexOf(key);
    if (i >= 0)
        map.SetValue(i, value);
    else
        map.Add(key.IsWide() || key.IsNull() ? key : Str(kCodePageUtf16, key), value);
}

void IniDoc::SetInt(const Str& key, int value) {
    Str s = Str::FromWide(u"");
    s.Append(Str::Formatted(u"%d", value));
    Set(key, s);
}

void IniDoc::SetBool(const Str& key, bool value) { Set(key, Str::FromWide(value ? u"1" : u"0")); }

void IniDoc::RemoveKeys(const Str& prefix) {
    mModified = true;
    if (!mEntries)
        return;
    for (int i = 0; i < mEntries->GetCount(); ++i) {
        if (mEntries->GetKey(i).StartsWith(prefix, mIgnoreCase))
            mEntries->SetValue(i, Str());
    }
}

void IniDoc::Merge(const IniMap& map, const Str& prefix) {
    for (int i = 0; i < map.GetCount(); ++i) {
        if (prefix.IsNull() || map.GetKey(i).StartsWith(prefix, mIgnoreCase))
            Set(map.GetKey(i), map.GetValue(i));
    }
}

int IniDoc::MergeParsed(const Str& text, bool wide) {
    // Parsed into a table of its own first so that a key repeated in the text
    // ends with its last value under the document's case rule.
    IniMap parsed(true, false, true, 0, 1.3);
    parsed.mIgnoreCase = mIgnoreCase;
    int count = ParseIni(parsed, text, wide, false);
    if (parsed.GetCount() > 0) {
        bool modified = mModified;
        Merge(parsed);
        mModified = modified;
    }
    return count;
}

int IniDoc::LoadFile(const Str& path, int codePage, bool wide) {
    Str text(wide ? kCodePageUtf16 : codePage, 0);
    if (Util::ReadTextFile(text, path, codePage, 0) < 0)
        return -1;
    return MergeParsed(text, wide);
}

int IniDoc::LoadResource(const Str& name, const Str& type, int codePage, bool wide) {
    Str text(wide ? kCodePageUtf16 : codePage, 0);
    if (Util::readRes(text, name, type, codePage) < 0)
        return -1;
    return MergeParsed(text, wide);
}

int IniDoc::Save(const Str& path, int codePage) {
    if (!mModified)
        return 0;
    mModified = false;
    if (!mEntries || mEntries->GetCount() == 0)
        return 0; // an emptied document leaves the file as it was
    int result = WriteIni(*mEntries, path, codePage);
    if (result < 0)
        mModified = true; // still unsaved: a later save may succeed
    return result;
}

} // namespace kq
