#ifndef KQ_ENGINE_RULESET_H
#define KQ_ENGINE_RULESET_H

#include "core/List.h"
#include "core/Object.h"
#include "core/Str.h"
#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "report/TemplateDef.h"

namespace kq {

class IniDoc;

// The five template selections, in the order of their keys.
enum TemplateSlot {
    kTemplateMain,     // per-file rows
    kTemplateGroup,    // by-group summation
    kTemplateLanguage, // by-language summation
    kTemplateExt,      // by-extension summation
    kTemplateTotal,    // total summation
    kTemplateSlots
};

// The four summation switches, in the order of their keys.
enum SummarySlot { kSummarySlotGroup, kSummarySlotLanguage, kSummarySlotExt, kSummarySlotTotal, kSummarySlots };

// The main page's controls as the rule set sees them: the file-type list
// with its check marks, the five template combo boxes and the four summation
// check boxes. The page implements it; without one the rule set keeps the
// selections itself (a run without windows).
class RuleSetView {
public:
    virtual ~RuleSetView() {}

    virtual void ClearFileTypes() = 0;
    // Adds a row for the type, checked as its mChecked says.
    virtual void AddFileType(FileTypeDef* type) = 0;
    // The row's check mark (0 or 1); -1 when the type has no row.
    virtual int GetFileTypeCheck(const FileTypeDef* type) = 0;

    // The five combo boxes always list the same template names.
    virtual void ClearTemplates() = 0;
    virtual void AddTemplate(const Str& name) = 0;
    // Selects an entry; an index that is not in the box selects nothing.
    virtual void SelectTemplate(TemplateSlot slot, int index) = 0;
    // The selected entry, -1 when nothing is selected.
    virtual int GetSelectedTemplate(TemplateSlot slot) = 0;

    virtual void SetSummaryCheck(SummarySlot slot, bool on) = 0;
    virtual bool GetSummaryCheck(SummarySlot slot) = 0;
};

// The whole counting configuration: file types, languages, templates and the
// nine template selections, loaded from and saved to the "Config" section of
// an INI document (the rule-set file beside the program, a configuration file
// of the user's, or a language pack's defaults).
//
// Every key holds one line: records each followed by ";\t", fields each
// followed by ",\t", and the lines of a template's title or body each followed
// by ":\t". Tabs are removed from every field when saving, so text typed into
// a field can never split a record.
class RuleSet : public Object {
public:
    static const int kFileTypeFields = 27;
    static const int kLanguageFields = 17;
    static const int kTemplateFields = 3;
    static const int kTemplateVarFields = 2;

    RuleSet();
    ~RuleSet() override;

    // Owned; in display order.
    List<FileTypeDef*> mFileTypes;
    List<LanguageDef*> mLanguages;
    List<TemplateDef*> mTemplates;
    // The selections as last loaded, or as read from the view when saving.
    int mTemplateIndex[kTemplateSlots];
    bool mSummaryCheck[kSummarySlots];

    void SetView(RuleSetView* view) { mView = view; }
    RuleSetView* GetView() const { return mView; }

    // Replaces what the store provides; an absent or empty key leaves its
    // list as it was, a key without a valid record empties it.
    void LoadRuleSet(IniDoc& store);
    // Sets all twelve keys (never "TempTemp").
    void SaveRuleSet(IniDoc& store);

    // The template variables offered by the template dialog, built on first
    // use from the "Config.TempTemp" key of the active language pack (or of
    // the pack given).
    List<TemplateDef*>& GetTemplateVars();
    List<TemplateDef*>& GetTemplateVars(IniDoc& pack);
    // Drops the template variables so that the next use rebuilds them.
    void DiscardTemplateVars();

    // A configuration file (UTF-8 INI): false when it cannot be read.
    bool LoadFile(const Str& path);
    // Writes a new configuration file, replacing an existing one only when the
    // write succeeded; -1 on failure.
    int SaveFile(const Str& path);
    // The start-up load: the rule-set file when it exists, then the pack's
    // defaults when it gave neither file types nor templates. Leaves the rule
    // set unchanged.
    void LoadAtStart(const Str& path, IniDoc& pack);
    // "Load Default": the pack's rule set, its template variables rebuilt on
    // next use; the rule set counts as changed.
    void LoadDefaults(IniDoc& pack);
    // The program's rule-set file: its full path with ".lang" appended.
    static Str GetRuleSetPath();

    bool IsChanged() const { return mChanged; }
    void SetChanged(bool changed) { mChanged = changed; }

    void ClearFileTypes();
    void ClearLanguages();
    void ClearTemplates();

private:
    RuleSet(const RuleSet&);
    RuleSet& operator=(const RuleSet&);

    RuleSetView* mView;
    List<TemplateDef*>* mTemplateVars;
    bool mChanged;
};

} // namespace kq

#endif
