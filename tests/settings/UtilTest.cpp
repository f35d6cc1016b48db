/*
 * Checks how Util reads, writes, replaces and lists files, splits paths and loads language packs,
 * by comparing its results with known bytes and names. The file tests share one pattern: put exact
 * bytes into a temporary folder, call Util with a path in it, then compare the return value, the
 * reported error and the text. A read returns a count of bytes after the mark while the text is
 * compared in units, so the two numbers often differ. Outputs often start with a wrong value, such
 * as "old" or the opposite error code, so that a call which leaves them untouched fails the test.
 */
#include "settings/Util.h"
#include "tests/AnsiSample.h"
#include "tests/TestText.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace kq;
using kq::platform::FileError;
using kq::test::TempFolder;
using kqtest::U8;
using kq::test::Utf16Bytes;

namespace {

// Sorted, because a folder may be listed in whatever order the file system keeps; expected lists
// must therefore be written in byte order. Where the order itself matters, compare item by item
// instead.
std::vector<std::string> Items(const List<Str>& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i) items.push_back(U8(list.GetAt(i)));
    std::sort(items.begin(), items.end());
    return items;
}

// Gives the stored bytes without conversion, which U8 would hide. The length of a wide string
// counts 16-bit units, so it is doubled here: two UTF-16 units give four bytes.
std::string Bytes(const Str& s) {
    return s.IsWide() ? std::string(reinterpret_cast<const char*>(s.GetWide()), size_t(s.GetLength()) * 2)
                      : std::string(s.GetNarrow(), size_t(s.GetLength()));
}

// The path followed by a zero unit and more text: the system would see only
// the part before the zero.
Str WithZero(Str path) {
    // For "a.c" the result is "a.c", a zero unit, then ".txt". As "a.c" exists, a reader that cut
    // the path at the zero would succeed and so be caught.
    path.AppendChar(0);
    path.Append(u".txt");
    return path;
}

// Google Test builds a new fixture for each test, so no test sees the files of another and names
// such as "f.txt" can be used again.
class UtilFiles : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no body works with a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(tmp.IsValid()); }
    Str At(const std::u16string& name) const { return tmp.At(name); }
    TempFolder tmp;
};

// ---------------------------------------------------------------- reading

TEST_F(UtilFiles, ByteOrderMarkSelectsTheCodePage) {
    // 14 bytes but 13 units, as "é" takes two bytes: the expected result and the length of the
    // expected text differ by one.
    const std::string lang = "[Lang]\r\nA=\xC3\xA9\r\n"; // "é" in UTF-8
    struct Case {
        const char* what;
        std::string bytes;
        int codePage; // for a file without mark
        // Bytes taken from the file after the mark, not units of text. "[Lang]é" in UTF-16 is 7
        // units and gives 14; "ab", a zero byte and "cd" give 5 although the text ends after "ab".
        int result;
        std::u16string text;
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + lang, kCodePageAnsi, int(lang.size()), u"[Lang]\r\nA=\u00e9\r\n"},
        {"UTF-8 without mark", lang, kCodePageUtf8, int(lang.size()), u"[Lang]\r\nA=\u00e9\r\n"},
        {"UTF-16 LE", "\xFF\xFE" + Utf16Bytes(u"[Lang]\u00e9"), kCodePageAnsi, 14, u"[Lang]\u00e9"},
        {"UTF-16 BE", std::string("\xFE\xFF\0[\0L\x01\x01", 8), kCodePageAnsi, 6, u"[L\u0101"},
        // the code page given for a file without a mark: Windows-1252 by
        // name, whatever the system's is (that one is read below)
        {"Windows-1252", "caf\xE9", 1252, 4, u"caf\u00e9"},
        {"EF BB without BF is no mark", "\xEF\xBBz", 1252, 3, u"\u00ef\u00bbz"},
        {"one byte is never a mark", "\xFF", 1252, 1, u"\u00ff"},
        {"two-byte mark alone", "\xFF\xFE", kCodePageAnsi, 0, u""},
        {"8-bit text ends at a zero byte", std::string("ab\0cd", 5), kCodePageUtf8, 5, u"ab"},
        {"UTF-16 is taken whole", "\xFF\xFE" + Utf16Bytes(std::u16string(u"a\0b", 3)), kCodePageAnsi, 6,
         std::u16string(u"a\0b", 3)},
        {"empty file", "", kCodePageUtf8, 0, u""},
        // a dangling odd byte is a broken unit in either byte order
        {"UTF-16 LE odd byte", std::string("\xFF\xFE" "a\0b", 5), kCodePageAnsi, 3, u"a\ufffd"},
        {"UTF-16 BE odd byte", std::string("\xFE\xFF\0" "ab", 5), kCodePageAnsi, 3, u"a\ufffd"},
    };
    // Copied into a vector because one more case is added at run time: which ANSI code page the
    // system has is known only then, and a sample text for it may be lacking.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    if (const kqtest::AnsiSample* sample = kqtest::FindAnsiSample())
        all.push_back({"the system's ANSI code page", sample->ansi, kCodePageAnsi, int(sample->ansi.size()),
                       sample->text});
    else
        std::cout << "no sample text for ANSI code page " << platform::GetAnsiCodePage()
                  << ": a file in it is not read here\n";
    for (const Case& c : all) {
        ASSERT_TRUE(tmp.Write(u"f.txt", c.bytes));
        Str out(kCodePageUtf16, 0);
        // Starts as a failure, so the check for kFileOk below proves that a successful read writes
        // the error too.
        FileError error = platform::kFileFailed;
        EXPECT_EQ(Util::ReadTextFile(out, At(u"f.txt"), c.codePage, 0, &error), c.result) << c.what;
        EXPECT_EQ(error, platform::kFileOk) << c.what;
        // An empty file gives an empty string, not a null one. Null is how a failed read shows, so
        // a caller can tell the two apart.
        EXPECT_FALSE(out.IsNull()) << c.what;
        EXPECT_TRUE(out.IsWide()) << c.what;
        EXPECT_EQ(std::u16string(out.GetWide(), size_t(out.GetLength())), c.text) << c.what;
    }
}

