#include "settings/Util.h"

#include "core/Exception.h"
#include "platform/Chooser.h"
#include "platform/CodePage.h"
#include "platform/Path.h"
#include "platform/Resource.h"
#include "shell/Log.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace kq {

using namespace platform;

namespace {

// Larger texts cannot be held: their UTF-16 form would pass the 2 GB a
// string can address, and a 32-bit program cannot hold them anyway.
const int64_t kMaxTextBytes = int64_t(1) << 30;

// The path as UTF-16 for the platform layer. A null or empty path, or one
// with a zero unit inside (which the system would cut short there, naming
// another file), is refused.
bool ToPath(const Str& path, std::u16string& out) {
    out.clear();
    if (path.IsNull() || path.GetLength() == 0) return false;
    if (path.IsWide()) {
        out.assign(path.GetWide(), size_t(path.GetLength()));
    } else {
        Str wide(kCodePageUtf16, path);
        out.assign(wide.GetWide(), size_t(wide.GetLength()));
    }
    return !out.empty() && out.find(u'\0') == std::u16string::npos;
}

// Runs a path-part function on the UTF-16 form: in a multi-byte code page a
// "\\" byte can be the second half of a character.
template <class F>
Str OnWide(const Str& path, F f) {
    if (path.IsNull()) return Str();
    if (path.IsWide()) return f(path);
    Str result = f(Str(kCodePageUtf16, path));
    if (result.IsNull()) return result;
    return Str(path.GetCodePage(), result);
}

int LastSeparator(const Str& wide) {
    for (int i = wide.GetLength() - 1; i >= 0; --i)
        if (Path::IsSeparator(wide.GetAt(i))) return i;
    return -1;
}

// Which code page a mark at the start selects, and its length (0: no mark).
int MarkOf(const unsigned char* b, int64_t size, int& markLength) {
    markLength = 0;
    if (size > 1 && b[0] == 0xFF && b[1] == 0xFE) return markLength = 2, kCodePageUtf16;
    if (size > 1 && b[0] == 0xFE && b[1] == 0xFF) return markLength = 2, kCodePageUtf16BE;
    if (size > 2 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return markLength = 3, kCodePageUtf8;
    return -1;
}

bool Is8Bit(int codePage) { return codePage != kCodePageUtf16 && codePage != kCodePageUtf16BE; }

// Puts bytes of a file or resource in code page `from` into `out`, in out's
// own code page: unchanged when the pages agree, converted otherwise. Text
// in an 8-bit page ends at its first zero byte.
bool PutText(Str& out, const char* bytes, int64_t count, int from) {
    int to = out.GetCodePage();
    if (Is8Bit(from)) {
        const void* zero = std::memchr(bytes, 0, size_t(count));
        if (zero) count = static_cast<const char*>(zero) - bytes;
    }
    if (to == from) {
        if (to == kCodePageUtf16) {
            // a dangling odd byte is a broken unit: U+FFFD, as the decoder
            // (and so a big-endian file) has it, not dropped
            const int units = int(count / 2), odd = int(count % 2);
            out.SetLengthForOverwrite(units + odd);
            std::memcpy(out.GetWide(), bytes, size_t(units) * 2);
            if (odd) out.GetWide()[units] = 0xFFFD;
        } else {
            out.SetLengthForOverwrite(int(count));
            std::memcpy(out.GetNarrow(), bytes, size_t(count));
        }
        return true;
    }
    if (to == kCodePageUtf16) {
        // Straight into out's storage, which the decoder fills: no code page
        // gives more units than bytes.
        out.SetLengthForOverwrite(int(count));
        int n = DecodeInto(from, bytes, int(count), out.GetWide());
        if (n >= 0) {
            out.SetLength(n, true);
            return true;
        }
    }
    std::u16string wide;
    wide.reserve(size_t(from == kCodePageUtf16 || from == kCodePageUtf16BE ? count / 2 : count));
    if (!Decode(from, bytes, int(count), wide)) return false;
    if (to == kCodePageUtf16) {
        out.SetLength(int(wide.size()), false);
        std::memcpy(out.GetWide(), wide.data(), wide.size() * 2);
        return true;
    }
    std::string narrow;
    if (!Encode(to, wide.data(), int(wide.size()), narrow)) return false;
    std::u16string().swap(wide);
    out.SetLength(int(narrow.size()), false);
    std::memcpy(out.GetNarrow(), narrow.data(), narrow.size());
    return true;
}

// FileExists with the reason when it is false.
bool Exists(const std::u16string& path, FileError& error) {
    error = kFileNotFound;
    if (path.empty() || Path::IsSeparator(path.back())) return false;
    FindFiles find;
    if (!find.First(path.c_str())) {
        error = find.GetError() == kFileOk ? kFileNotFound : find.GetError();
        return false;
    }
    if (find.IsDirectory()) return false;
    size_t cut = path.find_last_of(u"\\/");
    Str last(kCodePageUtf16, path.c_str() + (cut == std::u16string::npos ? 0 : cut + 1));
    if (!last.Equals(find.GetName(), true)) return false;
    error = kFileOk;
    return true;
}

// The bytes of the file being read, kept from one read to the next so that
// reading many files (a counting run) does not allocate for each; a buffer
// that a large file grew past kKeptBuffer is given back after that read.
class ReadBuffer {
public:
    ~ReadBuffer() { std::free(mBytes); }
    // Room for n bytes (n > 0), or null when there is no memory for them.
    char* Get(size_t n) {
        if (n > mSize) {
            std::free(mBytes);
            mSize = 0;
            mBytes = static_cast<char*>(std::malloc(n));
            if (mBytes) mSize = n;
        }
        return mBytes;
    }
    void Trim() {
        if (mSize <= kKeptBuffer) return;
        std::free(mBytes);
        mBytes = nullptr;
        mSize = 0;
    }

private:
    static const size_t kKeptBuffer = size_t(1) << 20;
    char* mBytes = nullptr;
    size_t mSize = 0;
};

thread_local ReadBuffer tReadBuffer;

struct TrimOnReturn {
    ~TrimOnReturn() { tReadBuffer.Trim(); }
};

int ReadFileText(Str& out, const std::u16string& path, int codePage, int maxBytes, FileError& error) {
    if (!Exists(path, error)) return -1;
    File file;
    if (!file.Open(path.c_str(), kFileRead | kFileShareRead)) {
        error = file.GetError();
        return -1;
    }
    int64_t size = file.GetSize();
    if (size < 0) {
        error = file.GetError();
        return -1;
    }
    int from = codePage;
    if (size > 1) {
        unsigned char head[3] = {0, 0, 0};
        int64_t got = file.Read(head, size > 2 ? 3 : 2);
        int markLength = 0;
        int marked = got > 1 ? MarkOf(head, got, markLength) : -1;
        if (marked >= 0) {
            from = marked;
            size -= markLength;
        }
        if (file.Seek(markLength, kSeekBegin) < 0) {
            error = file.GetError();
            return -1;
        }
    }
    int64_t m = (maxBytes <= 0 || maxBytes > size) ? size : maxBytes;
    if (m > kMaxTextBytes) {
        error = kFileNoMemory;
        return -1;
    }
    static char none[1] = {0};
    TrimOnReturn trim;
    char* bytes = m > 0 ? tReadBuffer.Get(size_t(m)) : none;
    if (!bytes) {
        error = kFileNoMemory;
        return -1;
    }
    int64_t got = m > 0 ? file.Read(bytes, m) : 0;
    if (got < 0) {
        error = file.GetError();
        return -1;
    }
    if (!PutText(out, bytes, got, from)) {
        error = kFileFailed;
        return -1;
    }
    error = kFileOk;
    return int(got);
}

// Writes the text's bytes into an open file (two per unit for UTF-16), the
// mark of a 65001, 1200 or 1201 text first when the file is still empty,
// then flushes and closes it; false when any step fails.
bool WriteText(File& file, const Str& text, bool empty) {
    bool ok = true;
    int cp = text.GetCodePage();
    if (empty) {
        static const unsigned char kLE[] = {0xFF, 0xFE}, kBE[] = {0xFE, 0xFF}, kUtf8[] = {0xEF, 0xBB, 0xBF};
        if (cp == kCodePageUtf16) ok = file.Write(kLE, 2);
        else if (cp == kCodePageUtf16BE) ok = file.Write(kBE, 2);
        else if (cp == kCodePageUtf8) ok = file.Write(kUtf8, 3);
    }
    if (ok && !text.IsNull() && text.GetLength() > 0) {
        if (text.IsWide()) ok = file.Write(text.GetWide(), int64_t(text.GetLength()) * 2);
        else ok = file.Write(text.GetNarrow(), text.GetLength());
    }
    ok = ok && file.Flush();
    return file.Close() && ok;
}

void AddResourceName(void* context, const wchar* name, int id) {
    Map<Str, Str>& map = *static_cast<Map<Str, Str>*>(context);
    if (name) map.Add(Str(name), Str());
    else map.Add(Str::Formatted(u"#%d", id), Str(u"#"));
}

} // namespace

// ---------------------------------------------------------------- text files

int Util::ReadTextFile(Str& out, const Str& path, int codePage, int maxBytes, FileError* error) {
    FileError e = kFileNotFound;
    int result = -1;
    std::u16string p;
    bool named = ToPath(path, p); // before out is cleared: it may be the path itself
    // A string with a minimum capacity keeps its storage for the next text.
    out.Clear(false);
    try {
        if (named) result = ReadFileText(out, p, codePage, maxBytes, e);
    } catch (const OutOfMemoryException&) {
        e = kFileNoMemory;
        result = -1;
    } catch (const std::bad_alloc&) {
        e = kFileNoMemory;
        result = -1;
    }
    if (result < 0) out.Clear(false);
    if (error) *error = result < 0 ? e : kFileOk;
    return result;
}

bool Util::WriteTextFile(const Str& text, const Str& path, bool append) {
    std::u16string p;
    if (!ToPath(path, p)) return false;
    File file;
    unsigned flags = kFileWrite | kFileCreate | kFileShareWrite | (append ? 0 : kFileTruncate);
    if (!file.Open(p.c_str(), flags)) return false;
    int64_t size = append ? file.Seek(0, kSeekEnd) : 0;
    if (size < 0) return false;
    return WriteText(file, text, size == 0);
}

bool Util::ReplaceTextFile(const Str& text, const Str& path) {
    std::u16string p;
    if (!ToPath(path, p)) return false;
    // The temporary file is new for this write: its name carries the process
    // and a count, and it is created only where nothing is yet, so that no
    // file of someone else's is ever overwritten, and a leftover of an
    // interrupted write (ending in ".tmp", never in the target's extension)
    // is never listed or read as a settings or language file.
    static uint32_t sequence = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        Str name = Str::Formatted(u".%x-%u.tmp", ProcessNumber(), ++sequence);
        std::u16string temp = p;
        temp.append(name.GetWide(), size_t(name.GetLength()));
        File file;
        if (!file.Open(temp.c_str(), kFileWrite | kFileCreate | kFileNew)) {
            if (file.GetError() == kFileExists) continue;
            return false;
        }
        bool written = WriteText(file, text, true);
        if (written && platform::RenameFile(temp.c_str(), p.c_str(), true)) return true;
        platform::RemoveFile(temp.c_str());
        return false;
    }
    return false;
}

