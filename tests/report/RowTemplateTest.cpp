/*
 * Checks that bracketed placeholders in a template body turn into the right text, for rows about
 * one file and for summary rows about many. The two fixtures work alike: Row first hands the body
 * to PrepareRowTemplate, which notes the placeholders in use, then expands it with counts and
 * names and returns the text to compare. File rows get their size and date through a lookup
 * function, which the fixture swaps for a fake steered by global variables. Those globals outlive
 * a test, so SetUp sets them afresh each time. One test runs the real lookup against a temporary
 * file.
 */
#include "report/RowTemplate.h"

#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"
#include "platform/Time.h"
#include "report/TemplateDef.h"
#include "tests/AnsiSample.h"
#include "tests/TestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace kq;
using kqtest::U8;

namespace {

// The arguments are all plain ints, so swapped ones still compile: Counts(1, 3, 2, 0, 1) is one
// file of 3 lines, with 2 of code, 0 blank and 1 of comment.
LineCounts Counts(int files, int all, int code, int blank, int comment) {
    LineCounts c;
    c.mFiles = files;
    c.mAll = all;
    c.mCode = code;
    c.mBlank = blank;
    c.mComment = comment;
    return c;
}

// Name and title are fixed fillers. No expected row holds the title, so the comparisons also show
// that expansion uses the body alone.
TemplateDef Body(const char16_t* body) {
    return TemplateDef(Str(u"t"), Str(u"Title\r\n"), Str(body));
}

// The lookup is passed as a plain function pointer with no context argument, so the fake can reach
// its data and its call count only through globals.
int gLookups;
FileStamp gStamp;
bool gStampFound;

// Fills in the stamp even when it answers false, so a row that ignored the answer would show a
// size and date instead of dashes.
bool FakeLookup(const Str&, FileStamp& out) {
    ++gLookups;
    out = gStamp;
    return gStampFound;
}

class FileRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        lang.mName = Str(u"C/C++");
        lang.mGroup = Str(u"C family");
        type.mExt = Str(u".cpp");
        // Lower case, unlike lang.mName, so that an expected "C/C++" proves the name comes from
        // the language record and not from this field.
        type.mLangName = Str(u"c/c++");
        type.mLang = &lang;
        gLookups = 0;
        // The fields are size, year, month, day, hour and minute. 1500 bytes are 1500 / 1024 =
        // 1.4648, shown as 1.465KB, and the one-digit month, day, hour and minute make missing
        // zeros visible.
        gStamp = FileStamp{1500, 2026, 3, 7, 9, 5};
        gStampFound = true;
        rows.SetFileStampLookup(&FakeLookup);
    }

    // Prepares the template on each call, so a loop can run many bodies through the same
    // RowTemplate without one case leaking into the next.
    std::string Row(const char16_t* body, const char16_t* path, const LineCounts& c) {
        rows.PrepareRowTemplate(Body(body));
        return U8(rows.ExpandFileRow(Str(path), c, type));
    }

    // Declared before type, which points to it: members are destroyed in reverse order, so the
    // pointer never outlives the record.
    LanguageDef lang;
    FileTypeDef type;
    RowTemplate rows;
};