TEST_F(UtilFiles, TextInTheTargetsOwnCodePageIsTakenAsItIs) {
    // The mark overrides the ANSI code page passed below. As the target is UTF-8 as well, its
    // bytes need no conversion: 8 bytes less the 3 of the mark leave "x=" and one three-byte
    // character, 5 in all.
    const std::string bytes = "\xEF\xBB\xBFx=\xE6\x97\xA5"; // UTF-8 with mark
    ASSERT_TRUE(tmp.Write(u"u.ini", bytes));
    Str utf8(kCodePageUtf8, 0);
    EXPECT_EQ(Util::ReadTextFile(utf8, At(u"u.ini"), kCodePageAnsi, 0), 5);
    EXPECT_EQ(utf8.GetCodePage(), kCodePageUtf8);
    EXPECT_EQ(Bytes(utf8), bytes.substr(3));

    Str be(kCodePageUtf16BE, 0);
    // Six bytes less the two of the mark leave four: "A" and a zero unit, both high byte first.
    // The zero unit must stay, since UTF-16 text does not end at a zero as 8-bit text does.
    ASSERT_TRUE(tmp.Write(u"be.txt", std::string("\xFE\xFF\0A\0\0", 6)));
    EXPECT_EQ(Util::ReadTextFile(be, At(u"be.txt"), kCodePageAnsi, 0), 4);
    EXPECT_EQ(Bytes(be), std::string("\0A\0\0", 4));
}

TEST_F(UtilFiles, OutputMayBeThePathItself) {
    ASSERT_TRUE(tmp.Write(u"self.txt", "content"));
    Str text = At(u"self.txt");
    // Path and output are one object, so the path must have served its purpose before the output
    // is cleared or filled. Otherwise the name would be lost and the read would fail.
    EXPECT_EQ(Util::ReadTextFile(text, text, kCodePageUtf8, 0), 7);
    EXPECT_EQ(U8(text), "content");
}

TEST_F(UtilFiles, MaximumBytesCountAfterTheMark) {
    std::string body;
    // Stops at exactly 1997 letters. The alphabet repeats, so text taken from a wrong offset, for
    // instance with the mark counted in, would not match the start of the body.
    for (int i = 0; body.size() < 1997; ++i) body += char('a' + i % 26);
    ASSERT_TRUE(tmp.Write(u"big.txt", "\xEF\xBB\xBF" + body));
    // Zero and negative values mean no limit, and 5000 is more than the file holds, so these three
    // give the full 1997 bytes. With 128 the result is 128 letters after the mark, not 125.
    for (int maximum : {128, 0, -1, 5000}) {
        Str out(kCodePageUtf16, 0);
        int expected = maximum == 128 ? 128 : int(body.size());
        EXPECT_EQ(Util::ReadTextFile(out, At(u"big.txt"), kCodePageAnsi, maximum), expected) << maximum;
        EXPECT_EQ(U8(out), body.substr(0, size_t(expected))) << maximum;
    }
}

