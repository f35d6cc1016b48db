/*
 * Turns counts into report rows: mRow expands the row template prepared last, and mWriter puts the
 * resulting text into the reports. Open comes first, then WriteHead and the file rows, then
 * BeginSection ahead of each summation's rows, and Close at the end.
 */
#include "engine/RunReport.h"

#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"
#include "report/RowTemplate.h"
#include "report/TemplateDef.h"

namespace kq {

RunReport::RunReport() : mRow(new RowTemplate()) {}

RunReport::~RunReport() {
    // Owned by this object alone: the class keeps copying private, so no second object deletes it.
    delete mRow;
}

bool RunReport::Open(const Str& htmlPath, const Str& csvPath) {
    return mWriter.OpenReports(htmlPath, csvPath);
}

ReportKind RunReport::FailedReport() const {
    return mWriter.FailedReport();
}

void RunReport::WriteHead(const TemplateDef& mainTemplate) {
    mWriter.WriteReportHead();
    mRow->PrepareRowTemplate(mainTemplate);
    mWriter.WriteRow(mainTemplate.mTitle);
}

void RunReport::BeginSection(const Str& caption, const TemplateDef& tmpl) {
    mWriter.WriteSectionHead(caption);
    // Replaces the template for the row calls that follow, so the previous section's rows must be
    // written before this.
    mRow->PrepareRowTemplate(tmpl);
    mWriter.WriteRow(tmpl.mTitle);
}

void RunReport::WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) {
    mWriter.WriteRow(mRow->ExpandFileRow(path, counts, type));
}

void RunReport::WriteGroupRow(const Str& group, const Str& firstLanguageInfo, const LineCounts& counts) {
    mWriter.WriteRow(mRow->ExpandSummaryRow(kSummaryByGroup, counts, SummaryTexts::ForGroup(group, firstLanguageInfo)));
}

void RunReport::WriteLanguageRow(const LanguageDef& lang) {
    // The counts are read from the language itself, so every file must have been added to it by
    // now.
    mWriter.WriteRow(mRow->ExpandSummaryRow(kSummaryByLanguage, lang.mCounts, SummaryTexts::ForLanguage(lang)));
}

void RunReport::WriteExtensionRow(const FileTypeDef& type) {
    mWriter.WriteRow(mRow->ExpandSummaryRow(kSummaryByExtension, type.mCounts, SummaryTexts::ForFileType(type)));
}

void RunReport::WriteTotalRow(const LineCounts& counts) {
    // A total belongs to no group, language or extension, so the texts stay at their defaults.
    mWriter.WriteRow(mRow->ExpandSummaryRow(kSummaryTotal, counts, SummaryTexts()));
}

bool RunReport::Close() {
    return mWriter.CloseReports();
}

} // namespace kq
