#ifndef KQ_REPORT_REPORTOUTPUT_H
#define KQ_REPORT_REPORTOUTPUT_H

#include "core/Object.h"
#include "core/Str.h"
#include "engine/RunOutput.h"
#include "report/JsonReport.h"
#include "report/ReportWriter.h"

namespace kq {

class RowTemplate;

// A run's output as the report files: each row is expanded from the
// template in use (the main template while files are walked, then each
// summation's) and written to the HTML and CSV reports; the JSON counts get
// the same rows as data.
class ReportOutput : public Object, public RunOutput {
public:
    ReportOutput();
    ~ReportOutput() override;

    bool Open(const Str& htmlPath, const Str& csvPath, const Str& jsonPath) override;
    ReportKind FailedReport() const override;
    unsigned FailedReports() const override;
    void WriteHead(const TemplateDef& mainTemplate) override;
    void BeginSection(int slot, const Str& caption, const TemplateDef* tmpl) override;
    bool WantsEverySummation() const override { return mJson.IsOpen(); }
    void WriteRunEnd(int32_t allFiles, int32_t treated, int32_t unreadable, int32_t unlistedFolders,
                     bool complete) override;

    void WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) override;
    bool PreparesRows() const override { return mFileRows; }
    void PrepareFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type,
                        PreparedRows& rows) const override;
    void WritePreparedRows(const PreparedRows& rows) override;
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
    JsonReport mJson;
    RowTemplate* mRow;
    // The current summation is one of the template reports (switched on).
    bool mTemplateRows;
    // The head is written and no summation begun: file rows are being written.
    bool mFileRows;
    ReportKind mCreateFailed;  // the report that could not be created
    bool mJsonFailed;          // the JSON counts could not be written completely
};

} // namespace kq

#endif