// One string read again and again, as the counter reads every file: a text
// never shows what a longer one before it left in the storage, whether the
// read buffer or the string's own storage was reused or replaced.
TEST_F(UtilFiles, ReadingIntoAReusedStringGivesEachFileAlone) {
    std::string large;
    std::u16string largeText;
    // Each round adds 16 bytes but 15 units, so after 98304 rounds the file part is 1572864 bytes
    // and the expected text 1474560 units.
    while (large.size() < (size_t(3) << 19)) { // 1.5 MiB, UTF-8
        large += "line of text \xC3\xA9\n";
        largeText += u"line of text \u00e9\n";
    }
    // The order of the cases is part of the test, since each read inherits the storage the one
    // before it left. Long text comes before short and empty text so that leftovers would show,
    // and comes back later to make the string grow again.
    struct Case {
        const char* what;
        std::string bytes;
        int codePage;
        std::u16string text;
    } cases[] = {
        {"larger than any kept buffer", "\xEF\xBB\xBF" + large, kCodePageAnsi, largeText},
        {"short after long", "short", kCodePageAnsi, u"short"},
        {"empty after short", "", kCodePageAnsi, u""},
        {"Windows-1252", "caf\xE9 cr\xE8me", 1252, u"caf\u00e9 cr\u00e8me"},
        {"long again", "\xEF\xBB\xBF" + large, kCodePageAnsi, largeText},
        {"zero byte in a reused storage", std::string("ab\0cdefgh", 9), kCodePageUtf8, u"ab"},
        {"UTF-16 after 8-bit", "\xFF\xFE" + Utf16Bytes(u"wide"), kCodePageAnsi, u"wide"},
    };
    // Three starting points for the string's own storage: none asked for, a small one that the
    // long text outgrows, and one of 262144 units, which the long text outgrows as well but the
    // short ones do not.
    for (int minCapacity : {0, 64, 1 << 18}) {
        // Made outside the inner loop on purpose: a new string for each case would never have old
        // contents to show.
        Str out(kCodePageUtf16, minCapacity);
        for (const Case& c : cases) {
            ASSERT_TRUE(tmp.Write(u"f.txt", c.bytes));
            EXPECT_GE(Util::ReadTextFile(out, At(u"f.txt"), c.codePage, 0), 0) << c.what;
            EXPECT_FALSE(out.IsNull()) << c.what;
            // Must stop the test on a mismatch, because the next lines index by this length and
            // build a string from it.
            ASSERT_EQ(out.GetLength(), int(c.text.size())) << c.what << " " << minCapacity;
            // The terminating zero has to be set anew on each read. Without it, code that treats
            // the buffer as a C string would run on into the longer text read before.
            EXPECT_EQ(out.GetWide()[out.GetLength()], 0) << c.what;
            // Compared inside EXPECT_TRUE, so that a mismatch does not print two texts of more
            // than a million units.
            EXPECT_TRUE(std::u16string(out.GetWide(), size_t(out.GetLength())) == c.text) << c.what;
        }
    }
}

TEST_F(UtilFiles, FailuresLeaveTheOutputEmptyAndSayWhy) {
    ASSERT_TRUE(tmp.Write(u"a.c", "text"));
    ASSERT_TRUE(tmp.MakeFolder(u"sub"));
    struct Case {
        const char* what;
        Str path;
        FileError error;
    } cases[] = {
        {"missing file", At(u"none.c"), platform::kFileNotFound},
        {"a pattern", At(u"*.c"), platform::kFileNotFound},
        {"a folder", At(u"sub"), platform::kFileNotFound},
        {"a trailing separator", At(u"a.c\\"), platform::kFileNotFound},
        {"null path", Str(), platform::kFileNotFound},
        {"empty path", Str(u""), platform::kFileNotFound},
        {"a zero unit inside", WithZero(At(u"a.c")), platform::kFileNotFound},
    };
    // Each of these paths must count as not found, whatever the system itself would say of it: a
    // folder, a pattern that would match "a.c", and "a.c" with a separator after it are no files
    // to read.
    for (const Case& c : cases) {
        // Holds text beforehand, so the null check below shows that a failed read clears the
        // output rather than keeping the old contents.
        Str out(u"old");
        FileError error = platform::kFileOk;
        EXPECT_EQ(Util::ReadTextFile(out, c.path, kCodePageUtf8, 0, &error), -1) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(out.IsNull()) << c.what;
    }
}

#ifndef _WIN32
// A pipe among the files of a folder must not stop a run waiting for a writer.
TEST_F(UtilFiles, PipeIsNotReadAsAFile) {
    std::string p(tmp.Path().begin(), tmp.Path().end());
    // The owner may read and write, so the expected kFileAccessDenied comes from the file being a
    // pipe and not from its permissions.
    ASSERT_EQ(mkfifo((p + "pipe.c").c_str(), 0600), 0);
    Str out(kCodePageUtf16, 0);
    FileError error = platform::kFileOk;
    EXPECT_EQ(Util::ReadTextFile(out, At(u"pipe.c"), kCodePageAnsi, 0, &error), -1);
    EXPECT_EQ(error, platform::kFileAccessDenied);
}
#endif