// ---------------------------------------------------------------- files and folders

bool Util::FileExists(const Str& path, FileError* error) {
    std::u16string p;
    FileError e = kFileNotFound;
    bool found = ToPath(path, p) && Exists(p, e);
    if (error) *error = found ? kFileOk : e;
    return found;
}

bool Util::DirectoryExists(const Str& path) {
    std::u16string p;
    if (!ToPath(path, p)) return false;
    if (!Path::IsSeparator(p.back())) p += u'\\';
    return CanAccess(p.c_str());
}

namespace {

bool IsDotEntry(const wchar* name) {
    return !std::char_traits<wchar>::compare(name, u".", 2) || !std::char_traits<wchar>::compare(name, u"..", 3);
}

// Adds the entries the pattern finds that are files (folders false) or real
// folders (folders true: links to folders are left out, so a walk can never
// loop); "." and ".." never. Full paths start with folder; a folder's path
// ends with a separator.
int ListEntries(List<Str>& list, const Str& pattern, const Str& folder, bool namesOnly, bool folders,
                FileError* error) {
    std::u16string p;
    if (error) *error = kFileNotFound;
    if (!ToPath(pattern, p)) return 0;
    FindFiles find;
    if (!find.First(p.c_str())) {
        if (error) *error = find.GetError();
        return 0;
    }
    if (error) *error = kFileOk;
    int count = 0;
    do {
        const wchar* name = find.GetName();
        const bool wanted = folders ? find.IsDirectory() && !find.IsLink() : !find.IsDirectory();
        if (!wanted || IsDotEntry(name)) continue;
        ++count;
        if (namesOnly) list.Add(Str(name));
        else if (folders) list.Add(folder + name + u"\\");
        else list.Add(folder + name);
    } while (find.Next());
    return count;
}

} // namespace

