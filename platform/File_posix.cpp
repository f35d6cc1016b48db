/*
 * Implements the file layer on POSIX calls. UTF-16 paths go through ToSystemPath before a system
 * call, and names the system returns come back through FromSystem, so a listed name can be passed
 * in again and reach the same file. File wraps one descriptor: Open accepts regular files alone,
 * Close puts mHandle back to -1, and Fail keeps the errno of a failed call with its translation.
 * FindFiles gathers its entries in First, before the first is reported, and Load then hands them
 * out one by one. The remaining functions convert their paths and act on them without a File,
 * except for the copy, which uses two.
 */
#include "platform/File.h"
#include "platform/FilePosix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kq {
namespace platform {

// ---------------------------------------------------------------- text

namespace posix {

namespace {

// "\\", "*" and "?" mean something else in this layer's paths (a separator,
// wildcards); bytes from 0x80 up appear here only where they are not UTF-8.
bool IsEscapedByte(uint32_t unit) {
    // Serves both directions: ToSystemPath passes a unit as it stands, FromSystem passes 0xDC00
    // plus an ASCII byte. 0xDC41 is refused, because "A" is never escaped.
    return unit == 0xDC00 + '\\' || unit == 0xDC00 + '*' || unit == 0xDC00 + '?' || (unit >= 0xDC80 && unit <= 0xDCFF);
}

} // namespace

// An empty path gives true and an empty result, so callers that need a name test for that
// themselves. On false, out holds what was converted before the refused unit.
bool ToSystemPath(const wchar* path, std::string& out) {
    out.clear();
    if (!path) return false;
    for (const wchar* p = path; *p; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // At the end of the text p[1] is the terminating zero, which fails this test, so a
            // high surrogate there is refused without reading further.
            if (p[1] < 0xDC00 || p[1] > 0xDFFF) return false;
            // D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // the escape of a byte FromSystem could not take as it stands
            if (!IsEscapedByte(c)) return false;
            // Appended before the separator change below can see it: 0xDC5C gives a backslash
            // inside a name, while a plain "\\" becomes "/".
            out += char(c - 0xDC00);
            continue;
        }
        if (c == u'\\') c = u'/';
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return true;
}

// The result never has more units than there were bytes (four bytes give at most four escapes, or
// one pair), so the reserve is enough. With a count of 0 the pointer is not read, which
// FromSystemPath relies on for null.
std::u16string FromSystem(const char* bytes, size_t count) {
    std::u16string out;
    out.reserve(count);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < count) {
        uint32_t c = s[i];
        if (c < 0x80) {
            // "\\", "*" and "?" in a name are characters like any other
            out += wchar(IsEscapedByte(0xDC00 + c) ? 0xDC00 + c : c);
            ++i;
            continue;
        }
        // Number of continuation bytes the lead byte announces. 0 marks a byte that cannot lead,
        // such as 0x80 or 0xFF, and ends in the escape below.
        int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        // The shift leaves the lead byte's payload bits: 0x1F for one continuation byte, 0x0F for
        // two, 0x07 for three.
        uint32_t cp = c & (0x3F >> extra);
        bool ok = extra > 0 && i + extra < count;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Smallest code point for each length. C0 AF would decode to 0x2F, which ToSystemPath
        // writes as the single byte 2F, so accepting such a long form would change the name.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            // One byte is consumed and the next is examined afresh: ED A0 80, an encoded
            // surrogate, becomes DCED DCA0 DC80 and converts back to the same three bytes.
            out += wchar(0xDC00 + c);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += wchar(0xD800 + (cp >> 10));
            out += wchar(0xDC00 + (cp & 0x3FF));
        } else {
            out += wchar(cp);
        }
        i += size_t(extra) + 1;
    }
    return out;
}

} // namespace posix

using posix::FromSystem;
using posix::ToSystemPath;

namespace {

// ENOTDIR counts as not found because a file stands where the path needs a folder. EISDIR also
// comes from Open itself, which passes it to Fail for a folder.
FileError ErrorOf(int e) {
    switch (e) {
    case ENOENT:
    case ENOTDIR:
        return kFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return kFileAccessDenied;
    case ENAMETOOLONG:
        return kFilePathUnreachable;
    case ENOMEM:
        return kFileNoMemory;
    case EEXIST:
        return kFileExists;
    default:
        return kFileFailed;
    }
}

int64_t FileTimeOf(const struct timespec& t) {
    // 1601-01-01 to 1970-01-01 in 100-ns intervals.
    const int64_t kEpochDelta = 116444736000000000LL;
    // One second and 500 ns after the 1970 epoch gives kEpochDelta + 10000005.
    return kEpochDelta + int64_t(t.tv_sec) * 10000000 + t.tv_nsec / 100;
}

} // namespace

