/*
 * Exercises the platform layer for files, folders, links, times, INI profiles and built-in
 * resources against the real file system. Most tests build their files in a TempFolder of their
 * own, act through the platform functions and then check the outcome by reading the content back
 * or listing the folder through Find. The link test reads a fixture from the test data instead,
 * and the resource test reads what is built into the program. Tests for long paths, foreign
 * characters and raw POSIX bytes hold listing, opening and renaming to the same names.
 */
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Resource.h"
#include "platform/Time.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cstdio>
#include <sys/stat.h>
#endif

using namespace kq;
using namespace kq::platform;
using kq::test::TempFolder;

namespace {

// Cuts each unit to one char, so the result is exact for ASCII only; for other names it serves
// merely as a label in failure messages.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Every entry FindFiles reports for a pattern, sorted, folders marked with "/"
// and links with "@".
std::vector<std::string> Find(const std::u16string& pattern) {
    std::vector<std::string> names;
    FindFiles find;
    // First already stands on an entry, hence the loop that tests Next at its end. A failed First
    // leaves the list empty, just as a pattern without matches does; a test that cares about the
    // cause has to ask GetError itself.
    if (find.First(pattern.c_str())) {
        do {
            std::string n = Narrow(find.GetName());
            if (find.IsDirectory()) n += "/";
            if (find.IsLink()) n += "@";
            names.push_back(n);
        } while (find.Next());
    }
    // The sort makes the result independent of the system's listing order. It goes by bytes: "../"
    // comes before "./" because "." is below "/", and capitals come before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

// One File object goes through every step, so the test also shows that it can be opened again
// after a failed open and after Close.
TEST(PlatformFile, ReadWriteSeekTruncateAndErrors) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.IsValid());
    std::u16string path = tmp.Path(u"data.bin");

    File f;
    EXPECT_FALSE(f.Open(path.c_str(), kFileRead));
    EXPECT_EQ(f.GetError(), kFileNotFound);
    EXPECT_FALSE(f.IsOpen());

    ASSERT_TRUE(f.Open(path.c_str(), kFileRead | kFileWrite | kFileCreate));
    EXPECT_EQ(f.GetSize(), 0);
    ASSERT_TRUE(f.Write("hello world", 11));
    EXPECT_EQ(f.GetSize(), 11);
    // Seek returns the new position. From 6 in an 11-byte file 5 bytes remain, so a read asking
    // for 16 returns 5, and the next returns 0 for the end of the file.
    EXPECT_EQ(f.Seek(6, kSeekBegin), 6);
    char buffer[16] = {0};
    EXPECT_EQ(f.Read(buffer, 16), 5);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(f.Read(buffer, 16), 0);
    EXPECT_EQ(f.Seek(5, kSeekBegin), 5);
    // Truncate cuts at the current position, which is why the seek to 5 comes first: "hello world"
    // becomes "hello".
    ASSERT_TRUE(f.Truncate());
    EXPECT_EQ(f.GetSize(), 5);
    EXPECT_EQ(f.Seek(0, kSeekEnd), 5);
    EXPECT_TRUE(f.Flush());
    EXPECT_TRUE(f.Close());
    // Read only after Close, and by the helper rather than through f, so this sees what reached
    // the file.
    EXPECT_EQ(tmp.Read(u"data.bin"), "hello");

    // kCreate alone keeps the content; with kTruncate the file starts anew.
    ASSERT_TRUE(f.Open(path.c_str(), kFileWrite | kFileCreate));
    EXPECT_EQ(f.GetSize(), 5);
    f.Close();
    ASSERT_TRUE(f.Open(path.c_str(), kFileWrite | kFileCreate | kFileTruncate));
    EXPECT_EQ(f.GetSize(), 0);
    f.Close();

    // A folder is not a file to open.
    ASSERT_TRUE(tmp.MakeFolder(u"sub"));
    EXPECT_FALSE(f.Open(tmp.Path(u"sub").c_str(), kFileRead));
    EXPECT_EQ(f.GetError(), kFileAccessDenied);
    // An empty or null path has to be refused by Open itself.
    EXPECT_FALSE(f.Open(u"", kFileRead));
    EXPECT_FALSE(f.Open(nullptr, kFileRead));
}

