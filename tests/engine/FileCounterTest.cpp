#include "engine/FileCounter.h"

#include "EngineTestRules.h"
#include "MemoryTextSource.h"
#include "core/Exception.h"
#include "core/List.h"
#include "shell/Log.h"
#include "tests/TestText.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <vector>

using kq::FileTypeDef;
using kq::LanguageDef;
using kq::LineCounts;
using kq::Str;

namespace {

// Files served from memory; a file can also be made to fail the way a file
// too large to hold fails, or to be unreadable.
class MemoryCounter : public kq::FileCounter {
public:
    enum Failure { kNone, kBadAlloc, kOutOfMemory, kNoMemory, kUnreadable };
    std::map<std::u16string, std::u16string> files;
    std::map<std::u16string, Failure> failures;

    using kq::FileCounter::FileCounter;

    // units per block the files are served in
    int block = 1 << 16;

protected:
    kq::TextSource* OpenText(const Str& path, kq::platform::FileError& error) override {
        std::u16string key = kqtest::U16(path);
        auto f = failures.find(key);
        if (f != failures.end()) {
            if (f->second == kBadAlloc) throw std::bad_alloc();
            if (f->second == kOutOfMemory)
                throw kq::OutOfMemoryException(u"Str::SetLength(int n, bool keep), ERROR for realloc memory.");
            error = f->second == kNoMemory ? kq::platform::kFileNoMemory : kq::platform::kFileAccessDenied;
            return nullptr;
        }
        auto it = files.find(key);
        if (it == files.end()) {
            error = kq::platform::kFileNotFound;
            return nullptr;
        }
        source.Set(it->second, block);
        return &source;
    }

private:
    kqtest::MemoryTextSource source;
};

struct Row {
    std::u16string path;
    LineCounts counts;
    const FileTypeDef* type;
};

struct RecordingSink : kq::CountSink {
    std::vector<std::u16string> statuses;
    std::vector<Row> rows;
    void SetStatus(const Str& text) override { statuses.push_back(kqtest::U16(text)); }
    void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) override {
        rows.push_back(Row{kqtest::U16(path), counts, &type});
    }
};

// A rule set, its file-type list as the counting run hands it over, and a
// counter over files in memory.
struct Fixture {
    kqtest::TestRuleSet rules;
    kq::List<FileTypeDef*> list;
    RecordingSink sink;
    MemoryCounter counter{&list, &sink};

    Fixture() {
        for (auto& t : rules.types) list.Add(t.get());
    }
    void Add(const char16_t* path, const char16_t* text) { counter.files[path] = text; }
    LineCounts Count(const char16_t* path) {
        size_t before = sink.rows.size();
        counter.CountFile(Str(path));
        return sink.rows.size() > before ? sink.rows.back().counts : LineCounts();
    }
};

LineCounts Counts(int files, int all, int code, int blank, int comment) {
    LineCounts c;
    c.mFiles = files;
    c.mAll = all;
    c.mCode = code;
    c.mBlank = blank;
    c.mComment = comment;
    return c;
}

TEST(CountFile, FirstCheckedTypeWhoseExtensionEndsThePathClaimsIt) {
    Fixture f;
    FileTypeDef* htm = f.rules.Type(u".htm");
    FileTypeDef* html = f.rules.Type(u".html");
    FileTypeDef* cpp = f.rules.Type(u".cpp");
    FileTypeDef* h = f.rules.Type(u".h");
    FileTypeDef secondCpp;
    secondCpp.mExt = u".cpp";
    secondCpp.mChecked = true;
    f.list.Add(&secondCpp);
    FileTypeDef noDot;
    noDot.mExt = u"file";
    noDot.mChecked = true;
    f.list.Add(&noDot);
    f.rules.Type(u".bat")->mChecked = false;
    FileTypeDef laterBat;  // an unchecked type does not hide a later checked one
    laterBat.mExt = u".BAT";
    laterBat.mChecked = true;
    f.list.Add(&laterBat);

    struct Claim {
        const char16_t* path;
        FileTypeDef* type;
    } claims[] = {
        {u"C:\\site\\page.html", html}, {u"C:\\site\\page.HTM", htm}, {u"C:\\src\\MAIN.CPP", cpp},
        {u"C:\\src\\a.hpp", nullptr},   {u"C:\\src\\a.h", h},         {u"C:\\src\\makefile", &noDot},
        {u"C:\\run.bat", &laterBat},    {u"C:\\src.cpp\\readme", nullptr},
    };
    for (const Claim& c : claims)
        EXPECT_EQ(f.counter.FindFileType(Str(c.path)), c.type) << kqtest::U16(Str(c.path)).size();
}

