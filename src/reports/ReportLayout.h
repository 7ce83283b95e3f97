#pragma once

#include "CellTexts.h"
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

// The texts of the tables' cells in their plain and bold faces, kept by one thread from row to
// row and page to page while it measures or paints (see TCellTexts): faces shared among
// threads would hand their engines from one thread's font cache to another's at every cell.
struct TCellFaces {
  TCellFaces();
  TCellTexts plain;
  TCellTexts bold;
};

// How the longer texts of the tables' cells are painted: laid out anew, or from the glyphs laid
// out to measure them, kept for every row (some 1.5 KB a row of the list). A PDF writer takes
// the kept glyphs as it takes a layout's; a device that records text, such as the print
// preview's pages, needs the layout.
enum class TCellPainting { FromLayouts, FromMeasuredGlyphs };

// A report broken into pages of one body size, in pixels of ReportLayoutDevice. Each row of a
// table is measured once and the pages are filled in one pass: a block or a table row that a
// page has no room left for starts the next page, under the table's repeated title row, so no
// row is cut (only a row taller than a whole page runs past its page's foot). Reads `report`,
// which must outlive it.
class TReportLayout {
 public:
  TReportLayout(const TReport& report, const QSizeF& body, TCellPainting painting = TCellPainting::FromLayouts);

  // At least one.
  int PageCount() const { return int(pages_.size()); }
  // Paints page `page` (from 0) with the painter's origin at the body's top left corner, its
  // cells through `faces`. Pages may be painted on several threads at once, each on a painter
  // and with faces of its own.
  void PaintPage(QPainter& painter, int page, TCellFaces& faces) const;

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
    std::vector<TCellGlyphs> glyphs;  // of row r's cell in column c at r * columns + c
  };

  TTableMetrics MeasureTable(const TReportTable& table) const;
  void PlaceParagraph(int block, double height);
  void PlaceTable(int block, const TReportTable& table, const TTableMetrics& metrics);
  void StartPage();
  void PaintTable(QPainter& painter, TCellFaces& faces, const TPiece& piece) const;
  void PaintRow(QPainter& painter, TCellFaces& faces, const TReportTable& table, const TTableMetrics& metrics,
                const QStringList& texts, bool title, const TCellGlyphs* glyphs, double top, double height) const;

  // The kept glyphs of row `r` of `metrics`' table, one a column; null when none are kept.
  static const TCellGlyphs* RowGlyphs(const TTableMetrics& metrics, int r, qsizetype columns);

  const TReport& report_;
  TCellPainting painting_;
  QSizeF body_;
  QVector<TTableMetrics> tables_;  // by block; empty for a paragraph
  QVector<QVector<TPiece>> pages_;
  double y_ = 0;  // where the next piece would start on the last page
};