// ---------------------------------------------------------------- File

File::File() : mHandle(-1), mError(kFileOk), mSystemError(0) {}

// The result of Close is lost here; a writer that must know whether closing failed calls Close
// itself, as CopyFileTo does.
File::~File() { Close(); }

// Returns false so that a bool method can end with "return Fail(errno)"; those returning a number
// write "Fail(errno), -1".
bool File::Fail(int systemError) {
    mSystemError = systemError;
    mError = ErrorOf(systemError);
    return false;
}

// Whatever was open is closed first, even if the new open then fails, so after a failure the
// object is closed. The share flags have no effect here.
bool File::Open(const wchar* path, unsigned flags) {
    Close();
    mError = kFileOk;
    mSystemError = 0;
    std::string p;
    if (!ToSystemPath(path, p) || p.empty()) {
        // No system call was made, so mSystemError stays 0. A null or empty path is "not found";
        // one with units that do not convert is "unreachable".
        mError = path && *path ? kFilePathUnreachable : kFileNotFound;
        return false;
    }
    int mode = (flags & kFileRead) && (flags & kFileWrite) ? O_RDWR : (flags & kFileWrite) ? O_WRONLY : O_RDONLY;
    if (flags & kFileCreate) mode |= O_CREAT;
    if ((flags & kFileCreate) && (flags & kFileNew)) mode |= O_EXCL;
    // O_TRUNC needs write access: POSIX leaves its effect on a read-only open undefined.
    if ((flags & kFileTruncate) && (flags & kFileWrite)) mode |= O_TRUNC;
    // Without blocking: opening a pipe or a terminal would otherwise wait
    // for a writer forever. Only regular files are files here.
    int fd = ::open(p.c_str(), mode | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return Fail(errno);
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        // errno is taken before close can overwrite it. A folder opens without error for reading,
        // so its EISDIR has to be supplied by hand.
        int e = !known ? errno : S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        ::close(fd);
        return Fail(e);
    }
    // Non-blocking mode was wanted for the open alone.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    mHandle = fd;
    return true;
}

bool File::Close() {
    if (mHandle == -1) return true;
    int r = ::close(int(mHandle));
    // Reset whatever close returned: the descriptor must not be closed twice, since its number may
    // by then belong to another file.
    mHandle = -1;
    return r == 0 || Fail(errno);
}

int64_t File::GetSize() {
    struct stat st;
    if (mHandle == -1) return Fail(EBADF), -1;
    if (fstat(int(mHandle), &st) != 0) return Fail(errno), -1;
    return int64_t(st.st_size);
}

// A closed file needs no test of its own: lseek on -1 fails with EBADF. A position past the end is
// allowed and does not change the size by itself.
int64_t File::Seek(int64_t offset, SeekOrigin origin) {
    int whence = origin == kSeekBegin ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR : SEEK_END;
    off_t r = lseek(int(mHandle), off_t(offset), whence);
    if (r < 0) return Fail(errno), -1;
    return int64_t(r);
}

// Repeats until count bytes have arrived or the file ends, so a shorter result means the end was
// reached. An error gives -1 even if earlier rounds read something, and the position has then
// moved.
int64_t File::Read(void* buffer, int64_t count) {
    char* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        // At most 1 GiB per call, which fits size_t and ssize_t on 32-bit systems too. A count of
        // 2.5 GiB takes at least three calls.
        size_t chunk = size_t(std::min<int64_t>(count - done, 1 << 30));
        ssize_t r = ::read(int(mHandle), out + done, chunk);
        if (r < 0) {
            if (errno == EINTR) continue;
            return Fail(errno), -1;
        }
        if (r == 0) break;
        done += r;
    }
    return done;
}