// A file whose text cannot be held is a failure the caller can count, not
// the end of the program.
TEST_F(UtilFiles, FileTooLargeToHoldIsReportedNotThrown) {
    platform::File f;
    std::u16string path = tmp.Path(u"huge.log");
    ASSERT_TRUE(f.Open(path.c_str(), platform::kFileWrite | platform::kFileCreate));
    // One byte written at offset 1073741834 makes the file 1073741835 bytes long. The seek is
    // asserted, since a wrong position would give a small file that reads without trouble.
    ASSERT_EQ(f.Seek((int64_t(1) << 30) + 10, platform::kSeekBegin), (int64_t(1) << 30) + 10);
    ASSERT_TRUE(f.Write("x", 1)); // sparse: nothing but the last byte is stored
    f.Close();

    Str out(kCodePageUtf16, 0);
    FileError error = platform::kFileOk;
    EXPECT_EQ(Util::ReadTextFile(out, At(u"huge.log"), kCodePageAnsi, 0, &error), -1);
    // The reason matters as much as the -1: kFileNoMemory tells the caller that the file exists
    // and could be opened, unlike the failures above.
    EXPECT_EQ(error, platform::kFileNoMemory);
    EXPECT_TRUE(out.IsNull());
    // Its head can still be read.
    EXPECT_EQ(Util::ReadTextFile(out, At(u"huge.log"), kCodePageAnsi, 16, &error), 16);
    // The variable still held kFileNoMemory from the failed read, so the successful one must have
    // overwritten it. The limit of 16 bytes thus applies before memory for the whole file is asked
    // for.
    EXPECT_EQ(error, platform::kFileOk);
}

// ---------------------------------------------------------------- writing

TEST_F(UtilFiles, WritingPutsTheMarkOnlyIntoAnEmptyFile) {
    Str wide(kCodePageUtf16, 0);
    wide.Assign(u"ab");
    ASSERT_TRUE(Util::WriteTextFile(wide, At(u"w.txt"), false));
    // The mark FF FE comes from the code page of the string, not from an argument. Appending must
    // not write it again, or it would stand in the middle of the text as a character of its own.
    EXPECT_EQ(tmp.Read(u"w.txt"), "\xFF\xFE" + Utf16Bytes(u"ab"));
    ASSERT_TRUE(Util::WriteTextFile(wide, At(u"w.txt"), true));
    EXPECT_EQ(tmp.Read(u"w.txt"), "\xFF\xFE" + Utf16Bytes(u"abab"));
    // Without append the file starts over.
    ASSERT_TRUE(Util::WriteTextFile(wide, At(u"w.txt"), false));
    EXPECT_EQ(tmp.Read(u"w.txt"), "\xFF\xFE" + Utf16Bytes(u"ab"));

    // The same letter "é" in three code pages: C3 A9 after the UTF-8 mark, 00 E9 after the
    // big-endian mark, and a bare E9 in Windows-1252, which has no mark.
    struct Case {
        int codePage;
        std::string bytes;
    } cases[] = {
        {kCodePageUtf8, "\xEF\xBB\xBF\xC3\xA9"},
        {kCodePageUtf16BE, std::string("\xFE\xFF\0\xE9", 4)},
        {1252, "\xE9"},
    };
    for (const Case& c : cases) {
        Str text(c.codePage, u"\u00e9");
        ASSERT_TRUE(Util::WriteTextFile(text, At(u"cp.txt"), false)) << c.codePage;
        EXPECT_EQ(tmp.Read(u"cp.txt"), c.bytes) << c.codePage;
    }

    // An empty file that is appended to gets its mark then.
    ASSERT_TRUE(tmp.Write(u"empty.txt", ""));
    ASSERT_TRUE(Util::WriteTextFile(Str(kCodePageUtf8, u"x"), At(u"empty.txt"), true));
    // What decides is whether the file is empty, not the append flag: here append is true and the
    // mark is still written.
    EXPECT_EQ(tmp.Read(u"empty.txt"), "\xEF\xBB\xBFx");

    // A null path fails, and so does a path through missing folders: writing does not create them.
    EXPECT_FALSE(Util::WriteTextFile(wide, Str(), false));
    EXPECT_FALSE(Util::WriteTextFile(wide, At(u"no\\such\\folder.txt"), false));
}

