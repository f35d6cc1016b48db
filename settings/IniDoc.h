#ifndef KQ_SETTINGS_INIDOC_H
#define KQ_SETTINGS_INIDOC_H

#include "core/Map.h"
#include "core/Str.h"

namespace kq {

// The table of an INI document: dotted key ("Section.key") to text.
typedef Map<Str, Str> IniMap;

// The dialect: carriage returns are dropped, lines trimmed of spaces (not
// tabs), "#" and ";" lines are comments, "[name]" opens a section whose entries
// get the key "name.key", and "key=value" keeps the spaces around "=". In a
// value, backslash and "n" is a line feed; a doubled backslash before an "n"
// is a backslash and the "n" (the writer doubles those, so paths survive).
//
// Adds the entries of an INI text to the map and returns how many entry lines
// were read. With keepLines, comment and other non-entry lines are stored under
// "[#]<line number>" so that a rewrite can put them back.
int ParseIni(IniMap& map, const Str& text, bool wide, bool keepLines = false);
// Reads the file (byte-order mark first, else the code page given) and parses
// it; -1 when the file cannot be read.
int ParseIniFile(IniMap& map, const Str& path, int codePage, bool wide, bool keepLines = false);
// Writes the map as an INI file in the code page given. The file is written
// beside the target under a temporary name and then moved over it, so a failed
// write leaves the old file as it was. -1 when the map is empty or the file
// cannot be written, otherwise the number of entry lines written.
int WriteIni(IniMap& map, const Str& path, int codePage);
// Finds one value without parsing the text; a null text when it is not there.
Str ReadIniValue(const Str& section, const Str& key, const Str& text, bool wide);
// The same over the first maxBytes bytes of a file (after its byte-order mark).
Str ReadIniValueFromFile(const Str& section, const Str& key, const Str& path, int codePage, bool wide,
                         int maxBytes);

// An INI document held as one sorted table of dotted keys. Not derived from
// Object: it is a plain value holder owned by the configuration store and by
// whoever reads a configuration file.
class IniDoc {
public:
    IniDoc();
    ~IniDoc();

    void SetIgnoreCase(bool ignoreCase);
    bool GetIgnoreCase() const { return mIgnoreCase; }
    void SetShowNotFound(bool show) { mShowNotFound = show; }
    bool GetShowNotFound() const { return mShowNotFound; }
    bool IsModified() const { return mModified; }
    void SetModified(bool modified) { mModified = modified; }

    void Clear();
    IniMap& GetMap();

    int IndexOf(const Str& key) const;
    int IndexOf(const wchar* key) const { return IndexOf(Str(kCodePageUtf16, key)); }
    bool ContainsKey(const Str& key) const { return IndexOf(key) >= 0; }
    bool ContainsKey(const wchar* key) const { return IndexOf(key) >= 0; }

    Str Get(const Str& key) const;
    Str Get(const wchar* key) const { return Get(Str(kCodePageUtf16, key)); }
    Str Get(const Str& key, const Str& def) const;
    Str Get(const wchar* key, const Str& def) const { return Get(Str(kCodePageUtf16, key), def); }
    int GetInt(const Str& key, int def) const;
    int GetInt(const wchar* key, int def) const { return GetInt(Str(kCodePageUtf16, key), def); }
    bool GetBool(const Str& key, bool def) const;
    bool GetBool(const wchar* key, bool def) const { return GetBool(Str(kCodePageUtf16, key), def); }

    // The value used as a printf-style format for the arguments; a missing key
    // gives what Get gives. The formatter takes its arguments typed, so a text
    // edited by a user cannot make it read an argument that is not there.
    template <class... A>
    Str GetFormat(const Str& key, const A&... args) const {
        int i = IndexOf(key);
        if (i < 0)
            return Get(key);
        Str format(kCodePageUtf16, mEntries->GetValue(i));
        if (mEntries->GetValue(i).IsNull())
            return Str();
        Str out(kCodePageUtf16, 0);
        out.Format(format.GetWide(), args...);
        return out;
    }
    template <class... A>
    Str GetFormat(const wchar* key, const A&... args) const {
        return GetFormat(Str(kCodePageUtf16, key), args...);
    }

    void Set(const Str& key, const Str& value);
    void Set(const wchar* key, const Str& value) { Set(Str(kCodePageUtf16, key), value); }
    void Set(const wchar* key, const wchar* value) { Set(Str(kCodePageUtf16, key), Str(kCodePageUtf16, value)); }
    void SetInt(const Str& key, int value);
    void SetInt(const wchar* key, int value) { SetInt(Str(kCodePageUtf16, key), value); }
    void SetBool(const Str& key, bool value);
    void SetBool(const wchar* key, bool value) { SetBool(Str(kCodePageUtf16, key), value); }

    // Gives every key that starts with the prefix a null value: the keys stay
    // in the table but are no longer written.
    void RemoveKeys(const Str& prefix);
    void RemoveKeys(const wchar* prefix) { RemoveKeys(Str(kCodePageUtf16, prefix)); }
    // Sets every entry of the map (only those starting with the prefix, when
    // one is given) in the map's order.
    void Merge(const IniMap& map, const Str& prefix);
    void Merge(const IniMap& map) { Merge(map, Str()); }

    // Load into what the document already holds; Clear first for a fresh
    // document. Loading is not a change: the modified flag stays as it was.
    int LoadFile(const Str& path, int codePage, bool wide = true);
    int LoadResource(const Str& name, const Str& type, int codePage, bool wide = true);
    // Writes the document when it was changed since the last save; 0 when there
    // was nothing to write, -1 when the file could not be written.
    int Save(const Str& path, int codePage);

private:
    IniDoc(const IniDoc&);
    IniDoc& operator=(const IniDoc&);

    int MergeParsed(const Str& text, bool wide);

    bool mModified;
    bool mShowNotFound;
    bool mIgnoreCase;
    IniMap* mEntries;
};

} // namespace kq

#endif