bool File::Write(const void* data, int64_t count) {
    const char* in = static_cast<const char*>(data);
    int64_t done = 0;
    while (done < count) {
        size_t chunk = size_t(std::min<int64_t>(count - done, 1 << 30));
        ssize_t r = ::write(int(mHandle), in + done, chunk);
        if (r < 0) {
            // Interrupted by a signal before any byte was written: the same piece is tried again.
            if (errno == EINTR) continue;
            return Fail(errno);
        }
        done += r;
    }
    return true;
}

// fsync gives EINVAL for a file that does not support syncing; that is not counted as a failure.
bool File::Flush() { return fsync(int(mHandle)) == 0 || errno == EINVAL || Fail(errno); }

// ftruncate wants a length, so the current position is looked up first. At position 100 a 40-byte
// file grows to 100 bytes, filled with zeros.
bool File::Truncate() {
    off_t at = lseek(int(mHandle), 0, SEEK_CUR);
    if (at < 0) return Fail(errno);
    return ftruncate(int(mHandle), at) == 0 || Fail(errno);
}

// ---------------------------------------------------------------- paths

bool GetFileInfo(const wchar* path, FileInfo& info, FileError* error) {
    info = FileInfo();
    std::string p;
    FileError e = kFileOk;
    struct stat st, target;
    if (!ToSystemPath(path, p) || p.empty()) {
        e = path && *path ? kFilePathUnreachable : kFileNotFound;
    } else if (lstat(p.c_str(), &st) != 0) {
        e = ErrorOf(errno);
    } else {
        info.isLink = S_ISLNK(st.st_mode);
        // Stat goes into a separate struct so that a dangling link keeps its own size and time; it
        // is still reported with success, as a link that is no folder.
        if (info.isLink && stat(p.c_str(), &target) == 0) st = target;
        info.isDirectory = S_ISDIR(st.st_mode);
        info.size = info.isDirectory ? 0 : uint64_t(st.st_size);
        info.lastWrite = FileTimeOf(st.st_mtim);
    }
    if (error) *error = e;
    return e == kFileOk;
}

// Asks the descriptor, not a path, so the answer holds even if the file has been renamed since it
// was opened.
bool File::GetId(FileId& id) {
    struct stat st;
    if (mHandle == -1) return false;
    if (fstat(static_cast<int>(mHandle), &st) != 0) return Fail(errno);
    id.volume = uint64_t(st.st_dev);
    id.index = uint64_t(st.st_ino);
    return true;
}

bool GetFileId(const wchar* path, FileId& id) {
    std::string p;
    struct stat st;
    if (!ToSystemPath(path, p) || p.empty() || stat(p.c_str(), &st) != 0) return false;
    id.volume = uint64_t(st.st_dev);
    id.index = uint64_t(st.st_ino);
    return true;
}

// access follows links, so a dangling link gives false here although GetFileInfo describes it.
bool CanAccess(const wchar* path) {
    std::string p;
    return ToSystemPath(path, p) && !p.empty() && access(p.c_str(), F_OK) == 0;
}

bool CopyFileTo(const wchar* from, const wchar* to, bool replace) {
    File in, out;
    if (!in.Open(from, kFileRead | kFileShareRead | kFileShareWrite)) return false;
    if (!replace) {
        std::string t;
        struct stat st;
        // lstat rather than stat, so that a dangling link also counts as a taken name.
        if (!ToSystemPath(to, t) || lstat(t.c_str(), &st) == 0) return false;
    }
    if (!out.Open(to, kFileWrite | kFileCreate | kFileTruncate)) return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        int64_t n = in.Read(buffer.data(), int64_t(buffer.size()));
        if (n < 0) return false;
        if (n == 0) break;
        if (!out.Write(buffer.data(), n)) return false;
    }
    // Some file systems, network ones above all, report a failed write only on closing.
    return out.Close();
}

bool RemoveFile(const wchar* path) {
    std::string p;
    return ToSystemPath(path, p) && unlink(p.c_str()) == 0;
}

bool RenameFile(const wchar* from, const wchar* to, bool replace) {
    std::string f, t;
    if (!ToSystemPath(from, f) || !ToSystemPath(to, t)) return false;
    if (replace) return ::rename(f.c_str(), t.c_str()) == 0;
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two mean that the kernel or the file system lacks the flag, and link() is tried
    // instead. Another error, such as EEXIST, is final.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // Where the system cannot refuse to replace in one call: link() fails
    // when the target exists, which rename() would overwrite.
    if (::link(f.c_str(), t.c_str()) != 0) return false;
    // Until this call the file has both names.
    return unlink(f.c_str()) == 0;
}

