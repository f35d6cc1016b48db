/*
 * Turns the counting configuration into INI keys and back. A list value is split into records and
 * a record into fields by position; the Parse functions read the order that the Append functions
 * write, so the two sides must change together. LoadFile, LoadAtStart and LoadDefaults all go
 * through LoadRuleSet, which replaces the owned lists and fills the view when one is set.
 * SaveRuleSet first takes the check marks and selections back from that view. LoadAtStart clears
 * the changed flag and LoadDefaults sets it; LoadFile and SaveFile leave it to the caller.
 */
#include "engine/RuleSet.h"

#include "settings/Config.h"
#include "settings/IniDoc.h"
#include "settings/Util.h"

namespace kq {

namespace {

// All three separators end in a tab, and fields lose their tabs when saved. A semicolon, comma or
// colon inside a text therefore stays plain data: "a;b" is one field, not two records.
const wchar kRecordSep[] = u";\t";
const wchar kFieldSep[] = u",\t";
const wchar kLineSep[] = u":\t";

const wchar kFileTypeKey[] = u"Config.FileType";
const wchar kLanguageKey[] = u"Config.Language";
const wchar kTemplateKey[] = u"Config.Template";
const wchar kTemplateVarKey[] = u"Config.TempTemp";

const wchar* const kIndexKeys[kTemplateSlots] = {
    u"Config.Temp.Index", u"Config.TGroup.Index", u"Config.TName.Index", u"Config.TExt.Index",
    u"Config.TTotal.Index",
};
// Indexed by SummarySlot, which has no entry for the main template. The same summation is thus one
// place further on in kIndexKeys: by group is 0 here and 1 there.
const wchar* const kCheckKeys[kSummarySlots] = {
    u"Config.TGroup.Check", u"Config.TName.Check", u"Config.TExt.Check", u"Config.TTotal.Check",
};

// The pieces of one Split, freed with the scope.
class Pieces {
public:
    // A null or empty text is never split: the count is 0 and mItems stays null, which the
    // destructor may still delete. Indexing is unchecked, so callers compare Count() with the
    // expected number of fields first.
    Pieces(const Str& text, const wchar* separator) : mItems(nullptr), mCount(0) {
        if (!text.IsNull() && text.GetLength() > 0)
            mCount = text.Split(separator, mItems, false);
    }
    ~Pieces() { delete[] mItems; }
    int Count() const { return mCount; }
    const Str& operator[](int i) const { return mItems[i]; }

private:
    // Not copyable, since two copies would delete the same array.
    Pieces(const Pieces&);
    Pieces& operator=(const Pieces&);
    Str* mItems;
    int mCount;
};

Str Field(const Str& text) {
    Str s = Str::FromWide(u"");
    s.Append(text);
    return s;
}

// Exactly "1" means on. AppendFlag writes nothing for off, so an off flag is an empty field and
// reads back as false.
bool Flag(const Str& field) { return field.Equals(u"1", false); }

// A field as stored: tabs would let the text end a field or a record early.
void AppendField(Str& out, const Str& text) {
    Str s = Field(text);
    s.ReplaceAll(u"\t", u"", false);
    out.Append(s);
    out.Append(kFieldSep);
}

void AppendFlag(Str& out, bool on) {
    if (on)
        out.Append(u"1");
    out.Append(kFieldSep);
}

// A multi-line text as stored: each line followed by ":\t". The carriage
// return left before each separator is dropped by the INI writer.
void AppendLines(Str& out, const Str& text) {
    Str s = Field(text);
    // Tabs must go before the line feeds are replaced; the other way round this would strip the
    // tab of each new ":\t" as well. "a\r\nb" becomes "a\r:\tb" here, and "a:\tb" once the writer
    // has dropped the carriage return.
    s.ReplaceAll(u"\t", u"", false);
    s.ReplaceAll(u"\n", kLineSep, false);
    out.Append(s);
    out.Append(kFieldSep);
}

// The reverse of AppendLines: "a:\tb" comes back as "a\r\nb".
Str Lines(const Str& stored) {
    Str s = Field(stored);
    s.ReplaceAll(kLineSep, u"\r\n", false);
    return s;
}

// The record layouts the parsers index into.
static_assert(RuleSet::kFileTypeFields == 3 + FileTypeDef::kInnerSlots * 4 + 1 + FileTypeDef::kReservedTexts,
              "file-type record: ext, language, info, 4 per slot, checked, reserved");
static_assert(RuleSet::kLanguageFields == 3 + LanguageDef::kCommentSlots * 2 + 3 + LanguageDef::kReservedTexts,
              "language record: name, group, info, 2 per slot, three flags, reserved");

// The caller owns the result. A record with any other number of fields gives null and is skipped
// by the loader, so changing a slot or reserved count makes records saved with the old layout
// unreadable.
FileTypeDef* ParseFileType(const Str& record) {
    Pieces f(record, kFieldSep);
    if (f.Count() != RuleSet::kFileTypeFields)
        return nullptr;
    FileTypeDef* t = new FileTypeDef();
    t->mExt = Field(f[0]);
    t->mLangName = Field(f[1]);
    t->mInfo = Field(f[2]);
    for (int s = 0; s < FileTypeDef::kInnerSlots; ++s) {
        // Four fields per slot after the three leading ones: slot 0 starts at field 3 and slot 1
        // at field 7, with its start marker in 7, end marker in 8, inner language in 9 and flag in
        // 10.
        int b = 3 + s * 4;
        t->SetSlot(s, Field(f[b]), Field(f[b + 1]), Field(f[b + 2]), Flag(f[b + 3]));
    }
    const int checked = 3 + FileTypeDef::kInnerSlots * 4;
    t->mChecked = Flag(f[checked]);
    for (int r = 0; r < FileTypeDef::kReservedTexts; ++r)
        t->mReserved[r] = Field(f[checked + 1 + r]);
    return t;
}

LanguageDef* ParseLanguage(const Str& record) {
    Pieces f(record, kFieldSep);
    if (f.Count() != RuleSet::kLanguageFields)
        return nullptr;
    LanguageDef* l = new LanguageDef();
    l->mName = Field(f[0]);
    l->mGroup = Field(f[1]);
    l->mInfo = Field(f[2]);
    // Two fields per slot here, so slot 1 has its start marker in field 5 and its end marker in
    // field 6.
    for (int s = 0; s < LanguageDef::kCommentSlots; ++s)
        l->SetMarkers(s, Field(f[3 + s * 2]), Field(f[4 + s * 2]));
    const int flags = 3 + LanguageDef::kCommentSlots * 2;
    l->mDoubleQuoteValid = Flag(f[flags]);
    l->mSingleQuoteValid = Flag(f[flags + 1]);
    l->mVerbatimValid = Flag(f[flags + 2]);
    for (int r = 0; r < LanguageDef::kReservedTexts; ++r)
        l->mReserved[r] = Field(f[flags + 3 + r]);
    return l;
}

TemplateDef* ParseTemplate(const Str& record) {
    Pieces f(record, kFieldSep);
    if (f.Count() != RuleSet::kTemplateFields)
        return nullptr;
    return new TemplateDef(Field(f[0]), Lines(f[1]), Lines(f[2]));
}

void AppendFileType(Str& out, const FileTypeDef& t) {
    AppendField(out, t.mExt);
    AppendField(out, t.mLangName);
    AppendField(out, t.mInfo);
    for (int s = 0; s < FileTypeDef::kInnerSlots; ++s) {
        AppendField(out, t.mStartMarkers[s]);
        AppendField(out, t.mEndMarkers[s]);
        AppendField(out, t.mInnerLangNames[s]);
        AppendFlag(out, t.mCountInto[s]);
    }
    AppendFlag(out, t.mChecked);
    for (int r = 0; r < FileTypeDef::kReservedTexts; ++r)
        AppendField(out, t.mReserved[r]);
    out.Append(kRecordSep);
}

void AppendLanguage(Str& out, const LanguageDef& l) {
    AppendField(out, l.mName);
    AppendField(out, l.mGroup);
    AppendField(out, l.mInfo);
    for (int s = 0; s < LanguageDef::kCommentSlots; ++s) {
        AppendField(out, l.mStartMarkers[s]);
        AppendField(out, l.mEndMarkers[s]);
    }
    AppendFlag(out, l.mDoubleQuoteValid);
    AppendFlag(out, l.mSingleQuoteValid);
    AppendFlag(out, l.mVerbatimValid);
    for (int r = 0; r < LanguageDef::kReservedTexts; ++r)
        AppendField(out, l.mReserved[r]);
    out.Append(kRecordSep);
}

void AppendTemplate(Str& out, const TemplateDef& t) {
    AppendField(out, t.mName);
    AppendLines(out, t.mTitle);
    AppendLines(out, t.mBody);
    out.Append(kRecordSep);
}

// Values are built in one growing string.
Str NewValue() {
    Str s(kCodePageUtf16, 1024);
    s.Assign(u""); // an empty list still writes its key
    return s;
}

} // namespace

// The selections start as LoadRuleSet would set them from a store without these keys: the first
// template everywhere and every summation on.
RuleSet::RuleSet() : mView(nullptr), mTemplateVars(nullptr), mChanged(false) {
    for (int i = 0; i < kTemplateSlots; ++i)
        mTemplateIndex[i] = 0;
    for (int i = 0; i < kSummarySlots; ++i)
        mSummaryCheck[i] = true;
}

RuleSet::~RuleSet() {
    ClearFileTypes();
    ClearLanguages();
    ClearTemplates();
    DiscardTemplateVars();
}

// Deletes the types but does not tell the view, whose rows refer to them. With a view set, its
// rows have to be cleared first, as LoadRuleSet does.
void RuleSet::ClearFileTypes() {
    for (int i = 0; i < mFileTypes.GetCount(); ++i)
        delete mFileTypes.GetAt(i);
    mFileTypes.Clear();
}

void RuleSet::ClearLanguages() {
    for (int i = 0; i < mLanguages.GetCount(); ++i)
        delete mLanguages.GetAt(i);
    mLanguages.Clear();
}

void RuleSet::ClearTemplates() {
    for (int i = 0; i < mTemplates.GetCount(); ++i)
        delete mTemplates.GetAt(i);
    mTemplates.Clear();
}

void RuleSet::DiscardTemplateVars() {
    if (!mTemplateVars)
        return;
    for (int i = 0; i < mTemplateVars->GetCount(); ++i)
        delete mTemplateVars->GetAt(i);
    delete mTemplateVars;
    mTemplateVars = nullptr;
}

void RuleSet::LoadRuleSet(IniDoc& store) {
    // Get with a null default: a language pack answers a missing key with a
    // "[NOFOUND]" text, which must not read as a record.
    Pieces types(store.Get(kFileTypeKey, Str()), kRecordSep);
    // An empty list is saved as an empty value, which gives no pieces here; loading it therefore
    // keeps the list already held instead of emptying it.
    if (types.Count() > 0) {
        // The view goes first, while the types its rows refer to still exist.
        if (mView)
            mView->ClearFileTypes();
        ClearFileTypes();
        for (int i = 0; i < types.Count(); ++i) {
            FileTypeDef* t = ParseFileType(types[i]);
            if (!t)
                continue;
            mFileTypes.Add(t);
            if (mView)
                mView->AddFileType(t);
        }
    }

    Pieces templates(store.Get(kTemplateKey, Str()), kRecordSep);
    if (templates.Count() > 0) {
        if (mView)
            mView->ClearTemplates();
        ClearTemplates();
        for (int i = 0; i < templates.Count(); ++i) {
            TemplateDef* t = ParseTemplate(templates[i]);
            // A rejected record enters neither the list nor the boxes, so a position in a box is
            // also an index into mTemplates.
            if (!t)
                continue;
            mTemplates.Add(t);
            if (mView)
                mView->AddTemplate(t->mName);
        }
    }

    // Runs after the templates are in place, because an index can only select an entry that
    // exists. Unlike the lists, selections and switches are not kept when their keys are absent:
    // they go back to 0 and true.
    for (int s = 0; s < kTemplateSlots; ++s) {
        int index = store.GetInt(kIndexKeys[s], 0);
        if (mView) {
            mView->SelectTemplate(static_cast<TemplateSlot>(s), index);
            // Read back rather than copied from index, so that a stored index the box does not
            // have ends up as -1. The branch without a view gives the same result: with three
            // templates 2 stays 2, and 3 becomes -1.
            mTemplateIndex[s] = mView->GetSelectedTemplate(static_cast<TemplateSlot>(s));
        } else {
            // As a combo box does: an index outside the list selects nothing.
            mTemplateIndex[s] = index >= 0 && index < mTemplates.GetCount() ? index : -1;
        }
    }
    for (int s = 0; s < kSummarySlots; ++s) {
        mSummaryCheck[s] = store.GetBool(kCheckKeys[s], true);
        if (mView)
            mView->SetSummaryCheck(static_cast<SummarySlot>(s), mSummaryCheck[s]);
    }

    // Languages have no rows in the view, so only the owned list is replaced.
    Pieces languages(store.Get(kLanguageKey, Str()), kRecordSep);
    if (languages.Count() > 0) {
        ClearLanguages();
        for (int i = 0; i < languages.Count(); ++i) {
            LanguageDef* l = ParseLanguage(languages[i]);
            if (l)
                mLanguages.Add(l);
        }
    }
}

void RuleSet::SaveRuleSet(IniDoc& store) {
    // With a view, the user's latest choices live in its controls; they are copied into the rule
    // set before anything is written. Without one the members are already current.
    if (mView) {
        for (int i = 0; i < mFileTypes.GetCount(); ++i) {
            FileTypeDef* t = mFileTypes.GetAt(i);
            // A type without a row answers -1 and keeps the mark it had.
            int check = mView->GetFileTypeCheck(t);
            if (check >= 0)
                t->mChecked = check != 0;
        }
        for (int s = 0; s < kTemplateSlots; ++s)
            mTemplateIndex[s] = mView->GetSelectedTemplate(static_cast<TemplateSlot>(s));
        for (int s = 0; s < kSummarySlots; ++s)
            mSummaryCheck[s] = mView->GetSummaryCheck(static_cast<SummarySlot>(s));
    }

    Str types = NewValue();
    for (int i = 0; i < mFileTypes.GetCount(); ++i)
        AppendFileType(types, *mFileTypes.GetAt(i));
    store.Set(kFileTypeKey, types);

    Str templates = NewValue();
    for (int i = 0; i < mTemplates.GetCount(); ++i)
        AppendTemplate(templates, *mTemplates.GetAt(i));
    store.Set(kTemplateKey, templates);

    for (int s = 0; s < kTemplateSlots; ++s)
        store.SetInt(kIndexKeys[s], mTemplateIndex[s]);
    for (int s = 0; s < kSummarySlots; ++s)
        store.SetBool(kCheckKeys[s], mSummaryCheck[s]);

    Str languages = NewValue();
    for (int i = 0; i < mLanguages.GetCount(); ++i)
        AppendLanguage(languages, *mLanguages.GetAt(i));
    store.Set(kLanguageKey, languages);
}

List<TemplateDef*>& RuleSet::GetTemplateVars() {
    if (mTemplateVars)
        return *mTemplateVars;
    return GetTemplateVars(GetLangDoc());
}

// The pack matters only for the call that builds the list; later calls return the cached one
// whatever pack they name. The returned reference is valid until DiscardTemplateVars, which
// LoadDefaults also calls.
List<TemplateDef*>& RuleSet::GetTemplateVars(IniDoc& pack) {
    if (mTemplateVars)
        return *mTemplateVars;
    mTemplateVars = new List<TemplateDef*>(false, false, true, 0, 1.3);
    Pieces records(pack.Get(kTemplateVarKey, Str()), kRecordSep);
    for (int i = 0; i < records.Count(); ++i) {
        Pieces f(records[i], kFieldSep);
        if (f.Count() != kTemplateVarFields)
            continue;
        mTemplateVars->Add(new TemplateDef(Str::FromWide(u""), Field(f[0]), Field(f[1])));
    }
    return *mTemplateVars;
}

bool RuleSet::LoadFile(const Str& path) {
    IniDoc store;
    store.SetIgnoreCase(true);
    // A failed read returns before LoadRuleSet, so the current lists and selections stay
    // untouched.
    if (store.LoadFile(path, kCodePageUtf8, true) < 0)
        return false;
    LoadRuleSet(store);
    return true;
}

int RuleSet::SaveFile(const Str& path) {
    // Starts from an empty document, so the file gets just the keys SaveRuleSet sets; other keys
    // of a file being replaced are not carried over.
    IniDoc store;
    store.SetIgnoreCase(true);
    SaveRuleSet(store);
    return store.Save(path, kCodePageUtf8);
}

void RuleSet::LoadAtStart(const Str& path, IniDoc& pack) {
    if (Util::FileExists(path))
        LoadFile(path);
    // Tests the lists rather than the result of LoadFile, so a missing file, an unreadable one and
    // one without usable records all fall back to the pack. A single file type or template is
    // enough to prevent that, and missing languages alone do not trigger it.
    if (mFileTypes.GetCount() == 0 && mTemplates.GetCount() == 0)
        LoadRuleSet(pack);
    mChanged = false;
}

void RuleSet::LoadDefaults(IniDoc& pack) {
    LoadRuleSet(pack);
    // The next GetTemplateVars without an argument rebuilds from the active language document, not
    // necessarily from the pack given here.
    DiscardTemplateVars();
    mChanged = true;
}

Str RuleSet::GetRuleSetPath() {
    Str path = Str::FromWide(u"");
    path.Append(Util::GetModulePath(false));
    path.Append(u".lang");
    return path;
}

} // namespace kq