TEST(PlatformFile, RenameReplacesOnlyWhenAsked) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.Write(u"new.txt", "new"));
    ASSERT_TRUE(tmp.Write(u"old.txt", "old"));
    // The target exists and replacing was not allowed, so the call has to fail and leave both
    // files as they were; the contents checked next prove that neither was touched.
    EXPECT_FALSE(RenameFile(tmp.Path(u"new.txt").c_str(), tmp.Path(u"old.txt").c_str(), false));
    EXPECT_EQ(tmp.Read(u"old.txt"), "old");
    EXPECT_EQ(tmp.Read(u"new.txt"), "new");
    EXPECT_TRUE(RenameFile(tmp.Path(u"new.txt").c_str(), tmp.Path(u"old.txt").c_str(), true));
    EXPECT_EQ(tmp.Read(u"old.txt"), "new");
    EXPECT_FALSE(tmp.Exists(u"new.txt"));

    EXPECT_TRUE(CopyFileTo(tmp.Path(u"old.txt").c_str(), tmp.Path(u"copy.txt").c_str(), false));
    EXPECT_EQ(tmp.Read(u"copy.txt"), "new");
    ASSERT_TRUE(tmp.Write(u"other.txt", "other"));
    // Different contents in the two files make an overwrite visible, which copying "new" over
    // "new" would not.
    EXPECT_FALSE(CopyFileTo(tmp.Path(u"other.txt").c_str(), tmp.Path(u"copy.txt").c_str(), false));
    EXPECT_TRUE(CopyFileTo(tmp.Path(u"other.txt").c_str(), tmp.Path(u"copy.txt").c_str(), true));
    EXPECT_EQ(tmp.Read(u"copy.txt"), "other");
    EXPECT_TRUE(RemoveFile(tmp.Path(u"copy.txt").c_str()));
    EXPECT_FALSE(tmp.Exists(u"copy.txt"));
}

// "*.*" also accepts names without a dot, and "read.*" accepts "read". Letter case is ignored for
// ASCII only, so the two forms of the umlaut differ. In "*a*b" the second star takes "xx" of
// "xaxxb"; "xaxxbc" fails because nothing may follow the b.
TEST(PlatformFile, WildcardsMatchAsOnWindows) {
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool match;
    } cases[] = {
        {u"*.*", u"a.c", true},       {u"*.*", u"README", true},   {u"*.*", u".", true},
        {u"*.c", u"a.c", true},       {u"*.c", u"a.cpp", false},   {u"*.C", u"main.c", true},
        {u"a?c", u"abc", true},       {u"a?c", u"ac", false},      {u"read.*", u"read", true},
        {u"read.*", u"read.me", true}, {u"*", u"", true},          {u"*a*b", u"xaxxb", true},
        {u"*a*b", u"xaxxbc", false},  {u"\u00c4.c", u"\u00e4.c", false}, {u"abc", u"ABC", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << Narrow(c.pattern) << " vs " << Narrow(c.name);
}

TEST(PlatformFile, FindListsFilesFoldersAndTheDotEntries) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.Write(u"a.c", "a"));
    ASSERT_TRUE(tmp.Write(u"B.H", "b"));
    ASSERT_TRUE(tmp.MakeFolder(u"sub"));
    EXPECT_EQ(Find(tmp.Path(u"*.*")), (std::vector<std::string>{"../", "./", "B.H", "a.c", "sub/"}));
    // The pattern is in small letters and the name in capitals, so this holds on case-sensitive
    // file systems only if the matching itself ignores case.
    EXPECT_EQ(Find(tmp.Path(u"*.h")), (std::vector<std::string>{"B.H"}));
    EXPECT_EQ(Find(tmp.Path(u"a.c")), (std::vector<std::string>{"a.c"}));
    // A folder named without a wildcard is listed as an entry itself; its content is not.
    EXPECT_EQ(Find(tmp.Path(u"sub")), (std::vector<std::string>{"sub/"}));
    EXPECT_TRUE(Find(tmp.Path(u"*.x")).empty());
    EXPECT_TRUE(Find(tmp.Path(u"none\\*.*")).empty());

    FindFiles find;
    // Find gave an empty list for this pattern and for "*.x" alike; here the missing folder is
    // told apart by its error.
    EXPECT_FALSE(find.First(tmp.Path(u"none\\*.*").c_str()));
    EXPECT_EQ(find.GetError(), kFileNotFound);
}

