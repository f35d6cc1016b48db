/*
 * Checks the INI reader and writer from both ends: text parsed into an IniMap or IniDoc, and
 * tables written to disk and compared byte for byte. The read tests work on strings in memory and
 * compare a Dump of the resulting table, so key spelling, order and values are checked at once.
 * The file tests share a fixture with a scratch folder, and several load a saved file again to
 * show that nothing changed on the way. Return values matter throughout: a count for success, 0
 * when Save had nothing to write, -1 for failure.
 */
#include "settings/IniDoc.h"

#include "settings/Util.h"
#include "tests/settings/IniDocTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kq;
using kqtest::Dump;
using kqtest::U8;

namespace {

// The table is sorted, so expected texts list entries in key order, not in the order of the input:
// "top=1" ahead of "[S]" still comes out after "S.k=2".
std::string Parsed(const char* text, bool keepLines = false) {
    IniMap map(true, false, true, 0, 1.3);
    ParseIni(map, Str::FromUtf8(text), true, keepLines);
    return Dump(map);
}

} // namespace

// Backslash cases are easier to follow without the C++ escaping. The file text a\\\nb has three
// backslashes before the n: the first two make one backslash, and the third joins the n as a line
// feed. Backslashes that do not lead up to an n are left as they are, doubled or not.
TEST(IniDocRead, DialectTable) {
    struct Case {
        const char* what;
        const char* text;
        const char* entries; // Dump of the sorted table
    } cases[] = {
        {"section and entry", "[Lang]\nLangName=English\n", "Lang.LangName=English\n"},
        {"spaces around = belong to key and value", "[S]\n  key = value  \n", "S.key = value\n"},
        {"line trimmed of spaces only", "[S]\n\tk=v\t\n", "S.\tk=v\t\n"},
        {"tab-indented comment is not a comment, no = ignores it", "[S]\n\t# note\n", ""},
        {"tab-indented comment with = is an entry", "[S]\n\t; a=b\n", "S.\t; a=b\n"},
        {"comments", "# a=1\n; b=2\n  # c=3\n", ""},
        {"= first and no = are ignored", "[S]\n=v\nplain\n", ""},
        {"first = splits", "[S]\na==b\n", "S.a==b\n"},
        {"bracketed name with trailing text is neither", "[A]\n[B] more\nk=v\n", "A.k=v\n"},
        {"[B] more is no entry even with =", "[A]\n[B] x=y\n", ""},
        {"\\n escape becomes a line feed", "[S]\nk=line1\\nline2\n", "S.k=line1\nline2\n"},
        {"a doubled backslash before n is a backslash and n", "[S]\nk=C:\\\\new\n", "S.k=C:\\new\n"},
        {"three backslashes before n: one and a line feed", "[S]\nk=a\\\\\\nb\n", "S.k=a\\\nb\n"},
        {"backslashes elsewhere stay", "[S]\nk=\\\\srv\\x\\\n", "S.k=\\\\srv\\x\\\n"},
        {"carriage returns are dropped everywhere", "[S]\r\nk=v\r\nx=a\rb\r\n", "S.k=v\nS.x=ab\n"},
        {"keys before any header have no prefix", "top=1\n[S]\nk=2\n", "S.k=2\ntop=1\n"},
        {"empty section name clears the prefix", "[S]\na=1\n[]\nb=2\n", "S.a=1\nb=2\n"},
        {"section name kept unchanged", "[ Sp ]\nk=v\n", " Sp .k=v\n"},
        {"later value wins, first form of the key", "[S]\nk=1\nk=2\n", "S.k=2\n"},
        {"empty value", "[S]\nk=\n", "S.k=\n"},
        {"last line without line feed", "[S]\nk=v", "S.k=v\n"},
        {"non-ASCII kept", "[Lang]\nLangName=日本語\n", "Lang.LangName=日本語\n"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's
    // description tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.text), c.entries) << c.what;
}

TEST(IniDocRead, CountsEntryLinesAndKeepsOtherLinesOnRequest) {
    IniMap map(false, false, true, 0, 1.3);
    // The result counts entry lines, not distinct keys: k=1 and k=2 give 2 although the table ends
    // up with a single S.k.
    EXPECT_EQ(ParseIni(map, Str::FromUtf8("# head\n[S]\nk=1\nk=2\n\nodd\n"), true, true), 2);
    EXPECT_EQ(Dump(map), "[#]0=# head\nS.k=2\n[#]4=\n[#]5=odd\n");
}

TEST(IniDocRead, IgnoreCaseKeepsFirstFormWithLastValue) {
    IniDoc doc;
    doc.SetIgnoreCase(true);
    doc.Set(u"Main.Lang", u"a");
    doc.Set(u"main.lang", u"b");
    EXPECT_EQ(Dump(doc.GetMap()), "Main.Lang=b\n");

    // The same rule has to hold when the parser fills a bare table, where the section part of the
    // key is matched without case as well.
    IniMap map(false, false, true, 0, 1.3);
    map.mIgnoreCase = true;
    ParseIni(map, Str::FromUtf8("[Main]\nLang=a\n[main]\nlang=b\n"), true);
    EXPECT_EQ(Dump(map), "Main.Lang=b\n");

    // Without the switch, keys that differ only in case are separate entries.
    IniDoc caseDoc;
    caseDoc.Set(u"Main.Lang", u"a");
    caseDoc.Set(u"main.lang", u"b");
    EXPECT_EQ(caseDoc.GetMap().GetCount(), 2);
}

TEST(IniDocRead, TypedLookups) {
    IniDoc doc;
    doc.Set(u"S.n", u"12");
    // Leading spaces are skipped and reading stops at the first character that is not a digit, so
    // this gives -3.
    doc.Set(u"S.neg", u"  -3x");
    doc.Set(u"S.word", u"abc");
    doc.Set(u"S.fmt", u"the folder[%s] has %d files.");
    EXPECT_EQ(doc.GetInt(u"S.n", 7), 12);
    EXPECT_EQ(doc.GetInt(u"S.neg", 7), -3);
    // The default stands in for a missing key only. A key that exists with text that is no number
    // gives 0, and for the same reason GetBool below gives false despite its default of true.
    EXPECT_EQ(doc.GetInt(u"S.word", 7), 0);
    EXPECT_EQ(doc.GetInt(u"S.none", 7), 7);
    EXPECT_TRUE(doc.GetBool(u"S.n", false));
    EXPECT_FALSE(doc.GetBool(u"S.word", true));
    EXPECT_TRUE(doc.GetBool(u"S.none", true));
    EXPECT_EQ(U8(doc.GetFormat(u"S.fmt", u"C:\\src", 3)), "the folder[C:\\src] has 3 files.");
    // A user-edited text asking for more than is passed must not read past
    // the arguments.
    doc.Set(u"S.bad", u"%s %s %s %d");
    // Only a non-null result is required, as the text produced for the missing arguments is not
    // fixed.
    Str bad = doc.GetFormat(u"S.bad", u"x");
    EXPECT_FALSE(bad.IsNull());

    EXPECT_TRUE(doc.Get(u"S.none").IsNull());
    EXPECT_EQ(U8(doc.Get(u"S.none", Str::FromWide(u"dflt"))), "dflt");
    // This changes what a missing key returns from null to the key with a marker, so the null
    // check has to come before it. GetFormat then returns the marker text too, and its argument
    // goes unused.
    doc.SetShowNotFound(true);
    EXPECT_EQ(U8(doc.Get(u"Lang.U_NoDir")), "Lang.U_NoDir[NOFOUND]");
    EXPECT_EQ(U8(doc.GetFormat(u"Lang.U_NoDir", u"x")), "Lang.U_NoDir[NOFOUND]");

    // Typed setters store plain text, with true as "1", so the values can be read back through
    // Get.
    doc.SetInt(u"S.i", -42);
    doc.SetBool(u"S.b", true);
    EXPECT_EQ(U8(doc.Get(u"S.i")), "-42");
    EXPECT_EQ(U8(doc.Get(u"S.b")), "1");
}

// This lookup follows other rules than ParseIni: the section matches without case but the key with
// case, and the value is returned untrimmed with its escapes still in place.
TEST(IniDocRead, ReadIniValue) {
    struct Case {
        const char* what;
        const char* text;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"header at the start", "[Lang]\nLangName=English\nx=1", "Lang", "LangName", "English"},
        {"header after a line feed", "# c\n[Lang]\nLangName=English", "Lang", "LangName", "English"},
        {"section without case", "[LANG]\nLangName=E\n", "lang", "LangName", "E"},
        {"key with case", "[Lang]\nlangname=E\n", "Lang", "LangName", "<null>"},
        {"key in a later section does not count", "[Lang]\na=1\n[X]\nLangName=E\n", "Lang", "LangName", "<null>"},
        {"no trimming, no escapes", "[Lang]\nLangName= a\\nb \n", "Lang", "LangName", " a\\nb "},
        {"carriage return of a CR LF file is not part of the value", "[Lang]\r\nLangName=English\r\nx=1\r\n",
         "Lang", "LangName", "English"},
        {"missing section", "[Other]\nLangName=E\n", "Lang", "LangName", "<null>"},
        {"header must start a line", "x[Lang]\nLangName=E\n", "Lang", "LangName", "<null>"},
    };
    for (const Case& c : cases) {
        // A value that was not found shows as "<null>", which keeps it apart from an entry that is
        // present but empty.
        Str v = ReadIniValue(Str::FromUtf8(c.section), Str::FromUtf8(c.key), Str::FromUtf8(c.text), true);
        EXPECT_EQ(U8(v), c.value) << c.what;
    }
}

// The framework builds a new fixture object for each test, so every test starts with its own empty
// folder, which is removed when the object is destroyed.
class IniDocFiles : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. With an empty folder path, File()
    // would return a bare name and the tests would write into the working directory.
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    kqtest::TempDir dir;
};

