#ifndef KQ_PLATFORM_FILE_H
#define KQ_PLATFORM_FILE_H

#include "core/Types.h"

#include <cstdint>
#include <string>

namespace kq {
namespace platform {

// Paths at this layer are UTF-16 texts in every build. Windows builds take
// both "\\" and "/" as the system does; POSIX builds take "\\" as a separator
// too, so that paths built the Windows way ("C:\\dir\\" + name) work there,
// while a "\\" the system lists inside a name is kept as an escape unit (see
// FromSystemPath). Both Windows builds reach paths longer than 260
// characters; the narrow build calls the A functions where the ANSI code
// page can name the file and the W functions where it cannot (a long path,
// a character the code page lacks), never a shortened or substituted name.

enum FileError {
    kFileOk = 0,
    kFileNotFound,        // no such file or folder
    kFileAccessDenied,    // exists but cannot be used this way (rights, sharing, a folder)
    kFilePathUnreachable, // the path cannot be addressed at all (longer than the system
                          // can name, or units no system name decodes to)
    kFileNoMemory,        // the data cannot be held in memory
    kFileFailed,          // any other failure of the system call
    kFileExists           // a new file was asked for and the name is taken
};

// How File::Open opens a file. kCreate alone opens or creates; kCreate with
// kTruncate creates anew (an existing file is emptied); kTruncate alone
// empties an existing file only; kCreate with kNew creates a file that was
// not there and fails with kFileExists when the name is taken (a link
// included, which is never followed).
enum FileOpenFlags {
    kFileRead = 0x01,
    kFileWrite = 0x02,
    kFileCreate = 0x04,
    kFileTruncate = 0x08,
    kFileShareRead = 0x10, // others may read it meanwhile
    kFileShareWrite = 0x20, // others may write it meanwhile
    kFileNew = 0x40
};

enum SeekOrigin { kSeekBegin, kSeekCurrent, kSeekEnd };

// What tells one file from every other, whatever path reaches it (a link, a
// second spelling): device and inode, or on Windows the volume's serial
// number and the file index.
struct FileId {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileId& other) const { return volume == other.volume && index == other.index; }
    bool operator!=(const FileId& other) const { return !(*this == other); }
};

// An open file. Every failing call returns its failure value and leaves the
// reason in GetError (and the system's own code in GetSystemError).
class File {
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const wchar* path, unsigned flags);
    bool IsOpen() const { return mHandle != -1; }
    // False when buffered data could not be written out on closing.
    bool Close();

    // The file's length in bytes, -1 on failure.
    int64_t GetSize();
    // The new position, -1 on failure.
    int64_t Seek(int64_t offset, SeekOrigin origin);
    // Bytes read (0 at the end), -1 on failure.
    int64_t Read(void* buffer, int64_t count);
    // True only when every byte was written.
    bool Write(const void* data, int64_t count);
    bool Flush();
    // Ends the file at the current position.
    bool Truncate();
    // The open file's identity.
    bool GetId(FileId& id);

    FileError GetError() const { return mError; }
    int GetSystemError() const { return mSystemError; }

private:
    bool Fail(int systemError);

    intptr_t mHandle; // HANDLE on Windows, descriptor elsewhere; -1 when closed
    FileError mError;
    int mSystemError;
};

struct FileInfo {
    uint64_t size;
    int64_t lastWrite; // 100-ns intervals since 1601-01-01 UTC, as Windows counts them
    bool isDirectory;  // a folder, or a link to one
    bool isLink;       // a symbolic link or junction (the entry itself is a link)
};

// Facts about one path; a link is described together with its target's kind.
bool GetFileInfo(const wchar* path, FileInfo& info, FileError* error = nullptr);

// True when the path names something that can be accessed (file or folder).
bool CanAccess(const wchar* path);

// The identity of the file a path names (a link's target), also of a file
// another program holds open without sharing it.
bool GetFileId(const wchar* path, FileId& id);

bool CopyFileTo(const wchar* from, const wchar* to, bool replace);
bool RemoveFile(const wchar* path);
// Renames within one volume; with replace an existing target is replaced in
// one step, so readers see either the old or the new file, never a mix.
bool RenameFile(const wchar* from, const wchar* to, bool replace);
bool MakeDirectory(const wchar* path);
bool RemoveFolder(const wchar* path);

// Entries of one folder that match a wildcard name, as FindFirstFile gives
// them: the pattern is a folder path followed by a name in which "*" and "?"
// match without regard to case ("*.*" matches every name); "." and ".." are
// reported like any other entry. POSIX builds report a folder's entries in
// name order (as NTFS does) and match a name without wildcards exactly.
class FindFiles {
public:
    FindFiles();
    ~FindFiles();
    FindFiles(const FindFiles&) = delete;
    FindFiles& operator=(const FindFiles&) = delete;

    // False when nothing matches or the folder cannot be read.
    bool First(const wchar* pattern);
    bool Next();
    void Close();

    const wchar* GetName() const { return mName.c_str(); }
    bool IsDirectory() const { return mIsDirectory; }
    // A link or junction: a folder link is one to skip when walking folders.
    bool IsLink() const { return mIsLink; }
    FileError GetError() const { return mError; }

private:
    bool Load();

    void* mState;
    std::u16string mName;
    bool mIsDirectory;
    bool mIsLink;
    FileError mError;
};

// True when a wildcard name ("*", "?") matches a name, folding A-Z only.
bool MatchWildcard(const wchar* pattern, const wchar* name);

#ifndef _WIN32
// A path as the system gives it (a command-line argument, say: bytes meant
// as UTF-8) in this layer's form. Only "/" separates there, and a name may
// hold any byte: "\\", "*", "?" and bytes that are not UTF-8 become the
// escape units U+DC5C, U+DC2A, U+DC3F and U+DC80..U+DCFF (0xDC00 + the byte),
// which the file calls turn back into the same bytes. Path::Shown makes such
// a path readable.
std::u16string FromSystemPath(const char* bytes);
#endif

// The program's full file path; empty when the system cannot tell.
std::u16string GetProgramPath();

// The number the system knows this process by.
uint32_t ProcessNumber();

// A new, empty folder under the system's temporary folder, its path ending
// with a separator; empty on failure. For tests and scratch work.
std::u16string MakeTempFolder(const wchar* prefix);
// Deletes a folder and everything in it; links are removed, never followed.
bool RemoveTree(const wchar* path);
// Makes `link` a symbolic link (Windows: or a junction) to the folder `target`.
bool MakeFolderLink(const wchar* target, const wchar* link);

} // namespace platform
} // namespace kq

#endif
