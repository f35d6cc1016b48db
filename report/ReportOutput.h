#ifndef KQ_REPORT_REPORTOUTPUT_H
#define KQ_REPORT_REPORTOUTPUT_H

#include "core/Object.h"
#include "core/Str.h"
#include "engine/RunOutput.h"
#include "report/ReportWriter.h"

namespace kq {

class RowTemplate;

// A run's output as the two report files: each row is expanded from the
// template in use (the main template while files are walked, then each
// summation's) and written to both reports.
class ReportOutput : public Object, public RunOutput {
public:
    ReportOutput();
    ~ReportOutput() override;

    bool Open(const Str& htmlPath, const Str& csvPath) override;
    ReportKind FailedReport() const override;
    void WriteHead(const TemplateDef& mainTemplate) override;
    void BeginSection(const Str& caption, const TemplateDef& tmpl) override;

    void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) override;
    void WriteGroupRow(const Str& group, const Str& firstLanguageInfo, const LineCounts& counts) override;
    void WriteLanguageRow(const LanguageDef& lang) override;
    void WriteExtensionRow(const FileTypeDef& type) override;
    void WriteTotalRow(const LineCounts& counts) override;

    bool Close() override;
    int GetReportIds(platform::FileId* ids) override;

private:
    ReportOutput(const ReportOutput&);
    ReportOutput& operator=(const ReportOutput&);

    ReportWriter mWriter;
    RowTemplate* mRow;
};

} // namespace kq

#endif