TEST_F(IniDocFiles, WritesSortedSectionsOnceAndSkipsDeletedAndBareKeys) {
    IniDoc doc;
    doc.Set(u"Main.Width", u"640");
    doc.Set(u"Log.OpenFile", u"1");
    doc.Set(u"Main.Lang", u"ja-JP");
    // The line feed is written as the two characters \n, while the carriage return is dropped.
    doc.Set(u"Main.Text", u"two\nlines\r");
    // A key needs a section name before its first dot. This one has no dot and the next has
    // nothing before it, so neither reaches the file.
    doc.Set(u"bare", u"1");
    doc.Set(u".dot", u"1");
    doc.Set(u"Lang.mainPage.btnRun", u"Run");
    Str path = dir.File(u"w.ini");
    EXPECT_GT(doc.Save(path, kCodePageUtf8), 0);
    EXPECT_FALSE(doc.IsModified());
    // Sections follow key order, not the order of the Set calls. The key is split at its first
    // dot, so Lang.mainPage.btnRun becomes the entry mainPage.btnRun under [Lang].
    EXPECT_EQ(kqtest::ReadBytes(path),
              "\xEF\xBB\xBF[Lang]\r\nmainPage.btnRun=Run\r\n[Log]\r\nOpenFile=1\r\n"
              "[Main]\r\nLang=ja-JP\r\nText=two\\nlines\r\nWidth=640\r\n");

    // The escaped value reads back as the two lines.
    IniDoc back;
    EXPECT_EQ(back.LoadFile(path, kCodePageUtf8, true), 5);
    EXPECT_EQ(U8(back.Get(u"Main.Text")), "two\nlines");

    // Removes by key prefix. Log.OpenFile was the only entry of its section, so the header has to
    // vanish with it.
    doc.RemoveKeys(u"Log.");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_GT(doc.Save(path, kCodePageUtf8), 0);
    std::string text = kqtest::ReadBytes(path);
    EXPECT_EQ(text.find("Log"), std::string::npos) << text;
    EXPECT_NE(text.find("[Main]"), std::string::npos) << text;
}