// KQ_TEST_DATA is a string literal set by the build. Its bytes are widened one by one, so the path
// to the test data has to be ASCII.
std::u16string DataPath(const char* relative) {
    std::string p = std::string(KQ_TEST_DATA) + "/" + relative;
    return std::u16string(p.begin(), p.end());
}

// The fixture holds "link", a symbolic link to its sibling folder "real".
TEST(PlatformFile, FolderLinkIsToldApart) {
    FileInfo info;
    ASSERT_TRUE(GetFileInfo(DataPath("files/linked/link").c_str(), info));
    // A checkout without link support leaves something else under this name, so the rest would
    // test nothing.
    if (!info.isLink) GTEST_SKIP() << "the checkout holds no symbolic links";
    // A link to a folder reports both properties, which is why it is listed below as "link/@"
    // while its target has only the slash.
    EXPECT_TRUE(info.isDirectory);
    EXPECT_EQ(Find(DataPath("files/linked/*")), (std::vector<std::string>{"../", "./", "a.c", "link/@", "real/"}));
    ASSERT_TRUE(GetFileInfo(DataPath("files/linked/real").c_str(), info));
    EXPECT_FALSE(info.isLink);
}

TEST(PlatformFile, RemovingATreeDoesNotFollowLinks) {
    // The second folder lies outside the tree to be removed and is reached only through the link.
    // If RemoveTree went through the link, keep.c would be gone.
    TempFolder tmp, other;
    ASSERT_TRUE(other.Write(u"keep.c", "x"));
    ASSERT_TRUE(tmp.MakeFolder(u"sub"));
    if (!MakeFolderLink(other.Path().c_str(), tmp.Path(u"sub\\link").c_str()))
        GTEST_SKIP() << "this system does not let us make folder links";
    EXPECT_TRUE(RemoveTree(tmp.Path(u"sub").c_str()));
    EXPECT_FALSE(tmp.Exists(u"sub"));
    EXPECT_TRUE(other.Exists(u"keep.c"));
}

// A folder chain deeper than 260 characters.
std::u16string DeepFolder(const TempFolder& tmp, bool create) {
    std::u16string path = tmp.Path();
    const std::u16string part = u"folder-with-a-rather-long-name-0123456789";
    // Each part has 41 characters, plus a letter and a separator makes 43, so eight levels add 344
    // to whatever the scratch path has. Each level is made before the next because its parent must
    // exist. A failure returns an empty path, which the caller notices by comparing it with the
    // expected one.
    for (int i = 0; i < 8; ++i) {
        path += part + char16_t(u'a' + i);
        if (create && !MakeDirectory(path.c_str())) return std::u16string();
        path += Path::kSeparator;
    }
    return path;
}