TEST(CountFile, UnclaimedFileRaisesOnlyAllFiles) {
    Fixture f;
    f.Add(u"notes.txt", u"text\n");
    EXPECT_TRUE(f.counter.CountFile(Str(u"notes.txt")));
    EXPECT_EQ(f.counter.mAllFiles, 1);
    EXPECT_EQ(f.counter.mTreated, 0);
    EXPECT_TRUE(f.sink.rows.empty());
    EXPECT_TRUE(f.sink.statuses.empty());
}

TEST(CountFile, RaisesFileTypeLanguageAndRunCounters) {
    Fixture f;
    f.Add(u"a.cpp", u"int a; // x\n\n// y\n");
    f.Add(u"b.cpp", u"/* c */\nint b;\n");
    f.Count(u"a.cpp");
    f.Count(u"b.cpp");
    FileTypeDef* cpp = f.rules.Type(u".cpp");
    LanguageDef* c = f.rules.Lang(u"C/C++");
    EXPECT_EQ(cpp->mCounts, Counts(2, 5, 2, 1, 2));
    EXPECT_EQ(c->mCounts, Counts(2, 0, 2, 1, 2));  // a language's total is summed by the report
    EXPECT_TRUE(c->mUsed);
    EXPECT_EQ(f.counter.mAllFiles, 2);
    EXPECT_EQ(f.counter.mTreated, 2);
    ASSERT_EQ(f.sink.rows.size(), 2u);
    EXPECT_EQ(f.sink.rows[0].path, u"a.cpp");
    EXPECT_EQ(f.sink.rows[0].counts, Counts(0, 3, 1, 1, 1));
    EXPECT_EQ(f.sink.rows[0].type, cpp);
}

