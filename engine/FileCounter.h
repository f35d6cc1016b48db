#ifndef KQ_ENGINE_FILECOUNTER_H
#define KQ_ENGINE_FILECOUNTER_H

#include "core/List.h"
#include "core/Object.h"
#include "core/Str.h"
#include "engine/CountLines.h"
#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"
#include "platform/File.h"
#include "settings/TextFileReader.h"
#include "settings/TextSource.h"

#include <cstdint>

namespace kq {

// What per-file counting needs from the counting run: its progress display's
// status line and the report row of each counted file. Both do nothing by
// default, so a counter can run without windows or reports.
class CountSink {
public:
    virtual ~CountSink() {}
    // "Reading..." before each claimed file, "All Files:%d, Treated:%d" before
    // each text is classified.
    virtual void SetStatus(const Str& text) {}
    // The file's row: built from the main template and written to the reports.
    virtual void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) {}
    // A claimed file that could not be read (it vanished, is locked, or its
    // name cannot be reached): told before its 0-line row is written.
    virtual void FileNotRead(const Str& path) {}
};

// Counts one file at a time for the counting run: picks the file type, reads
// and normalises the text, cuts out and counts the inner languages, counts the
// rest under the main language and raises the file's, the type's, the
// languages' and the run's counters. The file types (and the languages they
// point to) belong to the rule set.
class FileCounter : public Object, private LineProgress {
public:
    FileCounter();
    explicit FileCounter(List<FileTypeDef*>* fileTypes, CountSink* sink = nullptr);

    void SetFileTypes(List<FileTypeDef*>* fileTypes) { mFileTypes = fileTypes; }
    void SetSink(CountSink* sink) { mSink = sink; }
    // Sets the run's two counters to 0.
    void ResetRunCounters();

    // Counts the file at path when a checked file type claims it; every file
    // raises mAllFiles. Always true: an unreadable file counts 0 lines, still
    // gets its row, raises mUnreadable and is named in the log. The file is
    // read in blocks: memory does not grow with its size.
    bool CountFile(const Str& path);

    // The first checked type whose extension ends path, or null.
    FileTypeDef* FindFileType(const Str& path) const;

    int32_t mAllFiles;  // files met by the walk, claimed or not
    int32_t mTreated;   // files claimed by a checked type and counted

    // Claimed files that could not be read (counted with 0 lines).
    int32_t mUnreadable;

    // Bytes per block in which files are read (tests make it small).
    void SetBlockBytes(int bytes) { mReader.SetBlockBytes(bytes); }

protected:
    // Whether the file is one the run itself writes (a report), reached
    // through a path the walk could not tell from another: then it is
    // neither counted nor found.
    virtual bool IsOwnOutput(const platform::FileId& id) const { return false; }
    // Whether a file with this index could be one (FileId::index of the
    // run's reports): false spares asking for the file's whole identity.
    virtual bool MayBeOwnOutput(uint64_t index) const { return true; }
    // Opens the file's text for reading in blocks; null, with the reason in
    // error, when it cannot be opened. Tests replace it to serve files from
    // memory.
    virtual TextSource* OpenText(const Str& path, platform::FileError& error);
    // Logs a file that could not be counted (format holds one "%s", the
    // path). A counter on a worker thread keeps the line for the run to log
    // in the order of the files.
    virtual void WarnFile(const wchar* format, const Str& path);

private:
    void OnCountLines() override;
    void SetStatus(const Str& text);

    List<FileTypeDef*>* mFileTypes;
    CountSink* mSink;
    Str mReading;
    Str mStatus;
    void CountWhole(FileTypeDef& type, const wchar* units, int n, LineCounts& fileCounts);

    // One reader for every file: its buffers are kept from file to file.
    TextFileReader mReader;
    // A text of one block and its piece; their minimum capacity keeps one
    // storage for every file.
    Str mText;
    Str mPiece;
};

// Turns "\r\n" and lone "\r" into "\n", ends the text at its first zero unit
// and, when the text is not empty and its last line has no line feed, adds
// one, so that the classifier counts that line too. Makes the text wide.
void NormalizeLineBreaks(Str& text);
// The n units, normalised so, into text (made wide): one pass that copies.
void CopyWithNormalizedLineBreaks(Str& text, const wchar* units, int n);

// Moves every section of text that runs from a start marker to its end marker
// (and the line feed right after the end marker, if any) to the end of piece,
// in text order. Markers match anywhere, ASCII letters without case. An
// unterminated start marker and everything after it stay in text. True when
// piece is not empty afterwards.
bool CutInnerLanguage(Str& text, Str& piece, const Str& start, const Str& end);

// Units FormatRunCounts may write, terminator included.
constexpr int kRunCountsTextSize = 64;

// Writes "All Files:%d, Treated:%d" into buf (kRunCountsTextSize units)
// without going through the heap: the walk and the counter set it often.
void FormatRunCounts(wchar* buf, int32_t all, int32_t treated);

} // namespace kq

#endif
