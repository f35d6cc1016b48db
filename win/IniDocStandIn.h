#ifndef KQ_WIN_INIDOCSTANDIN_H
#define KQ_WIN_INIDOCSTANDIN_H

// The settings document the framework reads and writes. Until the settings
// code is part of the tree, a minimal document with the same operations keeps
// the framework building; the real one replaces it as soon as it is there.
#if __has_include("settings/IniDoc.h")
#include "settings/IniDoc.h"
#else
#include <cstdlib>

#include "core/Map.h"
#include "core/Str.h"

namespace kq {
class IniDoc {
public:
    IniDoc() : mEntries(true, false, true, 0, 1.3) {}
    bool ContainsKey(const Str& key) const { return mEntries.IndexOf(key) >= 0; }
    Str Get(const Str& key) const {
        int at = mEntries.IndexOf(key);
        return at >= 0 ? mEntries.GetValue(at) : Str();
    }
    int GetInt(const Str& key, int def) const {
        int at = mEntries.IndexOf(key);
        if (at < 0) return def;
        Str v(mEntries.GetValue(at));
        return std::atoi(v.GetNarrow());
    }
    void Set(const Str& key, const Str& value) { mEntries.Add(key, value); }
    void SetInt(const Str& key, int value) {
        Str v(kCodePageUtf16, 0);
        v.Format(u"%d", value);
        Set(key, v);
    }
    int GetCount() const { return mEntries.GetCount(); }

private:
    Map<Str, Str> mEntries;
};
} // namespace kq
#endif

#endif