TEST_F(UtilFiles, ReplacingKeepsTheOldFileUntilTheNewOneIsComplete) {
    ASSERT_TRUE(tmp.Write(u"s.ini", "old"));
    ASSERT_TRUE(Util::ReplaceTextFile(Str(kCodePageUtf8, u"new"), At(u"s.ini")));
    EXPECT_EQ(tmp.Read(u"s.ini"), "\xEF\xBB\xBFnew");
    EXPECT_FALSE(tmp.Exists(u"s.ini.tmp"));
    // A target that cannot be replaced stays as it was.
    ASSERT_TRUE(tmp.MakeFolder(u"dir.ini"));
    // A folder stands where the file should go, so the last step, putting the new file in place,
    // cannot succeed. The temporary file must be removed on this way out too.
    EXPECT_FALSE(Util::ReplaceTextFile(Str(kCodePageUtf8, u"new"), At(u"dir.ini")));
    EXPECT_FALSE(tmp.Exists(u"dir.ini.tmp"));

    // A file that merely bears the target's name and ".tmp" belongs to
    // someone else: it is neither overwritten nor used, and no temporary
    // file is left beside the target.
    ASSERT_TRUE(tmp.Write(u"s.ini.tmp", "someone else's"));
    ASSERT_TRUE(Util::ReplaceTextFile(Str(kCodePageUtf8, u"newer"), At(u"s.ini")));
    EXPECT_EQ(tmp.Read(u"s.ini"), "\xEF\xBB\xBFnewer");
    EXPECT_EQ(tmp.Read(u"s.ini.tmp"), "someone else's");
    List<Str> names;
    // "dir.ini" is a folder and is not counted. A temporary file left under any other name would
    // make this three, which the check for one fixed name above could not show.
    EXPECT_EQ(Util::ListFiles(names, At(u"*.*"), true), 2);
    EXPECT_EQ(Items(names), (std::vector<std::string>{"s.ini", "s.ini.tmp"}));

    // When the new text cannot be written beside the target (here: its name
    // leaves no room for a temporary name), the old file stays as it was.
    size_t length = 250; // a name may hold 255 characters
    // 246 letters and ".ini" make 250 characters, a valid name with room for five more. The target
    // itself can therefore be written while the temporary name beside it cannot.
    std::u16string longName = std::u16string(length - 4, u'n') + u".ini";
    ASSERT_TRUE(tmp.Write(longName, "old"));
    EXPECT_FALSE(Util::ReplaceTextFile(Str(kCodePageUtf8, u"new"), At(longName)));
    EXPECT_EQ(tmp.Read(longName), "old");
    names.Clear();
    // The long name joins the two files from before; a fourth would be a leftover of the failed
    // replacement.
    EXPECT_EQ(Util::ListFiles(names, At(u"*.*"), true), 3);
}

// ---------------------------------------------------------------- files and folders

TEST_F(UtilFiles, ExistenceOfFilesAndFolders) {
    ASSERT_TRUE(tmp.Write(u"a.c", "a"));
    ASSERT_TRUE(tmp.MakeFolder(u"sub"));
    // A separator at the end is accepted after a folder and refused after a file, with either
    // slash. Patterns are not expanded: "*.c" and "a.?" would both match "a.c", yet neither exists
    // as a file.
    struct Case {
        Str path;
        bool file, folder;
    } cases[] = {
        {At(u"a.c"), true, false},   {At(u"*.c"), false, false},  {At(u"a.?"), false, false},
        {At(u"a.c\\"), false, false}, {At(u"a.c/"), false, false}, {At(u"sub"), false, true},
        {At(u"sub\\"), false, true}, {At(u"sub/"), false, true},  {At(u"none"), false, false},
        {Str(), false, false},       {Str(u""), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::FileExists(c.path), c.file) << U8(c.path);
        EXPECT_EQ(Util::DirectoryExists(c.path), c.folder) << U8(c.path);
    }
}

