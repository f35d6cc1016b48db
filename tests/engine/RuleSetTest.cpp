/*
 * Checks how a RuleSet moves its file types, languages, templates and selections between memory,
 * IniDoc stores, files on disk and the main page. Record and Fields build stored text by hand,
 * FullFileType and FullLanguage build filled definitions, and FakeView plays the page, so that
 * what loading pushes to it and saving pulls from it can be inspected. Tests that go through real
 * files use the RuleSetFiles fixture for a directory. The last two tests load the language packs
 * as LANGFILE resources, which the test program must therefore be able to find.
 */
#include "engine/RuleSet.h"

#include "settings/IniDoc.h"
#include "tests/settings/IniDocTestUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace kq;
using kqtest::U8;

namespace {

// One stored record: every field followed by ",\t", the record by ";\t".
std::string Record(const std::vector<std::string>& fields) {
    // {"a", "b"} gives "a,\tb,\t;\t": the last field has its separator too. Nothing is escaped, so
    // a value that contains ",\t" would add a field.
    std::string out;
    for (const std::string& f : fields)
        out += f + ",\t";
    return out + ";\t";
}

// The fill serves where only the number of fields matters; other tests pass "" and overwrite
// single entries by index. A file type has 27 fields (3 texts, 5 slots of 4, the checked flag, 3
// reserved), a language 17 (3 texts, 4 marker pairs, 3 flags, 3 reserved) and a template 3.
std::vector<std::string> Fields(int count, const char* fill = "x") { return std::vector<std::string>(count, fill); }

// The main page as a list of rows, five combo boxes and four check boxes.
class FakeView : public RuleSetView {
public:
    // Borrowed pointers: the view never deletes them, and they must not be used once the rule set
    // has replaced its list.
    std::vector<FileTypeDef*> rows;
    // The tick as the page shows it, kept apart from mChecked so that a test can change one and
    // see whether saving carries it to the other.
    std::map<const FileTypeDef*, int> checks;
    // One list stands for the items of all five boxes, while selected holds a choice for each
    // slot, -1 for none.
    std::vector<std::string> names;
    int selected[kTemplateSlots] = {-1, -1, -1, -1, -1};
    bool sums[kSummarySlots] = {false, false, false, false};

    void ClearFileTypes() override {
        rows.clear();
        checks.clear();
    }
    void AddFileType(FileTypeDef* type) override {
        rows.push_back(type);
        // Copies the flag at the moment of adding; a later change to mChecked does not reach the
        // page.
        checks[type] = type->mChecked ? 1 : 0;
    }
    int GetFileTypeCheck(const FileTypeDef* type) override {
        auto it = checks.find(type);
        // -1 marks a type that was not added, as distinct from 0 for an unticked row.
        return it == checks.end() ? -1 : it->second;
    }
    void ClearTemplates() override {
        names.clear();
        for (int& s : selected)
            s = -1;
    }
    void AddTemplate(const Str& name) override { names.push_back(U8(name)); }
    void SelectTemplate(TemplateSlot slot, int index) override {
        // An index outside the names added so far selects nothing, so templates have to be added
        // before one is selected. With three names, 2 is kept and 7 becomes -1.
        selected[slot] = index >= 0 && index < static_cast<int>(names.size()) ? index : -1;
    }
    int GetSelectedTemplate(TemplateSlot slot) override { return selected[slot]; }
    void SetSummaryCheck(SummarySlot slot, bool on) override { sums[slot] = on; }
    bool GetSummaryCheck(SummarySlot slot) override { return sums[slot]; }
};

// The texts all differ, so one that is saved or read in the wrong place shows up. The object comes
// from new because it is handed to a rule set's list; the tests do not delete it.
FileTypeDef* FullFileType() {
    FileTypeDef* t = new FileTypeDef();
    t->mExt = Str::FromWide(u".x");
    t->mLangName = Str::FromWide(u"Lx");
    t->mInfo = Str::FromWide(u"info");
    for (int s = 0; s < FileTypeDef::kInnerSlots; ++s) {
        // Even slots count into the inner language and odd ones do not, so neighbouring flags
        // differ.
        t->SetSlot(s, Str::Formatted(u"<s%d", s), Str::Formatted(u"e%d>", s), Str::Formatted(u"n%d", s), s % 2 == 0);
    }
    t->mChecked = true;
    for (int r = 0; r < FileTypeDef::kReservedTexts; ++r)
        t->mReserved[r] = Str::Formatted(u"r%d", r);
    return t;
}

LanguageDef* FullLanguage() {
    LanguageDef* l = new LanguageDef();
    l->mName = Str::FromWide(u"Lx");
    l->mGroup = Str::FromWide(u"G");
    l->mInfo = Str::FromWide(u"I");
    // Slot 0 gets an empty end marker, which makes it a line comment; the other slots get a pair
    // such as "s1" and "e1".
    for (int s = 0; s < LanguageDef::kCommentSlots; ++s)
        l->SetMarkers(s, Str::Formatted(u"s%d", s), s == 0 ? Str::FromWide(u"") : Str::Formatted(u"e%d", s));
    // The middle flag differs from its neighbours, so a shift by one place would be noticed.
    l->mDoubleQuoteValid = true;
    l->mSingleQuoteValid = false;
    l->mVerbatimValid = true;
    for (int r = 0; r < LanguageDef::kReservedTexts; ++r)
        l->mReserved[r] = Str::Formatted(u"q%d", r);
    return l;
}

class RuleSetFiles : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // directory.
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    kqtest::TempDir dir;
};

} // namespace

