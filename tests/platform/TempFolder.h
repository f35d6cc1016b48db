#ifndef KQ_TESTS_PLATFORM_TEMPFOLDER_H
#define KQ_TESTS_PLATFORM_TEMPFOLDER_H

// A scratch folder for one test, removed with everything in it afterwards.

#include "core/Str.h"
#include "platform/File.h"

#include <string>

namespace kq {
namespace test {

class TempFolder {
public:
    TempFolder() : mPath(platform::MakeTempFolder(u"kqt")) {}
    ~TempFolder() {
        if (!mPath.empty()) platform::RemoveTree(mPath.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool IsValid() const { return !mPath.empty(); }
    // The folder, ending with the system's separator.
    const std::u16string& Path() const { return mPath; }
    std::u16string Path(const std::u16string& name) const { return mPath + name; }
    // The same as a wide Str.
    Str At(const std::u16string& name = std::u16string()) const { return Str(kCodePageUtf16, Path(name).c_str()); }

    bool Write(const std::u16string& name, const std::string& bytes) const {
        platform::File f;
        return f.Open(Path(name).c_str(), platform::kFileWrite | platform::kFileCreate | platform::kFileTruncate) &&
               f.Write(bytes.data(), int64_t(bytes.size())) && f.Close();
    }
    // The file's bytes; empty when it cannot be read.
    std::string Read(const std::u16string& name) const { return ReadPath(Path(name)); }
    static std::string ReadPath(const std::u16string& path) {
        platform::File f;
        std::string bytes;
        if (!f.Open(path.c_str(), platform::kFileRead | platform::kFileShareRead | platform::kFileShareWrite))
            return bytes;
        int64_t size = f.GetSize();
        if (size <= 0) return bytes;
        bytes.resize(size_t(size));
        int64_t got = f.Read(&bytes[0], size);
        bytes.resize(got > 0 ? size_t(got) : 0);
        return bytes;
    }
    bool Exists(const std::u16string& name) const {
        platform::FileInfo info;
        return platform::GetFileInfo(Path(name).c_str(), info);
    }
    bool MakeFolder(const std::u16string& name) const { return platform::MakeDirectory(Path(name).c_str()); }

private:
    std::u16string mPath;
};

// UTF-16 little-endian bytes of a text, as the log and UTF-16 files hold it.
inline std::string Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

inline std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

} // namespace test
} // namespace kq

#endif
