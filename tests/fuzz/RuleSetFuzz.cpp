// The rule-set loader on arbitrary configuration files (an INI text with a
// "Config" section); what it loaded is saved and loaded again and must come
// back equal: the same file types, languages, templates and selections.
// Saving drops tabs from every field (they would split records) and stores a
// template's lines with ":\t" after each, so what comes back is the loaded
// text without tabs and with "\r\n" line ends.
//
// Input: the configuration file's bytes (UTF-8, a mark allowed).

#include "tests/fuzz/FuzzTarget.h"

#include "engine/RuleSet.h"

namespace kqfuzz {

namespace {

// Works on a copy, so the loaded rule set stays as it was for the comparisons that follow.
kq::Str Stored(const kq::Str& field) {
    kq::Str s(kq::kCodePageUtf16, field);
    s.ReplaceAll(u"\t", u"", false);
    return s;
}

// First brings "\r\n" down to "\n", then widens each "\n". Without the first step "a\r\n" would
// become "a\r\r\n". So "a\r\nb\nc" ends as "a\r\nb\r\nc", and a lone "\r" is kept.
kq::Str StoredLines(const kq::Str& text) {
    kq::Str s = Stored(text);
    s.ReplaceAll(u"\r\n", u"\n", false);
    s.ReplaceAll(u"\n", u"\r\n", false);
    return s;
}

// Gathers mismatches instead of stopping at the first, so one failure report shows how far the
// damage reaches. An empty text means both sides agree.
class Compare {
public:
    std::string differences;

