/*
 * Two constant tables, one of languages and one of file types, become live kq objects when a
 * TestRuleSet is constructed. Languages are built first, because each file type then finds its
 * page language and the languages of its slots among them by name. The types keep plain pointers
 * into the set's own languages, so the set must outlive whatever uses them. Every set builds its
 * own objects, so counts raised in one test do not reach another.
 */
#ifndef KQ_TESTS_ENGINE_ENGINETESTRULES_H
#define KQ_TESTS_ENGINE_ENGINETESTRULES_H

// Languages and file types for the engine tests, written as data: the
// default rules of the languages the tests use, by name.

#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"

#include <memory>
#include <vector>

namespace kqtest {

struct LangRow {
    const char16_t* name;
    // A row may list fewer than eight entries; the rest become null, so Python's single pair
    // leaves the other three slots empty.
    const char16_t* markers[8];  // start 1, end 1, ... start 4, end 4; null = empty
    bool doubleQuote, singleQuote, verbatim;
};

// The default rules of the languages the counting tests meet.
const LangRow kDefaultLangs[] = {
    {u"Visual C#", {u"//", nullptr, u"/*", u"*/"}, true, false, true},
    {u"Visual Basic", {u"'", nullptr, u"rem", nullptr}, true, false, false},
    {u"ASP(HTML)", {u"<!--", u"-->"}, false, false, false},
    {u"ASP(Asp Code)", {u"'", nullptr}, true, false, false},
    {u"Delphi", {u"//", nullptr, u"{", u"}", u"(*", u"*)"}, true, false, false},
    {u"Java", {u"//", nullptr, u"/*", u"*/"}, true, false, false},
    {u"HTML", {u"<!--", u"-->"}, false, false, false},
    {u"HTML Style", {u"/*", u"*/"}, true, true, false},
    {u"JavaScript", {u"//", nullptr, u"/*", u"*/"}, true, true, false},
    {u"C/C++", {u"//", nullptr, u"/*", u"*/"}, true, false, false},
    {u"Python", {u"#", nullptr}, true, false, false},
    {u"PHP(HTML)", {u"<!--", u"-->"}, true, false, false},
    {u"PHP(PHP Code)", {u"//", nullptr, u"/*", u"*/"}, true, false, false},
    {u"SQL (PL/SQL)", {u"--", nullptr, u"/*", u"*/"}, false, true, false},
    {u"Windows Batch", {u"rem", nullptr}, false, false, false},
};

inline void FillLanguage(kq::LanguageDef& lang, const LangRow& row) {
    lang.mName = row.name;
    lang.mGroup = row.name;
    for (int k = 0; k < kq::LanguageDef::kCommentSlots; ++k) {
        // Slot k takes entries 2k and 2k+1: for Delphi, k = 1 reads entries 2 and 3, "{" and "}".
        const char16_t* s = row.markers[2 * k];
        const char16_t* e = row.markers[2 * k + 1];
        // A null end becomes an empty string, which is how a line comment such as "//" is told
        // from a block comment.
        lang.SetMarkers(k, kq::Str(s ? s : u""), kq::Str(e ? e : u""));
    }
    lang.mDoubleQuoteValid = row.doubleQuote;
    lang.mSingleQuoteValid = row.singleQuote;
    lang.mVerbatimValid = row.verbatim;
}

struct SlotRow {
    const char16_t* start;
    const char16_t* end;
    // Written in lower case in the table below, so resolving it relies on Lang() ignoring case.
    const char16_t* lang;
    // False still applies the slot's language rules but adds the lines to the page's language, as
    // for "<style" in .asp.
    bool countInto;
};

struct TypeRow {
    const char16_t* ext;
    const char16_t* lang;
    SlotRow slots[3];
};

// The default file types with inner languages, and a few plain ones.
const TypeRow kDefaultTypes[] = {
    {u".asp", u"ASP(HTML)",
     {{u"<%", u"%>", u"asp(asp code)", true},
      {u"<script", u"</script>", u"javascript", true},
      {u"<style", u"</style>", u"html style", false}}},
    {u".htm", u"HTML",
     {{u"<script", u"</script>", u"javascript", true}, {u"<style", u"</style>", u"html style", true}}},
    {u".html", u"HTML",
     {{u"<script", u"</script>", u"javascript", true}, {u"<style", u"</style>", u"html style", true}}},
    {u".php", u"PHP(HTML)",
     {{u"<?", u"?>", u"php(php code)", true},
      {u"<script", u"</script>", u"javascript", true},
      {u"<style", u"</style>", u"html style", true}}},
    {u".pas", u"Delphi", {}},
    {u".cs", u"Visual C#", {}},
    {u".bas", u"Visual Basic", {}},
    {u".css", u"HTML Style", {}},
    {u".js", u"JavaScript", {}},
    {u".c", u"C/C++", {}},
    {u".h", u"C/C++", {}},
    {u".cpp", u"C/C++", {}},
    {u".py", u"Python", {}},
    {u".sql", u"SQL (PL/SQL)", {}},
    {u".bat", u"Windows Batch", {}},
};

// Languages and checked file types with their language pointers resolved, as
// the counting run leaves them before the walk.
struct TestRuleSet {
    // Held by pointer so that a LanguageDef keeps its address while the vector grows; mLang and
    // mInnerLangs depend on that.
    std::vector<std::unique_ptr<kq::LanguageDef>> langs;
    std::vector<std::unique_ptr<kq::FileTypeDef>> types;

    // Returns null when no name matches; the set keeps ownership of the result.
    kq::LanguageDef* Lang(const kq::Str& name) const {
        for (auto& l : langs)
            if (l->mName.Equals(name, true)) return l.get();
        return nullptr;
    }
    // Compares the whole extension, so ".htm" does not find ".html".
    kq::FileTypeDef* Type(const kq::Str& ext) const {
        for (auto& t : types)
            if (t->mExt.Equals(ext, true)) return t.get();
        return nullptr;
    }

    TestRuleSet() {
        for (const LangRow& row : kDefaultLangs) {
            langs.emplace_back(new kq::LanguageDef());
            FillLanguage(*langs.back(), row);
        }
        for (const TypeRow& row : kDefaultTypes) {
            types.emplace_back(new kq::FileTypeDef());
            kq::FileTypeDef& t = *types.back();
            t.mExt = row.ext;
            t.mLangName = row.lang;
            // The counter passes over unchecked types when it looks for one to claim a path.
            t.mChecked = true;
            t.mLang = Lang(t.mLangName);
            for (int k = 0; k < 3; ++k) {
                const SlotRow& s = row.slots[k];
                // Plain types have {} for their slots, so every start is null and nothing is set.
                if (s.start == nullptr) continue;
                t.SetSlot(k, kq::Str(s.start), kq::Str(s.end), kq::Str(s.lang), s.countInto);
                // Must follow SetSlot, which supplies the name looked up here.
                t.mInnerLangs[k] = Lang(t.mInnerLangNames[k]);
            }
        }
    }
};

} // namespace kqtest

#endif
