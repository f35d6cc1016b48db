/*
 * Reads and writes single INI values by loading the whole file on each call; nothing is cached
 * between calls. The bytes are split into lines, FindSection narrows them to one section and
 * FindKey finds the entry inside it. Names are turned to ANSI first, so matching happens on bytes,
 * and only a value that is returned is decoded. A write edits the list of lines, joins it again
 * and replaces the file through a temporary one.
 */
#include "platform/Profile.h"

#include "platform/CodePage.h"
#include "platform/FilePosix.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kq {
namespace platform {

namespace {

std::string ToAnsi(const wchar* text) {
    std::string out;
    if (!text) return out;
    int n = 0;
    while (text[n]) ++n;
    Encode(kCodePageAnsi, text, n, out);
    return out;
}

std::u16string FromAnsi(const std::string& bytes) {
    std::u16string out;
    Decode(kCodePageAnsi, bytes.data(), int(bytes.size()), out);
    return out;
}

// False when the file cannot be opened or a read fails midway; out may then hold the part read so
// far. An empty file is a success.
bool ReadBytes(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[8192];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// Only A-Z are folded; other bytes have to be equal.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The file as lines (without their line breaks).
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A final "\n" yields no extra empty line, so reading and writing back does not add one each
    // time.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// "[name]" gives true and the name.
bool SectionOf(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.empty() || t[0] != '[') return false;
    size_t close = t.find(']');
    // Without a "]" the rest of the line is the name, so "[abc" still opens section "abc".
    name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// "key = value" gives true, the key and the value.
bool EntryOf(const std::string& line, std::string& key, std::string& value) {
    // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

// Lines [begin, end) of the section, begin being its header; false when absent.
bool FindSection(const std::vector<std::string>& lines, const std::string& section, size_t& begin,
                 size_t& end) {
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!SectionOf(lines[i], name) || !SameName(name, section)) continue;
        begin = i;
        // The section runs to the next header of whatever name, or to the end of the file. A later
        // section with the same name is not looked at.
        end = i + 1;
        while (end < lines.size() && !SectionOf(lines[end], name)) ++end;
        return true;
    }
    return false;
}

// Starts after the header at begin. value is overwritten by each entry passed on the way, so it
// counts only when the result is true.
bool FindKey(const std::vector<std::string>& lines, size_t begin, size_t end, const std::string& key,
             size_t& at, std::string& value) {
    std::string k;
    for (size_t i = begin + 1; i < end; ++i) {
        if (EntryOf(lines[i], k, value) && SameName(k, key)) {
            at = i;
            return true;
        }
    }
    return false;
}

// Replaces the file in one step: a crash while writing leaves the old file.
bool WriteBytes(const std::string& path, const std::string& text) {
    // The temporary file lies in the same folder as the target because rename cannot move a file
    // across file systems.
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    struct stat st;
    // mkstemp makes the file readable by its owner alone, so the old file's mode is carried over;
    // a new file gets 0644.
    fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    bool ok = true;
    size_t done = 0;
    while (ok && done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) ok = false;
        else done += size_t(n);
    }
    // The data must be on disk before rename gives it the real name. fsync and close stand left of
    // "&&" so that they run even after a failed write, and the descriptor is not leaked.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(name.data(), path.c_str()) == 0;
    if (!ok) unlink(name.data());
    return ok;
}

} // namespace

std::u16string ProfileRead(const wchar* section, const wchar* key, const wchar* fallback,
                           const wchar* path) {
    std::u16string result = fallback ? fallback : u"";
    std::string p, text;
    if (!section || !key || !posix::ToSystemPath(path, p) || !ReadBytes(p, text)) return result;
    std::vector<std::string> lines = SplitLines(text);
    size_t begin, end, at;
    std::string value;
    if (!FindSection(lines, ToAnsi(section), begin, end) || !FindKey(lines, begin, end, ToAnsi(key), at, value))
        return result;
    // The value is trimmed before this, so quotes are what protects outer spaces: "\" a \"" gives
    // " a ". A lone quote character is no pair and stays.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return FromAnsi(value);
}

bool ProfileWrite(const wchar* section, const wchar* key, const wchar* value, const wchar* path) {
    std::string p, text;
    if (!section || !posix::ToSystemPath(path, p) || p.empty()) return false;
    struct stat st;
    // A file that exists but cannot be read stops the write; going on with empty text would
    // replace all its contents with the new entry.
    if (stat(p.c_str(), &st) == 0 && !ReadBytes(p, text)) return false;
    std::vector<std::string> lines = SplitLines(text);
    std::string s = ToAnsi(section);
    size_t begin = 0, end = 0, at = 0;
    bool hasSection = FindSection(lines, s, begin, end);
    std::string old;
    if (!key) {
        // Removing what is not there counts as success and leaves the file untouched, here and in
        // the two cases below.
        if (!hasSection) return true;
        lines.erase(lines.begin() + long(begin), lines.begin() + long(end));
    } else if (!hasSection) {
        if (!value) return true;
        lines.push_back("[" + s + "]");
        lines.push_back(ToAnsi(key) + "=" + ToAnsi(value));
    } else if (FindKey(lines, begin, end, ToAnsi(key), at, old)) {
        if (value) lines[at] = ToAnsi(key) + "=" + ToAnsi(value);
        else lines.erase(lines.begin() + long(at));
    } else {
        if (!value) return true;
        // A new key goes above the blank lines that end the section, keeping the gap before the
        // next header. With "[a]", "x=1", "", "[b]", end is 3 and last becomes 2, right after
        // "x=1".
        size_t last = end;
        while (last > begin + 1 && Trim(lines[last - 1]).empty()) --last;
        lines.insert(lines.begin() + long(last), ToAnsi(key) + "=" + ToAnsi(value));
    }
    std::string out;
    // Each line gets "\r\n", so a file that used bare "\n" is converted by its first change.
    for (const std::string& line : lines) out += line + "\r\n";
    return WriteBytes(p, out);
}

} // namespace platform
} // namespace kq