bool MakeDirectory(const wchar* path) {
    std::string p;
    return ToSystemPath(path, p) && mkdir(p.c_str(), 0777) == 0;
}

bool RemoveFolder(const wchar* path) {
    std::string p;
    return ToSystemPath(path, p) && rmdir(p.c_str()) == 0;
}

// ---------------------------------------------------------------- FindFiles

namespace {

struct Entry {
    std::u16string name;
    bool isDirectory;
    bool isLink;
};

// Owned through FindFiles::mState and freed by Close. next is the index of the entry Load hands
// out next.
struct FindState {
    std::vector<Entry> entries;
    size_t next;
};

bool HasWildcard(const std::u16string& s) { return s.find_first_of(u"*?") != std::u16string::npos; }

// Sort key: names compare as NTFS orders them, by their upper-cased units.
bool NameLess(const Entry& a, const Entry& b) {
    size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        wchar x = a.name[i], y = b.name[i];
        // Folding up, not down, decides where "_" (0x5F) falls: in "ab" the b becomes 0x42 and
        // sorts before "a_"; as 0x62 it would sort after.
        if (x >= u'a' && x <= u'z') x = wchar(x - 32);
        if (y >= u'a' && y <= u'z') y = wchar(y - 32);
        if (x != y) return x < y;
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    // Names that differ in case alone get a fixed order here, so they do not compare as equal.
    return a.name < b.name;
}

// The type readdir gives saves a system call for plain files and folders; the rest, links
// included, are looked up. On false, errno is that of lstat, and First reads it.
bool Describe(const std::string& full, Entry& e, unsigned char type) {
    struct stat st;
    if (type == DT_DIR || type == DT_REG) {
        e.isDirectory = type == DT_DIR;
        e.isLink = false;
        return true;
    }
    if (lstat(full.c_str(), &st) != 0) return false;
    e.isLink = S_ISLNK(st.st_mode);
    // Overwrites st with the target's data, so isLink has to be taken before this and isDirectory
    // after it.
    if (e.isLink && stat(full.c_str(), &st) != 0) {
        e.isDirectory = false; // a dangling link: listed as a file that cannot be opened
        return true;
    }
    e.isDirectory = S_ISDIR(st.st_mode);
    return true;
}

} // namespace

FindFiles::FindFiles() : mState(nullptr), mIsDirectory(false), mIsLink(false), mError(kFileOk) {}

FindFiles::~FindFiles() { Close(); }

// Leaves mError alone, since First sets it before calling Close. A second call does nothing more.
void FindFiles::Close() {
    delete static_cast<FindState*>(mState);
    mState = nullptr;
    mName.clear();
}

bool FindFiles::First(const wchar* pattern) {
    Close();
    mError = kFileOk;
    std::string p;
    if (!ToSystemPath(pattern, p) || p.empty()) {
        mError = pattern && *pattern ? kFilePathUnreachable : kFileNotFound;
        return false;
    }
    // The name part is matched as the units it was given in: a "*" or "?"
    // that FromSystem escaped is a character of a listed name, not a wildcard.
    const std::u16string whole(pattern);
    // "logs\\*.txt" splits into the folder "logs/" and the name "*.txt". The separator stays with
    // the folder, so folder + d_name is a full path.
    const size_t cut = whole.find_last_of(u"/\\");
    const std::u16string wideName = cut == std::u16string::npos ? whole : whole.substr(cut + 1);
    std::string folder;
    if (cut != std::u16string::npos) ToSystemPath(whole.substr(0, cut + 1).c_str(), folder);
    if (wideName.empty()) {
        mError = kFileNotFound; // a folder path alone names no entry, as on Windows
        return false;
    }
    FindState* state = new FindState();
    state->next = 0;
    mState = state;
    // Without a wildcard the folder is not read: the system looks the name up itself, and it is
    // reported as it was given.
    if (!HasWildcard(wideName)) {
        Entry e;
        e.name = wideName;
        if (!Describe(p, e, DT_UNKNOWN)) {
            mError = ErrorOf(errno);
            Close();
            return false;
        }
        state->entries.push_back(e);
    } else {
        DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
        if (!dir) {
            mError = ErrorOf(errno);
            Close();
            return false;
        }
        while (struct dirent* d = readdir(dir)) {
            Entry e;
            e.name = FromSystem(d->d_name, strlen(d->d_name));
            if (!MatchWildcard(wideName.c_str(), e.name.c_str())) continue;
            if (!Describe(folder + d->d_name, e, d->d_type)) {
                if (errno == ENOENT) continue; // gone since the folder was read
                // Listed all the same, as a file, which then cannot be opened
                // and is reported (a path past the system's limit, say): an
                // entry the system cannot describe is never dropped.
                e.isDirectory = false;
                e.isLink = false;
            }
            state->entries.push_back(e);
        }
        closedir(dir);
        std::sort(state->entries.begin(), state->entries.end(), NameLess);
    }
    // Fails only when no entry matched, and Load has then already closed the search.
    if (!Load()) {
        mError = kFileNotFound;
        return false;
    }
    return true;
}