TEST_F(IniDocFiles, BackslashesBeforeAnNSurviveTheFile) {
    // Saved folder lists and paths hold "\n" as a folder's first letter.
    struct Case {
        const wchar* value;
        const char* written;
    } cases[] = {
        {u"line1\nline2", "line1\\nline2"},
        {u"C:\\src\\new\\", "C:\\src\\\\new\\"},
        {u"\\\\nas\\share\\~\tD:\\notes\\~\t", "\\\\\\\\nas\\share\\~\tD:\\\\notes\\~\t"},
        {u"dir\\\nnext", "dir\\\\\\nnext"},
        {u"plain n", "plain n"},
    };
    Str path = dir.File(u"paths.ini");
    for (const Case& c : cases) {
        IniDoc doc;
        doc.Set(u"Main.mainPage.lstDirsData", Str::FromWide(c.value));
        ASSERT_GT(doc.Save(path, kCodePageAnsi), 0);
        // With the ANSI code page no mark precedes the text, unlike the UTF-8 saves in the other
        // tests.
        EXPECT_EQ(kqtest::ReadBytes(path), std::string("[Main]\r\nmainPage.lstDirsData=") + c.written + "\r\n");
        IniDoc back;
        ASSERT_EQ(back.LoadFile(path, kCodePageAnsi, true), 1);
        EXPECT_EQ(U8(back.Get(u"Main.mainPage.lstDirsData")), U8(Str::FromWide(c.value)));
    }
}

