// Every file in tests/data/count names its expected counts in its first line,
// "kq-expect: total=N code=N blank=N comment=N", and is counted from disk
// under the default rules of its file type, as the English language pack
// carries them.

#include "engine/FileCounter.h"

#include "EngineTestRules.h"
#include "core/List.h"
#include "engine/RuleSet.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"
#include "tests/TestText.h"

#include <gtest/gtest.h>

#include <string>

using kq::LineCounts;
using kq::Str;

namespace {

struct LastRow : kq::CountSink {
    bool written = false;
    LineCounts counts;
    void WriteFileRow(const Str&, const LineCounts& c, const kq::FileTypeDef&) override {
        written = true;
        counts = c;
    }
};

// The value after "name=" in text, -1 when absent.
int ExpectedValue(const Str& text, const char16_t* name) {
    int at = text.IndexOf(name, 0, false);
    if (at < 0) return -1;
    at += Str(name).GetLength();
    int value = 0;
    bool any = false;
    while (at < text.GetLength() && text.GetAt(at) >= '0' && text.GetAt(at) <= '9') {
        value = value * 10 + (text.GetAt(at) - '0');
        ++at;
        any = true;
    }
    return any ? value : -1;
}

kq::LanguageDef* FindLanguage(const kq::RuleSet& rules, const Str& name) {
    for (int i = 0; i < rules.mLanguages.GetCount(); ++i)
        if (rules.mLanguages.GetAt(i)->mName.Equals(name, true)) return rules.mLanguages.GetAt(i);
    return nullptr;
}

// The pack's default rule set with every language a checked type names
// looked up, as a counting run leaves it before the walk.
struct PackRules {
    kq::RuleSet rules;
    bool loaded = false;

