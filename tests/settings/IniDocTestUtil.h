#ifndef KQ_TESTS_SETTINGS_INIDOCTESTUTIL_H
#define KQ_TESTS_SETTINGS_INIDOCTESTUTIL_H

// Small helpers shared by the INI, configuration and rule-set tests: a scratch
// folder, raw file bytes, and readable texts for assertion messages.

#include "core/Str.h"
#include "platform/File.h"
#include "settings/IniDoc.h"
#include "tests/TestText.h"

#include <string>

namespace kqtest {

// Every entry as "key=value" lines in table order; null values show as "key~".
inline std::string Dump(const kq::IniMap& map) {
    std::string out;
    for (int i = 0; i < map.GetCount(); ++i) {
        out += U8(map.GetKey(i));
        out += map.GetValue(i).IsNull() ? "~" : "=" + U8(map.GetValue(i));
        out += "\n";
    }
    return out;
}

class TempDir {
public:
    TempDir() : mPath(kq::platform::MakeTempFolder(u"kqini")) {}
    ~TempDir() {
        if (!mPath.empty())
            kq::platform::RemoveTree(mPath.c_str());
    }
    bool Ok() const { return !mPath.empty(); }
    // The folder, ending with a separator.
    kq::Str Path() const { return kq::Str::FromWide(mPath.c_str()); }
    kq::Str File(const kq::wchar* name) const {
        kq::Str s = Path();
        s.Append(name);
        return s;
    }

private:
    std::u16string mPath;
};

inline bool WriteBytes(const kq::Str& path, const std::string& bytes) {
    kq::platform::File f;
    kq::Str p(kq::kCodePageUtf16, path);
    if (!f.Open(p.GetWide(), kq::platform::kFileWrite | kq::platform::kFileCreate | kq::platform::kFileTruncate))
        return false;
    bool ok = f.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    return f.Close() && ok;
}

// The file's bytes; "<missing>" when it cannot be read.
inline std::string ReadBytes(const kq::Str& path) {
    kq::platform::File f;
    kq::Str p(kq::kCodePageUtf16, path);
    if (!f.Open(p.GetWide(), kq::platform::kFileRead | kq::platform::kFileShareRead))
        return "<missing>";
    std::string out;
    char buf[4096];
    for (;;) {
        int64_t n = f.Read(buf, sizeof(buf));
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

} // namespace kqtest

#endif