bool FindFiles::Next() { return Load(); }

// Copies the entry into the members, so the getters stay valid until the next call. Past the last
// entry the state is freed, and further calls keep returning false.
bool FindFiles::Load() {
    FindState* state = static_cast<FindState*>(mState);
    if (!state || state->next >= state->entries.size()) {
        Close();
        return false;
    }
    const Entry& e = state->entries[state->next++];
    mName = e.name;
    mIsDirectory = e.isDirectory;
    mIsLink = e.isLink;
    return true;
}

std::u16string FromSystemPath(const char* bytes) { return FromSystem(bytes, bytes ? strlen(bytes) : 0); }

// ---------------------------------------------------------------- program, scratch

std::u16string GetProgramPath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::u16string();
        // readlink cuts a long path without saying so and adds no terminator; a completely filled
        // buffer may be such a cut, so it is doubled and read again.
        if (size_t(n) < buffer.size()) return FromSystem(buffer.data(), size_t(n));
        buffer.resize(buffer.size() * 2);
    }
}

uint32_t ProcessNumber() { return uint32_t(getpid()); }

std::u16string MakeTempFolder(const wchar* prefix) {
    const char* base = getenv("TMPDIR");
    std::string folder = base && *base ? base : "/tmp";
    if (folder.back() != '/') folder += '/';
    std::string p;
    ToSystemPath(prefix ? prefix : u"kq", p);
    folder += p + "XXXXXX";
    // mkdtemp replaces the six X in place, so it needs a writable, zero-terminated copy. With
    // TMPDIR unset and a null prefix that is "/tmp/kqXXXXXX".
    std::vector<char> name(folder.begin(), folder.end());
    name.push_back(0);
    if (!mkdtemp(name.data())) return std::u16string();
    std::u16string result = FromSystem(name.data(), strlen(name.data()));
    result += u'/';
    return result;
}

namespace {

// Stays in system bytes throughout, so names that are not UTF-8 need no conversion. A path that is
// already gone counts as removed.
bool RemoveTreeBytes(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    // lstat describes a link itself, so a link to a folder is unlinked here and its target is not
    // entered.
    if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
    bool ok = true;
    if (DIR* dir = opendir(path.c_str())) {
        while (struct dirent* d = readdir(dir)) {
            if (!strcmp(d->d_name, ".") || !strcmp(d->d_name, "..")) continue;
            // The recursive call stands before "&& ok" so that one failure does not keep the
            // remaining entries from being deleted.
            ok = RemoveTreeBytes(path + "/" + d->d_name) && ok;
        }
        closedir(dir);
    }
    return rmdir(path.c_str()) == 0 && ok;
}

} // namespace

bool RemoveTree(const wchar* path) {
    std::string p;
    // Trailing separators go next, because lstat on "link/" would follow the link and the target's
    // contents would be deleted. A lone "/" is kept.
    if (!ToSystemPath(path, p) || p.empty()) return false;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return RemoveTreeBytes(p);
}

// The target's text is stored unchecked: it need not exist, and a relative one is resolved from
// the folder that holds the link.
bool MakeFolderLink(const wchar* target, const wchar* link) {
    std::string t, l;
    if (!ToSystemPath(target, t) || !ToSystemPath(link, l)) return false;
    while (l.size() > 1 && l.back() == '/') l.pop_back();
    return symlink(t.c_str(), l.c_str()) == 0;
}

} // namespace platform
} // namespace kq
