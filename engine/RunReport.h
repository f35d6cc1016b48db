#ifndef KQ_ENGINE_RUNREPORT_H
#define KQ_ENGINE_RUNREPORT_H

#include "core/Object.h"
#include "core/Str.h"
#include "report/ReportWriter.h"

namespace kq {

class FileTypeDef;
class LanguageDef;
class RowTemplate;
class TemplateDef;
struct LineCounts;

// The two reports of a run with the template it is expanding: the main
// template while files are walked, then each summation's template.
class RunReport : public Object {
public:
    RunReport();
    ~RunReport() override;

    // Creates the reports whose paths are given (a null path leaves that one
    // out); false with FailedReport() naming the one that could not be made.
    bool Open(const Str& htmlPath, const Str& csvPath);
    ReportKind FailedReport() const;
    // The HTML start, the main template as row template and its title row.
    void WriteHead(const TemplateDef& mainTemplate);
    // A summation's caption, its template as row template and its title row.
    void BeginSection(const Str& caption, const TemplateDef& tmpl);

    void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type);
    void WriteGroupRow(const Str& group, const Str& firstLanguageInfo, const LineCounts& counts);
    void WriteLanguageRow(const LanguageDef& lang);
    void WriteExtensionRow(const FileTypeDef& type);
    void WriteTotalRow(const LineCounts& counts);

    // The HTML end; flushes and closes both. False when any write failed.
    bool Close();

private:
    RunReport(const RunReport&);
    RunReport& operator=(const RunReport&);

    ReportWriter mWriter;
    RowTemplate* mRow;
};

} // namespace kq

#endif