int Util::ListFiles(List<Str>& list, const Str& pattern, bool namesOnly, FileError* error) {
    return ListEntries(list, pattern, namesOnly ? Str() : GetParentPart(pattern), namesOnly, false, error);
}

int Util::ListDirectories(List<Str>& list, const Str& pattern, bool namesOnly, FileError* error) {
    return ListEntries(list, pattern, namesOnly ? Str() : GetDirectoryPart(pattern), namesOnly, true, error);
}

void Util::ListFolder(List<Str>& files, List<Str>& folders, const Str& pattern, FileError* error) {
    std::u16string p;
    if (error) *error = kFileNotFound;
    if (!ToPath(pattern, p)) return;
    FindFiles find;
    if (!find.First(p.c_str())) {
        if (error) *error = find.GetError();
        return;
    }
    if (error) *error = kFileOk;
    const Str fileFolder = GetParentPart(pattern);
    const Str folderFolder = GetDirectoryPart(pattern);
    do {
        const wchar* name = find.GetName();
        if (IsDotEntry(name)) continue;
        if (!find.IsDirectory()) files.Add(fileFolder + name);
        else if (!find.IsLink()) folders.Add(folderFolder + name + u"\\");
    } while (find.Next());
}

namespace {

// The size and time of the file a reader on this thread opened last, by
// path: the rows written for it next ask for them. A lock shared by every
// thread of a run would cost more than the lookup it spares.
class OpenFileNote {
public:
    void Note(const std::u16string& path, const FileInfo& info) {
        mPath = path;
        mInfo = info;
        mKnown = true;
        mConverted = false;
    }
    void Forget(const std::u16string& path) {
        if (mKnown && mPath == path) mKnown = false;
    }
    bool Find(const std::u16string& path, FileInfo& info) const {
        if (!mKnown || mPath != path) return false;
        info = mInfo;
        return true;
    }
    // The noted file's size and local time, converted once for all its
    // rows; false when the file is not the one noted. known: the time could
    // be converted.
    bool FindLocal(const std::u16string& path, uint64_t& size, LocalTime& lastWrite, bool& known) {
        if (!mKnown || mPath != path) return false;
        if (!mConverted) {
            mLocalKnown = FileTimeToLocal(mInfo.lastWrite, mLocal);
            mConverted = true;
        }
        known = mLocalKnown;
        size = known ? mInfo.size : 0;
        lastWrite = mLocal;
        return true;
    }

private:
    std::u16string mPath;
    FileInfo mInfo = FileInfo();
    LocalTime mLocal = LocalTime();
    bool mKnown = false;
    bool mConverted = false;
    bool mLocalKnown = false;
};

OpenFileNote& Notes() {
    static thread_local OpenFileNote note;
    return note;
}

} // namespace

