/*
 * Builds a report as a sequence of blocks, each call appending a paragraph or a table below the
 * last, so the order of calls is the order on paper. The constructor puts the heading first, and
 * Finish moves the whole report out, so it is called once, last.
 */
#include "ReportWriter.h"

#include "Organisation.h"

namespace {
constexpr double kBodyPoints = 9.0;
constexpr double kTitlePoints = 14.0;
constexpr double kSectionPoints = 11.0;
constexpr double kTableSpacePoints = 3.0;
}  // namespace

TReportWriter::TReportWriter(const QString& title, const QDate& printed) {
  report_.title = title;
  report_.printed = printed;
  const QString organisation = OrganisationName();
  if (!organisation.isEmpty()) Paragraph(organisation, kSectionPoints, true, 0);
  // The title needs space above it only when the organisation's name stands there: 4 points then,
  // otherwise 0.
  Paragraph(title, kTitlePoints, true, organisation.isEmpty() ? 0 : 4);
}

void TReportWriter::Paragraph(const QString& text, double pointSize, bool bold, double spaceBefore) {
  report_.blocks.append(TReportParagraph{text, pointSize, bold, spaceBefore});
}

void TReportWriter::Line(const QString& text, bool bold) { Paragraph(text, kBodyPoints, bold, 1.5); }

void TReportWriter::Section(const QString& text) { Paragraph(text, kSectionPoints, true, 8); }

void TReportWriter::Table(const QVector<TReportColumn>& columns, const QVector<QStringList>& rows, bool roomy) {
  report_.blocks.append(TReportTable{columns, rows, true, roomy ? 5.0 : 2.0, kTableSpacePoints});
}

void TReportWriter::Fields(const QVector<std::pair<QString, QString>>& fields) {
  QVector<QStringList> rows;
  rows.reserve(fields.size());
  for (const auto& [caption, value] : fields) rows.append({caption, value});
  // The columns have empty captions and take 30 and 70; the flag that Table sets to true is false
  // here.
  report_.blocks.append(TReportTable{{{QString(), 30}, {QString(), 70}}, rows, false, 2.0, kTableSpacePoints});
}

TReport TReportWriter::Finish() { return std::move(report_); }
