#include "platform/File.h"
#include "platform/FileWin32.h"
#include "platform/Path.h"

#include <vector>

#include <winternl.h>

#ifndef IO_REPARSE_TAG_MOUNT_POINT
// These fallbacks carry the Windows SDK values, for headers that lack the names.
#define IO_REPARSE_TAG_MOUNT_POINT 0xA0000003L
#endif
#ifndef IO_REPARSE_TAG_SYMLINK
#define IO_REPARSE_TAG_SYMLINK 0xA000000CL
#endif
#ifndef SYMBOLIC_LINK_FLAG_DIRECTORY
#define SYMBOLIC_LINK_FLAG_DIRECTORY 0x1
#endif
#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

namespace kq {
namespace platform {

namespace win32 {

// Success maps to kFileOk. A caller that already knows its call failed, such as File::Fail, must
// therefore replace kFileOk with a failure, or an error code left at zero would read as success.
FileError ErrorOf(DWORD error) {
    switch (error) {
    case ERROR_SUCCESS:
        return kFileOk;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
    case ERROR_NO_MORE_FILES:
        return kFileNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return kFileAccessDenied;
    case ERROR_FILENAME_EXCED_RANGE:
        return kFilePathUnreachable;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return kFileNoMemory;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return kFileExists;
    default:
        return kFileFailed;
    }
}

// A negative count means text ending in a zero byte, otherwise count is a length in bytes. The
// first conversion only measures and the second fills the buffer. Null text, a count of zero and a
// failed conversion all give an empty string.
std::u16string FromAnsi(const char* text, int count) {
    std::u16string out;
    if (!text || count == 0) return out;
    int n = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
    if (n <= 0) return out;
    std::vector<wchar_t> buffer(n);
    MultiByteToWideChar(CP_ACP, 0, text, count, buffer.data(), n);
    if (count < 0) --n; // the terminator came along
    out.assign(U(buffer.data()), size_t(n));
    return out;
}

// False means that out does not name the same text: on code page 1252 a Cyrillic letter is
// replaced by a default character, which sets substituted. The replaced text is still left in out,
// so the result must be checked before out is used.
bool ToAnsi(const wchar* text, std::string& out) {
    out.clear();
    if (!text) return false;
    if (!*text) return true;
    // UTF-8 as the ANSI code page holds every character and takes no flags.
    bool utf8 = GetACP() == CP_UTF8;
    // Without this flag a character may turn into a similar one without being reported as
    // substituted, and the result could be the name of another file.
    DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL substituted = FALSE;
    // For UTF-8 the system call accepts no pointer here, so it is null and substituted stays
    // FALSE.
    BOOL* used = utf8 ? nullptr : &substituted;
    int n = WideCharToMultiByte(CP_ACP, flags, W(text), -1, nullptr, 0, nullptr, used);
    if (n <= 0) return false;
    std::vector<char> buffer(n);
    WideCharToMultiByte(CP_ACP, flags, W(text), -1, buffer.data(), n, nullptr, used);
    // The length -1 makes n include the terminator, which the string must not hold.
    out.assign(buffer.data(), size_t(n - 1));
    return !substituted;
}

#ifdef KQ_NARROW_BUILD

// The two errors steer SysPath::Set: kFilePathUnreachable sends it on to the wide form, while
// kFileNotFound, for a null or empty path, ends the attempt. MAX_PATH is 260 and counts the
// terminator, so 259 bytes is the longest path accepted.
bool ToAnsiPath(const wchar* path, std::string& out, FileError& error) {
    error = kFileOk;
    if (!path || !*path) {
        error = kFileNotFound;
        return false;
    }
    if (!ToAnsi(path, out) || out.size() >= MAX_PATH) {
        error = kFilePathUnreachable;
        return false;
    }
    return true;
}

#endif

// Short paths stay as the caller wrote them, relative ones included. Only long ones are made
// absolute and prefixed, because "\\?\" does not work with a relative path.
bool ToWidePath(const wchar* path, std::wstring& out, FileError& error) {
    error = kFileOk;
    if (!path || !*path) {
        error = kFileNotFound;
        return false;
    }
    out.assign(W(path));
    // The limit is 260 - 12 = 248: a path of 247 characters passes unchanged, one of 248 goes on
    // to be prefixed. A path that already has the prefix passes at any length.
    if (out.size() < MAX_PATH - 12 || out.compare(0, 4, L"\\\\?\\") == 0) return true;
    // With no buffer the call returns the size needed, terminator included; with a large enough
    // one it returns the length without it.
    DWORD n = GetFullPathNameW(out.c_str(), 0, nullptr, nullptr);
    if (n == 0) {
        error = ErrorOf(GetLastError());
        return false;
    }
    std::vector<wchar_t> full(n + 1);
    n = GetFullPathNameW(out.c_str(), DWORD(full.size()), full.data(), nullptr);
    // A result that does not fit means that the full path grew between the two calls, as when the
    // current directory changes.
    if (n == 0 || n >= full.size()) {
        error = kFileFailed;
        return false;
    }
    std::wstring f(full.data(), n);
    // "\\server\share\a" becomes "\\?\UNC\server\share\a", and "C:\a" becomes "\\?\C:\a".
    if (f.compare(0, 2, L"\\\\") == 0) out = L"\\\\?\\UNC\\" + f.substr(2);
    else out = L"\\\\?\\" + f;
    return true;
}

// The "\\?\" form of a path, built from the absolute, normalised path
// ("\\?\UNC\" for a server): in it a name such as "nul.c" is that file,
// never the device the system would otherwise open, and no length limit
// applies. Empty for what has no such form (a device path, "C:name").
std::wstring VerbatimPath(const wchar* path) {
    std::wstring in(W(path));
    if (in.compare(0, 4, L"\\\\?\\") == 0) return in;
    auto sep = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (in.size() >= 2 && sep(in[0]) && sep(in[1]) && (in.size() < 3 || in[2] == L'.' || in[2] == L'?'))
        return std::wstring();
    const bool drive = in.size() >= 2 && in[1] == L':';
    if (drive && (in.size() < 3 || !sep(in[2]))) return std::wstring();
    if (drive) {
        // A drive path with single backslashes, no "." or ".." part and no
        // separator at the end is normalised already, as listed paths are.
        bool plain = in.back() != L'\\';
        for (size_t i = 2; plain && i < in.size(); ++i) {
            const wchar_t c = in[i];
            if (c == L'/') plain = false;
            else if (c == L'\\' && i + 1 < in.size()) {
                const wchar_t* part = in.c_str() + i + 1;
                plain = part[0] != L'\\' && !(part[0] == L'.' && (part[1] == 0 || part[1] == L'\\')) &&
                        !(part[0] == L'.' && part[1] == L'.' && (part[2] == 0 || part[2] == L'\\'));
            }
        }
        if (plain) return L"\\\\?\\" + in;
    }
    std::wstring full;
    if (drive || (in.size() >= 2 && sep(in[0]) && sep(in[1]))) {
        full = in;
    } else {
        DWORD n = GetCurrentDirectoryW(0, nullptr);
        std::vector<wchar_t> cwd(n + 1);
        n = GetCurrentDirectoryW(DWORD(cwd.size()), cwd.data());
        if (n == 0 || n >= cwd.size()) return std::wstring();
        std::wstring here(cwd.data(), n);
        if (!in.empty() && sep(in[0])) full = here.substr(0, 2) + in;  // rooted on the current drive
        else full = here + L"\\" + in;
    }
    Str normal = Path::Normalise(Str::FromWide(reinterpret_cast<const wchar*>(full.c_str())));
    std::wstring out(W(normal.GetWide()), size_t(normal.GetLength()));
    if (out.size() >= 2 && out[0] == L'\\' && out[1] == L'\\') return L"\\\\?\\UNC\\" + out.substr(2);
    return L"\\\\?\\" + out;
}

} // namespace win32

using namespace win32;

// A path as the system calls take it. The wide build calls the W functions
// only; the narrow build calls the A functions with the path's ANSI bytes,
// and the W functions where those bytes cannot name the file (a character
// the code page lacks, a path too long for the A functions): a file the
// narrow build listed is reached by the exact name it was listed under.
class SysPath {
public:
    bool Set(const wchar* path, FileError& error) {
#ifdef KQ_NARROW_BUILD
        // An empty mWide is the mark of the ANSI form, so a wide path from an earlier Set must go
        // first, or IsWide would still answer true.
        mWide.clear();
        if (ToAnsiPath(path, mAnsi, error)) return true;
        if (error != kFilePathUnreachable) return false;
#endif
        // In the narrow build this is the second attempt; ToWidePath sets error back to kFileOk
        // when it succeeds.
        return ToWidePath(path, mWide, error);
    }
    // Both paths of a two-path call in one form.
    static bool SetBoth(const wchar* a, SysPath& pa, const wchar* b, SysPath& pb) {
        // The reason for a failure stays in this local variable; callers learn only that one of
        // the paths could not be used.
        FileError e;
        if (!pa.Set(a, e) || !pb.Set(b, e)) return false;
#ifdef KQ_NARROW_BUILD
        // A two-path call is either the A or the W function for both names. If only the target has
        // a character the code page lacks, the source is converted to wide as well.
        if (pa.IsWide() != pb.IsWide()) return ToWidePath(a, pa.mWide, e) && ToWidePath(b, pb.mWide, e);
#endif
        return true;
    }
#ifdef KQ_NARROW_BUILD
    bool IsWide() const { return !mWide.empty(); }
    const char* Ansi() const { return mAnsi.c_str(); }
#else
    bool IsWide() const { return true; }
#endif
    const wchar_t* Wide() const { return mWide.c_str(); }

private:
#ifdef KQ_NARROW_BUILD
    std::string mAnsi;
#endif
    std::wstring mWide;
};

#ifdef KQ_NARROW_BUILD
// The call in the form the path is in.
#define KQ_CALL(name, p, ...) ((p).IsWide() ? name##W((p).Wide(), __VA_ARGS__) : name##A((p).Ansi(), __VA_ARGS__))
// Only the form of a is tested, so both paths must come from SysPath::SetBoth. Otherwise b could
// hand over an empty string.
#define KQ_CALL2(name, a, b, ...) \
    ((a).IsWide() ? name##W((a).Wide(), (b).Wide(), __VA_ARGS__) : name##A((a).Ansi(), (b).Ansi(), __VA_ARGS__))
#else
// The name is pasted together with W or A, and the path must be the function's first parameter. At
// least one more argument has to follow, or a stray comma remains; calls that take the path alone,
// such as DeleteFile, are therefore written out where they are used.
#define KQ_CALL(name, p, ...) name##W((p).Wide(), __VA_ARGS__)
#define KQ_CALL2(name, a, b, ...) name##W((a).Wide(), (b).Wide(), __VA_ARGS__)
#endif

namespace {

HANDLE H(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// The tag field of the find data means something only when the reparse attribute is set, so a tag
// of 0 on an ordinary file must not count as a link.
bool IsLinkTag(DWORD attributes, DWORD tag) {
    // Only links lead elsewhere; other reparse points (cloud files, dedup) are
    // ordinary files and folders. Wine shows a POSIX symbolic link as a
    // reparse point without a tag.
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT || tag == 0);
}

bool HasWildcard(const wchar* path) {
    const wchar* p = path;
    // The "?" of the prefix is no wildcard; without this step every "\\?\" path would look like a
    // pattern. The comparison stops at the first mismatch, so a short path is not read beyond its
    // terminator.
    if (p[0] == u'\\' && p[1] == u'\\' && p[2] == u'?' && p[3] == u'\\') p += 4;
    for (; *p; ++p)
        if (*p == u'*' || *p == u'?') return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- File

File::File() : mHandle(-1), mError(kFileOk), mSystemError(0) {}

// An error from closing is lost here. A caller that needs to know of it calls Close itself.
File::~File() { Close(); }

// The result is always false, so a method can record the error and return in one statement. Pass
// GetLastError() straight after the failing call, since a later system call may overwrite it.
bool File::Fail(int systemError) {
    mSystemError = systemError;
    mError = ErrorOf(DWORD(systemError));
    if (mError == kFileOk) mError = kFileFailed;
    return false;
}

// A file already open is closed first, even if the new open then fails. When the path itself
// cannot be converted, only mError is set and mSystemError stays 0.
bool File::Open(const wchar* path, unsigned flags) {
    Close();
    mError = kFileOk;
    mSystemError = 0;
    SysPath p;
    if (!p.Set(path, mError)) return false;
    DWORD access = ((flags & kFileRead) ? GENERIC_READ : 0) | ((flags & kFileWrite) ? GENERIC_WRITE : 0);
    DWORD share = ((flags & kFileShareRead) ? FILE_SHARE_READ : 0) | ((flags & kFileShareWrite) ? FILE_SHARE_WRITE : 0);
    // Truncation counts only together with kFileWrite, because the system refuses
    // TRUNCATE_EXISTING without write access.
    bool create = flags & kFileCreate, truncate = (flags & kFileTruncate) && (flags & kFileWrite);
    // Create alone keeps the content of an existing file, Create with Truncate empties it, and
    // Create with New fails if the file exists. Without Create, New has no effect and a missing
    // file is an error.
    DWORD disposition = create ? ((flags & kFileNew) ? CREATE_NEW : truncate ? CREATE_ALWAYS : OPEN_ALWAYS)
                               : (truncate ? TRUNCATE_EXISTING : OPEN_EXISTING);
    HANDLE h = INVALID_HANDLE_VALUE;
    // An existing file is opened by its "\\?\" form (the wide call in both
    // builds): a listed "aux.h" is that file, not a device.
    const std::wstring verbatim = create ? std::wstring() : VerbatimPath(path);
    // The string is empty when a file may be created and when the path has no "\\?\" form; both
    // cases go by p.
    if (!verbatim.empty())
        h = CreateFileW(verbatim.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    else
        h = KQ_CALL(CreateFile, p, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Fail(int(GetLastError()));
    mHandle = reinterpret_cast<intptr_t>(h);
    return true;
}

bool File::Close() {
    // Closing a closed file counts as success, which lets Open and the destructor call this
    // without a test.
    if (mHandle == -1) return true;
    BOOL ok = CloseHandle(H(mHandle));
    // The handle is given up even if CloseHandle failed, so it is not closed a second time.
    mHandle = -1;
    return ok || Fail(int(GetLastError()));
}

namespace {

// Volume and index together identify a file, so two paths lead to the same one when both numbers
// match.
bool IdOf(HANDLE h, FileId& id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return false;
    id.volume = info.dwVolumeSerialNumber;
    // Widening before the shift keeps the high half: high 1 and low 2 give 0x100000002.
    id.index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

} // namespace

bool File::GetId(FileId& id) {
    if (mHandle == -1) return Fail(ERROR_INVALID_HANDLE);
    return IdOf(H(mHandle), id) || Fail(int(GetLastError()));
}

bool File::GetInfo(FileInfo& info) {
    info = FileInfo();
    if (mHandle == -1) return Fail(ERROR_INVALID_HANDLE);
    LARGE_INTEGER size;
    FILETIME written;
    if (!GetFileSizeEx(H(mHandle), &size) || !GetFileTime(H(mHandle), nullptr, nullptr, &written))
        return Fail(int(GetLastError()));
    info.size = uint64_t(size.QuadPart);
    info.lastWrite = int64_t(uint64_t(written.dwHighDateTime) << 32 | written.dwLowDateTime);
    return true;
}

namespace {

typedef NTSTATUS(NTAPI* QueryFile)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);

// The system's own query for one class of facts about an open file; null
// where it is missing.
QueryFile QueryFileCall() {
    static const QueryFile query = reinterpret_cast<QueryFile>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    return query;
}

} // namespace

// GetFileInformationByHandle also asks for the volume's serial number,
// which Wine answers through its mount manager, another process: the file
// index alone (the same number that call gives) is asked for directly.
bool File::GetIndex(uint64_t& index) {
    if (mHandle == -1) return false;
    QueryFile query = QueryFileCall();
    if (query == nullptr) return false;
    IO_STATUS_BLOCK status;
    FILE_INTERNAL_INFORMATION internal;
    if (query(H(mHandle), &status, &internal, sizeof internal, FileInternalInformation) < 0) return false;
    index = uint64_t(internal.IndexNumber.QuadPart);
    return true;
}

// Opened for no access at all, a file is reached even while another program
// writes it without sharing.
bool GetFileId(const wchar* path, FileId& id) {
    SysPath p;
    FileError e = kFileOk;
    if (!p.Set(path, e)) return false;
    const std::wstring verbatim = VerbatimPath(path);
    // Sharing everything, deletion included, keeps this brief open from getting in the way of
    // other programs. FILE_FLAG_BACKUP_SEMANTICS below is what lets CreateFile open a folder, so
    // folders have ids too.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = verbatim.empty()
                   ? KQ_CALL(CreateFile, p, 0, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                   : CreateFileW(verbatim.c_str(), 0, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = IdOf(h, id);
    CloseHandle(h);
    return ok;
}

int64_t File::GetSize() {
    LARGE_INTEGER size;
    // The comma expression records the error, drops the false from Fail and returns -1, as Seek
    // and Read also do.
    if (mHandle == -1) return Fail(ERROR_INVALID_HANDLE), -1;
    if (!GetFileSizeEx(H(mHandle), &size)) return Fail(int(GetLastError())), -1;
    return size.QuadPart;
}

// Returns the new position from the start of the file, so Seek(0, kSeekCurrent) just asks where it
// is. An origin other than begin or current counts from the end, where a negative offset moves
// back into the file.
int64_t File::Seek(int64_t offset, SeekOrigin origin) {
    LARGE_INTEGER to, at;
    to.QuadPart = offset;
    DWORD method = origin == kSeekBegin ? FILE_BEGIN : origin == kSeekCurrent ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(H(mHandle), to, &at, method)) return Fail(int(GetLastError())), -1;
    return at.QuadPart;
}

// Returns fewer bytes than asked for when the file ends first, and 0 at the end. If a later chunk
// fails the result is -1, although earlier chunks are already in the buffer and the file position
// has moved.
int64_t File::Read(void* buffer, int64_t count) {
    char* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        // The system call takes a 32-bit length, so large requests go in pieces of at most 1 GiB;
        // 2.5 GiB takes three calls.
        DWORD chunk = DWORD(count - done > (1 << 30) ? (1 << 30) : count - done), got = 0;
        if (!ReadFile(H(mHandle), out + done, chunk, &got, nullptr)) return Fail(int(GetLastError())), -1;
        if (got == 0) break;
        done += got;
    }
    return done;
}

// True means that all bytes were taken. After a failure part of the data may already be in the
// file.
bool File::Write(const void* data, int64_t count) {
    const char* in = static_cast<const char*>(data);
    int64_t done = 0;
    while (done < count) {
        DWORD chunk = DWORD(count - done > (1 << 30) ? (1 << 30) : count - done), put = 0;
        if (!WriteFile(H(mHandle), in + done, chunk, &put, nullptr)) return Fail(int(GetLastError()));
        // Success with nothing written would otherwise repeat this loop forever.
        if (put == 0) return Fail(ERROR_WRITE_FAULT);
        done += put;
    }
    return true;
}

bool File::Flush() { return FlushFileBuffers(H(mHandle)) || Fail(int(GetLastError())); }

// The file ends at the current position afterwards, so Seek to the wanted length first. A position
// beyond the old end makes the file longer.
bool File::Truncate() { return SetEndOfFile(H(mHandle)) || Fail(int(GetLastError())); }

// ---------------------------------------------------------------- paths

bool GetFileInfo(const wchar* path, FileInfo& info, FileError* error) {
    // The caller's old values go first, so after a failure info holds only defaults.
    info = FileInfo();
    FileError e = kFileOk;
    SysPath p;
    WIN32_FIND_DATAW data;
    if (p.Set(path, e)) {
        // As in FindFiles: the W form, once the path is known to be
        // reachable; by the "\\?\" form, so that "con.c" is that file.
        std::wstring w = VerbatimPath(path);
        // When p holds the ANSI form it has no wide text, so the caller's own path is used.
        if (w.empty()) w.assign(p.IsWide() ? p.Wide() : W(path));
        // FindFirstFile also tells the reparse tag; a path with wildcards is
        // not a path of one file.
        if (HasWildcard(path)) {
            e = kFileNotFound;
        } else {
            HANDLE h = FindFirstFileW(w.c_str(), &data);
            if (h == INVALID_HANDLE_VALUE) {
                e = ErrorOf(GetLastError());
                if (e == kFileOk) e = kFileNotFound;
            } else {
                FindClose(h);
                info.isDirectory = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
                // For a reparse point dwReserved0 holds the tag.
                info.isLink = IsLinkTag(data.dwFileAttributes, data.dwReserved0);
                info.size = info.isDirectory ? 0 : (uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
                // The two halves form one FILETIME value: steps of 100 nanoseconds since 1601, in
                // UTC.
                info.lastWrite = int64_t(uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                         data.ftLastWriteTime.dwLowDateTime);
                // The find data gives the link's own size and time. Opening without
                // FILE_FLAG_OPEN_REPARSE_POINT follows the link; if its target cannot be opened,
                // the link's own values stay and the call still succeeds.
                if (info.isLink && !info.isDirectory) {
                    // A file link: describe what it points to.
                    HANDLE f = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
                    BY_HANDLE_FILE_INFORMATION bh;
                    if (f != INVALID_HANDLE_VALUE && GetFileInformationByHandle(f, &bh)) {
                        info.size = uint64_t(bh.nFileSizeHigh) << 32 | bh.nFileSizeLow;
                        info.lastWrite = int64_t(uint64_t(bh.ftLastWriteTime.dwHighDateTime) << 32 |
                                                 bh.ftLastWriteTime.dwLowDateTime);
                    }
                    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
                }
            }
        }
    }
    if (error) *error = e;
    return e == kFileOk;
}

// True when the attributes can be read, for folders as well as files. This does not tell whether
// an open for reading or writing would succeed.
bool CanAccess(const wchar* path) {
    SysPath p;
    FileError e;
    if (!p.Set(path, e)) return false;
#ifdef KQ_NARROW_BUILD
    if (!p.IsWide()) return GetFileAttributesA(p.Ansi()) != INVALID_FILE_ATTRIBUTES;
#endif
    return GetFileAttributesW(p.Wide()) != INVALID_FILE_ATTRIBUTES;
}

bool CopyFileTo(const wchar* from, const wchar* to, bool replace) {
    SysPath f, t;
    // The last parameter of CopyFile means "fail if the target exists", hence the negation.
    return SysPath::SetBoth(from, f, to, t) && KQ_CALL2(CopyFile, f, t, !replace);
}

// The system refuses to delete a read-only file here; RemoveTree clears that attribute itself.
bool RemoveFile(const wchar* path) {
    SysPath p;
    FileError e;
    if (!p.Set(path, e)) return false;
#ifdef KQ_NARROW_BUILD
    if (!p.IsWide()) return DeleteFileA(p.Ansi());
#endif
    return DeleteFileW(p.Wide());
}

bool RenameFile(const wchar* from, const wchar* to, bool replace) {
    SysPath f, t;
    // Write-through makes the call wait until the move has reached the disk. As
    // MOVEFILE_COPY_ALLOWED is not given, a file cannot be moved to another volume.
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return SysPath::SetBoth(from, f, to, t) && KQ_CALL2(MoveFileEx, f, t, flags);
}

// Makes the last folder of the path only: a missing parent, or a folder that already exists, gives
// false.
bool MakeDirectory(const wchar* path) {
    SysPath p;
    FileError e;
    return p.Set(path, e) && KQ_CALL(CreateDirectory, p, nullptr);
}

// The folder must be empty; RemoveTree is the call for one with content.
bool RemoveFolder(const wchar* path) {
    SysPath p;
    FileError e;
    if (!p.Set(path, e)) return false;
#ifdef KQ_NARROW_BUILD
    if (!p.IsWide()) return RemoveDirectoryA(p.Ansi());
#endif
    return RemoveDirectoryW(p.Wide());
}

// ---------------------------------------------------------------- FindFiles

namespace {

// The narrow build lists through the W functions too: the A forms would give
// "best fit" names, which can be another file's name. Names come out exact,
// also those the ANSI code page cannot hold: the calls above reach them by
// the W functions.
struct FindState {
    // Valid in every state that mState points to: First deletes a state whose search did not start
    // instead of storing it.
    HANDLE handle;
    WIN32_FIND_DATAW data;
};

// A folder's entries without their short 8.3 names, which nothing here
// uses and which a system may have to make up for every entry, fetched in
// large batches. Systems before Windows 7 know neither flag.
HANDLE FindFirst(const wchar_t* pattern, WIN32_FIND_DATAW& data) {
    HANDLE h = FindFirstFileExW(pattern, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER) h = FindFirstFileW(pattern, &data);
    return h;
}

} // namespace

FindFiles::FindFiles() : mState(nullptr), mIsDirectory(false), mIsLink(false), mError(kFileOk) {}

FindFiles::~FindFiles() { Close(); }

// Frees the search and the name but leaves mError, so the reason for a failed First can still be
// read.
void FindFiles::Close() {
    FindState* state = static_cast<FindState*>(mState);
    if (state) {
        FindClose(state->handle);
        delete state;
    }
    mState = nullptr;
    mName.clear();
}

bool FindFiles::First(const wchar* pattern) {
    Close();
    SysPath p;
    if (!p.Set(pattern, mError)) return false;
    FindState* state = new FindState();
    // One file's own path by its "\\?\" form: "nul.c" is then that file.
    const std::wstring verbatim = HasWildcard(pattern) ? std::wstring() : VerbatimPath(pattern);
    if (!verbatim.empty()) {
        state->handle = FindFirstFileW(verbatim.c_str(), &state->data);
    } else {
        state->handle = FindFirst(p.IsWide() ? p.Wide() : W(pattern), state->data);
    }
    if (state->handle == INVALID_HANDLE_VALUE) {
        mError = ErrorOf(GetLastError());
        if (mError == kFileOk) mError = kFileNotFound;
        delete state;
        return false;
    }
    mState = state;
    return Load();
}

// At the end the search closes itself, and further calls give false until First starts a new one.
bool FindFiles::Next() {
    FindState* state = static_cast<FindState*>(mState);
    if (!state) return false;
    if (!FindNextFileW(state->handle, &state->data)) {
        Close();
        return false;
    }
    return Load();
}

// Needs a state whose data was just filled, as First and Next provide. The values are copied out
// because the next step overwrites that data.
bool FindFiles::Load() {
    FindState* state = static_cast<FindState*>(mState);
    const WIN32_FIND_DATAW& d = state->data;
    mName.assign(U(d.cFileName));
    mIsDirectory = d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    mIsLink = IsLinkTag(d.dwFileAttributes, d.dwReserved0);
    return true;
}

// ---------------------------------------------------------------- program, scratch

std::u16string GetProgramPath() {
    // A buffer that is too small comes back filled, with n equal to size, so only n < size proves
    // the path complete. Sizes run 260, 520 and so on up to 33280, the first above 32768, after
    // which the result is empty.
    for (DWORD size = MAX_PATH;; size *= 2) {
#ifdef KQ_NARROW_BUILD
        std::vector<char> buffer(size);
        DWORD n = GetModuleFileNameA(nullptr, buffer.data(), size);
        if (n == 0) return std::u16string();
        if (n < size) return FromAnsi(buffer.data(), int(n));
#else
        std::vector<wchar_t> buffer(size);
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (n == 0) return std::u16string();
        if (n < size) return std::u16string(U(buffer.data()), n);
#endif
        if (size > 32768) return std::u16string();
    }
}

uint32_t ProcessNumber() { return GetCurrentProcessId(); }

std::u16string MakeTempFolder(const wchar* prefix) {
    wchar_t base[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, base);
    if (n == 0 || n > MAX_PATH) return std::u16string();
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // eight and four hex digits, as "%08lx%04x"
        const unsigned long long value =
            (static_cast<unsigned long long>(GetTickCount() ^ GetCurrentProcessId()) << 16) | ((++counter) & 0xFFFF);
        char16_t name[13];
        for (int i = 0; i < 12; ++i) name[i] = u"0123456789abcdef"[(value >> (4 * (11 - i))) & 15];
        name[12] = 0;
        std::u16string path = U(base);
        path += prefix ? prefix : u"kq";
        path += name;
        if (CreateDirectoryW(W(path.c_str()), nullptr)) return path + u'\\';
        if (GetLastError() != ERROR_ALREADY_EXISTS) return std::u16string();
    }
    return std::u16string();
}

namespace {

// Works from the leaves up, since a folder can be removed only when empty. A path that is not
// found counts as removed.
bool RemoveTreeW(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
    // This test must come before the folder walk: a folder link also has the directory attribute,
    // and walking it would delete the files in its target. RemoveDirectoryW handles a folder link,
    // DeleteFileW a file link.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The link itself goes; what it points to stays.
        return RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str());
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // DeleteFileW refuses a file that is still marked read-only.
        if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        return DeleteFileW(path.c_str());
    }
    bool ok = true;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &d);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // Following "." or ".." would run the removal on this folder again or on its parent.
            if (!wcscmp(d.cFileName, L".") || !wcscmp(d.cFileName, L"..")) continue;
            // The call stands before ok so that one failure does not stop the remaining entries
            // from being removed.
            ok = RemoveTreeW(path + L"\\" + d.cFileName) && ok;
        } while (FindNextFileW(h, &d));
        FindClose(h);
    }
    return RemoveDirectoryW(path.c_str()) && ok;
}

} // namespace

bool RemoveTree(const wchar* path) {
    if (!path || !*path) return false;
    // Trailing separators go because RemoveTreeW appends its own. Nothing is cut at three
    // characters or fewer, so "C:\" stays a root.
    std::u16string p = path;
    while (p.size() > 3 && (p.back() == u'\\' || p.back() == u'/')) p.pop_back();
    std::wstring w(W(p.c_str()));
    if (w.size() >= MAX_PATH - 12 && w.compare(0, 4, L"\\\\?\\") != 0) {
        wchar_t full[32768];
        DWORD n = GetFullPathNameW(w.c_str(), 32768, full, nullptr);
        if (n == 0 || n >= 32768) return false;
        w = std::wstring(L"\\\\?\\") + full;
    }
    // Names further down are appended to w, so they keep its "\\?\" prefix if it has one.
    return RemoveTreeW(w);
}

bool MakeFolderLink(const wchar* target, const wchar* link) {
    typedef BOOLEAN(WINAPI * CreateLink)(LPCWSTR, LPCWSTR, DWORD);
    // Looked up at run time, so the program still starts on a system without this function; the
    // result is then false.
    CreateLink create = reinterpret_cast<CreateLink>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
    if (!create) return false;
    std::u16string l = link;
    while (l.size() > 3 && (l.back() == u'\\' || l.back() == u'/')) l.pop_back();
    // The system call takes the link first and the target second. Systems that do not know the
    // unprivileged flag reject the first attempt, so a second follows without it, which may need
    // the privilege to create links.
    if (!create(W(l.c_str()), W(target), SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        !create(W(l.c_str()), W(target), SYMBOLIC_LINK_FLAG_DIRECTORY))
        return false;
    // Some systems answer success without making anything.
    DWORD attributes = GetFileAttributesW(W(l.c_str()));
    // The reparse attribute is required because a plain folder at that path would not prove that a
    // link was made.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace platform
} // namespace kq