// Looks at the stored text as well as at the objects read back: a round trip alone would not
// notice two fields swapped alike in saving and loading.
TEST_F(RuleSetFiles, RecordsKeepEveryFieldInItsPlace) {
    RuleSet rules;
    rules.mFileTypes.Add(FullFileType());
    rules.mLanguages.Add(FullLanguage());
    rules.mTemplates.Add(new TemplateDef(Str::FromWide(u"T"), Str::FromWide(u"a\r\n"), Str::FromWide(u"[ALL_LINE]\r\n")));
    IniDoc store;
    rules.SaveRuleSet(store);
    // A false flag is stored as empty text, not as "0". The two "1" fields before "r0" are the
    // count-into flag of slot 4 and the checked flag.
    EXPECT_EQ(U8(store.Get(u"Config.FileType")),
              Record({".x", "Lx", "info", "<s0", "e0>", "n0", "1", "<s1", "e1>", "n1", "", "<s2", "e2>", "n2", "1",
                      "<s3", "e3>", "n3", "", "<s4", "e4>", "n4", "1", "1", "r0", "r1", "r2"}));
    // The empty field after "s0" is the missing end marker of the line comment and has to be kept,
    // or everything behind it would move up by one. The flags read on, off, on.
    EXPECT_EQ(U8(store.Get(u"Config.Language")),
              Record({"Lx", "G", "I", "s0", "", "s1", "e1", "s2", "e2", "s3", "e3", "1", "", "1", "q0", "q1", "q2"}));

    Str path = dir.File(u"rules.lang");
    EXPECT_GT(rules.SaveFile(path), 0);
    RuleSet back;
    ASSERT_TRUE(back.LoadFile(path));
    ASSERT_EQ(back.mFileTypes.GetCount(), 1);
    ASSERT_EQ(back.mLanguages.GetCount(), 1);
    const FileTypeDef& t = *back.mFileTypes.GetAt(0);
    EXPECT_EQ(U8(t.mExt), ".x");
    EXPECT_EQ(U8(t.mLangName), "Lx");
    EXPECT_EQ(U8(t.mInfo), "info");
    for (int s = 0; s < FileTypeDef::kInnerSlots; ++s) {
        EXPECT_EQ(U8(t.mStartMarkers[s]), U8(Str::Formatted(u"<s%d", s)));
        EXPECT_EQ(U8(t.mEndMarkers[s]), U8(Str::Formatted(u"e%d>", s)));
        EXPECT_EQ(U8(t.mInnerLangNames[s]), U8(Str::Formatted(u"n%d", s)));
        // Lengths are not among the 27 stored fields, so loading has to derive them from the
        // markers: "<s0" gives 3.
        EXPECT_EQ(t.mStartLengths[s], 3);
        EXPECT_EQ(t.mEndLengths[s], 3);
        EXPECT_EQ(t.mCountInto[s], s % 2 == 0);
    }
    EXPECT_TRUE(t.mChecked);
    EXPECT_EQ(U8(t.mReserved[2]), "r2");
    const LanguageDef& l = *back.mLanguages.GetAt(0);
    EXPECT_EQ(U8(l.mName), "Lx");
    EXPECT_EQ(U8(l.mGroup), "G");
    EXPECT_EQ(U8(l.mInfo), "I");
    EXPECT_EQ(l.mStartLengths[0], 2);
    EXPECT_EQ(l.mEndLengths[0], 0); // a line comment
    EXPECT_EQ(U8(l.mEndMarkers[3]), "e3");
    EXPECT_EQ(l.mEndLengths[3], 2);
    EXPECT_TRUE(l.mDoubleQuoteValid);
    EXPECT_FALSE(l.mSingleQuoteValid);
    EXPECT_TRUE(l.mVerbatimValid);
    EXPECT_EQ(U8(l.mReserved[0]), "q0");
}

