/*
 * Breaks a report into pages and paints them from the measurements taken then. The constructor
 * walks the blocks in order, measures each and places it at `y_` on the last page, recording
 * pieces that hold only a block index, a row range and a top. Painting looks the block and its
 * metrics up again by that index, so the report must stay unchanged after construction. Lengths
 * given in points become pixels at the layout resolution, and table rows are measured in parallel
 * while placing runs in one thread.
 */
#include "ReportLayout.h"

#include "RunInParallel.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {
constexpr double kBodyPoints = 9.0;
constexpr double kParagraphSpaceAfterPoints = 1.5;
// Each cell draws its own rule, so neighbours' rules lie over each other: a quarter point.
constexpr double kRulePoints = 0.25;
constexpr qsizetype kRowsAShare = 500;

// At 192 dots per inch 9 points become 9 * 192 / 72 = 24 pixels.
constexpr double Pixels(double points) { return points * kReportLayoutDpi / 72; }

double TextWidth(const TReportTable& table, double columnWidth) {
  // Padding on both sides and half a rule at each edge are taken off: with 3 points of padding a
  // column 100 pixels wide leaves about 83.3 for text. The lower bound keeps the width positive in
  // a column narrower than its padding.
  return std::max(1.0, columnWidth - 2 * Pixels(table.padding) - Pixels(kRulePoints));
}

bool BoldCell(const TReportTable& table, bool title, int column) { return table.ruled ? title : column == 0; }
}  // namespace

QPaintDevice& ReportLayoutDevice() {
  // Made once, at the first call; 192 / 0.0254 rounds to 7559 dots per metre.
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(kReportLayoutDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
  }();
  return device;
}

QFont ReportFont(double points, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
  font.setPointSizeF(points);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  return font;
}

TCellFaces::TCellFaces() : plain(ReportFont(kBodyPoints, false)), bold(ReportFont(kBodyPoints, true)) {}

TReportLayout::TReportLayout(const TReport& report, const QSizeF& body, TCellPainting painting)
    : report_(report), painting_(painting), body_(body) {
  // One entry a block, paragraphs included, so that a piece's block index also finds its metrics.
  tables_.resize(report.blocks.size());
  StartPage();
  for (int b = 0; b < report.blocks.size(); ++b) {
    if (const auto* table = std::get_if<TReportTable>(&report.blocks[b])) {
      tables_[b] = MeasureTable(*table);
      PlaceTable(b, *table, tables_[b]);
    } else {
      const auto& paragraph = std::get<TReportParagraph>(report.blocks[b]);
      const double text = TCellTexts(ReportFont(paragraph.points, paragraph.bold)).Height(paragraph.text, body_.width());
      PlaceParagraph(b, Pixels(paragraph.spaceBefore) + text + Pixels(kParagraphSpaceAfterPoints));
    }
  }
}

TReportLayout::TTableMetrics TReportLayout::MeasureTable(const TReportTable& table) const {
  TTableMetrics metrics;
  double left = 0;
  for (const TReportColumn& column : table.columns) {
    metrics.left.append(left);
    metrics.width.append(body_.width() * column.percent / 100);
    left += metrics.width.last();
  }
  const double padding = 2 * Pixels(table.padding);
  const auto rowHeight = [&](TCellFaces& faces, const QStringList& texts, bool title, TCellGlyphs* glyphs) {
    double height = 0;
    for (int c = 0; c < table.columns.size(); ++c) {
      TCellTexts& cells = BoldCell(table, title, c) ? faces.bold : faces.plain;
      // A row with fewer texts than columns is measured as if the rest were empty, since value()
      // gives an empty string past the end.
      const double text = cells.Height(texts.value(c), TextWidth(table, metrics.width[c]), glyphs ? glyphs + c : nullptr);
      height = std::max(height, text);
    }
    return height + padding;
  };
  if (table.ruled) {
    QStringList titles;
    for (const TReportColumn& column : table.columns) titles.append(column.title);
    TCellFaces faces;
    metrics.titleHeight = rowHeight(faces, titles, true, nullptr);
  }
  // The rows are measured in shares on the machine's cores: each share has faces of its own.
  // For painting from measured glyphs, those of the longer texts laid out here are kept.
  metrics.rowHeights.resize(table.rows.size());
  const bool keep = painting_ == TCellPainting::FromMeasuredGlyphs;
  if (keep) metrics.glyphs.resize(size_t(table.rows.size()) * size_t(table.columns.size()));
  // Rounded up: 1001 rows make (1001 + 499) / 500 = 3 shares, the last with one row, and no rows
  // make none.
  const qsizetype shares = (table.rows.size() + kRowsAShare - 1) / kRowsAShare;
  // Both vectors have their full size by now and each share writes only its own rows' elements, so
  // the shares need no lock.
  RunInParallel(size_t(shares), [&](size_t share) {
    TCellFaces faces;
    const qsizetype end = std::min(table.rows.size(), qsizetype(share + 1) * kRowsAShare);
    for (qsizetype r = qsizetype(share) * kRowsAShare; r < end; ++r) {
      TCellGlyphs* glyphs = keep ? &metrics.glyphs[size_t(r) * size_t(table.columns.size())] : nullptr;
      metrics.rowHeights[r] = rowHeight(faces, table.rows[r], false, glyphs);
    }
  });
  return metrics;
}