// With 2 code lines and 1 comment line out of 3, the shares are 66.7% and 33.3%. The extension is
// shown without its dot, and of doubled brackets only the inner pair is replaced, giving [3].
TEST_F(FileRowTest, EveryPlaceholderOfAFileRow) {
    struct Case {
        const char16_t* body;
        const char* expected;
    } cases[] = {
        {u"[PATH_FILE_NAME]", "c:\\src\\sub.d\\main.cpp"},
        {u"[PATH_NAME]", "c:\\src\\sub.d\\"},
        {u"[FILE_NAME]", "main.cpp"},
        {u"[LANG_NAME]", "C/C++"},
        {u"[EXT_NAME]", "cpp"},
        {u"[GROUP_NAME]", "C family"},
        {u"[INFO]", "-"},
        {u"[ALL_FILE]", "1"},
        {u"[ALL_LINE]", "3"},
        {u"[CODE_LINE]", "2"},
        {u"[BLANK_LINE]", "0"},
        {u"[COMT_LINE]", "1"},
        {u"[COMT_PA]", "33.3%"},
        {u"[CODE_PA]", "66.7%"},
        {u"[FILE_SIZE]", "1.465KB"},
        {u"[FILE_DATA]", "2026/03/07  09:05"},
        // placeholders match with case; unknown bracketed words stay
        {u"[lang_name] [LANGNAME] [NOPE]", "[lang_name] [LANGNAME] [NOPE]"},
        {u"[LANG_NAME] has [CODE_LINE] of [ALL_LINE]", "C/C++ has 2 of 3"},
        {u"[ALL_LINE]/[ALL_LINE][ALL_LINE]", "3/33"},
        {u"[[ALL_LINE]]", "[3]"},
        {u"[LANG_NAME]\r\n[PATH_FILE_NAME]\r\n[CODE_PA]\r\n",
         "C/C++\r\nc:\\src\\sub.d\\main.cpp\r\n66.7%\r\n"},
        {u"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Row(c.body, u"c:\\src\\sub.d\\main.cpp", Counts(1, 3, 2, 0, 1)), c.expected)
            << U8(Str(c.body));
}

TEST_F(FileRowTest, PathPiecesAtTheEdges) {
    struct Case {
        const char16_t* path;
        const char* pathName;
        const char* fileName;
        const char* ext;
    } cases[] = {
        {u"c:\\src\\Makefile", "c:\\src\\", "Makefile", ""},
        {u"c:\\src.d\\Makefile", "c:\\src.d\\", "Makefile", ""},
        {u"/home/me/a.b/lib.tar.gz", "/home/me/a.b/", "lib.tar.gz", "gz"},
        {u"c:\\src\\.profile", "c:\\src\\", ".profile", "profile"},
    };
    for (const Case& c : cases) {
        std::string expected = std::string(c.pathName) + "|" + c.fileName + "|" + c.ext;
        EXPECT_EQ(Row(u"[PATH_NAME]|[FILE_NAME]|[EXT_NAME]", c.path, Counts(1, 0, 0, 0, 0)), expected)
            << U8(Str(c.path));
    }
}

TEST_F(FileRowTest, LanguageInfoShownWhenPresent) {
    lang.mInfo = Str(u"ISO C++17");
    EXPECT_EQ(Row(u"[INFO]", u"c:\\a.cpp", Counts(1, 0, 0, 0, 0)), "ISO C++17");
}

// With no lines there is nothing to divide by, so both shares become a dash while the line count
// itself stays 0.
TEST_F(FileRowTest, EmptyFileHasNoPercentages) {
    EXPECT_EQ(Row(u"[ALL_LINE] [COMT_PA] [CODE_PA]", u"c:\\a.cpp", Counts(1, 0, 0, 0, 0)), "0 - -");
}

// Rounding can reach the ends of the range: 199999 of 200000 is 99.9995%, shown as 100.0% although
// one comment line exists. In the last case 3 / 80 is 3.75% and 1 / 80 is 1.25%; each tie goes to
// the even digit, giving 3.8 and 1.2.
TEST_F(FileRowTest, PercentagesRoundToOneDecimal) {
    struct Case {
        int all, code, comment;
        const char* expected;
    } cases[] = {
        {3, 2, 1, "66.7% 33.3%"},
        {1, 1, 0, "100.0% 0.0%"},
        {7, 0, 7, "0.0% 100.0%"},
        {1000, 999, 1, "99.9% 0.1%"},
        {200000, 199999, 1, "100.0% 0.0%"},
        // 1.25 and 3.75 are exact ties: the same on every build's runtime
        {80, 3, 1, "3.8% 1.2%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Row(u"[CODE_PA] [COMT_PA]", u"c:\\a.cpp",
                      Counts(1, c.all, c.code, c.all - c.code - c.comment, c.comment)),
                  c.expected);
}

// Below 1024 the size is a bare number, then KB of 1024 bytes with three decimals. MB starts at
// 1000 KB, not 1024: 1023999 / 1024 is 999.999KB, while 1024000 bytes are 1.000MB. The largest
// 32-bit size, 4294967295 / 1024000, gives 4194.304MB.
TEST_F(FileRowTest, FileSizeUnits) {
    struct Case {
        uint32_t size;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {1023, "1023"},
        {1024, "1.000KB"},
        {1023999, "999.999KB"},
        {1024000, "1.000MB"},
        {2048000, "2.000MB"},
        {4294967295u, "4194.304MB"},
    };
    for (const Case& c : cases) {
        // Changes the size alone; the date set up by the fixture stays.
        gStamp.mSize = c.size;
        EXPECT_EQ(Row(u"[FILE_SIZE]", u"c:\\a.cpp", Counts(1, 0, 0, 0, 0)), c.expected) << c.size;
    }
}

TEST_F(FileRowTest, FileDateIsZeroPadded) {
    gStamp = FileStamp{0, 1999, 12, 31, 23, 59};
    EXPECT_EQ(Row(u"[FILE_DATA]", u"c:\\a.cpp", Counts(1, 0, 0, 0, 0)), "1999/12/31  23:59");
    gStamp = FileStamp{0, 2026, 1, 2, 0, 0};
    EXPECT_EQ(Row(u"[FILE_DATA]", u"c:\\a.cpp", Counts(1, 0, 0, 0, 0)), "2026/01/02  00:00");
}

// The fake still hands out the 1500-byte stamp here, so the dashes can come only from its false
// answer.
TEST_F(FileRowTest, FileThatCannotBeLookedUpShowsDashes) {
    gStampFound = false;
    EXPECT_EQ(Row(u"[FILE_SIZE]|[FILE_DATA]", u"c:\\gone.cpp", Counts(1, 0, 0, 0, 0)), "-|-");
}

// Asking the file system costs time for each file of a report, so a row needs at most one lookup,
// even when size and date appear three times together, and none when neither is present. Wrong
// case or a cut-off name does not count as a use.
TEST_F(FileRowTest, FileSystemIsAskedOnlyWhenTheTemplateShowsSizeOrDate) {
    struct Case {
        const char16_t* body;
        int lookups;
    } cases[] = {
        {u"[LANG_NAME]\r\n[PATH_FILE_NAME]\r\n[ALL_LINE]\r\n[COMT_PA]\r\n", 0},
        {u"[file_size] [FILE_SIZ]", 0},
        {u"[FILE_SIZE]", 1},
        {u"[FILE_DATA]", 1},
        {u"[FILE_SIZE] [FILE_DATA] [FILE_SIZE]", 1},
    };
    for (const Case& c : cases) {
        // Reset for each body, since the counter would otherwise add up over the cases.
        gLookups = 0;
        Row(c.body, u"c:\\a.cpp", Counts(1, 0, 0, 0, 0));
        EXPECT_EQ(gLookups, c.lookups) << U8(Str(c.body));
    }
}

// The flags are read straight after PrepareRowTemplate, without expanding a row, so callers can
// rely on them before the first file is handled.
TEST_F(FileRowTest, PresenceIsNotedWhenTheTemplateIsPrepared) {
    rows.PrepareRowTemplate(Body(u"[PATH_NAME] [EXT_NAME] [FILE_DATA]"));
    EXPECT_FALSE(rows.UsesFullPath());
    EXPECT_TRUE(rows.UsesPathName());
    EXPECT_FALSE(rows.UsesFileName());
    EXPECT_TRUE(rows.UsesExtName());
    EXPECT_FALSE(rows.UsesFileSize());
    EXPECT_TRUE(rows.UsesFileDate());
    // a summation body replaces the row template and its flags
    rows.PrepareRowTemplate(Body(u"[ALL_FILE]"));
    // The flags that were true for the first body must be false now; flags that only ever got
    // switched on would fail here.
    EXPECT_FALSE(rows.UsesPathName() || rows.UsesExtName() || rows.UsesFileDate());
}

// Inserted text must not be scanned again. The folder [ALL_LINE] would otherwise turn into 3 and
// the file name [CODE_PA].c into 66.7%.c, since the counts given here are real ones.
TEST_F(FileRowTest, NamesThatLookLikePlaceholdersStayAsNamed) {
    lang.mInfo = Str(u"counts [CODE_LINE]");
    EXPECT_EQ(Row(u"[PATH_FILE_NAME] [FILE_NAME] [INFO]", u"c:\\[ALL_LINE]\\[CODE_PA].c",
                  Counts(1, 3, 2, 0, 1)),
              "c:\\[ALL_LINE]\\[CODE_PA].c [CODE_PA].c counts [CODE_LINE]");
}

// A text of the ANSI code page in force, so that the narrow build's own
// strings hold it too; in a double-byte page its trail byte 0x5C is no
// separator of the file name.
TEST_F(FileRowTest, NonAsciiNamesSurvive) {
    // Null when there is no sample for the code page in force; the test is then skipped, not
    // failed.
    const kqtest::AnsiSample* sample = kqtest::FindAnsiSample();
    if (!sample) GTEST_SKIP() << "no sample text for this ANSI code page";
    lang.mName = Str((u"Sprache " + sample->text).c_str());
    const std::u16string path = u"c:\\src\\" + sample->text + u".cpp";
    EXPECT_EQ(Row(u"[LANG_NAME] [FILE_NAME]", path.c_str(), Counts(1, 0, 0, 0, 0)),
              "Sprache " + sample->utf8 + " " + sample->utf8 + ".cpp");
}

// Text tagged with a code page that cannot be converted counts as empty. A language name vanishes
// between its neighbours, and a whole template body yields an empty row.
TEST_F(FileRowTest, TextOfAnUnreadableCodePageIsLeftOut) {
    lang.mName = Str("some language name", 12345);
    EXPECT_EQ(Row(u"<[LANG_NAME]>", u"c:\\a.cpp", Counts(1, 0, 0, 0, 0)), "<>");
    // Built by hand because Body takes UTF-16 text only. The bytes do spell [FILE_SIZE], yet they
    // must set no flag and cause no lookup.
    rows.PrepareRowTemplate(TemplateDef(Str(u"t"), Str(u"T\r\n"), Str("[FILE_SIZE] and more", 12345)));
    EXPECT_FALSE(rows.UsesFileSize());
    gLookups = 0;
    EXPECT_EQ(U8(rows.ExpandFileRow(Str(u"c:\\a.cpp"), Counts(1, 0, 0, 0, 0), type)), "");
    EXPECT_EQ(gLookups, 0);
}

// Packs a date into one number that sorts in time order. The factors 13 and 32 exceed the largest
// month and day, so December 2025 gives 2025 * 13 + 12 = 26337 and January 2026 gives 26339. It is
// for comparing, not for measuring long spans.
long long MinuteKey(int y, int mo, int d, int h, int mi) {
    return ((((y * 13LL + mo) * 32 + d) * 24 + h) * 60) + mi;
}

// Uses the real static lookup, with no fixture and no fake. The clock is read before and after the
// file is written, so its time must fall between the two.
TEST(FileStampLookup, RealFileGivesItsSizeAndLocalDate) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / "kq_rowtemplate_stamp.txt";
    const platform::LocalTime before = platform::GetLocalNow();
    {
        // Truncating drops what an earlier run may have left under this fixed name. The enclosing
        // block closes the stream, so the full 1500 bytes are on disk before the lookup.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << std::string(1500, 'x');
    }
    FileStamp st = FileStamp();
    const Str path = Str::FromWide(file.u16string());
    ASSERT_TRUE(RowTemplate::LookUpFileStamp(path, st));
    const platform::LocalTime after = platform::GetLocalNow();
    EXPECT_EQ(st.mSize, 1500u);
    // written between the two clock readings, in the same local time; one
    // minute of slack for file systems that keep coarse times
    const long long key = MinuteKey(st.mYear, st.mMonth, st.mDay, st.mHour, st.mMinute);
    EXPECT_GE(key, MinuteKey(before.year, before.month, before.day, before.hour, before.minute) - 1);
    EXPECT_LE(key, MinuteKey(after.year, after.month, after.day, after.hour, after.minute));
    fs::remove(file);
    // The same path once the file is gone must give false.
    EXPECT_FALSE(RowTemplate::LookUpFileStamp(path, st));
}

// Needs neither language record nor fake lookup: a summary row gets its names from SummaryTexts
// and shows a dash for size and date.
class SummaryRowTest : public ::testing::Test {
protected:
    std::string Row(SummaryKind kind, const char16_t* body, const LineCounts& c,
                    const SummaryTexts& texts) {
        rows.PrepareRowTemplate(Body(body));
        return U8(rows.ExpandSummaryRow(kind, c, texts));
    }
    RowTemplate rows;
};

// All four texts are filled in, so a dash shows that the kind hides a text, not that the text was
// missing. A language row also shows its group, and the total row ignores the texts altogether.
// Unlike in file rows, the extension keeps its dot.
TEST_F(SummaryRowTest, EveryPlaceholderInEveryKind) {
    SummaryTexts texts;
    texts.mGroup = Str(u"Scripts");
    texts.mLangName = Str(u"Perl");
    texts.mExt = Str(u".pl");
    texts.mInfo = Str(u"practical");
    const LineCounts counts = Counts(4, 10, 6, 3, 1);
    struct Case {
        const char16_t* body;
        const char* group;
        const char* language;
        const char* extension;
        const char* total;
    } cases[] = {
        {u"[PATH_FILE_NAME]", "-", "-", "-", "-"},
        {u"[PATH_NAME]", "-", "-", "-", "-"},
        {u"[FILE_NAME]", "-", "-", "-", "-"},
        {u"[LANG_NAME]", "-", "Perl", "-", "-"},
        {u"[EXT_NAME]", "-", "-", ".pl", "-"},
        {u"[GROUP_NAME]", "Scripts", "Scripts", "-", "-"},
        {u"[INFO]", "practical", "practical", "practical", "-"},
        {u"[ALL_FILE]", "4", "4", "4", "4"},
        {u"[ALL_LINE]", "10", "10", "10", "10"},
        {u"[CODE_LINE]", "6", "6", "6", "6"},
        {u"[BLANK_LINE]", "3", "3", "3", "3"},
        {u"[COMT_LINE]", "1", "1", "1", "1"},
        {u"[COMT_PA]", "10.0%", "10.0%", "10.0%", "10.0%"},
        {u"[CODE_PA]", "60.0%", "60.0%", "60.0%", "60.0%"},
        {u"[FILE_SIZE]", "-", "-", "-", "-"},
        {u"[FILE_DATA]", "-", "-", "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(Str(c.body)));
        EXPECT_EQ(Row(kSummaryByGroup, c.body, counts, texts), c.group);
        EXPECT_EQ(Row(kSummaryByLanguage, c.body, counts, texts), c.language);
        EXPECT_EQ(Row(kSummaryByExtension, c.body, counts, texts), c.extension);
        EXPECT_EQ(Row(kSummaryTotal, c.body, counts, texts), c.total);
    }
}

// Two files without lines: the shares have no divisor and the info texts are empty, so three
// dashes come out in each kind, while a count of zero is still printed as 0.
TEST_F(SummaryRowTest, EmptyInfoAndZeroTotalsShowDashes) {
    LanguageDef lang;
    lang.mName = Str(u"SQL");
    lang.mGroup = Str(u"Data");
    FileTypeDef type;
    type.mExt = Str(u".sql");
    const char16_t* body = u"[INFO] [COMT_PA] [CODE_PA] [ALL_LINE]";
    const LineCounts zero = Counts(2, 0, 0, 0, 0);
    EXPECT_EQ(Row(kSummaryByGroup, body, zero, SummaryTexts::ForGroup(Str(u"Data"), Str(u""))),
              "- - - 0");
    EXPECT_EQ(Row(kSummaryByLanguage, body, zero, SummaryTexts::ForLanguage(lang)), "- - - 0");
    EXPECT_EQ(Row(kSummaryByExtension, body, zero, SummaryTexts::ForFileType(type)), "- - - 0");
    EXPECT_EQ(Row(kSummaryTotal, body, zero, SummaryTexts()), "- - - 0");
}

// Here the texts come from the builder functions, so this also checks which record fields each of
// them copies: the language gives name, group and info, the file type its extension and info.
TEST_F(SummaryRowTest, TextsTakenFromTheRecords) {
    LanguageDef lang;
    lang.mName = Str(u"Python");
    lang.mGroup = Str(u"Scripts");
    lang.mInfo = Str(u"3.x");
    FileTypeDef type;
    type.mExt = Str(u".py");
    type.mInfo = Str(u"modules");
    const char16_t* body = u"[LANG_NAME]|[GROUP_NAME]|[EXT_NAME]|[INFO]";
    const LineCounts c = Counts(1, 1, 1, 0, 0);
    EXPECT_EQ(Row(kSummaryByLanguage, body, c, SummaryTexts::ForLanguage(lang)),
              "Python|Scripts|-|3.x");
    EXPECT_EQ(Row(kSummaryByExtension, body, c, SummaryTexts::ForFileType(type)), "-|-|.py|modules");
    EXPECT_EQ(Row(kSummaryByGroup, body, c, SummaryTexts::ForGroup(Str(u"Scripts"), Str(u"3.x"))),
              "-|Scripts|-|3.x");
}

} // namespace