// A key that holds text replaces its list, and only records with the exact number of fields go in.
// One malformed record alone therefore empties a list of two, while good records on either side of
// a malformed one still load. An absent key or an empty value leaves the list as it was.
TEST(RuleSetLoad, OnlyRecordsOfTheRightSizeLoad) {
    std::string type27 = Record(Fields(27)), type26 = Record(Fields(26)), type28 = Record(Fields(28));
    std::string lang17 = Record(Fields(17)), lang16 = Record(Fields(16));
    std::string tmpl3 = Record(Fields(3)), tmpl2 = Record(Fields(2));
    struct Case {
        const char* what;
        const wchar* key;
        std::string value; // "<absent>": no key
        // Counts expected after loading. A case sets at most one key, so the lists of the other
        // keys have to stay at 2.
        int fileTypes, languages, templates;
    } cases[] = {
        // Each list starts with two entries.
        {"26 fields empty the list and load nothing", u"Config.FileType", type26, 0, 2, 2},
        {"28 fields likewise", u"Config.FileType", type28, 0, 2, 2},
        {"27 fields load", u"Config.FileType", type27 + type26 + type27, 2, 2, 2},
        {"no final separators", u"Config.FileType", type27.substr(0, type27.size() - 4), 1, 2, 2},
        {"absent key keeps the list", u"Config.FileType", "<absent>", 2, 2, 2},
        {"empty value keeps the list", u"Config.FileType", "", 2, 2, 2},
        {"16-field language", u"Config.Language", lang16, 2, 0, 2},
        {"17-field language", u"Config.Language", lang17, 2, 1, 2},
        {"2-field template", u"Config.Template", tmpl2, 2, 2, 0},
        {"3-field templates", u"Config.Template", tmpl3 + tmpl3 + tmpl3, 2, 2, 3},
    };
    // In the case without final separators, the 4 characters cut off are the last ",\t" and ";\t";
    // the end of the text then closes both the field and the record.
    for (const Case& c : cases) {
        RuleSet rules;
        for (int i = 0; i < 2; ++i) {
            rules.mFileTypes.Add(FullFileType());
            rules.mLanguages.Add(FullLanguage());
            rules.mTemplates.Add(new TemplateDef(Str::FromWide(u"T"), Str::FromWide(u"a\r\n"), Str::FromWide(u"b\r\n")));
        }
        IniDoc store;
        store.SetShowNotFound(true); // as the language pack answers
        // Leaving the key out is not the same as setting "": with SetShowNotFound on, the store
        // answers a missing key with a placeholder text, which must not be taken for a malformed
        // record and empty the list.
        if (c.value != "<absent>")
            store.Set(c.key, Str::FromUtf8(c.value));
        rules.LoadRuleSet(store);
        EXPECT_EQ(rules.mFileTypes.GetCount(), c.fileTypes) << c.what;
        EXPECT_EQ(rules.mLanguages.GetCount(), c.languages) << c.what;
        EXPECT_EQ(rules.mTemplates.GetCount(), c.templates) << c.what;
    }
}

