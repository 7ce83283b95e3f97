#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <variant>

// One column of a report's table: its title and its share of the page width in percent.
struct TReportColumn {
  QString title;
  double percent;
};

// A paragraph of a report: plain text in the report's face at `points`, `spaceBefore`
// points below the block before it.
struct TReportParagraph {
  QString text;
  double points;
  bool bold;
  double spaceBefore;
};

// A table of a report, `spaceBefore` points below the block before it. A ruled table has a
// title row of its columns' titles, bold and repeated at the top of every page it runs on;
// an unruled one (captions and values) has none and its first column is bold. Each row
// holds one text a column; `padding` (points) surrounds each cell's text.
struct TReportTable {
  QVector<TReportColumn> columns;
  QVector<QStringList> rows;
  bool ruled;
  double padding;
  double spaceBefore;
};

using TReportBlock = std::variant<TReportParagraph, TReportTable>;

// A printable report: its title (the running head of every page and the name proposed
// for its file), its body as blocks from top to bottom, and the date it was made, which
// every page shows beside its number.
struct TReport {
  QString title;
  QVector<TReportBlock> blocks;
  QDate printed;
};