    PackRules() {
        kq::IniDoc pack;
        pack.SetIgnoreCase(true);
        pack.SetShowNotFound(true);
        if (pack.LoadResource(Str(kq::kCodePageUtf16, u"EN-US"), Str(kq::kCodePageUtf16, u"LANGFILE"),
                              kq::kCodePageUtf8, true) <= 0)
            return;
        rules.LoadRuleSet(pack);
        loaded = rules.mFileTypes.GetCount() > 0;
        for (int i = 0; i < rules.mFileTypes.GetCount(); ++i) {
            kq::FileTypeDef* t = rules.mFileTypes.GetAt(i);
            t->mLang = FindLanguage(rules, t->mLangName);
            if (t->mLang == nullptr) loaded = false;
            for (int k = 0; k < kq::FileTypeDef::kInnerSlots; ++k) {
                if (!t->IsSlotActive(k)) continue;
                t->mInnerLangs[k] = FindLanguage(rules, t->mInnerLangNames[k]);
                if (t->mInnerLangs[k] == nullptr) loaded = false;
            }
        }
    }
};

// Lines of text as a reader sees them: each "\r\n", "\r" or "\n" ends one,
// a last line without a break is one too, and the text ends at a zero unit.
int PhysicalLines(const Str& text) {
    Str w(kq::kCodePageUtf16, text);
    int lines = 0, n = w.GetLength();
    const kq::wchar* s = w.GetWide();
    int i = 0;
    for (; i < n && s[i] != 0; ++i) {
        if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n') ++i;
        if (s[i] == u'\r' || s[i] == u'\n') ++lines;
    }
    if (i > 0 && s[i - 1] != u'\n' && s[i - 1] != u'\r') ++lines;
    return lines;
}

TEST(CountFixtures, EveryFixtureCountsAsItsHeaderSays) {
    PackRules pack;
    ASSERT_TRUE(pack.loaded);
    kq::List<kq::FileTypeDef*>& types = pack.rules.mFileTypes;
    LastRow sink;
    kq::FileCounter counter(&types, &sink);

    Str folder(kq::kCodePageUtf16, KQ_TEST_DATA, kq::kCodePageUtf8);
    folder.Append(u"/count/");
    kq::List<Str> files;
    kq::Util::ListFiles(files, folder + u"*.*", false);
    int checked = 0;
    for (int i = 0; i < files.GetCount(); ++i) {
        const Str& path = files.GetAt(i);
        if (path.EndsWith(u".gitattributes", true)) continue;
        SCOPED_TRACE(kqtest::U8(path));
        Str text(kq::kCodePageUtf16, 0);
        ASSERT_GE(kq::Util::ReadTextFile(text, path, kq::kCodePageAnsi, 0), 0);
        ASSERT_GE(text.IndexOf(u"kq-expect:", 0, false), 0) << "fixture without a header";
        LineCounts expected;
        expected.mAll = ExpectedValue(text, u"total=");
        expected.mCode = ExpectedValue(text, u"code=");
        expected.mBlank = ExpectedValue(text, u"blank=");
        expected.mComment = ExpectedValue(text, u"comment=");

        // Read in the usual blocks and in blocks of a few bytes, whose edges
        // split every line break, marker and multi-byte character somewhere.
        for (int block : {kq::TextFileReader::kDefaultBlockBytes, 4, 5, 7, 13}) {
            SCOPED_TRACE(block);
            counter.SetBlockBytes(block);
            sink.written = false;
            counter.CountFile(path);
            ASSERT_TRUE(sink.written) << "no file type claimed the fixture";
            EXPECT_EQ(sink.counts.mAll, expected.mAll);
            EXPECT_EQ(sink.counts.mCode, expected.mCode);
            EXPECT_EQ(sink.counts.mBlank, expected.mBlank);
            EXPECT_EQ(sink.counts.mComment, expected.mComment);
            EXPECT_EQ(sink.counts.mAll, PhysicalLines(text));
        }
        ++checked;
    }
    EXPECT_GE(checked, 19);
}

// The engine's other tests use a copy of the default rules: it must say what
// the pack says, or those tests check rules nobody uses.
TEST(CountFixtures, TestRulesAreThePacksDefaults) {
    PackRules pack;
    ASSERT_TRUE(pack.loaded);
    kqtest::TestRuleSet copy;
    for (auto& l : copy.langs) {
        SCOPED_TRACE(kqtest::U8(l->mName));
        kq::LanguageDef* real = FindLanguage(pack.rules, l->mName);
        ASSERT_NE(real, nullptr);
        for (int k = 0; k < kq::LanguageDef::kCommentSlots; ++k) {
            EXPECT_TRUE(real->mStartMarkers[k].Equals(l->mStartMarkers[k])) << k;
            EXPECT_TRUE(real->mEndMarkers[k].Equals(l->mEndMarkers[k])) << k;
        }
        EXPECT_EQ(real->mDoubleQuoteValid, l->mDoubleQuoteValid);
        EXPECT_EQ(real->mSingleQuoteValid, l->mSingleQuoteValid);
        EXPECT_EQ(real->mVerbatimValid, l->mVerbatimValid);
    }
    for (auto& t : copy.types) {
        SCOPED_TRACE(kqtest::U8(t->mExt));
        kq::FileTypeDef* real = nullptr;
        for (int i = 0; i < pack.rules.mFileTypes.GetCount() && real == nullptr; ++i)
            if (pack.rules.mFileTypes.GetAt(i)->mExt.Equals(t->mExt)) real = pack.rules.mFileTypes.GetAt(i);
        ASSERT_NE(real, nullptr);
        EXPECT_TRUE(real->mLangName.Equals(t->mLangName));
        for (int k = 0; k < kq::FileTypeDef::kInnerSlots; ++k) {
            EXPECT_EQ(real->IsSlotActive(k), t->IsSlotActive(k)) << k;
            if (!t->IsSlotActive(k)) continue;
            EXPECT_TRUE(real->mStartMarkers[k].Equals(t->mStartMarkers[k])) << k;
            EXPECT_TRUE(real->mEndMarkers[k].Equals(t->mEndMarkers[k])) << k;
            EXPECT_TRUE(real->mInnerLangNames[k].Equals(t->mInnerLangNames[k], true)) << k;
            EXPECT_EQ(real->mCountInto[k], t->mCountInto[k]) << k;
        }
    }
}

} // namespace