// Flags are compared with the exact text "1", without trimming or number parsing, so " 1" and "11"
// are off just like "0".
TEST(RuleSetLoad, OnlyOneIsATrueFlag) {
    struct Case {
        const char* field;
        bool on;
    } cases[] = {{"1", true}, {"true", false}, {"0", false}, {"", false}, {" 1", false}, {"11", false}};
    for (const Case& c : cases) {
        std::vector<std::string> type = Fields(27, "");
        type[0] = ".c";
        // Slots begin at field 3 and take 4 fields each, so the first count-into flag is at 3 + 3
        // = 6, and the checked flag follows the five slots at 3 + 5 * 4 = 23.
        type[6] = c.field;  // count-into of slot 1
        type[23] = c.field; // checked
        std::vector<std::string> lang = Fields(17, "");
        lang[0] = "C";
        // Three texts and four marker pairs come first, 3 + 4 * 2 = 11, which puts the three flags
        // at 11 to 13.
        lang[11] = lang[12] = lang[13] = c.field;
        IniDoc store;
        store.Set(u"Config.FileType", Str::FromUtf8(Record(type)));
        store.Set(u"Config.Language", Str::FromUtf8(Record(lang)));
        RuleSet rules;
        rules.LoadRuleSet(store);
        ASSERT_EQ(rules.mFileTypes.GetCount(), 1);
        ASSERT_EQ(rules.mLanguages.GetCount(), 1);
        EXPECT_EQ(rules.mFileTypes.GetAt(0)->mChecked, c.on) << c.field;
        EXPECT_EQ(rules.mFileTypes.GetAt(0)->mCountInto[0], c.on) << c.field;
        EXPECT_EQ(rules.mLanguages.GetAt(0)->mDoubleQuoteValid, c.on) << c.field;
        EXPECT_EQ(rules.mLanguages.GetAt(0)->mSingleQuoteValid, c.on) << c.field;
        EXPECT_EQ(rules.mLanguages.GetAt(0)->mVerbatimValid, c.on) << c.field;
    }
}

// A value occupies one line of the file, so each "\r\n" in a title or body is stored as ":\t" and
// turned back on loading.
TEST_F(RuleSetFiles, TemplateLinesSurviveTheFile) {
    RuleSet rules;
    rules.mTemplates.Add(new TemplateDef(Str::FromWide(u"Three"), Str::FromWide(u"Language\r\nCode Lines\r\nTotal:\r\n"),
                                         Str::FromWide(u"[LANG_NAME]\r\n[CODE_LINE]\r\n[ALL_LINE]\r\n")));
    Str path = dir.File(u"t.ini");
    ASSERT_GT(rules.SaveFile(path), 0);
    std::string text = kqtest::ReadBytes(path);
    // A colon of the text itself survives: "Total:" and its line break become "Total::\t", and
    // only the pair ":\t" is read as a break.
    EXPECT_NE(text.find("Template=Three,\tLanguage:\tCode Lines:\tTotal::\t,\t[LANG_NAME]:\t[CODE_LINE]:\t"
                        "[ALL_LINE]:\t,\t;\t\r\n"),
              std::string::npos)
        << text;
    RuleSet back;
    ASSERT_TRUE(back.LoadFile(path));
    ASSERT_EQ(back.mTemplates.GetCount(), 1);
    EXPECT_EQ(U8(back.mTemplates.GetAt(0)->mName), "Three");
    EXPECT_EQ(U8(back.mTemplates.GetAt(0)->mTitle), "Language\r\nCode Lines\r\nTotal:\r\n");
    EXPECT_EQ(U8(back.mTemplates.GetAt(0)->mBody), "[LANG_NAME]\r\n[CODE_LINE]\r\n[ALL_LINE]\r\n");
}