// The file in hand is among the files found in what the status shows, so
// the treated files never outnumber them, whichever file comes first.
TEST(CountFile, ReportsReadingThenRunCountsBeforeEachText) {
    struct Case {
        std::vector<const char16_t*> paths;
        std::vector<std::u16string> statuses;
    } cases[] = {
        {{u"x.txt", u"a.htm", u"b.c"},
         {u"Reading...", u"All Files:2, Treated:1", u"All Files:2, Treated:1", u"Reading...",
          u"All Files:3, Treated:2"}},
        {{u"b.c", u"a.htm"},
         {u"Reading...", u"All Files:1, Treated:1", u"Reading...", u"All Files:2, Treated:2",
          u"All Files:2, Treated:2"}},
        {{u"locked.c", u"b.c"}, {u"Reading...", u"All Files:1, Treated:1", u"Reading...", u"All Files:2, Treated:2"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.Add(u"x.txt", u"");
        f.Add(u"a.htm", u"<p>\n<script>x</script>\n");
        f.Add(u"b.c", u"int b;\n");
        f.counter.failures[u"locked.c"] = MemoryCounter::kUnreadable;
        for (const char16_t* path : c.paths) f.counter.CountFile(Str(path));
        EXPECT_EQ(f.sink.statuses, c.statuses) << kqtest::U8(Str(c.paths[0]));
    }
}

TEST(CountFile, LastLineWithoutLineFeedIsCounted) {
    Fixture f;
    f.Add(u"one.c", u"int x;");
    f.Add(u"mixed.c", u"a;\r\n\r// b\rc;");
    f.Add(u"unix.c", u"a;\n\n// b\nc;\n");
    EXPECT_EQ(f.Count(u"one.c"), Counts(0, 1, 1, 0, 0));
    EXPECT_EQ(f.Count(u"mixed.c"), f.Count(u"unix.c"));
    EXPECT_EQ(f.Count(u"unix.c"), Counts(0, 4, 2, 1, 1));
}

TEST(CountFile, EmptyOrUnreadableFileIsTreatedWithZeroLinesAndARow) {
    Fixture f;
    f.Add(u"empty.c", u"");
    f.counter.failures[u"locked.c"] = MemoryCounter::kUnreadable;
    EXPECT_EQ(f.Count(u"empty.c"), LineCounts());
    EXPECT_EQ(f.Count(u"locked.c"), LineCounts());
    EXPECT_EQ(f.sink.rows.size(), 2u);
    EXPECT_EQ(f.counter.mTreated, 2);
    EXPECT_EQ(f.rules.Type(u".c")->mCounts, Counts(2, 0, 0, 0, 0));
    LanguageDef* c = f.rules.Lang(u"C/C++");
    EXPECT_EQ(c->mCounts, Counts(2, 0, 0, 0, 0));
    EXPECT_FALSE(c->mUsed);
}

TEST(CountFile, FileTooLargeToHoldIsCountedAsUnreadableAndTheRunGoesOn) {
    for (MemoryCounter::Failure failure :
         {MemoryCounter::kNoMemory, MemoryCounter::kBadAlloc, MemoryCounter::kOutOfMemory}) {
        Fixture f;
        f.counter.failures[u"huge.asp"] = failure;
        f.Add(u"next.asp", u"<% x %>\n<p>\n");
        EXPECT_TRUE(f.counter.CountFile(Str(u"huge.asp")));
        ASSERT_EQ(f.sink.rows.size(), 1u);
        EXPECT_EQ(f.sink.rows[0].counts, LineCounts());
        FileTypeDef* asp = f.rules.Type(u".asp");
        EXPECT_EQ(asp->mCounts, Counts(1, 0, 0, 0, 0));
        EXPECT_EQ(f.rules.Lang(u"ASP(HTML)")->mCounts, Counts(1, 0, 0, 0, 0));
        EXPECT_FALSE(f.rules.Lang(u"ASP(HTML)")->mUsed);
        EXPECT_FALSE(f.rules.Lang(u"ASP(Asp Code)")->mUsed);

        EXPECT_EQ(f.Count(u"next.asp"), Counts(0, 2, 2, 0, 0));
        EXPECT_EQ(f.counter.mAllFiles, 2);
        EXPECT_EQ(f.counter.mTreated, 2);
    }
}

// With its default slots, an .asp page is cut in three passes: server code
// into its own language, scripts into JavaScript, styles under the style
// rules but into the page's language; the rest counts as the page.
TEST(CountFile, DefaultAspPageIsCutInThreePasses) {
    Fixture f;
    f.Add(u"page.asp",
          u"<html>\r\n"
          u"<!-- header -->\r\n"
          u"<% ' server comment\r\n"
          u"x = \"<script>\"\r\n"
          u"%>\r\n"
          u"<script>\r\n"
          u"// js comment\r\n"
          u"var s = '<style>';\r\n"
          u"</script>\r\n"
          u"<style>\r\n"
          u"/* css */\r\n"
          u"p { color: red; }\r\n"
          u"</style>\r\n"
          u"<p>text</p>\r\n"
          u"\r\n");
    EXPECT_EQ(f.Count(u"page.asp"), Counts(0, 15, 11, 1, 3));
    LanguageDef* page = f.rules.Lang(u"ASP(HTML)");
    LanguageDef* server = f.rules.Lang(u"ASP(Asp Code)");
    LanguageDef* js = f.rules.Lang(u"JavaScript");
    LanguageDef* style = f.rules.Lang(u"HTML Style");
    // Style lines under the style rules ("/* css */" is a comment there)
    // plus the rest of the page, where "<!-- header -->" is the comment.
    EXPECT_EQ(page->mCounts, Counts(1, 0, 5, 1, 2));
    EXPECT_EQ(server->mCounts, Counts(0, 0, 3, 0, 0));
    EXPECT_EQ(js->mCounts, Counts(0, 0, 3, 0, 1));
    EXPECT_EQ(style->mCounts, LineCounts());
    EXPECT_FALSE(style->mUsed);
    EXPECT_TRUE(server->mUsed);
    EXPECT_TRUE(js->mUsed);
    EXPECT_EQ(f.rules.Type(u".asp")->mCounts, Counts(1, 15, 11, 1, 3));
}

// Every line a page has is counted exactly once, wherever its sections are.
TEST(CountFile, TotalLinesEqualPhysicalLinesOnPagesWithSections) {
    const char16_t* pages[] = {
        u"<html>\n\t<script>\n\tx();\n\t</script>\n\t<style>\n\tp {}\n\t</style>\n</html>\n",
        u"<p>\n\n<script>a()</script><script>b()</script>\n\n<style>p{}</style> after\nend",
        u"<script>\r\n// c\r\n</script>\r\n  <SCRIPT>\r\n\r\n</SCRIPT>\r\n<style>\r\n",
        u"<% a %><% b %>\n<%\n' c\n%>  <p>\n <script>\nvar x = 1;\n</script>\n<style>/* s */</style>",
        u"text <script>\nx\n</script> text <style>\n</style>\n\n\n",
        u"<script>\n", u"<script></script>", u"\n\n<style>\r\r</style>\r",
    };
    for (const char16_t* ext : {u".asp", u".htm", u".php"}) {
        int n = 0;
        for (const char16_t* page : pages) {
            Fixture f;
            std::u16string path = u"page" + std::u16string(ext);
            f.Add(path.c_str(), page);
            // Physical lines: each "\r\n", "\r" or "\n" ends one, and a last
            // line without a break is a line too.
            std::u16string s = page;
            int lines = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
                if (s[i] == u'\r' || s[i] == u'\n') ++lines;
            }
            if (!s.empty() && s.back() != u'\n' && s.back() != u'\r') ++lines;
            LineCounts c = f.Count(path.c_str());
            EXPECT_EQ(c.mAll, lines) << "page " << n << " as " << path.size();
            EXPECT_EQ(c.mAll, c.mCode + c.mBlank + c.mComment);
            ++n;
        }
    }
}

TEST(CountFile, StyleSlotNotCountedIntoItsLanguageCountsIntoThePage) {
    Fixture f;
    f.Add(u"a.asp", u"<style>\n/* s */\n</style>\n");
    f.Add(u"b.htm", u"<style>\n/* s */\n</style>\n");
    f.Count(u"a.asp");
    f.Count(u"b.htm");
    EXPECT_EQ(f.rules.Lang(u"ASP(HTML)")->mCounts, Counts(1, 0, 2, 0, 1));
    EXPECT_EQ(f.rules.Lang(u"HTML Style")->mCounts, Counts(0, 0, 2, 0, 1));
    EXPECT_EQ(f.rules.Lang(u"HTML")->mCounts, Counts(1, 0, 0, 0, 0));
    EXPECT_FALSE(f.rules.Lang(u"HTML")->mUsed);
}

} // namespace