const TCellGlyphs* TReportLayout::RowGlyphs(const TTableMetrics& metrics, int r, qsizetype columns) {
  return metrics.glyphs.empty() ? nullptr : &metrics.glyphs[size_t(r) * size_t(columns)];
}

void TReportLayout::StartPage() {
  pages_.append(QVector<TPiece>());
  y_ = 0;
}

void TReportLayout::PlaceParagraph(int block, double height) {
  // A paragraph taller than a page stays where it is when the page is still empty, which avoids
  // leaving a blank page before it.
  if (y_ > 0 && y_ + height > body_.height()) StartPage();
  pages_.last().append({block, 0, 0, y_});
  y_ += height;
}

void TReportLayout::PlaceTable(int block, const TReportTable& table, const TTableMetrics& metrics) {
  // The table starts where its title row and first row fit together.
  const double first = metrics.rowHeights.isEmpty() ? 0 : metrics.rowHeights.first();
  if (y_ > 0 && y_ + Pixels(table.spaceBefore) + metrics.titleHeight + first > body_.height()) StartPage();
  TPiece piece{block, 0, 0, y_ + Pixels(table.spaceBefore)};
  y_ = piece.top + metrics.titleHeight;
  for (int r = 0; r < metrics.rowHeights.size(); ++r) {
    // From the top of a body of 100, a title row of 10 and three rows of 40 would end at 130, so
    // the third row opens a new page at 10. The second test keeps a row too tall for a page from
    // leaving a piece with no rows behind.
    if (y_ + metrics.rowHeights[r] > body_.height() && piece.end > piece.first) {
      pages_.last().append(piece);
      StartPage();
      piece = {block, r, r, 0};
      y_ = metrics.titleHeight;
    }
    piece.end = r + 1;
    y_ += metrics.rowHeights[r];
  }
  // The last piece is still open here; for a table without rows it holds just the title row, if
  // there is one.
  pages_.last().append(piece);
}

void TReportLayout::PaintPage(QPainter& painter, int page, TCellFaces& faces) const {
  painter.save();
  // Text takes the pen's colour; the rules its width too.
  painter.setPen(QPen(Qt::black, Pixels(kRulePoints)));
  painter.setBrush(Qt::NoBrush);
  for (const TPiece& piece : pages_[page]) {
    if (std::holds_alternative<TReportTable>(report_.blocks[piece.block])) {
      PaintTable(painter, faces, piece);
      continue;
    }
    const auto& paragraph = std::get<TReportParagraph>(report_.blocks[piece.block]);
    QTextLayout layout(LayoutText(paragraph.text), ReportFont(paragraph.points, paragraph.bold), &ReportLayoutDevice());
    LayOut(layout, body_.width());
    layout.draw(&painter, QPointF(0, piece.top + Pixels(paragraph.spaceBefore)));
  }
  painter.restore();
}

void TReportLayout::PaintTable(QPainter& painter, TCellFaces& faces, const TPiece& piece) const {
  const auto& table = std::get<TReportTable>(report_.blocks[piece.block]);
  const TTableMetrics& metrics = tables_[piece.block];
  double y = piece.top;
  if (table.ruled) {
    QStringList titles;
    for (const TReportColumn& column : table.columns) titles.append(column.title);
    PaintRow(painter, faces, table, metrics, titles, true, nullptr, y, metrics.titleHeight);
    y += metrics.titleHeight;
  }
  for (int r = piece.first; r < piece.end; ++r) {
    PaintRow(painter, faces, table, metrics, table.rows[r], false, RowGlyphs(metrics, r, table.columns.size()), y,
             metrics.rowHeights[r]);
    y += metrics.rowHeights[r];
  }
}

void TReportLayout::PaintRow(QPainter& painter, TCellFaces& faces, const TReportTable& table,
                             const TTableMetrics& metrics, const QStringList& texts, bool title,
                             const TCellGlyphs* glyphs, double top, double height) const {
  const double padding = Pixels(table.padding), rule = Pixels(kRulePoints);
  for (int c = 0; c < table.columns.size(); ++c) {
    TCellTexts& cells = BoldCell(table, title, c) ? faces.bold : faces.plain;
    // The rule's pen is centred on the cell's edge, so half its width lies inside the cell and the
    // text starts beyond it.
    const QPointF corner(metrics.left[c] + padding + rule / 2, top + padding);
    cells.Paint(painter, texts.value(c), TextWidth(table, metrics.width[c]), corner, glyphs ? glyphs + c : nullptr);
    if (table.ruled) painter.drawRect(QRectF(metrics.left[c], top, metrics.width[c], height));
  }
}

