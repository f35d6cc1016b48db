/*
 * Turns the events of a run into rows for two writers: mRow expands text from the template in use
 * and mWriter puts it into the HTML and CSV reports, while mJson gets the same values unformatted.
 * The calls must come as Open, WriteHead, the file rows, then BeginSection before the rows of a
 * summation, and Close last. WriteHead and BeginSection replace the template held by mRow, so a
 * row expands by whichever of them ran last. mCreateFailed holds a failed creation apart from
 * later write failures and takes precedence over them.
 */
#include "report/ReportOutput.h"

#include "engine/FileTypeDef.h"
#include "engine/LanguageDef.h"
#include "engine/LineCounts.h"
#include "report/RowTemplate.h"
#include "report/TemplateDef.h"

namespace kq {

ReportOutput::ReportOutput()
    : mRow(new RowTemplate()),
      mTemplateRows(true),
      mFileRows(false),
      mCreateFailed(kReportNone),
      mJsonFailed(false) {}

ReportOutput::~ReportOutput() {
    delete mRow;
}

// The JSON file comes last, so its failure finds the other reports already created, and they have
// to be closed here. The flags are reset first because the object may have served an earlier run.
bool ReportOutput::Open(const Str& htmlPath, const Str& csvPath, const Str& jsonPath) {
    mTemplateRows = true;
    mFileRows = false;
    mCreateFailed = kReportNone;
    mJsonFailed = false;
    if (!mWriter.OpenReports(htmlPath, csvPath)) {
        mCreateFailed = mWriter.FailedReport();
        return false;
    }
    if (!jsonPath.IsNull() && jsonPath.GetLength() > 0 && !mJson.Open(jsonPath)) {
        // As with the CSV file: the reports made before it stay empty.
        mCreateFailed = kReportJson;
        mWriter.CloseAsTheyAre();
        return false;
    }
    return true;
}

// FailedReports gives a set of bits, so a case matches only when one bit stands alone: HTML and
// CSV failing together equal none of the three and give kReportNone.
ReportKind ReportOutput::FailedReport() const {
    if (mCreateFailed != kReportNone) return mCreateFailed;
    // Only a report that failed alone is named.
    switch (FailedReports()) {
    case kReportHtml: return kReportHtml;
    case kReportCsv: return kReportCsv;
    case kReportJson: return kReportJson;
    default: return kReportNone;
    }
}

unsigned ReportOutput::FailedReports() const {
    if (mCreateFailed != kReportNone) return mCreateFailed;
    return mWriter.FailedReports() | (mJsonFailed ? unsigned(kReportJson) : 0u);
}

void ReportOutput::WriteHead(const TemplateDef& mainTemplate) {
    // The head opens the HTML table, so it has to precede the title row. The title is written as
    // it stands, without placeholders being replaced.
    mWriter.WriteReportHead();
    mRow->PrepareRowTemplate(mainTemplate);
    mWriter.WriteRow(mainTemplate.mTitle);
    mJson.WriteHead();
    mFileRows = true;
}

void ReportOutput::BeginSection(int slot, const Str& caption, const TemplateDef* tmpl) {
    // From here PreparesRows answers false: file rows prepared later would be expanded with the
    // template of a summation.
    mFileRows = false;
    mTemplateRows = tmpl != nullptr;
    if (tmpl != nullptr) {
        mWriter.WriteSectionHead(caption);
        mRow->PrepareRowTemplate(*tmpl);
        mWriter.WriteRow(tmpl->mTitle);
    }
    static const JsonReport::Section kSections[] = {JsonReport::kByGroup, JsonReport::kByLanguage,
                                                    JsonReport::kByExtension, JsonReport::kTotal};
    // The slot indexes kSections, so slot 2 begins byExtension. This happens even without a
    // template, since the JSON document takes summations that the other reports leave out.
    if (slot >= 0 && slot < 4) mJson.BeginSection(kSections[slot]);
}

void ReportOutput::WriteFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type) {
    mWriter.WriteRow(mRow->ExpandFileRow(path, counts, type));
    mJson.WriteFileRow(path, counts, type);
}

// Changes nothing but rows, which lets several threads prepare rows at once. WriteHead and
// BeginSection must not run meanwhile, as they change the template being read here.
void ReportOutput::PrepareFileRow(const Str& path, const LineCounts& counts, const FileTypeDef& type,
                                  PreparedRows& rows) const {
    mWriter.RenderRow(mRow->ExpandFileRow(path, counts, type), rows);
    if (mJson.IsOpen()) JsonReport::RenderFileRow(path, counts, type, rows.json);
    rows.made = true;
}

void ReportOutput::WritePreparedRows(const PreparedRows& rows) {
    mWriter.WriteRendered(rows);
    mJson.WriteRenderedRow(rows.json);
}

void ReportOutput::WriteGroupRow(const Str& group, const Str& firstLanguageInfo, const LineCounts& counts) {
    if (mTemplateRows)
        mWriter.WriteRow(
            mRow->ExpandSummaryRow(kSummaryByGroup, counts, SummaryTexts::ForGroup(group, firstLanguageInfo)));
    mJson.WriteGroupRow(group, firstLanguageInfo, counts);
}

void ReportOutput::WriteLanguageRow(const LanguageDef& lang) {
    if (mTemplateRows)
        mWriter.WriteRow(mRow->ExpandSummaryRow(kSummaryByLanguage, lang.mCounts, SummaryTexts::ForLanguage(lang)));
    mJson.WriteLanguageRow(lang);
}

void ReportOutput::WriteExtensionRow(const FileTypeDef& type) {
    if (mTemplateRows)
        mWriter.WriteRow(
            mRow->ExpandSummaryRow(kSummaryByExtension, type.mCounts, SummaryTexts::ForFileType(type)));
    mJson.WriteExtensionRow(type);
}

void ReportOutput::WriteTotalRow(const LineCounts& counts) {
    if (mTemplateRows) mWriter.WriteRow(mRow->ExpandSummaryRow(kSummaryTotal, counts, SummaryTexts()));
    mJson.WriteTotalRow(counts);
}

void ReportOutput::WriteRunEnd(int32_t allFiles, int32_t treated, int32_t unreadable, int32_t unlistedFolders,
                               bool complete) {
    mJson.WriteRunEnd(allFiles, treated, unreadable, unlistedFolders, complete);
}

// The ids are packed from the front, so the JSON file takes slot 0 when the others give none. The
// array needs room for three.
int ReportOutput::GetReportIds(platform::FileId* ids) {
    int n = mWriter.GetIds(ids);
    if (mJson.GetId(ids[n])) ++n;
    return n;
}

bool ReportOutput::Close() {
    const bool written = mWriter.CloseReports();
    // Closed in a statement of its own, so that a failure of the other reports cannot skip it.
    const bool json = mJson.Close();
    if (!json) mJsonFailed = true;
    return written && json;
}

} // namespace kq