// Both Windows builds reach such a path: the narrow one through the W
// functions, as the A functions would cut it.
TEST(PlatformFile, LongPathsAreReachedNeverCut) {
    TempFolder tmp;
    // Only computes the path, so its length is checked before any folder is made.
    std::u16string deep = DeepFolder(tmp, false);
    ASSERT_GT(deep.size(), 300u);
    std::u16string file = deep + u"deep.txt";
    ASSERT_EQ(DeepFolder(tmp, true), deep);
    File f;
    ASSERT_TRUE(f.Open(file.c_str(), kFileWrite | kFileCreate));
    ASSERT_TRUE(f.Write("deep", 4));
    f.Close();
    EXPECT_EQ(TempFolder::ReadPath(file), "deep");
    EXPECT_EQ(Find(deep + u"*.txt"), (std::vector<std::string>{"deep.txt"}));
    FileInfo info;
    ASSERT_TRUE(GetFileInfo(file.c_str(), info));
    EXPECT_EQ(info.size, 4u);
    // The identity must not depend on how the file is reached: asking by path and asking through
    // an open handle have to agree.
    FileId byPath, byHandle;
    ASSERT_TRUE(GetFileId(file.c_str(), byPath));
    ASSERT_TRUE(f.Open(file.c_str(), kFileRead));
    ASSERT_TRUE(f.GetId(byHandle));
    f.Close();
    EXPECT_EQ(byPath, byHandle);
    EXPECT_TRUE(CanAccess(deep.c_str()));
    EXPECT_TRUE(CopyFileTo(file.c_str(), (deep + u"copy.txt").c_str(), false));
    EXPECT_EQ(TempFolder::ReadPath(deep + u"copy.txt"), "deep");
    EXPECT_TRUE(RemoveFile((deep + u"copy.txt").c_str()));
    EXPECT_TRUE(RenameFile(file.c_str(), (deep + u"moved.txt").c_str(), true));
    EXPECT_EQ(TempFolder::ReadPath(deep + u"moved.txt"), "deep");
    // a short path and a long one in one call
    EXPECT_TRUE(RenameFile((deep + u"moved.txt").c_str(), tmp.Path(u"up.txt").c_str(), false));
    EXPECT_EQ(tmp.Read(u"up.txt"), "deep");
    EXPECT_TRUE(MakeDirectory((deep + u"more").c_str()));
    EXPECT_TRUE(RemoveFolder((deep + u"more").c_str()));
    // The name is the repeated part plus "a", the top of the chain, so the whole depth goes in one
    // call. up.txt was moved out beforehand and must be the only file left.
    EXPECT_TRUE(RemoveTree(tmp.Path(u"folder-with-a-rather-long-name-0123456789a").c_str()));
    EXPECT_EQ(Find(tmp.Path(u"*")), (std::vector<std::string>{"../", "./", "up.txt"}));
}

