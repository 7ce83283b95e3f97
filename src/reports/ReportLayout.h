#pragma once

#include "Report.h"

#include <QFont>
#include <QSizeF>
#include <QVector>

class QPainter;
class QPaintDevice;

// Reports are laid out at this resolution and scaled to the device; at a screen's 96 dpi the
// thin table rules would round away.
constexpr double kReportLayoutDpi = 192;

// The device reports are laid out for: only its resolution matters.
QPaintDevice& ReportLayoutDevice();
// The report's face at `points`, one that holds Cyrillic on every desktop this runs on.
QFont ReportFont(double points, bool bold);

// A report broken into pages of one body size, in pixels of ReportLayoutDevice. Each row of a
// table is measured once and the pages are filled in one pass: a block or a table row that a
// page has no room left for starts the next page, under the table's repeated title row, so no
// row is cut (only a row taller than a whole page runs past its page's foot). Reads `report`,
// which must outlive it.
class TReportLayout {
 public:
  TReportLayout(const TReport& report, const QSizeF& body);

  // At least one.
  int PageCount() const { return int(pages_.size()); }
  // Paints page `page` (from 0) with the painter's origin at the body's top left corner.
  // Pages may be painted on several threads at once, each on a painter of its own.
  void PaintPage(QPainter& painter, int page) const;

 private:
  // A block or the rows [first, end) of a table that one page shows, from `top` down.
  struct TPiece {
    int block;
    int first;
    int end;
    double top;
  };
  // Where a table's columns lie across the body, and the height of its title row and rows.
  struct TTableMetrics {
    QVector<double> left;
    QVector<double> width;
    double titleHeight = 0;
    QVector<double> rowHeights;
  };

  TTableMetrics MeasureTable(const TReportTable& table) const;
  void PlaceParagraph(int block, double height);
  void PlaceTable(int block, const TReportTable& table, const TTableMetrics& metrics);
  void StartPage();
  // The faces of the tables' cells, made for each page painted: a font shared among threads
  // would hand its engines from one thread's font cache to another's at every cell.
  struct TCellFonts {
    QFont plain;
    QFont bold;
  };
  void PaintTable(QPainter& painter, const TCellFonts& fonts, const TPiece& piece) const;
  void PaintRow(QPainter& painter, const TCellFonts& fonts, const TReportTable& table, const TTableMetrics& metrics,
                const QStringList& texts, bool title, double top, double height) const;

  const TReport& report_;
  QSizeF body_;
  QFont plain_;  // of the tables' cells, for measuring
  QFont bold_;   // of their titles and captions
  QVector<TTableMetrics> tables_;  // by block; empty for a paragraph
  QVector<QVector<TPiece>> pages_;
  double y_ = 0;  // where the next piece would start on the last page
};