namespace {

// The default types use three slots; the last two are cut and counted the
// same way, after the first three.
TEST(CountFile, FourthAndFifthSlotsAreCutAfterTheFirstThree) {
    Fixture f;
    FileTypeDef* htm = f.rules.Type(u".htm");
    htm->SetSlot(3, Str(u"<?"), Str(u"?>"), Str(u"php(php code)"), true);
    htm->SetSlot(4, Str(u"[["), Str(u"]]"), Str(u"sql (pl/sql)"), false);
    htm->mInnerLangs[3] = f.rules.Lang(u"PHP(PHP Code)");
    htm->mInnerLangs[4] = f.rules.Lang(u"SQL (PL/SQL)");
    f.Add(u"a.htm",
          u"<p>\n"
          u"<?\n// php\n?>\n"
          u"[[\n-- sql\nselect 1 ]]\n"
          u"<script>'[[' // js</script>\n");
    EXPECT_EQ(f.Count(u"a.htm"), Counts(0, 8, 6, 0, 2));
    EXPECT_EQ(f.rules.Lang(u"PHP(PHP Code)")->mCounts, Counts(0, 0, 2, 0, 1));
    // Under the SQL rules, into the page's language.
    EXPECT_EQ(f.rules.Lang(u"HTML")->mCounts, Counts(1, 0, 3, 0, 1));
    EXPECT_FALSE(f.rules.Lang(u"SQL (PL/SQL)")->mUsed);
    EXPECT_EQ(f.rules.Lang(u"JavaScript")->mCounts, Counts(0, 0, 1, 0, 0));
}

TEST(CountFile, SlotNeedsBothMarkersToBeCut) {
    Fixture f;
    FileTypeDef* htm = f.rules.Type(u".htm");
    htm->SetSlot(1, Str(u"<style"), Str(u""), Str(u"html style"), true);  // start only
    f.Add(u"a.htm", u"<style>\n/* s */\n</style>\n");
    f.Count(u"a.htm");
    EXPECT_FALSE(f.rules.Lang(u"HTML Style")->mUsed);
    EXPECT_EQ(f.rules.Lang(u"HTML")->mCounts, Counts(1, 0, 3, 0, 0));
}

} // namespace

namespace {

// The log's text as ASCII (every other byte of its UTF-16).
std::string LogText(const kq::test::TempFolder& tmp) {
    std::string bytes = tmp.Read(u"app.log"), text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) text += bytes[i + 1] ? '?' : bytes[i];
    return text;
}

