#include "ReportWriter.h"

#include "Organisation.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextTable>
#include <QTextTableFormat>

namespace {
constexpr double kBodyPoints = 9.0;
constexpr double kTitlePoints = 14.0;
constexpr double kSectionPoints = 11.0;
// Lengths of text formats are in pixels of 1/96 inch; Pixels converts from points.
constexpr double Pixels(double points) { return points * 96 / 72; }
// Each cell draws its own rule, so neighbours' rules lie side by side: a quarter point each.
// The collapsed border model would draw them once, but lays out and paints a long table
// several times slower.
constexpr double kRuleWidth = Pixels(0.25);

// A face that holds Cyrillic on every desktop this runs on.
QFont ReportFont() {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
  font.setPointSizeF(kBodyPoints);
  return font;
}

QTextCharFormat CharFormat(double pointSize, bool bold) {
  QTextCharFormat format;
  format.setFontPointSize(pointSize);
  format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  return format;
}
}  // namespace

TReportWriter::TReportWriter(const QString& title, const QDate& printed) {
  report_.title = title;
  report_.printed = printed;
  report_.document = std::make_unique<QTextDocument>();
  report_.document->setDefaultFont(ReportFont());
  report_.document->setDocumentMargin(0);
  report_.document->setUndoRedoEnabled(false);
  report_.document->setMetaInformation(QTextDocument::DocumentTitle, title);
  cursor_ = QTextCursor(report_.document.get());
  if (const QString organisation = OrganisationName(); !organisation.isEmpty())
    Paragraph(organisation, kSectionPoints, true, 0);
  Paragraph(title, kTitlePoints, true, first_ ? 0 : 4);
}

void TReportWriter::Paragraph(const QString& text, double pointSize, bool bold, double spaceBefore) {
  QTextBlockFormat block;
  block.setTopMargin(Pixels(spaceBefore));
  block.setBottomMargin(Pixels(1.5));
  if (first_) cursor_.setBlockFormat(block);
  else cursor_.insertBlock(block);
  first_ = false;
  cursor_.setCharFormat(CharFormat(pointSize, bold));
  cursor_.insertText(text);
}

void TReportWriter::Line(const QString& text, bool bold) { Paragraph(text, kBodyPoints, bold, 1.5); }

void TReportWriter::Section(const QString& text) { Paragraph(text, kSectionPoints, true, 8); }

QTextTable* TReportWriter::NewTable(int rows, const QVector<TReportColumn>& columns, bool roomy) {
  QTextTableFormat format;
  format.setBorder(kRuleWidth);
  format.setBorderBrush(QBrush(Qt::black));
  format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  format.setCellSpacing(0);
  format.setCellPadding(Pixels(roomy ? 5 : 2));
  format.setTopMargin(Pixels(3));
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  QVector<QTextLength> widths;
  for (const TReportColumn& c : columns) widths.append(QTextLength(QTextLength::PercentageLength, c.percent));
  format.setColumnWidthConstraints(widths);
  format.setHeaderRowCount(1);
  QTextTable* table = cursor_.insertTable(rows, int(columns.size()), format);
  return table;
}

void TReportWriter::FillCell(QTextTable* table, int row, int column, const QString& text, bool bold) {
  table->cellAt(row, column).firstCursorPosition().insertText(text, CharFormat(kBodyPoints, bold));
}

void TReportWriter::Table(const QVector<TReportColumn>& columns, const QVector<QStringList>& rows, bool roomy) {
  QTextTable* table = NewTable(int(rows.size()) + 1, columns, roomy);
  for (int c = 0; c < columns.size(); ++c) FillCell(table, 0, c, columns[c].title, true);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < columns.size(); ++c) FillCell(table, r + 1, c, rows[r].value(c), false);
  cursor_.movePosition(QTextCursor::End);
}

void TReportWriter::Fields(const QVector<std::pair<QString, QString>>& fields) {
  QTextTableFormat format;
  format.setBorder(0);
  format.setCellPadding(Pixels(2));
  format.setCellSpacing(0);
  format.setTopMargin(Pixels(3));
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  format.setColumnWidthConstraints(
      {QTextLength(QTextLength::PercentageLength, 30), QTextLength(QTextLength::PercentageLength, 70)});
  QTextTable* table = cursor_.insertTable(int(fields.size()), 2, format);
  for (int r = 0; r < fields.size(); ++r) {
    FillCell(table, r, 0, fields[r].first, true);
    FillCell(table, r, 1, fields[r].second, false);
  }
  cursor_.movePosition(QTextCursor::End);
}

TReport TReportWriter::Finish() { return std::move(report_); }
