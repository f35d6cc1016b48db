/*
 * Builds one JSON document as text in mBuffer and passes it to the file in blocks. Nothing here
 * reorders output, so calls must follow the document: Open, WriteHead, the file rows, each
 * BeginSection with its rows, WriteRunEnd, Close. Two flags carry the list state between calls:
 * mInList says an array is still open, mFirstItem that its next item takes no comma. The Write
 * methods do nothing while no file is open. A failed write doesn't stop the run; it is kept in
 * mFailed and told by Close.
 */
#include "report/JsonReport.h"

#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "settings/Util.h"

#include <cstdio>

namespace kq {

namespace {

// Written to the file whenever this much has gathered.
const size_t kBlockBytes = 64 * 1024;

// Indexed by the Section value in BeginSection, so the order here must match that enum.
const char* const kSectionKeys[] = {"byGroup", "byLanguage", "byExtension", "total"};

// Takes a whole code point: surrogate pairs must be joined before the call. 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

void AppendNumber(std::string& out, long long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lld", v);
    out += buf;
}

} // namespace

JsonReport::JsonReport()
    : mFile(nullptr), mFailed(false), mFirstItem(true), mInList(false), mEnded(false) {}

JsonReport::~JsonReport() {
    // The result is lost here; a caller that must know whether the report was written calls Close
    // itself.
    if (mFile) Close();
}

bool JsonReport::Open(const Str& path) {
    // A report still open is finished first; its result is dropped, since mFailed is reset below.
    if (mFile) Close();
    mBuffer.clear();
    mFailed = false;
    mFirstItem = true;
    mInList = false;
    mEnded = false;
    Str p(path);
    p.ConvertTo(kCodePageUtf16);
    platform::File* f = new platform::File();
    // As the other reports: created anew for sequential writing; others may
    // write but not read it meanwhile.
    if (!f->Open(p.GetWide(), platform::kFileWrite | platform::kFileCreate | platform::kFileTruncate |
                                  platform::kFileShareWrite)) {
        delete f;
        return false;
    }
    // Set only after a successful open, so elsewhere a non-null mFile means an open file that this
    // object owns.
    mFile = f;
    return true;
}

bool JsonReport::GetId(platform::FileId& id) {
    return mFile != nullptr && mFile->GetId(id);
}

void JsonReport::AppendString(std::string& out, const Str& text) {
    const Str wide(kCodePageUtf16, text);
    const int n = wide.GetLength();
    const wchar* s = n > 0 ? wide.GetWide() : u"";
    out.push_back('"');
    for (int i = 0; i < n; ++i) {
        uint32_t c = s[i];
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(char(c));
            continue;
        }
        if (c < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            switch (c) {
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
            }
            continue;
        }
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and the low
        // half is skipped. The i + 1 < n test sends a high half at the very end to the next
        // branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A name that is not valid text (bytes kept as lone surrogates).
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    out.push_back('"');
}

// Appends the date with its quotes. The sign is taken apart from the digits because -30 / 60 is 0
// and would lose the minus: -30 gives "-00:30", -210 gives "-03:30".
void JsonReport::AppendDate(std::string& out, int year, int month, int day, int hour, int minute, int second,
                            int offsetMinutes) {
    char buf[40];
    const char sign = offsetMinutes < 0 ? '-' : '+';
    const int off = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(buf, sizeof buf, "\"%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d\"", year, month, day, hour, minute,
                  second, sign, off / 60, off % 60);
    out += buf;
}

// The name goes out unescaped and without a comma before it, so it suits plain literals as an
// object's first member.
void JsonReport::Key(const char* name) {
    mBuffer.push_back('"');
    mBuffer += name;
    mBuffer += "\":";
}

// Starts with a comma and ends with the closing brace, so the caller must have opened the object
// and written at least one member.
void JsonReport::AppendCounts(std::string& out, const LineCounts& counts, bool files) {
    if (files) {
        out += ",\"files\":";
        AppendNumber(out, counts.mFiles);
    }
    out += ",\"lines\":";
    AppendNumber(out, counts.mAll);
    out += ",\"code\":";
    AppendNumber(out, counts.mCode);
    out += ",\"blank\":";
    AppendNumber(out, counts.mBlank);
    out += ",\"comment\":";
    AppendNumber(out, counts.mComment);
    out += "}";
}

void JsonReport::Counts(const LineCounts& counts, bool files) {
    AppendCounts(mBuffer, counts, files);
    Flush(false);
}

void JsonReport::Separate() {
    mBuffer += mFirstItem ? "\n" : ",\n";
    mFirstItem = false;
}

void JsonReport::BeginItem() {
    Separate();
    mBuffer.push_back('{');
}

// An empty list closes as "[]". With no list open, as after the total, nothing is written, so
// callers need not check.
void JsonReport::EndList() {
    if (!mInList) return;
    mBuffer += mFirstItem ? "]" : "\n]";
    mInList = false;
}

void JsonReport::Flush(bool always) {
    if (!mFile || mBuffer.empty() || (!always && mBuffer.size() < kBlockBytes)) return;
    if (!mFile->Write(mBuffer.data(), int64_t(mBuffer.size()))) mFailed = true;
    // Cleared even when the write failed, which keeps the buffer from growing for the rest of the
    // run.
    mBuffer.clear();
}

void JsonReport::WriteHead() {
    if (!mFile) return;
    mBuffer += "{\"schema\":1,\n\"files\":[";
    mInList = true;
    mFirstItem = true;
}

void JsonReport::WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) {
    if (!mFile) return;
    Separate();
    RenderFileRow(path, counts, type, mBuffer);
    Flush(false);
}