// A key whose entry line would read back as something else is not written:
// no empty entry name, none the reader takes for a comment or a header or
// trims, no "=" or line break that would split it elsewhere.
TEST_F(IniDocFiles, KeysThatCannotReadBackAreNotWritten) {
    IniDoc doc;
    doc.Set(u"A.", u"empty name");
    doc.Set(u"A.#x", u"comment");
    doc.Set(u"A.;x", u"comment");
    doc.Set(u"A.[x]", u"]"); // would read as the header "[x]=]"
    // The reader trims spaces at the start of a line, so this would come back as A.x.
    doc.Set(u"A. x", u"trimmed");
    // The reader splits at the first "=", so this would come back as A.k with the value "v=split".
    doc.Set(u"A.k=v", u"split");
    doc.Set(u"A.two\nlines", u"split");
    doc.Set(u"A.x#;[ ", u"kept: only the start matters for these");
    doc.Set(u"A.ok", u"kept");
    // The only key of its section cannot be written, so no [B] header may appear either.
    doc.Set(u"B.", u"alone");
    Str path = dir.File(u"odd.ini");
    ASSERT_GT(doc.Save(path, kCodePageUtf8), 0);
    EXPECT_EQ(kqtest::ReadBytes(path), "\xEF\xBB\xBF[A]\r\nok=kept\r\nx#;[ =kept: only the start matters for these\r\n");
    IniDoc back;
    EXPECT_EQ(back.LoadFile(path, kCodePageUtf8, true), 2);
    EXPECT_EQ(U8(back.Get(u"A.ok")), "kept");
}

TEST_F(IniDocFiles, UnsortedTableNeverWritesASectionTwice) {
    IniMap map(false, false, true, 0, 1.3);
    map.Add(Str::FromWide(u"A.x"), Str::FromWide(u"1"));
    map.Add(Str::FromWide(u"B.y"), Str::FromWide(u"2"));
    map.Add(Str::FromWide(u"A.z"), Str::FromWide(u"3"));
    // A null value marks a deleted entry, which is neither written nor counted.
    map.Add(Str::FromWide(u"A.gone"), Str());
    map.Add(Str::FromWide(u"[#]9"), Str::FromWide(u"; kept line"));
    Str path = dir.File(u"u.ini");
    // A.z stands after B.y in the table but must be gathered under the one [A] header. The kept
    // line is written as its bare value and is not counted, which leaves three entries.
    EXPECT_EQ(WriteIni(map, path, kCodePageUtf16), 3);
    std::string expect = "\xFF\xFE";
    // The expected text is plain ASCII, so in little-endian UTF-16 each character is its own byte
    // followed by a zero byte.
    for (char c : std::string("[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n; kept line\r\n")) {
        expect += c;
        expect += '\0';
    }
    EXPECT_EQ(kqtest::ReadBytes(path), expect);
}

TEST_F(IniDocFiles, KeptLinesRoundTrip) {
    Str path = dir.File(u"k.ini");
    ASSERT_TRUE(kqtest::WriteBytes(path, "# head\r\n[S]\r\nk=v\r\n; tail\r\n"));
    // The table must be unsorted, because kept lines hold their place in the file by table order
    // alone.
    IniMap map(false, false, true, 0, 1.3);
    EXPECT_EQ(ParseIniFile(map, path, kCodePageUtf8, true, true), 1);
    EXPECT_GE(WriteIni(map, path, kCodePageAnsi), 0);
    EXPECT_EQ(kqtest::ReadBytes(path), "# head\r\n[S]\r\nk=v\r\n; tail\r\n");
}

TEST_F(IniDocFiles, UnchangedAndEmptiedDocumentsWriteNothing) {
    Str path = dir.File(u"same.ini");
    ASSERT_TRUE(kqtest::WriteBytes(path, "[S]\r\nk=v\r\n"));
    IniDoc doc;
    EXPECT_EQ(doc.LoadFile(path, kCodePageAnsi, true), 1);
    EXPECT_FALSE(doc.IsModified()); // loading is not a change
    // Replacing the file behind the document's back makes any write visible, even one that would
    // have produced the same text.
    ASSERT_TRUE(kqtest::WriteBytes(path, "marker"));
    EXPECT_EQ(doc.Save(path, kCodePageAnsi), 0);
    EXPECT_EQ(kqtest::ReadBytes(path), "marker");

    // Clearing counts as a change, yet saving an empty table still returns 0 and leaves the file
    // alone.
    doc.Clear();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Save(path, kCodePageAnsi), 0);
    EXPECT_EQ(kqtest::ReadBytes(path), "marker");

    IniMap empty(true, false, true, 0, 1.3);
    // Called directly, WriteIni reports an empty table as a failure, where Save reports 0 for the
    // same state.
    EXPECT_EQ(WriteIni(empty, path, kCodePageAnsi), -1);
    EXPECT_EQ(kqtest::ReadBytes(path), "marker");

    IniDoc never;
    EXPECT_EQ(never.Save(dir.File(u"never.ini"), kCodePageAnsi), 0);
    EXPECT_EQ(kqtest::ReadBytes(dir.File(u"never.ini")), "<missing>");
}