// All the separators end in a tab, so dropping tabs from the fields on saving is enough to keep a
// record whole: "a,\tb;\tc" is stored as "a,b;c". The typed tabs are lost for good.
TEST_F(RuleSetFiles, TabsTypedIntoFieldsCannotSplitARecord) {
    RuleSet rules;
    FileTypeDef* t = FullFileType();
    t->mInfo = Str::FromWide(u"a,\tb;\tc");
    t->SetSlot(0, Str::FromWide(u"<%\t"), Str::FromWide(u"%>"), Str::FromWide(u"asp;\t"), true);
    rules.mFileTypes.Add(t);
    LanguageDef* l = FullLanguage();
    l->mGroup = Str::FromWide(u"web,\tscript");
    rules.mLanguages.Add(l);
    rules.mTemplates.Add(new TemplateDef(Str::FromWide(u"n,\tm"), Str::FromWide(u"x\ty\r\nz:\t\r\n"), Str::FromWide(u"[INFO]\r\n")));
    Str path = dir.File(u"tabs.ini");
    ASSERT_GT(rules.SaveFile(path), 0);

    RuleSet back;
    ASSERT_TRUE(back.LoadFile(path));
    ASSERT_EQ(back.mFileTypes.GetCount(), 1);
    ASSERT_EQ(back.mLanguages.GetCount(), 1);
    ASSERT_EQ(back.mTemplates.GetCount(), 1);
    EXPECT_EQ(U8(back.mFileTypes.GetAt(0)->mInfo), "a,b;c");
    EXPECT_EQ(U8(back.mFileTypes.GetAt(0)->mStartMarkers[0]), "<%");
    // The length follows the text without its tab: "<%\t" had 3 units, "<%" has 2.
    EXPECT_EQ(back.mFileTypes.GetAt(0)->mStartLengths[0], 2);
    EXPECT_EQ(U8(back.mFileTypes.GetAt(0)->mInnerLangNames[0]), "asp;");
    EXPECT_EQ(U8(back.mLanguages.GetAt(0)->mGroup), "web,script");
    EXPECT_EQ(U8(back.mTemplates.GetAt(0)->mName), "n,m");
    // The typed tab after "z:" would have read as an extra line break. Tabs have to go before
    // "\r\n" is turned into ":\t", or the real breaks would be lost with them.
    EXPECT_EQ(U8(back.mTemplates.GetAt(0)->mTitle), "xy\r\nz:\r\n");
}

TEST_F(RuleSetFiles, AbsentLanguagesAndEmptyTemplatesKeepWhatIsLoaded) {
    // A configuration without the Language key replaces the file types only.
    Str path = dir.File(u"types.ini");
    std::vector<std::string> type = Fields(27, "");
    type[0] = ".new";
    ASSERT_TRUE(kqtest::WriteBytes(path, "[Config]\r\nFileType=" + Record(type) + "\r\n"));
    RuleSet rules;
    // Both lists start filled, so a replaced list can be told from a kept one: ".x" has to give
    // way to ".new", and "Lx" has to stay.
    rules.mFileTypes.Add(FullFileType());
    rules.mLanguages.Add(FullLanguage());
    ASSERT_TRUE(rules.LoadFile(path));
    ASSERT_EQ(rules.mFileTypes.GetCount(), 1);
    EXPECT_EQ(U8(rules.mFileTypes.GetAt(0)->mExt), ".new");
    ASSERT_EQ(rules.mLanguages.GetCount(), 1);
    EXPECT_EQ(U8(rules.mLanguages.GetAt(0)->mName), "Lx");

    // No templates: the key is written with an empty value.
    Str saved = dir.File(u"none.ini");
    ASSERT_GT(rules.SaveFile(saved), 0);
    // Because an empty value loads nothing, a file saved without templates cannot clear the
    // templates of the set that loads it.
    EXPECT_NE(kqtest::ReadBytes(saved).find("\r\nTemplate=\r\n"), std::string::npos);
    RuleSet other;
    other.mTemplates.Add(new TemplateDef(Str::FromWide(u"Keep"), Str::FromWide(u"a\r\n"), Str::FromWide(u"b\r\n")));
    ASSERT_TRUE(other.LoadFile(saved));
    ASSERT_EQ(other.mTemplates.GetCount(), 1);
    EXPECT_EQ(U8(other.mTemplates.GetAt(0)->mName), "Keep");

    // A file that is not there gives false and leaves the lists untouched.
    EXPECT_FALSE(other.LoadFile(dir.File(u"missing.ini")));
    EXPECT_EQ(other.mTemplates.GetCount(), 1);
}