TEST_F(UtilFiles, ListingFilesAndFolders) {
    ASSERT_TRUE(tmp.Write(u"a.c", "a"));
    ASSERT_TRUE(tmp.Write(u"b.h", "b"));
    ASSERT_TRUE(tmp.MakeFolder(u"sub"));
    ASSERT_TRUE(tmp.MakeFolder(u"sub.d"));
    ASSERT_TRUE(tmp.Write(u"sub\\deep.c", "d"));
    // With false as the third argument the entries carry this folder in front, and folders also
    // end in a backslash; with true they are bare names.
    std::string folder = U8(At(u""));
    Str all = At(u"") + u"*.*";

    List<Str> files;
    EXPECT_EQ(Util::ListFiles(files, all, false), 2);
    // "sub\deep.c" is absent because a listing covers one folder and does not descend.
    EXPECT_EQ(Items(files), (std::vector<std::string>{folder + "a.c", folder + "b.h"}));
    List<Str> dirs;
    EXPECT_EQ(Util::ListDirectories(dirs, all, false), 2);
    // "sub.d\" sorts before "sub\" since "." has a lower code than the backslash. As bare names
    // further down the order turns round, because "sub" is then a prefix of "sub.d".
    EXPECT_EQ(Items(dirs), (std::vector<std::string>{folder + "sub.d\\", folder + "sub\\"}));

    List<Str> names;
    // The capital C must match "a.c" on any platform, also where the file system itself tells
    // upper from lower case.
    EXPECT_EQ(Util::ListFiles(names, At(u"*.C"), true), 1);
    EXPECT_EQ(Items(names), (std::vector<std::string>{"a.c"}));
    names.Clear();
    EXPECT_EQ(Util::ListDirectories(names, At(u"sub*"), true), 2);
    EXPECT_EQ(Items(names), (std::vector<std::string>{"sub", "sub.d"}));

    // A unique list refuses a second copy, yet every entry found counts.
    List<Str> unique(false, false, true, 0, 1.3);
    EXPECT_EQ(Util::ListFiles(unique, all, true), 2);
    // The same two files are found again and refused by the list, so the call returns 2 while
    // nothing is added. The return value must not be taken for the growth of the list.
    EXPECT_EQ(Util::ListFiles(unique, all, true), 2);
    EXPECT_EQ(unique.GetCount(), 2);

    // One listing for both gives what the two listings give, in the same order.
    List<Str> bothFiles, bothDirs, orderFiles, orderDirs;
    Util::ListFiles(orderFiles, all, false);
    Util::ListDirectories(orderDirs, all, false);
    Util::ListFolder(bothFiles, bothDirs, all);
    // Compared position by position, as Items would sort away a difference in order. The counts
    // are asserted first so that GetAt stays within both lists.
    ASSERT_EQ(bothFiles.GetCount(), orderFiles.GetCount());
    for (int i = 0; i < bothFiles.GetCount(); ++i) EXPECT_EQ(U8(bothFiles.GetAt(i)), U8(orderFiles.GetAt(i)));
    ASSERT_EQ(bothDirs.GetCount(), orderDirs.GetCount());
    for (int i = 0; i < bothDirs.GetCount(); ++i) EXPECT_EQ(U8(bothDirs.GetAt(i)), U8(orderDirs.GetAt(i)));

    List<Str> none;
    // Zero entries can mean a missing folder or a folder without a match; the error tells them
    // apart. Here the missing folder reports kFileNotFound, while the later pattern "*.none"
    // simply matches nothing.
    FileError error = platform::kFileOk;
    EXPECT_EQ(Util::ListFiles(none, At(u"missing\\*.*"), false, &error), 0);
    EXPECT_EQ(error, platform::kFileNotFound);
    EXPECT_EQ(Util::ListDirectories(none, At(u"*.none"), false), 0);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(UtilLinks, FolderLinkIsNotAFolderToDescend) {
    std::string base = std::string(KQ_TEST_DATA) + "/files/linked/";
    // Each byte of the path is widened to one unit, which is right only as long as the test data
    // lies under an ASCII path.
    Str folder(kCodePageUtf16, std::u16string(base.begin(), base.end()).c_str());
    platform::FileInfo info;
    std::u16string link = std::u16string(base.begin(), base.end()) + u"link";
    // Has to describe the link and not its target, since isLink decides whether the test can run
    // at all: some checkouts store a link as something else.
    ASSERT_TRUE(platform::GetFileInfo(link.c_str(), info));
    if (!info.isLink) GTEST_SKIP() << "the checkout holds no symbolic links ";
    List<Str> dirs, files;
    // The link appears neither here as a folder nor below as a file. A caller that walks folders
    // with these lists thus cannot enter a loop through a link or count the same files twice.
    EXPECT_EQ(Util::ListDirectories(dirs, folder + u"*.*", true), 1);
    EXPECT_EQ(Items(dirs), (std::vector<std::string>{"real"}));
    EXPECT_EQ(Util::ListFiles(files, folder + u"*.*", true), 1);
    EXPECT_EQ(Items(files), (std::vector<std::string>{"a.c"}));
    List<Str> bothDirs, bothFiles;
    Util::ListFolder(bothFiles, bothDirs, folder + u"*.*");
    EXPECT_EQ(Items(bothDirs), (std::vector<std::string>{U8(folder) + "real\\"}));
    EXPECT_EQ(Items(bothFiles), (std::vector<std::string>{U8(folder) + "a.c"}));
}

// A file a reader opened is described by what the open told, until it is
// opened again; one that could not be opened, by the system.
TEST_F(UtilFiles, SizeAndTimeOfAnOpenedFile) {
    ASSERT_TRUE(tmp.Write(u"a.c", "12345"));
    const Str path = At(u"a.c");
    uint64_t size = 0;
    platform::LocalTime written;
    ASSERT_TRUE(Util::GetFileSizeAndTime(path, size, written));
    EXPECT_EQ(size, 5u);
    platform::FileInfo noted = platform::FileInfo();
    // The file really has 5 bytes, so 77 can only come from the note. The size returned therefore
    // shows which source answered.
    noted.size = 77;
    noted.lastWrite = 132000000000000000LL;  // 2019-04-13
    Util::NoteOpenFile(path, noted);
    ASSERT_TRUE(Util::GetFileSizeAndTime(path, size, written));
    EXPECT_EQ(size, 77u);
    // The noted time lies in April, far from the turn of the year, so no local time zone can
    // change the year.
    EXPECT_EQ(written.year, 2019);
    // From here on the system is asked again, which gives the true 5 bytes. Without this call a
    // later query for the path would keep getting the noted values.
    Util::ForgetOpenFile(path);
    ASSERT_TRUE(Util::GetFileSizeAndTime(path, size, written));
    EXPECT_EQ(size, 5u);
    Util::NoteOpenFile(path, noted);
    Util::ForgetOpenFile(path);
    // Rewritten after the note was dropped: the 3 bytes found below show that neither the note nor
    // an earlier answer is kept.
    ASSERT_TRUE(tmp.Write(u"a.c", "123"));
    ASSERT_TRUE(Util::GetFileSizeAndTime(path, size, written));
    EXPECT_EQ(size, 3u);
}

// ---------------------------------------------------------------- paths

TEST(UtilPaths, PartsOfAPath) {
    struct Case {
        const char16_t* path;
        const char* directory;
        const char* parent;
        const char* name;
        const char* extension;
    } cases[] = {
        {u"c:\\src\\main.cpp", "c:\\src\\", "c:\\src\\", "main.cpp", "cpp"},
        {u"c:\\src\\sub\\", "c:\\src\\sub\\", "c:\\src\\", "", ""},
        {u"/home/u/a.tar.gz", "/home/u/", "/home/u/", "a.tar.gz", "gz"},
        {u"c:\\v1.2\\Makefile", "c:\\v1.2\\", "c:\\v1.2\\", "Makefile", ""},
        {u"c:/mixed\\sep/x.h", "c:/mixed\\sep/", "c:/mixed\\sep/", "x.h", "h"},
        {u"file.txt", "file.txt\\", "file.txt\\", "file.txt", "txt"},
        {u"name", "name\\", "name\\", "name", ""},
        {u"dir/", "dir/", "dir\\", "", ""},
        {u".profile", ".profile\\", ".profile\\", ".profile", "profile"},
        {u"", "\\", "\\", "", ""},
    };
    for (const Case& c : cases) {
        Str p(c.path);
        // Everything up to and including the last separator of either kind. Without one the whole
        // text is taken as a folder and gets a backslash, so "name" gives "name\" and an empty
        // path gives "\".
        EXPECT_EQ(U8(Util::GetDirectoryPart(p)), c.directory) << U8(p);
        // Differs from the directory when the path ends in a separator, which is dropped first:
        // "c:\src\sub\" gives "c:\src\". For "dir/" no separator is then left, so the result is
        // "dir\" with a backslash.
        EXPECT_EQ(U8(Util::GetParentPart(p)), c.parent) << U8(p);
        EXPECT_EQ(U8(Util::GetFileNamePart(p)), c.name) << U8(p);
        // Taken from the last dot of the name alone: "a.tar.gz" gives "gz", and the dot in the
        // folder "v1.2" does not count for "Makefile". A leading dot counts like any other, so
        // ".profile" gives "profile".
        EXPECT_EQ(U8(Util::GetExtensionPart(p)), c.extension) << U8(p);
    }
    EXPECT_TRUE(Util::GetFileNamePart(Str()).IsNull());
}

// In a double-byte code page the second byte of a character can be the
// byte of "\\": such a character is not a separator.
TEST(UtilPaths, DoubleBytePathIsSplitAtRealSeparatorsOnly) {
    // "表\\x.c" in code page 932: 表 is 0x95 0x5C.
    Str path(932, "\x95\x5C\\x.c", 932);
    // Length counts bytes in a narrow string: two for the character, one for the real separator
    // and three for "x.c".
    ASSERT_EQ(path.GetLength(), 6);
    Str name = Util::GetFileNamePart(path);
    EXPECT_EQ(name.GetCodePage(), 932);
    EXPECT_EQ(Bytes(name), "x.c");
    EXPECT_EQ(Bytes(Util::GetDirectoryPart(path)), "\x95\x5C\\");
    // Here 0x5C occurs only as the second byte of the character. A search byte by byte would cut
    // there and return ".c".
    Str whole(932, "\x95\x5C.c", 932);
    EXPECT_EQ(Bytes(Util::GetFileNamePart(whole)), "\x95\x5C.c");
}

TEST(UtilPaths, ProgramPathAndAbsolutePaths) {
    Str program = Util::GetModulePath(false);
    Str folder = Util::GetModulePath(true);
    ASSERT_FALSE(program.IsNull());
    EXPECT_TRUE(program.StartsWith(folder));
    EXPECT_TRUE(U8(program).find("kq_tests") != std::string::npos) << U8(program);
    // The folder must end in a separator, because relative paths are made absolute by plain
    // joining, as in folder + p below.
    int last = folder.GetLength() - 1;
    EXPECT_TRUE(folder.GetAt(last) == '\\' || folder.GetAt(last) == '/');
    EXPECT_TRUE(Util::FileExists(program));
    EXPECT_TRUE(Util::DirectoryExists(folder));

    // A drive, a double backslash or a leading slash makes a path absolute and leaves it as it is.
    // Anything else is placed under the program's folder, not the current one, so an empty path
    // gives that folder itself.
    struct Case {
        const char16_t* path;
        bool unchanged;
    } cases[] = {
        {u"c:\\x.ini", true}, {u"\\\\server\\x", true}, {u"/etc/x", true},
        {u"Lang\\", false},   {u"x.ini", false},        {u"", false},
    };
    for (const Case& c : cases) {
        Str p(c.path);
        Str expected = c.unchanged ? p : folder + p;
        EXPECT_EQ(U8(Util::MakeAbsolutePath(p)), U8(expected)) << U8(p);
    }
    EXPECT_EQ(U8(Util::MakeAbsolutePath(Str())), U8(folder));
}

// ---------------------------------------------------------------- resources

TEST(UtilResources, LanguagePacksReadLikeFiles) {
    Str text(kCodePageUtf16, 0);
    int n = Util::readRes(text, Str(u"en-US"), Str(u"LANGFILE"), kCodePageUtf8);
    ASSERT_GT(n, 0);
    EXPECT_TRUE(text.StartsWith(u"[Lang]")) << U8(text.Substring(0, 20));
    EXPECT_TRUE(text.IsWide());

    // As with files, a failure returns -1 and turns the old contents into null, so callers can
    // treat both sources alike.
    Str missing(u"old");
    EXPECT_EQ(Util::readRes(missing, Str(u"xx-XX"), Str(u"LANGFILE"), kCodePageUtf8), -1);
    EXPECT_TRUE(missing.IsNull());

    Map<Str, Str> names(true, false, true, 0, 1.3);
    EXPECT_EQ(Util::EnumResNames(names, Str(u"LANGFILE")), 4);
    for (const char16_t* name : {u"EN-US", u"JA-JP", u"ZH-CN", u"ZH-TW"}) {
        // Asserted before Get, so that the null on the next line is the value stored under a name
        // that is there: the map is used as a set of names.
        ASSERT_TRUE(names.ContainsKey(Str(name))) << U8(Str(name));
        EXPECT_TRUE(names.Get(Str(name)).IsNull());
    }
    // No resource has this type, yet the result is 4: it is the size of the map, which still holds
    // the names from the first call, and not the number found now.
    EXPECT_EQ(Util::EnumResNames(names, Str(u"NOTYPE")), 4);
}

// ---------------------------------------------------------------- long paths

TEST_F(UtilFiles, LongPathsAreReadNeverCut) {
    std::u16string deep = tmp.Path();
    const std::u16string part = u"a-folder-name-of-forty-characters-012345";
    // Each level adds 42 characters: 40 of the part, a letter and a separator. Eight levels make
    // 336, which with "deep.c" and the temporary folder goes well past the classic Windows limit
    // of 260.
    for (int i = 0; i < 8; ++i) deep += part + char16_t(u'a' + i) + u"\\";
    Str folder(kCodePageUtf16, deep.c_str());
    Str file = folder + u"deep.c";
    ASSERT_GT(file.GetLength(), 340);
    // Both builds: the narrow one reaches such a path through the W functions.
    std::u16string made = tmp.Path();
    // Made from the top down, so each parent exists before its child. The separator is added after
    // the call, which gets the folder's name without one.
    for (int i = 0; i < 8; ++i) {
        made += part + char16_t(u'a' + i);
        ASSERT_TRUE(platform::MakeDirectory(made.c_str()));
        made += u"\\";
    }
    ASSERT_TRUE(Util::WriteTextFile(Str(kCodePageUtf8, u"int x;"), file, false));
    EXPECT_TRUE(Util::FileExists(file));
    EXPECT_TRUE(Util::DirectoryExists(folder));
    Str out(kCodePageUtf16, 0);
    EXPECT_EQ(Util::ReadTextFile(out, file, kCodePageAnsi, 0), 6);
    EXPECT_EQ(U8(out), "int x;");
    List<Str> list;
    EXPECT_EQ(Util::ListFiles(list, folder + u"*.*", false), 1);
    EXPECT_EQ(Items(list), (std::vector<std::string>{U8(file)}));
    uint64_t size = 0;
    platform::LocalTime when;
    EXPECT_TRUE(Util::GetFileSizeAndTime(file, size, when));
    // Six bytes of text and the three of the UTF-8 mark. The read above returned 6, since it
    // leaves the mark out, while the size is that of the file on disk.
    EXPECT_EQ(size, 9u);
}

TEST_F(UtilFiles, SizeAndTimeOfAFile) {
    ASSERT_TRUE(tmp.Write(u"five.txt", "12345"));
    uint64_t size = 0;
    platform::LocalTime when, now = platform::GetLocalNow();
    ASSERT_TRUE(Util::GetFileSizeAndTime(At(u"five.txt"), size, when));
    EXPECT_EQ(size, 5u);
    // Only the year is compared, so a coarse file time or a small lag between the two clocks does
    // not matter.
    EXPECT_EQ(when.year, now.year);
    EXPECT_FALSE(Util::GetFileSizeAndTime(At(u"none.txt"), size, when));
    // An empty name gives the temporary folder itself, which exists: a folder is refused just like
    // a missing file.
    EXPECT_FALSE(Util::GetFileSizeAndTime(At(u""), size, when));
}

} // namespace