TEST_F(IniDocFiles, MarksSelectEncodingAndLoadTheSameDocument) {
    const char* utf8 = "[Lang]\r\nLangName=日本語\r\nU_NoDir=the folder[%s] is not exist.\r\n";
    // Converted to UTF-16 so that the loop below can emit each unit in both byte orders. The first
    // character of 日本語 is U+65E5, which becomes E5 65 in the little-endian file and 65 E5 in the
    // other.
    Str text = Str(kCodePageUtf16, utf8, kCodePageUtf8);
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    const wchar* w = text.GetWide();
    for (int i = 0; i < text.GetLength(); ++i) {
        le += static_cast<char>(w[i] & 0xFF);
        le += static_cast<char>(w[i] >> 8);
        be += static_cast<char>(w[i] >> 8);
        be += static_cast<char>(w[i] & 0xFF);
    }
    struct Case {
        const wchar* name;
        std::string bytes;
        int codePage; // the caller's, overridden by the mark
    } cases[] = {
        {u"plain8.ini", utf8, kCodePageUtf8},
        {u"mark8.ini", std::string("\xEF\xBB\xBF") + utf8, kCodePageAnsi},
        {u"le.ini", le, kCodePageAnsi},
        {u"be.ini", be, kCodePageAnsi},
    };
    std::string first;
    for (const Case& c : cases) {
        Str path = dir.File(c.name);
        ASSERT_TRUE(kqtest::WriteBytes(path, c.bytes));
        IniDoc doc;
        EXPECT_EQ(doc.LoadFile(path, c.codePage, true), 2) << U8(path);
        std::string dump = Dump(doc.GetMap());
        if (first.empty())
            first = dump;
        EXPECT_EQ(dump, first) << U8(path);
    }
    // The loop only shows that the four files agree with each other; this shows that what they
    // agree on is right.
    EXPECT_EQ(first, "Lang.LangName=日本語\nLang.U_NoDir=the folder[%s] is not exist.\n");
}