// Loads first without a view, when the selections live only in mTemplateIndex and mSummaryCheck,
// then with one, which loading fills and saving reads.
TEST(RuleSetSelections, LoadAndSaveThroughTheView) {
    IniDoc store;
    std::string tmpl = Record(Fields(3)) + Record(Fields(3)) + Record(Fields(3));
    store.Set(u"Config.Template", Str::FromUtf8(tmpl));
    store.Set(u"Config.TGroup.Index", u"2");
    store.Set(u"Config.TName.Index", u"7"); // beyond the list
    store.Set(u"Config.TExt.Check", u"0");
    store.Set(u"Config.TTotal.Check", u"true"); // not a number: off

    RuleSet headless;
    headless.LoadRuleSet(store);
    // No key was set for the main template, so its index falls back to 0, and the group check
    // likewise falls back to on. Index 7 does not fit three templates and becomes -1 rather than
    // the default.
    EXPECT_EQ(headless.mTemplateIndex[kTemplateMain], 0);
    EXPECT_EQ(headless.mTemplateIndex[kTemplateGroup], 2);
    EXPECT_EQ(headless.mTemplateIndex[kTemplateLanguage], -1);
    EXPECT_TRUE(headless.mSummaryCheck[kSummarySlotGroup]);
    EXPECT_FALSE(headless.mSummaryCheck[kSummarySlotExt]);
    EXPECT_FALSE(headless.mSummaryCheck[kSummarySlotTotal]);

    FakeView view;
    RuleSet rules;
    // The view is declared before the rule set, so it is destroyed after it and the pointer stays
    // valid for the whole life of rules.
    rules.SetView(&view);
    rules.mFileTypes.Add(FullFileType()); // replaced by the two loaded below
    // The empty fill leaves the checked flag of both records off, which the tick set further down
    // relies on.
    std::vector<std::string> type = Fields(27, "");
    type[0] = ".c";
    store.Set(u"Config.FileType", Str::FromUtf8(Record(type) + Record(type)));
    rules.LoadRuleSet(store);
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.names.size(), 3u);
    EXPECT_EQ(view.selected[kTemplateGroup], 2);
    EXPECT_EQ(view.selected[kTemplateLanguage], -1);
    EXPECT_TRUE(view.sums[kSummarySlotLanguage]);
    EXPECT_FALSE(view.sums[kSummarySlotExt]);

    // From here the changes are made on the page only, as a user would make them; the rule set
    // learns of them when SaveRuleSet asks the view.
    view.checks[view.rows[1]] = 1;
    view.selected[kTemplateMain] = -1;
    view.selected[kTemplateTotal] = 1;
    view.sums[kSummarySlotExt] = true;
    IniDoc out;
    rules.SaveRuleSet(out);
    EXPECT_FALSE(rules.mFileTypes.GetAt(0)->mChecked);
    EXPECT_TRUE(rules.mFileTypes.GetAt(1)->mChecked);
    // A box with nothing selected is stored as -1, not left out, since a missing key would load as
    // the default.
    EXPECT_EQ(U8(out.Get(u"Config.Temp.Index")), "-1");
    EXPECT_EQ(U8(out.Get(u"Config.TTotal.Index")), "1");
    EXPECT_EQ(U8(out.Get(u"Config.TExt.Check")), "1");
    EXPECT_EQ(U8(out.Get(u"Config.TTotal.Check")), "0");
    // The template variables are read from a pack but not written back with the rules.
    EXPECT_FALSE(out.ContainsKey(u"Config.TempTemp"));
    // Three lists, five indices and four checks: 3 + 5 + 4 = 12 keys and no others.
    EXPECT_EQ(out.GetMap().GetCount(), 12);
}

// A record here has two fields, a heading and a cell, which land in mTitle and mBody while mName
// stays empty. The one-field record is skipped, so three records give two entries.
TEST(RuleSetTemplateVars, BuiltOnceFromThePack) {
    IniDoc pack;
    pack.SetShowNotFound(true);
    pack.Set(u"Config.TempTemp",
             Str::FromUtf8(Record({"Group", "[GROUP_NAME]"}) + Record({"bad"}) + Record({"Code Lines", "[CODE_LINE]"})));
    RuleSet rules;
    // Refers to the list the rule set keeps, so entries taken from it must not be used after
    // LoadDefaults below has discarded them.
    List<TemplateDef*>& vars = rules.GetTemplateVars(pack);
    ASSERT_EQ(vars.GetCount(), 2);
    EXPECT_TRUE(vars.GetAt(0)->mName.GetLength() == 0);
    EXPECT_EQ(U8(vars.GetAt(0)->mTitle), "Group");
    EXPECT_EQ(U8(vars.GetAt(1)->mBody), "[CODE_LINE]");

    IniDoc other;
    other.SetShowNotFound(true);
    EXPECT_EQ(&rules.GetTemplateVars(other), &vars); // kept until discarded
    // Loading defaults marks the set as changed even though this pack has nothing to load, and
    // makes the next call build the variables again from the pack it is given.
    rules.LoadDefaults(other);
    EXPECT_TRUE(rules.IsChanged());
    EXPECT_EQ(rules.GetTemplateVars(other).GetCount(), 0); // no key, no "[NOFOUND]" record
}