// "ā", a Thai letter and a CJK one: no single ANSI code page holds all three,
// and a "best fit" would turn the first into "a", another file's name. The
// Kelvin sign would turn into "K" the same way. Every build lists such names
// exactly and opens them by those names.
TEST(PlatformFile, NamesNoAnsiCodePageHoldsAreReachedNotSubstituted) {
    TempFolder tmp;
    // These two are the names a substitution would end up at. If a special name were altered on
    // opening, the write of "exact" would land in one of them and its content would show it.
    ASSERT_TRUE(tmp.Write(u"a.txt", "other"));
    ASSERT_TRUE(tmp.Write(u"K.txt", "letter"));
    // The last name also has a character outside the basic plane, which takes two UTF-16 units and
    // must survive as a pair.
    const std::u16string names[] = {u"\u0101\u0E01\u4E00.txt", u"\u212A.txt", u"Stra\u00DFe\U0001F600.txt"};
    for (const std::u16string& name : names) {
        File f;
        ASSERT_TRUE(f.Open(tmp.Path(name).c_str(), kFileWrite | kFileCreate)) << Narrow(name);
        ASSERT_TRUE(f.Write("exact", 5));
        f.Close();
    }
    FindFiles find;
    ASSERT_TRUE(find.First(tmp.Path(u"*.txt").c_str()));
    std::vector<std::u16string> listed;
    do listed.push_back(find.GetName());
    while (find.Next());
    std::sort(listed.begin(), listed.end());
    std::vector<std::u16string> expected{u"K.txt", u"a.txt"};
    expected.insert(expected.end(), std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    for (const std::u16string& name : listed) {
        // The content expected follows from the name, so listing the right names while opening the
        // wrong files is caught too.
        const std::string want = name == u"a.txt" ? "other" : name == u"K.txt" ? "letter" : "exact";
        EXPECT_EQ(tmp.Read(name), want) << Narrow(name);
        FileInfo info;
        EXPECT_TRUE(GetFileInfo(tmp.Path(name).c_str(), info));
        EXPECT_EQ(info.size, want.size());
    }
}

#ifndef _WIN32
// A POSIX name is bytes: "\\" is no separator there, "*" and "?" no
// wildcards, and the bytes need not be UTF-8. Every such entry is listed,
// and opened again by the name it was listed under.
TEST(PlatformFile, EveryPosixNameIsListedAndOpenedByItsListedName) {
    TempFolder tmp;
    std::string folder;
    for (char16_t c : tmp.Path()) folder += char(c);  // the scratch folder is ASCII
    // Each name is given as its bytes on disk and as the text shown for it, with one U+FFFD for
    // each byte that does not decode. "what?.c" and "whatX.c" are both here because a "?" taken as
    // a wildcard would match the two of them.
    const struct {
        const char* bytes;
        const char16_t* shown;
    } kNames[] = {
        {"back\\slash.c", u"back\\slash.c"},
        {"star*.c", u"star*.c"},
        {"what?.c", u"what?.c"},
        {"whatX.c", u"whatX.c"},
        {"caf\xE9.c", u"caf\uFFFD.c"},                // Latin-1, not UTF-8
        {"\xFF\xFE.c", u"\uFFFD\uFFFD.c"},
        {"cut\xE2\x82.c", u"cut\uFFFD\uFFFD.c"},    // a sequence cut short
        {"\xED\xA0\x80.c", u"\uFFFD\uFFFD\uFFFD.c"},  // an encoded surrogate
        {"caf\xC3\xA9.c", u"caf\u00E9.c"},           // valid UTF-8 stays as it is
    };
    // The folder name has a backslash and a byte that is not UTF-8. It is made with the system
    // call directly, so the setup does not rest on the name conversion under test.
    const std::string sub = folder + "dir\\\xFF";
    ASSERT_EQ(::mkdir(sub.c_str(), 0777), 0);
    for (const auto& n : kNames) {
        for (const std::string& where : {folder, sub + "/"}) {
            const std::string path = where + n.bytes;
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr) << path;
            // The file's content is its own name in bytes, so a file can be identified later
            // however its name was listed.
            std::fputs(n.bytes, f);
            std::fclose(f);
        }
    }
    // The folder itself is found and listed.
    std::vector<std::u16string> folders;
    FindFiles find;
    ASSERT_TRUE(find.First(tmp.Path(u"*").c_str()));
    do
        if (find.IsDirectory() && find.GetName()[0] != u'.') folders.push_back(find.GetName());
    while (find.Next());
    ASSERT_EQ(folders.size(), 1u);
    // The listed name is what opens the entry; Path::Shown turns it into the text for display. The
    // two may differ, so only the shown form is compared here.
    EXPECT_EQ(std::u16string(Path::Shown(Str(folders[0].c_str())).GetWide()), u"dir\\\uFFFD");
    // The second round uses the folder's listed name as part of a path, so unusual bytes have to
    // work in the middle of a path as well as at its end.
    for (const std::u16string& at : {tmp.Path(), tmp.Path() + folders[0] + u"/"}) {
        std::vector<std::u16string> shown;
        ASSERT_TRUE(find.First((at + u"*.c").c_str())) << Narrow(at);
        do {
            const std::u16string path = at + find.GetName();
            std::string content = TempFolder::ReadPath(path);
            // each file holds its own name's bytes
            bool known = false;
            for (const auto& n : kNames) known = known || content == n.bytes;
            EXPECT_TRUE(known) << content;
            FileInfo info;
            EXPECT_TRUE(GetFileInfo(path.c_str(), info));
            EXPECT_EQ(info.size, content.size());
            // a name without wildcards names that entry alone
            FindFiles one;
            // The listed name is used as a pattern here. For "what?.c" it must find that one file
            // and not "whatX.c" as well.
            ASSERT_TRUE(one.First(path.c_str()));
            EXPECT_EQ(std::u16string(one.GetName()), std::u16string(find.GetName()));
            EXPECT_FALSE(one.Next());
            shown.push_back(std::u16string(Path::Shown(Str(find.GetName())).GetWide()));
        } while (find.Next());
        std::vector<std::u16string> expected;
        for (const auto& n : kNames) expected.push_back(n.shown);
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        // Sorted lists rather than sets are compared, so an entry listed twice fails just as a
        // missing one does.
        EXPECT_EQ(shown, expected);
    }
    // An argument names such a file just as a listing does.
    const std::u16string arg = FromSystemPath((folder + "caf\xE9.c").c_str());
    EXPECT_EQ(TempFolder::ReadPath(arg), "caf\xE9.c");
    // Lone surrogates that no name decodes to are refused, not guessed at.
    File f;
    // 0xD800 is a high surrogate and 0xDC41 a low one, each without its partner. The error has to
    // be the one for unreachable paths, not the one for a missing file.
    EXPECT_FALSE(f.Open(tmp.Path(u"lone\xD800.c").c_str(), kFileRead));
    EXPECT_EQ(f.GetError(), kFilePathUnreachable);
    EXPECT_FALSE(f.Open(tmp.Path(u"lone\xDC41.c").c_str(), kFileRead));
    EXPECT_EQ(f.GetError(), kFilePathUnreachable);
}
#endif

