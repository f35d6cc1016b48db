// Every file in tests/data/count names its expected counts in its first line,
// "kq-expect: total=N code=N blank=N comment=N", and is counted from disk
// under the default rules of its file type.

#include "engine/FileCounter.h"

#include "EngineTestRules.h"
#include "core/List.h"
#include "settings/Util.h"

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

std::string Narrow(const Str& s) {
    Str w(kq::kCodePageUtf16, s);
    std::string out;
    for (int i = 0; i < w.GetLength(); ++i) out += static_cast<char>(w.GetWide()[i] < 128 ? w.GetWide()[i] : '?');
    return out;
}

TEST(CountFixtures, EveryFixtureCountsAsItsHeaderSays) {
    kqtest::TestRuleSet rules;
    kq::List<kq::FileTypeDef*> types;
    for (auto& t : rules.types) types.Add(t.get());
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
        SCOPED_TRACE(Narrow(path));
        Str text(kq::kCodePageUtf16, 0);
        ASSERT_GE(kq::Util::ReadTextFile(text, path, kq::kCodePageAnsi, 0), 0);
        ASSERT_GE(text.IndexOf(u"kq-expect:", 0, false), 0) << "fixture without a header";
        LineCounts expected;
        expected.mAll = ExpectedValue(text, u"total=");
        expected.mCode = ExpectedValue(text, u"code=");
        expected.mBlank = ExpectedValue(text, u"blank=");
        expected.mComment = ExpectedValue(text, u"comment=");

        sink.written = false;
        counter.CountFile(path);
        ASSERT_TRUE(sink.written) << "no file type claimed the fixture";
        EXPECT_EQ(sink.counts.mAll, expected.mAll);
        EXPECT_EQ(sink.counts.mCode, expected.mCode);
        EXPECT_EQ(sink.counts.mBlank, expected.mBlank);
        EXPECT_EQ(sink.counts.mComment, expected.mComment);
        ++checked;
    }
    EXPECT_GE(checked, 14);
}

} // namespace