// The choice between file and pack is made once for the whole rule set, not list by list: a file
// with file types but no templates leaves the templates empty, although the pack has one.
TEST_F(RuleSetFiles, StartUpFallsBackToThePackOnlyWhenTheFileGaveNothing) {
    IniDoc pack;
    pack.SetShowNotFound(true);
    std::vector<std::string> type = Fields(27, "");
    type[0] = ".pack";
    pack.Set(u"Config.FileType", Str::FromUtf8(Record(type)));
    pack.Set(u"Config.Template", Str::FromUtf8(Record({"PackT", "a:\t", "b:\t"})));

    RuleSet fresh;
    // Set beforehand to see LoadAtStart clear it: rules taken from the pack at start count as
    // unchanged, unlike those from LoadDefaults.
    fresh.SetChanged(true);
    fresh.LoadAtStart(dir.File(u"absent.lang"), pack);
    ASSERT_EQ(fresh.mFileTypes.GetCount(), 1);
    EXPECT_EQ(U8(fresh.mFileTypes.GetAt(0)->mExt), ".pack");
    EXPECT_FALSE(fresh.IsChanged());

    Str path = dir.File(u"own.lang");
    type[0] = ".own";
    // The three bytes are the UTF-8 byte order mark, which must not hide the section header behind
    // it. The last escape ends before "[" because that is not a hex digit.
    ASSERT_TRUE(kqtest::WriteBytes(path, "\xEF\xBB\xBF[Config]\r\nFileType=" + Record(type) + "\r\n"));
    RuleSet own;
    own.LoadAtStart(path, pack);
    ASSERT_EQ(own.mFileTypes.GetCount(), 1);
    EXPECT_EQ(U8(own.mFileTypes.GetAt(0)->mExt), ".own");
    EXPECT_EQ(own.mTemplates.GetCount(), 0);
}

// A record with the wrong number of fields is dropped without an error, so a slip in a pack shows
// up here as a count that is too low. Whoever adds or removes a rule in the packs has to change
// these numbers too.
TEST(RuleSetDefaults, EveryBuiltInPackCarriesTheWholeRuleSet) {
    const wchar* packs[] = {u"EN-US", u"JA-JP", u"ZH-CN", u"ZH-TW"};
    for (const wchar* name : packs) {
        // The packs share the same checks, so the trace is what tells which of them failed.
        SCOPED_TRACE(U8(Str::FromWide(name)));
        IniDoc pack;
        pack.SetIgnoreCase(true);
        pack.SetShowNotFound(true);
        ASSERT_GT(pack.LoadResource(Str::FromWide(name), Str::FromWide(u"LANGFILE"), kCodePageUtf8, true), 0);
        RuleSet rules;
        rules.LoadRuleSet(pack);
        EXPECT_EQ(rules.mFileTypes.GetCount(), 41);
        EXPECT_EQ(rules.mLanguages.GetCount(), 27);
        ASSERT_EQ(rules.mTemplates.GetCount(), 5);
        // Five templates serve five boxes, and each box starts on the template with its own
        // number.
        for (int s = 0; s < kTemplateSlots; ++s)
            EXPECT_EQ(rules.mTemplateIndex[s], s);
        for (int s = 0; s < kSummarySlots; ++s)
            EXPECT_TRUE(rules.mSummaryCheck[s]);
        EXPECT_EQ(rules.GetTemplateVars(pack).GetCount(), 16);
        // The per-file template pairs ten headings with ten cells.
        Str title = rules.mTemplates.GetAt(0)->mTitle, body = rules.mTemplates.GetAt(0)->mBody;
        // Split hands back an array that the caller has to free with delete[], once for each call.
        Str* pieces = nullptr;
        EXPECT_EQ(title.Split(u"\r\n", pieces), 10);
        delete[] pieces;
        EXPECT_EQ(body.Split(u"\r\n", pieces), 10);
        delete[] pieces;
        EXPECT_EQ(U8(rules.mFileTypes.GetAt(0)->mExt), ".cs");
        EXPECT_TRUE(rules.mFileTypes.GetAt(0)->mChecked);
    }
}