TEST(PlatformFile, LastWriteTimeIsLocalTimeOfTheWrite) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.Write(u"now.txt", "x"));
    FileInfo info;
    ASSERT_TRUE(GetFileInfo(tmp.Path(u"now.txt").c_str(), info));
    EXPECT_FALSE(info.isDirectory);
    EXPECT_FALSE(info.isLink);
    // The present time is taken after the write. Both times are turned into minutes on one scale,
    // since comparing hour and minute directly would fail across midnight or the end of a year.
    LocalTime written, now = GetLocalNow();
    ASSERT_TRUE(FileTimeToLocal(info.lastWrite, written));
    auto minutes = [](const LocalTime& t) {
        // Days from the civil date (proleptic Gregorian), then minutes.
        int y = t.year - (t.month <= 2);
        // Rounds down for negative years too, where plain division would round towards zero.
        long long era = (y >= 0 ? y : y - 399) / 400;
        long long yoe = y - era * 400;
        // The day within the year that starts in March: 1 March gives 0, 1 January gives 306. For
        // 2000-01-01, y is 1999, era 4 and yoe 399, so days is 730425. Where the count starts does
        // not matter, as only differences are used.
        long long doy = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
        long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return days * 1440 + t.hour * 60 + t.minute;
    };
    EXPECT_LE(std::llabs(minutes(now) - minutes(written)), 2);

    // 2000-01-01 00:00:00 UTC is some time on 1999-12-31 or 2000-01-01 locally.
    LocalTime y2k;
    // File times count steps of 100 nanoseconds from 1601-01-01 UTC. From there to 2000-01-01 are
    // 145731 days or 12591158400 seconds, times ten million.
    ASSERT_TRUE(FileTimeToLocal(125911584000000000LL, y2k));
    EXPECT_TRUE((y2k.year == 2000 && y2k.month == 1 && y2k.day == 1) ||
                (y2k.year == 1999 && y2k.month == 12 && y2k.day == 31));
    // Zone offsets at that date are whole minutes, so the seconds stay 0 in any zone while hour
    // and day may shift.
    EXPECT_EQ(y2k.second, 0);
}

