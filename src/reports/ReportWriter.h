#pragma once

#include "Report.h"

#include <QStringList>
#include <QVector>

// Writes the body of a report: a heading, lines of text and tables whose title row is
// repeated on every page. Text is always kept as plain text, never read as markup.
class TReportWriter {
 public:
  // Starts a report titled `title`, made on `printed`; the title becomes its heading, under
  // the organisation's name when that is set (OrganisationName).
  TReportWriter(const QString& title, const QDate& printed);

  // A line of text; `bold` for the emphasised ones.
  void Line(const QString& text, bool bold = false);
  // The heading of a section.
  void Section(const QString& text);
  // A table of `columns` and `rows` (each row one text a column); `roomy` gives each row
  // space to write in by hand.
  void Table(const QVector<TReportColumn>& columns, const QVector<QStringList>& rows, bool roomy = false);
  // A two-column table of captions and values, the captions bold.
  void Fields(const QVector<std::pair<QString, QString>>& fields);

  // The finished report.
  TReport Finish();

 private:
  // A paragraph `spaceBefore` points below the block before.
  void Paragraph(const QString& text, double pointSize, bool bold, double spaceBefore);

  TReport report_;
};