// Writes only to out, with no separator and no change to the list state, so a row can be rendered
// apart and handed to WriteRenderedRow later.
void JsonReport::RenderFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type, std::string& out) {
    out += "{\"path\":";
    // as the other reports show it: escaped bytes of a name readably
    AppendString(out, platform::Path::Shown(path));
    out += ",\"fileType\":";
    AppendString(out, type.mExt);
    out += ",\"language\":";
    // A type with no language definition attached falls back on its own language name, and its
    // group is written as an empty string.
    AppendString(out, type.mLang ? type.mLang->mName : type.mLangName);
    out += ",\"group\":";
    AppendString(out, type.mLang ? type.mLang->mGroup : Str(u""));
    uint64_t size = 0;
    platform::LocalTime written = platform::LocalTime();
    // Looked up while rendering, so size and time are those of this moment, not of the counting.
    if (Util::GetFileSizeAndTime(path, size, written)) {
        out += ",\"size\":";
        AppendNumber(out, static_cast<long long>(size));
        out += ",\"modified\":";
        AppendDate(out, written.year, written.month, written.day, written.hour, written.minute, written.second,
                   written.utcOffsetMinutes);
    } else {
        // The file could not be looked up (gone since it was counted).
        out += ",\"size\":null,\"modified\":null";
    }
    AppendCounts(out, counts, false);
}

// The item must be one complete object as RenderFileRow makes it; the comma and line break are
// added here.
void JsonReport::WriteRenderedRow(const std::string& item) {
    if (!mFile) return;
    Separate();
    mBuffer += item;
    Flush(false);
}

void JsonReport::BeginSection(Section section) {
    if (!mFile) return;
    EndList();
    mBuffer += ",\n\"";
    mBuffer += kSectionKeys[section];
    mBuffer += "\":";
    // The total is a single object, not an array: WriteTotalRow must follow at once to supply the
    // value for this key.
    if (section == kTotal) return;
    mBuffer.push_back('[');
    mInList = true;
    mFirstItem = true;
}

void JsonReport::WriteGroupRow(const Str& group, const Str& info, const LineCounts& counts) {
    if (!mFile) return;
    BeginItem();
    Key("group");
    AppendString(mBuffer, group);
    mBuffer += ",\"info\":";
    AppendString(mBuffer, info);
    Counts(counts, true);
}

void JsonReport::WriteLanguageRow(const LanguageDef& lang) {
    if (!mFile) return;
    BeginItem();
    Key("language");
    AppendString(mBuffer, lang.mName);
    mBuffer += ",\"group\":";
    AppendString(mBuffer, lang.mGroup);
    mBuffer += ",\"info\":";
    AppendString(mBuffer, lang.mInfo);
    Counts(lang.mCounts, true);
}

void JsonReport::WriteExtensionRow(const FileTypeDef& type) {
    if (!mFile) return;
    BeginItem();
    Key("fileType");
    AppendString(mBuffer, type.mExt);
    mBuffer += ",\"info\":";
    AppendString(mBuffer, type.mInfo);
    Counts(type.mCounts, true);
}

void JsonReport::WriteTotalRow(const LineCounts& counts) {
    if (!mFile) return;
    mBuffer.push_back('{');
    // The row's own separator is the comma before "files".
    mBuffer += "\"files\":";
    AppendNumber(mBuffer, counts.mFiles);
    // False, because "files" is already written above and would appear twice.
    Counts(counts, false);
}

// Closes the last list and the outermost object that WriteHead opened. A second call does nothing,
// as another brace would spoil the document.
void JsonReport::WriteRunEnd(int32_t allFiles, int32_t treated, int32_t unreadable, int32_t unlistedFolders,
                             bool complete) {
    if (!mFile || mEnded) return;
    EndList();
    mBuffer += ",\n\"filesFound\":";
    AppendNumber(mBuffer, allFiles);
    mBuffer += ",\"filesCounted\":";
    AppendNumber(mBuffer, treated);
    mBuffer += ",\"filesNotReadable\":";
    AppendNumber(mBuffer, unreadable);
    mBuffer += ",\"foldersNotReadable\":";
    AppendNumber(mBuffer, unlistedFolders);
    mBuffer += complete ? ",\"complete\":true}\n" : ",\"complete\":false}\n";
    mEnded = true;
}

// Called again, it repeats the last result.
bool JsonReport::Close() {
    if (!mFile) return !mFailed;
    // A document broken off (the run failed) is left unterminated: nobody
    // should take it for complete counts.
    Flush(true);
    bool ok = mFile->Flush();
    // Close stands first in the condition so that it runs even when the flush failed.
    ok = mFile->Close() && ok;
    delete mFile;
    mFile = nullptr;
    if (!ok) mFailed = true;
    return !mFailed;
}

} // namespace kq