TEST(PlatformProfile, ValuesAreReadAndWrittenInPlace) {
    TempFolder tmp;
    // The text is uneven on purpose: a section in small letters, spaces around "=" and after a
    // value, a quoted value and numbers with other text.
    ASSERT_TRUE(tmp.Write(u"s.ini", "; settings\r\n[Main]\r\nLang = ja-JP \r\n\r\n[log]\r\nLogWarn=1\r\n"
                                    "Quoted=\"a b\"\r\nNumber=  -42xyz\r\nJunk=abc\r\n"));
    std::u16string p = tmp.Path(u"s.ini");
    const wchar* path = p.c_str();
    EXPECT_EQ(ProfileRead(u"Main", u"Lang", u"-", path), u"ja-JP");
    EXPECT_EQ(ProfileRead(u"MAIN", u"lang", u"-", path), u"ja-JP");
    // The pair of quotes around a value is not part of it.
    EXPECT_EQ(ProfileRead(u"Log", u"Quoted", u"-", path), u"a b");
    EXPECT_EQ(ProfileRead(u"Log", u"Missing", u"fallback", path), u"fallback");
    EXPECT_EQ(ProfileRead(u"None", u"Lang", u"fallback", path), u"fallback");
    EXPECT_EQ(ProfileReadInt(u"Log", u"LogWarn", 0, path), 1);
    // A number is read as far as it goes, so "-42xyz" gives -42. "abc" gives 0 and not the default
    // of 7, because the default stands only for a key or file that is missing.
    EXPECT_EQ(ProfileReadInt(u"Log", u"Number", 0, path), -42);
    EXPECT_EQ(ProfileReadInt(u"Log", u"Junk", 7, path), 0);
    EXPECT_EQ(ProfileReadInt(u"Log", u"Missing", 7, path), 7);
    EXPECT_EQ(ProfileReadInt(u"Log", u"Missing", 7, tmp.Path(u"none.ini").c_str()), 7);

    // Changing one key keeps every other line; new keys join their section.
    EXPECT_TRUE(ProfileWrite(u"Log", u"logwarn", u"0", path));
    EXPECT_TRUE(ProfileWrite(u"Main", u"Debug", u"1", path));
    EXPECT_TRUE(ProfileWrite(u"New", u"Key", u"v", path));
    EXPECT_EQ(ProfileReadInt(u"Log", u"LogWarn", 5, path), 0);
    EXPECT_EQ(ProfileRead(u"Main", u"Debug", u"-", path), u"1");
    EXPECT_EQ(ProfileRead(u"Main", u"Lang", u"-", path), u"ja-JP");
    EXPECT_EQ(ProfileRead(u"New", u"Key", u"-", path), u"v");
    std::string text = tmp.Read(u"s.ini");
    EXPECT_NE(text.find("; settings"), std::string::npos);
    // The new key has to stand before the next section's header; behind it, Debug would belong to
    // another section.
    EXPECT_LT(text.find("Debug=1"), text.find("[log]"));
    EXPECT_EQ(text.find("LogWarn=1"), std::string::npos);

    // Null value removes the key, null key the section.
    EXPECT_TRUE(ProfileWrite(u"Main", u"Debug", nullptr, path));
    EXPECT_EQ(ProfileRead(u"Main", u"Debug", u"-", path), u"-");
    EXPECT_TRUE(ProfileWrite(u"Log", nullptr, nullptr, path));
    EXPECT_EQ(ProfileRead(u"Log", u"Quoted", u"-", path), u"-");
    EXPECT_EQ(ProfileRead(u"Main", u"Lang", u"-", path), u"ja-JP");

    // A new file is created.
    std::u16string fresh = tmp.Path(u"fresh.ini");
    EXPECT_TRUE(ProfileWrite(u"Log", u"OpenFile", u"1", fresh.c_str()));
    EXPECT_EQ(ProfileReadInt(u"Log", u"OpenFile", 0, fresh.c_str()), 1);
}

TEST(PlatformResource, LanguagePacksAreBuiltIn) {
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    // Type and name are asked for in small letters although they are listed in capitals below, so
    // the lookup has to ignore case.
    ASSERT_TRUE(FindProgramResource(u"en-us", u"langfile", data, size));
    ASSERT_GT(size, 6u);
    // Nine bytes hold the six of "[Lang]" and up to three before it, the length of a UTF-8 mark.
    std::string head(reinterpret_cast<const char*>(data), std::min<uint32_t>(size, 9));
    EXPECT_TRUE(head.find("[Lang]") != std::string::npos) << head;
    EXPECT_FALSE(FindProgramResource(u"xx-XX", u"LANGFILE", data, size));
    // data still pointed at the pack found above, so a failed lookup has to reset it.
    EXPECT_EQ(data, nullptr);

    std::vector<std::string> names;
    // The callback receives its context as a void pointer, and the lambda captures nothing so that
    // it can serve as a plain function. A resource without a name is noted as "#", which would
    // make the comparison below fail.
    EXPECT_TRUE(EnumProgramResources(u"LANGFILE", [](void* c, const wchar* name, int) {
        static_cast<std::vector<std::string>*>(c)->push_back(name ? Narrow(name) : "#");
    }, &names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"EN-US", "JA-JP", "ZH-CN", "ZH-TW"}));
    // A type with no resources reports false, and as the callback ignores its context, null will
    // do.
    EXPECT_FALSE(EnumProgramResources(u"NOTYPE", [](void*, const wchar*, int) {}, nullptr));
}

} // namespace