    // Only the loaded side is brought to its stored form. The text that came back must have that
    // form already, so a tab surviving the round trip counts as a difference.
    void Text(const char* what, int i, const kq::Str& loaded, const kq::Str& back, bool lines = false) {
        kq::Str expected = lines ? StoredLines(loaded) : Stored(loaded);
        if (!expected.Equals(back, false))
            differences += std::string(what) + " " + std::to_string(i) + ": " + Shown(expected) + " came back as " +
                           Shown(back) + "; ";
    }
    void Same(const char* what, int i, long long loaded, long long back) {
        if (loaded != back)
            differences += std::string(what) + " " + std::to_string(i) + ": " + std::to_string(loaded) +
                           " came back as " + std::to_string(back) + "; ";
    }
};

// The sides are not interchangeable: a is the set before saving, b the one read back.
std::string Differences(const kq::RuleSet& a, const kq::RuleSet& b) {
    Compare c;
    c.Same("file types", 0, a.mFileTypes.GetCount(), b.mFileTypes.GetCount());
    c.Same("languages", 0, a.mLanguages.GetCount(), b.mLanguages.GetCount());
    c.Same("templates", 0, a.mTemplates.GetCount(), b.mTemplates.GetCount());
    // The loops below run to a's counts and use the same index in b, so unequal counts have to end
    // the comparison here.
    if (!c.differences.empty())
        return c.differences;
    for (int i = 0; i < a.mFileTypes.GetCount(); ++i) {
        const kq::FileTypeDef& x = *a.mFileTypes.GetAt(i);
        const kq::FileTypeDef& y = *b.mFileTypes.GetAt(i);
        c.Text("type ext", i, x.mExt, y.mExt);
        c.Text("type language", i, x.mLangName, y.mLangName);
        c.Text("type info", i, x.mInfo, y.mInfo);
        // Messages carry the index i of the type, not the slot s.
        for (int s = 0; s < kq::FileTypeDef::kInnerSlots; ++s) {
            c.Text("type start marker", i, x.mStartMarkers[s], y.mStartMarkers[s]);
            c.Text("type end marker", i, x.mEndMarkers[s], y.mEndMarkers[s]);
            c.Text("type inner language", i, x.mInnerLangNames[s], y.mInnerLangNames[s]);
            c.Same("type count into", i, x.mCountInto[s], y.mCountInto[s]);
            // the cached lengths follow the texts on both sides
            c.Same("type start length", i, x.mStartLengths[s], x.mStartMarkers[s].GetLength());
            c.Same("type start length back", i, y.mStartLengths[s], y.mStartMarkers[s].GetLength());
            c.Same("type end length", i, x.mEndLengths[s], x.mEndMarkers[s].GetLength());
            c.Same("type end length back", i, y.mEndLengths[s], y.mEndMarkers[s].GetLength());
        }
        c.Same("type checked", i, x.mChecked, y.mChecked);
        for (int r = 0; r < kq::FileTypeDef::kReservedTexts; ++r)
            c.Text("type reserved", i, x.mReserved[r], y.mReserved[r]);
    }
    for (int i = 0; i < a.mLanguages.GetCount(); ++i) {
        const kq::LanguageDef& x = *a.mLanguages.GetAt(i);
        const kq::LanguageDef& y = *b.mLanguages.GetAt(i);
        c.Text("language name", i, x.mName, y.mName);
        c.Text("language group", i, x.mGroup, y.mGroup);
        c.Text("language info", i, x.mInfo, y.mInfo);
        for (int s = 0; s < kq::LanguageDef::kCommentSlots; ++s) {
            c.Text("language start marker", i, x.mStartMarkers[s], y.mStartMarkers[s]);
            c.Text("language end marker", i, x.mEndMarkers[s], y.mEndMarkers[s]);
            c.Same("language start length", i, x.mStartLengths[s], x.mStartMarkers[s].GetLength());
            c.Same("language start length back", i, y.mStartLengths[s], y.mStartMarkers[s].GetLength());
            c.Same("language end length", i, x.mEndLengths[s], x.mEndMarkers[s].GetLength());
            c.Same("language end length back", i, y.mEndLengths[s], y.mEndMarkers[s].GetLength());
        }
        c.Same("language double quotes", i, x.mDoubleQuoteValid, y.mDoubleQuoteValid);
        c.Same("language single quotes", i, x.mSingleQuoteValid, y.mSingleQuoteValid);
        c.Same("language verbatim", i, x.mVerbatimValid, y.mVerbatimValid);
        for (int r = 0; r < kq::LanguageDef::kReservedTexts; ++r)
            c.Text("language reserved", i, x.mReserved[r], y.mReserved[r]);
    }
    for (int i = 0; i < a.mTemplates.GetCount(); ++i) {
        const kq::TemplateDef& x = *a.mTemplates.GetAt(i);
        const kq::TemplateDef& y = *b.mTemplates.GetAt(i);
        c.Text("template name", i, x.mName, y.mName);
        // Title and body may span lines, so they are compared with settled line ends; the name is
        // an ordinary field.
        c.Text("template title", i, x.mTitle, y.mTitle, true);
        c.Text("template body", i, x.mBody, y.mBody, true);
    }
    // The selections are template positions. They keep their meaning because the loop above has
    // compared the templates position by position.
    for (int s = 0; s < kq::kTemplateSlots; ++s)
        c.Same("template selection", s, a.mTemplateIndex[s], b.mTemplateIndex[s]);
    for (int s = 0; s < kq::kSummarySlots; ++s)
        c.Same("summation switch", s, a.mSummaryCheck[s], b.mSummaryCheck[s]);
    return c.differences;
}

} // namespace

// Runs source, loaded, first, back, second. The arbitrary input is never compared with a saved
// file, since the first save already drops tabs and settles line ends; only what has been saved
// once must stay the same.
int FuzzRuleSet(const uint8_t* data, size_t size) {
    // The paths are made once per process, so each input overwrites the files of the one before.
    static const kq::Str source = ScratchPath(u"in.config");
    static const kq::Str first = ScratchPath(u"first.config");
    static const kq::Str second = ScratchPath(u"second.config");
    KQ_FUZZ_CHECK(WriteFileBytes(source, std::string(reinterpret_cast<const char*>(data), size)), "ruleset",
          "cannot write the input file");

    kq::RuleSet loaded;
    // Malformed content is no excuse: whatever the bytes are, a file that exists and can be read
    // has to load, if only to an empty or partial rule set.
    KQ_FUZZ_CHECK(loaded.LoadFile(source), "ruleset", "a readable file was not read");
    // The result is a number, and zero or less counts as failure.
    KQ_FUZZ_CHECK(loaded.SaveFile(first) > 0, "ruleset", "the rule set was not saved");
    kq::RuleSet back;
    KQ_FUZZ_CHECK(back.LoadFile(first), "ruleset", "the saved file cannot be read");
    // The loaded set goes first, because Differences applies the stored form to its first argument
    // only.
    std::string diff = Differences(loaded, back);
    KQ_FUZZ_CHECK(diff.empty(), "ruleset", "save and load changed the rule set: " + diff);

    // once saved, the form is settled: saving again writes the same file
    KQ_FUZZ_CHECK(back.SaveFile(second) > 0, "ruleset", "the reloaded rule set was not saved");
    std::string a, b;
    ReadFileBytes(first, a);
    ReadFileBytes(second, b);
    // Comparing bytes also covers what Differences does not look at, such as the order and layout
    // of the written entries.
    KQ_FUZZ_CHECK(a == b, "ruleset", "a second save differs from the first");
    return 0;
}

} // namespace kqfuzz
