#ifndef KQ_SETTINGS_UTIL_H
#define KQ_SETTINGS_UTIL_H

#include "core/List.h"
#include "core/Map.h"
#include "core/Str.h"
#include "platform/File.h"
#include "platform/Time.h"

#include <cstdint>

namespace kq {

// The framework's file-system functions: text files by byte-order mark, file
// and folder tests and listings, path parts, the program's own resources.
// Nothing here throws: failures are results (-1, false, a null text, 0).
// Paths are Str texts in any code page; both "\\" and "/" separate folders.
class Util {
public:
    // Reads a text file into `out`, converted to out's code page. A mark FF FE
    // (1200), FE FF (1201) or EF BB BF (65001) selects the file's code page and
    // is skipped; without one the file is in `codePage`. At most `maxBytes`
    // bytes after the mark are read (all when maxBytes <= 0). Text in an 8-bit
    // code page ends at its first zero byte; UTF-16 text is taken whole.
    // Returns the number of bytes read after the mark, -1 on failure; `error`
    // (when given) tells why, kFileNoMemory for a file too large to hold as
    // text, which never ends the program.
    static int ReadTextFile(Str& out, const Str& path, int codePage = kCodePageAnsi, int maxBytes = 0,
                            platform::FileError* error = nullptr);

    // Writes the text's bytes (two per character for UTF-16), creating the
    // file; without `append` an existing file is emptied first. A file still
    // empty at that point gets the mark of a 65001, 1200 or 1201 text first.
    static bool WriteTextFile(const Str& text, const Str& path, bool append = false);

    // Writes the text as WriteTextFile does into a new file beside `path`, then
    // replaces `path` with it in one step: on any failure the old file stays
    // as it was.
    static bool ReplaceTextFile(const Str& text, const Str& path);

    // An existing entry that is not a folder and whose name equals the path's
    // last part without regard to case (so a pattern never "exists"); false
    // for an empty path or one ending with a separator.
    // `error` (when given) tells why it is false.
    static bool FileExists(const Str& path, platform::FileError* error = nullptr);
    // A folder that can be accessed ("\\" is appended when missing).
    static bool DirectoryExists(const Str& path);

    // The files matching a pattern (a folder followed by a wildcard name), in
    // the file system's order, without folders, "." and "..". Adds the names,
    // or unless namesOnly the folder part of the pattern followed by each
    // name. Returns how many were found (also those a unique list refused).
    // `error` tells why nothing could be listed.
    static int ListFiles(List<Str>& list, const Str& pattern, bool namesOnly = false,
                         platform::FileError* error = nullptr);
    // The same for folders, each path ending with "\\". Links and junctions
    // to folders are left out: they lead elsewhere, possibly in a circle.
    static int ListDirectories(List<Str>& list, const Str& pattern, bool namesOnly = false,
                               platform::FileError* error = nullptr);
    // Both lists of the folder, as ListFiles and ListDirectories make them
    // (full paths), from one pass over it.
    static void ListFolder(List<Str>& files, List<Str>& folders, const Str& pattern,
                           platform::FileError* error = nullptr);

    // A text resource of the program, read like ReadTextFile reads a file
    // (without a maximum). -1 and a warning in the log when it is missing.
    static int readRes(Str& out, const Str& name, const Str& type, int codePage);
    // One entry per resource of the type: "#n" -> "#" for a numbered one,
    // its name -> a null text for a named one. Returns the map's count.
    static int EnumResNames(Map<Str, Str>& map, const Str& type);

    // The program's full file path; with folderOnly, up to and including its
    // last separator.
    static Str GetModulePath(bool folderOnly = false);
    // A path starting with "\\" or "/" or with ":" as its second character
    // unchanged; any other (or none) appended to the program's folder.
    static Str MakeAbsolutePath(const Str& path);

    // The text up to and including the last "\\" or "/"; a text with neither
    // gets "\\" appended and is returned whole.
    static Str GetDirectoryPart(const Str& path);
    // GetDirectoryPart of the path without one trailing separator.
    static Str GetParentPart(const Str& path);
    // The text after the last separator (the whole text without one).
    static Str GetFileNamePart(const Str& path);
    // The text after the last "." of the last part, without the "."; empty
    // when the last part has no ".".
    static Str GetExtensionPart(const Str& path);

    // The size and the local last-write time of a file, for report rows;
    // false when the file cannot be looked up.
    static bool GetFileSizeAndTime(const Str& path, uint64_t& size, platform::LocalTime& lastWrite);
    // A reader that opens a file for a run tells its size and last write
    // time here (or, when the open failed, that nothing is known), so that
    // the report rows written for it afterwards need not ask the system
    // again: GetFileSizeAndTime on the same thread answers from the file
    // noted last. Each thread has its own note: a run whose files are
    // opened on other threads notes each one again before its rows.
    static void NoteOpenFile(const Str& path, const platform::FileInfo& info);
    static void ForgetOpenFile(const Str& path);
    // What this thread noted last of the file at path; false when that is
    // another file, or nothing is known.
    static bool GetNotedFile(const Str& path, platform::FileInfo& info);

    // The system's file and folder dialogs, owned by the window given. Each
    // returns the chosen path, or a null text when the user cancelled or the
    // dialog failed (a failure is logged with the system's error). The filter
    // is a list of pairs (display text, pattern), each ended by a zero unit;
    // the default extension may be given with or without its period.
    // Open: existing files only; with `multiple` the user may pick several
    // files, and the first one's full path comes back.
    static Str ChooseOpenFile(const Str& initialPath, const Str& filter, const Str& defaultExtension, void* owner,
                              const Str& title, bool multiple = false);
    // Save: an existing folder, and a question before an existing file is replaced.
    static Str ChooseSaveFile(const Str& initialPath, const Str& filter, const Str& defaultExtension, void* owner,
                              const Str& title);
    // A file-system folder, ending with "\"; the dialog's caption is the
    // title and it opens on the initial folder.
    static Str ChooseFolder(const Str& initialPath, void* owner, const Str& title);

    static bool RemoveFile(const Str& path);
    // In one step when replacing: readers see the old or the new file.
    static bool RenameFile(const Str& from, const Str& to, bool replace);
    static bool CopyFileTo(const Str& from, const Str& to, bool replace);
};

} // namespace kq

#endif