TEST(CountFile, FailingFilesAreLoggedAtWarnWithTheirPath) {
    kq::test::TempFolder tmp;
    ASSERT_TRUE(tmp.IsValid());
    ASSERT_TRUE(tmp.Write(u"app.ini", "[Log]\r\nLogWarn=1\r\n"));
    ASSERT_TRUE(kq::GetLog().Start(tmp.At(u"app")));
    {
        Fixture f;
        f.counter.failures[u"C:\\big\\huge.asp"] = MemoryCounter::kNoMemory;
        f.counter.failures[u"C:\\src\\locked.c"] = MemoryCounter::kUnreadable;
        f.Add(u"C:\\src\\fine.c", u"int a;\n");
        f.Count(u"C:\\big\\huge.asp");
        f.Count(u"C:\\src\\locked.c");
        f.Count(u"C:\\src\\fine.c");
    }
    std::string log = LogText(tmp);
    kq::GetLog().Start();
    EXPECT_NE(log.find(" WARN:[FileCounter::CountFile]Out of memory while counting the file, counted with 0 "
                       "lines:C:\\big\\huge.asp\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" WARN:[FileCounter::CountFile]Could not read the file, counted with 0 lines:"
                       "C:\\src\\locked.c\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("fine.c"), std::string::npos);
}

} // namespace

namespace {

// The counter and the reader keep their storage from file to file: what one
// file leaves there must never show in the next, shorter, empty or failing one.
TEST(CountFile, EachFileCountsAloneWhateverCameBefore) {
    kq::test::TempFolder tmp;
    ASSERT_TRUE(tmp.IsValid());
    std::string big;
    for (int i = 0; i < 30000; ++i) big += "int a; // some words to make it long\r\n/* c */\r\n";
    struct Disk {
        const char16_t* name;
        std::string bytes;
        LineCounts counts;
    } files[] = {
        {u"big.c", big, Counts(0, 60000, 30000, 0, 30000)},
        {u"short.c", "x;\n/* y", Counts(0, 2, 1, 0, 1)},
        {u"zero.c", std::string("a;\n\0b;\n", 7), Counts(0, 1, 1, 0, 0)},
        {u"empty.c", "", LineCounts()},
        {u"utf16.c", "\xFF\xFE" + kq::test::Utf16Bytes(u"// w\r\nz;"), Counts(0, 2, 1, 0, 1)},
        {u"missing.c", "", LineCounts()},
    };
    for (const Disk& d : files) {
        if (Str(d.name) != Str(u"missing.c")) {
            ASSERT_TRUE(tmp.Write(d.name, d.bytes));
        }
    }

    kqtest::TestRuleSet rules;
    kq::List<FileTypeDef*> list;
    for (auto& t : rules.types) list.Add(t.get());
    RecordingSink sink;
    kq::FileCounter counter(&list, &sink);
    const int order[] = {0, 1, 2, 0, 3, 4, 5, 1, 0, 2};
    for (int i : order) {
        counter.CountFile(tmp.At(files[i].name));
        ASSERT_FALSE(sink.rows.empty());
        EXPECT_EQ(sink.rows.back().counts, files[i].counts) << "file " << i;
    }
    EXPECT_EQ(sink.rows.size(), sizeof(order) / sizeof(order[0]));
}

} // namespace

namespace {

// The steps of per-file counting on the whole text in memory: normalise,
// cut each slot, count the pieces and the rest.
LineCounts CountWholeText(Fixture& f, const char16_t* path, const std::u16string& content) {
    FileTypeDef* type = f.counter.FindFileType(Str(path));
    if (type == nullptr) return LineCounts();
    ++type->mCounts.mFiles;
    Str text(kq::kCodePageUtf16, 0);
    if (!content.empty()) {
        text.SetLength(static_cast<int>(content.size()), false);
        std::copy(content.begin(), content.end(), text.GetWide());
    }
    kq::NormalizeLineBreaks(text);
    LineCounts file;
    for (int k = 0; k < FileTypeDef::kInnerSlots; ++k) {
        if (!type->IsSlotActive(k) || type->mInnerLangs[k] == nullptr) continue;
        Str piece(kq::kCodePageUtf16, 0);
        if (!kq::CutInnerLanguage(text, piece, type->mStartMarkers[k], type->mEndMarkers[k])) continue;
        LanguageDef* target = type->mCountInto[k] ? type->mInnerLangs[k] : type->mLang;
        kq::CountLines(piece, *type->mInnerLangs[k], *target, file);
    }
    ++type->mLang->mCounts.mFiles;
    kq::CountLines(text, *type->mLang, *type->mLang, file);
    file.SumAll();
    return file;
}

// The file is read in blocks; whatever their size, every row and every
// language's counts are those of the whole text read at once. The pages put
// markers, strings, comments and line breaks where block edges fall.
TEST(CountFile, BlocksOfAnySizeCountAsTheWholeText) {
    const struct {
        const char16_t* path;
        const char16_t* text;
    } pages[] = {
        // a start marker with no end marker: the rest stays in the page, and
        // the later slots still cut from it
        {u"open.asp", u"<% a %>\n<p>\n<script>\nvar x; // js\n<style>\np{}\n</style>\n<p>text</p>\n"},
        {u"open2.asp", u"<% a\n<script>x</script>\nb %>\n<%\nnever closed\n<script>y</script>\n"},
        // carriage returns before line feeds, lone ones, one at the very end
        {u"breaks.c", u"int a;\r\n\r\n/* c\r\n*/\r\rint b;\r"},
        // a marker and an end marker in every position
        {u"markers.asp", u"<%x%><%y%>\n\n<%\n%>\n<script></script><script>a</script>\n<style>\n</STYLE>\n"},
        {u"strings.cs", u"s = @\"a\n// not\n\"; /* \"c\" */ x = \"//\\\"\";\n'/*' // e\n"},
        {u"zero.c", u"int a;\n// c\n\0int b;\n"},
        {u"nobreak.c", u"int a; /* open"},
        {u"empty.c", u""},
    };
    for (int block : {1, 2, 3, 4, 5, 7, 11}) {
        Fixture whole, streamed;
        streamed.counter.block = block;
        for (auto& p : pages) {
            // the text as it is, zero units included
            std::u16string text(p.text, std::char_traits<char16_t>::length(p.text));
            if (std::u16string(p.path) == u"zero.c") text = std::u16string(u"int a;\n// c\n\0int b;\n", 19);
            streamed.counter.files[p.path] = text;
            EXPECT_EQ(streamed.Count(p.path), CountWholeText(whole, p.path, text)) << "blocks of " << block;
        }
        for (size_t i = 0; i < whole.rules.langs.size(); ++i) {
            EXPECT_EQ(streamed.rules.langs[i]->mCounts, whole.rules.langs[i]->mCounts) << "blocks of " << block;
            EXPECT_EQ(streamed.rules.langs[i]->mUsed, whole.rules.langs[i]->mUsed) << "blocks of " << block;
        }
    }
}

} // namespace

namespace {

// A file over what the counter once held in memory (1 GiB natively, about
// 282 MiB in the 32-bit Windows builds) is counted line by line. The file has
// real lines: a sparse file would be zero bytes and rightly count nothing.
TEST(CountFile, FileLargerThanMemoryOnceHeldIsCountedWhole) {
    kq::test::TempFolder tmp;
    ASSERT_TRUE(tmp.IsValid());
#ifdef _WIN32
    const int64_t kTarget = int64_t(300) << 20;
#else
    const int64_t kTarget = (int64_t(1) << 30) + (int64_t(16) << 20);
#endif
    // four lines, 64 bytes: code, comment, blank, code with a block comment
    const std::string unit = "int value = 1; // note on the line\r\n// alone\r\n\r\nx(); /* yy */ \r\n";
    ASSERT_EQ(unit.size(), 64u);
    std::string chunk;
    while (chunk.size() < (size_t(1) << 20)) chunk += unit;
    const int64_t chunks = kTarget / static_cast<int64_t>(chunk.size()) + 1;
    {
        kq::platform::File out;
        ASSERT_TRUE(out.Open(tmp.Path(u"big.c").c_str(), kq::platform::kFileWrite | kq::platform::kFileCreate));
        for (int64_t i = 0; i < chunks; ++i) ASSERT_TRUE(out.Write(chunk.data(), static_cast<int64_t>(chunk.size())));
        ASSERT_TRUE(out.Close());
    }
    const int64_t units = chunks * static_cast<int64_t>(chunk.size() / unit.size());
    Fixture f;
    kq::FileCounter counter(&f.list, &f.sink);  // reads the disk
    counter.CountFile(tmp.At(u"big.c"));
    ASSERT_FALSE(f.sink.rows.empty());
    const LineCounts got = f.sink.rows.back().counts;
    EXPECT_EQ(got.mCode, units * 2);
    EXPECT_EQ(got.mComment, units);
    EXPECT_EQ(got.mBlank, units);
    EXPECT_EQ(got.mAll, units * 4);
    EXPECT_EQ(counter.mUnreadable, 0);
}

} // namespace