TEST_F(IniDocFiles, FailedWriteKeepsThePreviousFile) {
    // A name that leaves no room for the temporary name the new text is
    // written under first makes the write fail.
    size_t length = 250; // a name may hold 255 characters
    // 246 letters and ".ini" make 250 characters, which leaves five. A suffix of four would still
    // fit, so the test relies on the temporary name being more than five characters longer than
    // the target. Adjust the length if that naming changes.
    std::u16string name = std::u16string(length - 4, u'k') + u".ini";
    Str path = dir.File(name.c_str());
    ASSERT_TRUE(kqtest::WriteBytes(path, "[S]\r\nold=1\r\n"));

    IniDoc doc;
    doc.Set(u"S.new", u"2");
    EXPECT_EQ(doc.Save(path, kCodePageUtf8), -1);
    EXPECT_TRUE(doc.IsModified()); // the change is still unsaved
    EXPECT_EQ(kqtest::ReadBytes(path), "[S]\r\nold=1\r\n");
    EXPECT_EQ(WriteIni(doc.GetMap(), path, kCodePageUtf8), -1);
    EXPECT_EQ(kqtest::ReadBytes(path), "[S]\r\nold=1\r\n");

    // A target that cannot be replaced fails too, and leaves no stray file.
    Str folder = dir.File(u"folder.ini");
    // The converted string is a temporary that lives until the end of the full expression, long
    // enough for the call to use its wide text.
    ASSERT_TRUE(platform::MakeDirectory(Str(kCodePageUtf16, folder).GetWide()));
    EXPECT_EQ(WriteIni(doc.GetMap(), folder, kCodePageUtf8), -1);
    List<Str> files;
    // The one file is the long-named one from above. The folder does not count, and a leftover
    // temporary file would raise the result to 2.
    EXPECT_EQ(Util::ListFiles(files, dir.File(u"*.*"), true), 1);

    // Something that merely bears the name of a temporary file is not in the way.
    Str keep = dir.File(u"keep.ini");
    ASSERT_TRUE(kqtest::WriteBytes(keep, "[S]\r\nold=1\r\n"));
    Str blocker = keep;
    blocker.Append(u".tmp");
    ASSERT_TRUE(platform::MakeDirectory(Str(kCodePageUtf16, blocker).GetWide()));
    // The document still counts as modified because the earlier save failed; otherwise this call
    // would return 0 and write nothing.
    EXPECT_GT(doc.Save(keep, kCodePageUtf8), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(kqtest::ReadBytes(keep), "\xEF\xBB\xBF[S]\r\nnew=2\r\n");
    EXPECT_TRUE(Util::DirectoryExists(blocker));
}

TEST_F(IniDocFiles, LoadingMergesAndReportsUnreadableFiles) {
    IniDoc doc;
    doc.SetIgnoreCase(true);
    doc.Set(u"S.keep", u"1");
    // Cleared so that the check after loading shows that merging a file does not set the flag.
    doc.SetModified(false);
    EXPECT_EQ(doc.LoadFile(dir.File(u"absent.ini"), kCodePageUtf8, true), -1);
    EXPECT_EQ(Dump(doc.GetMap()), "S.keep=1\n");

    Str path = dir.File(u"m.ini");
    ASSERT_TRUE(kqtest::WriteBytes(path, "[s]\nKEEP=2\nother=3\n"));
    EXPECT_EQ(doc.LoadFile(path, kCodePageUtf8, true), 2);
    // [s] KEEP matches S.keep without case, so the stored spelling stays and only the value
    // changes. The other key is new and takes the file's spelling, lower-case section included.
    EXPECT_EQ(Dump(doc.GetMap()), "S.keep=2\ns.other=3\n");
    EXPECT_FALSE(doc.IsModified());

    EXPECT_EQ(doc.LoadResource(Str::FromWide(u"NO-SUCH"), Str::FromWide(u"LANGFILE"), kCodePageUtf8, true), -1);
    IniDoc pack;
    EXPECT_GT(pack.LoadResource(Str::FromWide(u"en-us"), Str::FromWide(u"LANGFILE"), kCodePageUtf8, true), 0);
    EXPECT_TRUE(pack.ContainsKey(u"Lang.LangName"));
}

TEST_F(IniDocFiles, ReadIniValueFromFileReadsOnlyTheHead) {
    Str path = dir.File(u"head.ini");
    std::string head = "\xEF\xBB\xBF[Lang]\r\nLangName=Deutsch\r\n";
    // The comment line pushes LangName to byte 213, well past the 128 that are read.
    std::string late = "\xEF\xBB\xBF[Lang]\r\n" + std::string(200, '#') + "\r\nLangName=Deutsch\r\n";
    ASSERT_TRUE(kqtest::WriteBytes(path, head));
    EXPECT_EQ(U8(ReadIniValueFromFile(Str::FromWide(u"Lang"), Str::FromWide(u"LangName"), path, kCodePageUtf8, true, 128)),
              "Deutsch");
    // The cut at 128 bytes may fall inside a character of a later line.
    std::string cut = head + "U_A=";
    // Pads to 130 bytes, the three of the mark and 127 of text. If the limit is counted after the
    // mark, the cut takes just the first of the three bytes of the next character. The entry
    // before it must still be found.
    while (cut.size() < 3 + 127)
        cut += "x";
    cut += "日本語\r\n";
    ASSERT_TRUE(kqtest::WriteBytes(path, cut));
    EXPECT_EQ(U8(ReadIniValueFromFile(Str::FromWide(u"Lang"), Str::FromWide(u"LangName"), path, kCodePageUtf8, true, 128)),
              "Deutsch");
    ASSERT_TRUE(kqtest::WriteBytes(path, late));
    // An entry beyond the limit looks the same to the caller as a missing file: both give null.
    EXPECT_TRUE(ReadIniValueFromFile(Str::FromWide(u"Lang"), Str::FromWide(u"LangName"), path, kCodePageUtf8, true, 128).IsNull());
    EXPECT_TRUE(
        ReadIniValueFromFile(Str::FromWide(u"Lang"), Str::FromWide(u"LangName"), dir.File(u"none.ini"), kCodePageUtf8, true, 128)
            .IsNull());
}
