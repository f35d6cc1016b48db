#include "report/ReportOutput.h"

#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"
#include "report/RowTemplate.h"
#include "report/TemplateDef.h"

namespace kq {

ReportOutput::ReportOutput() : mRow(new RowTemplate()) {}

ReportOutput::~ReportOutput() {
    delete mRow;
}

bool ReportOutput::Open(const Str& htmlPath, const Str& csvPath) {
    return mWriter.OpenReports(htmlPath, csvPath);
}

ReportKind ReportOutput::FailedReport() const {
    return mWriter.FailedReport();
}

void ReportOutput::WriteHead(const TemplateDef& mainTemplate) {
    mWriter.WriteReportHead();
    mRow->PrepareRowTemplate(mainTemplate);
    mWriter.WriteRow(mainTemplate.mTitle);
}

void ReportOutput::BeginSection(const Str& caption, const TemplateDef& tmpl) {
    mWriter.WriteSectionHead(caption);
    mRow->PrepareRowTemplate(tmpl);
    mWriter.WriteRow(tmpl.mTitle);
}

void ReportOutput::WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) {
    mWriter.WriteRow(mRow->ExpandFileRow(path, counts, type));
}

void ReportOutput::WriteGroupRow(const Str& group, const Str& firstLanguageInfo, const LineCounts& counts) {
    mWriter.WriteRow(mRow->ExpandSummaryRow(kSummaryByGroup, counts, SummaryTexts::ForGroup(group, firstLanguageInfo)));
}

void ReportOutput::WriteLanguageRow(const LanguageDef& lang) {
    mWriter.WriteRow(mRow->ExpandSummaryRow(kSummaryByLanguage, lang.mCounts, SummaryTexts::ForLanguage(lang)));
}

void ReportOutput::WriteExtensionRow(const FileTypeDef& type) {
    mWriter.WriteRow(mRow->ExpandSummaryRow(kSummaryByExtension, type.mCounts, SummaryTexts::ForFileType(type)));
}

void ReportOutput::WriteTotalRow(const LineCounts& counts) {
    mWriter.WriteRow(mRow->ExpandSummaryRow(kSummaryTotal, counts, SummaryTexts()));
}

int ReportOutput::GetReportIds(platform::FileId* ids) { return mWriter.GetIds(ids); }

bool ReportOutput::Close() {
    return mWriter.CloseReports();
}

} // namespace kq