void Util::NoteOpenFile(const Str& path, const FileInfo& info) {
    std::u16string p;
    if (ToPath(path, p)) Notes().Note(p, info);
}

void Util::ForgetOpenFile(const Str& path) {
    std::u16string p;
    if (ToPath(path, p)) Notes().Forget(p);
}

bool Util::GetNotedFile(const Str& path, FileInfo& info) {
    std::u16string p;
    return ToPath(path, p) && Notes().Find(p, info);
}

bool Util::GetFileSizeAndTime(const Str& path, uint64_t& size, LocalTime& lastWrite) {
    std::u16string p;
    FileInfo info;
    size = 0;
    if (!ToPath(path, p)) return false;
    bool known = false;
    if (Notes().FindLocal(p, size, lastWrite, known)) return known;
    if (!GetFileInfo(p.c_str(), info) || info.isDirectory) return false;
    if (!FileTimeToLocal(info.lastWrite, lastWrite)) return false;
    size = info.size;
    return true;
}

bool Util::RemoveFile(const Str& path) {
    std::u16string p;
    return ToPath(path, p) && platform::RemoveFile(p.c_str());
}

bool Util::RenameFile(const Str& from, const Str& to, bool replace) {
    std::u16string f, t;
    return ToPath(from, f) && ToPath(to, t) && platform::RenameFile(f.c_str(), t.c_str(), replace);
}

bool Util::CopyFileTo(const Str& from, const Str& to, bool replace) {
    std::u16string f, t;
    return ToPath(from, f) && ToPath(to, t) && platform::CopyFileTo(f.c_str(), t.c_str(), replace);
}

// ---------------------------------------------------------------- resources

int Util::readRes(Str& out, const Str& name, const Str& type, int codePage) {
    std::u16string n, t;
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    if (!ToPath(name, n) || !ToPath(type, t) || !FindProgramResource(n.c_str(), t.c_str(), data, size)) {
        LogWarn(u"[Util::readRes]Could Not Locate Resource File[name:%s,type%s].", Str(kCodePageUtf16, name),
                Str(kCodePageUtf16, type));
        out.Clear();
        return -1;
    }
    out.Clear();
    if (size == 0) return 0;
    int markLength = 0;
    int from = MarkOf(data, size, markLength);
    if (from < 0) from = codePage;
    try {
        if (!PutText(out, reinterpret_cast<const char*>(data) + markLength, int64_t(size) - markLength, from)) {
            out.Clear();
            return -1;
        }
    } catch (const OutOfMemoryException&) {
        out.Clear();
        return -1;
    } catch (const std::bad_alloc&) {
        out.Clear();
        return -1;
    }
    return int(size) - markLength;
}