namespace {

// Every field of every list and the nine selections, one line per record.
std::string Describe(const RuleSet& rules) {
    // Turns a rule set into one text, so that two sets can be compared at once and a failure shows
    // the fields that differ.
    std::string out;
    for (int i = 0; i < rules.mFileTypes.GetCount(); ++i) {
        const FileTypeDef& t = *rules.mFileTypes.GetAt(i);
        out += "type " + U8(t.mExt) + "|" + U8(t.mLangName) + "|" + U8(t.mInfo);
        // Lengths are printed although they follow from the markers, so a set whose lengths were
        // not derived again on loading would differ.
        for (int s = 0; s < FileTypeDef::kInnerSlots; ++s)
            out += "|" + U8(t.mStartMarkers[s]) + "|" + U8(t.mEndMarkers[s]) + "|" + U8(t.mInnerLangNames[s]) + "|" +
                   std::to_string(t.mCountInto[s]) + "|" + std::to_string(t.mStartLengths[s]) + "|" +
                   std::to_string(t.mEndLengths[s]);
        out += "|" + std::to_string(t.mChecked);
        for (int r = 0; r < FileTypeDef::kReservedTexts; ++r)
            out += "|" + U8(t.mReserved[r]);
        out += "\n";
    }
    for (int i = 0; i < rules.mLanguages.GetCount(); ++i) {
        const LanguageDef& l = *rules.mLanguages.GetAt(i);
        out += "lang " + U8(l.mName) + "|" + U8(l.mGroup) + "|" + U8(l.mInfo);
        for (int s = 0; s < LanguageDef::kCommentSlots; ++s)
            out += "|" + U8(l.mStartMarkers[s]) + "|" + U8(l.mEndMarkers[s]) + "|" +
                   std::to_string(l.mStartLengths[s]) + "|" + std::to_string(l.mEndLengths[s]);
        out += "|" + std::to_string(l.mDoubleQuoteValid) + std::to_string(l.mSingleQuoteValid) +
               std::to_string(l.mVerbatimValid);
        for (int r = 0; r < LanguageDef::kReservedTexts; ++r)
            out += "|" + U8(l.mReserved[r]);
        out += "\n";
    }
    for (int i = 0; i < rules.mTemplates.GetCount(); ++i) {
        const TemplateDef& t = *rules.mTemplates.GetAt(i);
        out += "template " + U8(t.mName) + "|" + U8(t.mTitle) + "|" + U8(t.mBody) + "\n";
    }
    for (int s = 0; s < kTemplateSlots; ++s)
        out += "index " + std::to_string(rules.mTemplateIndex[s]) + "\n";
    for (int s = 0; s < kSummarySlots; ++s)
        out += "check " + std::to_string(rules.mSummaryCheck[s]) + "\n";
    return out;
}

} // namespace

// The set loaded from the pack is the reference. It is saved, loaded into an empty set and
// compared, then saved once more to compare the bytes, which also covers what Describe does not
// print.
TEST_F(RuleSetFiles, EveryBuiltInRuleSetSurvivesSavingAndLoading) {
    const wchar* packs[] = {u"EN-US", u"JA-JP", u"ZH-CN", u"ZH-TW"};
    for (const wchar* name : packs) {
        SCOPED_TRACE(U8(Str::FromWide(name)));
        IniDoc pack;
        pack.SetIgnoreCase(true);
        pack.SetShowNotFound(true);
        ASSERT_GT(pack.LoadResource(Str::FromWide(name), Str::FromWide(u"LANGFILE"), kCodePageUtf8, true), 0);
        RuleSet first;
        first.LoadRuleSet(pack);
        // Without this check a pack that loaded nothing would pass, as two empty sets are equal.
        ASSERT_GT(first.mFileTypes.GetCount(), 0);

        // All packs use the same path, so each save has to replace what the one before it wrote.
        Str path = dir.File(u"round.lang");
        ASSERT_GT(first.SaveFile(path), 0);
        RuleSet second;
        ASSERT_TRUE(second.LoadFile(path));
        EXPECT_EQ(Describe(second), Describe(first));

        // Saving what was loaded writes the same file again.
        std::string bytes = kqtest::ReadBytes(path);
        // Overwrites the file it was loaded from, which is why the earlier bytes are read first.
        ASSERT_GT(second.SaveFile(path), 0);
        EXPECT_EQ(kqtest::ReadBytes(path), bytes);
    }
}