int Util::EnumResNames(Map<Str, Str>& map, const Str& type) {
    std::u16string t;
    if (ToPath(type, t)) EnumProgramResources(t.c_str(), AddResourceName, &map);
    return map.GetCount();
}

// ---------------------------------------------------------------- paths

Str Util::GetModulePath(bool folderOnly) {
    std::u16string p = GetProgramPath();
    if (p.empty()) return Str();
    if (folderOnly) {
        size_t cut = p.find_last_of(u"\\/");
        if (cut != std::u16string::npos) p.resize(cut + 1);
    }
    return Str(p.c_str());
}

Str Util::MakeAbsolutePath(const Str& path) {
    if (Path::IsRooted(path)) return path;
    Str folder = GetModulePath(true);
    if (path.IsNull()) return folder;
    return folder + path;
}

Str Util::GetDirectoryPart(const Str& path) {
    return OnWide(path, [](const Str& w) {
        int at = LastSeparator(w);
        if (at < 0) return w + u"\\";
        return w.Substring(0, at + 1);
    });
}

Str Util::GetParentPart(const Str& path) {
    return OnWide(path, [](const Str& w) {
        Str s(w);
        int n = s.GetLength();
        if (Path::EndsWithSeparator(s)) s.Remove(n - 1, n);
        return GetDirectoryPart(s);
    });
}

Str Util::GetFileNamePart(const Str& path) {
    return OnWide(path, [](const Str& w) {
        int at = LastSeparator(w);
        return at < 0 ? w : w.Substring(at + 1);
    });
}

Str Util::GetExtensionPart(const Str& path) {
    return OnWide(path, [](const Str& w) {
        int at = LastSeparator(w);
        for (int i = w.GetLength() - 1; i > at; --i)
            if (w.GetAt(i) == '.') return w.Substring(i + 1);
        return Str(u"");
    });
}

// ---- choosers ---------------------------------------------------------------

namespace {

// Any text as UTF-16 for the dialogs, zero units (between filter parts) kept.
std::u16string DialogText(const Str& text) {
    if (text.IsNull() || text.GetLength() == 0) return std::u16string();
    Str wide(kCodePageUtf16, text);
    return std::u16string(wide.GetWide(), size_t(wide.GetLength()));
}

Str ChosenPath(ChooserResult result, const std::u16string& path, unsigned error, const wchar* operation) {
    if (result == kChosen) return Str(kCodePageUtf16, path.c_str());
    if (result == kChooserFailed)
        LogWarn(u"[Util::%s]The dialog failed, error 0x%x.", operation, static_cast<int>(error));
    return Str();
}

Str ChooseFileWith(FileChooserArgs& args, const Str& initialPath, const Str& filter, const Str& extension,
                   const Str& title) {
    args.initialPath = DialogText(initialPath);
    args.filter = DialogText(filter);
    args.title = DialogText(title);
    // ".ini" and "ini" name the same extension; the dialog adds its own period.
    args.defaultExtension = DialogText(extension);
    size_t dots = args.defaultExtension.find_first_not_of(u'.');
    args.defaultExtension.erase(0, dots == std::u16string::npos ? args.defaultExtension.size() : dots);
    std::u16string path;
    unsigned error = 0;
    ChooserResult result = ChooseFile(args, path, error);
    return ChosenPath(result, path, error, args.save ? u"ChooseSaveFile" : u"ChooseOpenFile");
}

} // namespace

Str Util::ChooseOpenFile(const Str& initialPath, const Str& filter, const Str& defaultExtension, void* owner,
                         const Str& title, bool multiple) {
    FileChooserArgs args;
    args.owner = owner;
    args.multiple = multiple;
    return ChooseFileWith(args, initialPath, filter, defaultExtension, title);
}

Str Util::ChooseSaveFile(const Str& initialPath, const Str& filter, const Str& defaultExtension, void* owner,
                         const Str& title) {
    FileChooserArgs args;
    args.owner = owner;
    args.save = true;
    return ChooseFileWith(args, initialPath, filter, defaultExtension, title);
}

Str Util::ChooseFolder(const Str& initialPath, void* owner, const Str& title) {
    std::u16string path;
    unsigned error = 0;
    ChooserResult result = platform::ChooseFolder(DialogText(initialPath), owner, DialogText(title), path, error);
    return ChosenPath(result, path, error, u"ChooseFolder");
}

} // namespace kq
