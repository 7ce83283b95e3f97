#include "ReportLayout.h"

#include "RunInParallel.h"

#include <QFontMetricsF>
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

constexpr double Pixels(double points) { return points * kReportLayoutDpi / 72; }

QTextOption WrapOption() {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setUseDesignMetrics(true);
  return option;
}

// Lays `layout` out in lines `width` wide; returns the height of its lines.
double LayOut(QTextLayout& layout, double width) {
  layout.setTextOption(WrapOption());
  layout.beginLayout();
  double y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  return y;
}

QString LayoutText(QString text) { return text.replace(QLatin1Char('\n'), QChar::LineSeparator); }

// The height of `text` in `font` wrapped at `width`. Most cells' text fits on one line, which
// the font's advance shows without a layout; the margin keeps that guess on the safe side of
// the layout's unhinted advances.
class TTextMeasure {
 public:
  explicit TTextMeasure(const QFont& font) : font_(font), metrics_(font, &ReportLayoutDevice()) {
    QTextLayout one(QStringLiteral("Ж"), font_, &ReportLayoutDevice());
    lineHeight_ = LayOut(one, 1e6);
  }
  double Height(const QString& text, double width) const {
    if (!text.contains(QLatin1Char('\n')) && metrics_.horizontalAdvance(text) * 1.05 + 2 < width) return lineHeight_;
    QTextLayout layout(LayoutText(text), font_, &ReportLayoutDevice());
    return LayOut(layout, width);
  }

 private:
  QFont font_;
  QFontMetricsF metrics_;
  double lineHeight_;
};

double TextWidth(const TReportTable& table, double columnWidth) {
  return std::max(1.0, columnWidth - 2 * Pixels(table.padding) - Pixels(kRulePoints));
}

bool BoldCell(const TReportTable& table, bool title, int column) { return table.ruled ? title : column == 0; }
}  // namespace

QPaintDevice& ReportLayoutDevice() {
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

TReportLayout::TReportLayout(const TReport& report, const QSizeF& body)
    : report_(report), body_(body), plain_(ReportFont(kBodyPoints, false)), bold_(ReportFont(kBodyPoints, true)) {
  tables_.resize(report.blocks.size());
  StartPage();
  for (int b = 0; b < report.blocks.size(); ++b) {
    if (const auto* table = std::get_if<TReportTable>(&report.blocks[b])) {
      tables_[b] = MeasureTable(*table);
      PlaceTable(b, *table, tables_[b]);
    } else {
      const auto& paragraph = std::get<TReportParagraph>(report.blocks[b]);
      const double text = TTextMeasure(ReportFont(paragraph.points, paragraph.bold)).Height(paragraph.text, body_.width());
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
  const auto rowHeight = [&](const TTextMeasure& plain, const TTextMeasure& bold, const QStringList& texts, bool title) {
    double height = 0;
    for (int c = 0; c < table.columns.size(); ++c) {
      const TTextMeasure& measure = BoldCell(table, title, c) ? bold : plain;
      height = std::max(height, measure.Height(texts.value(c), TextWidth(table, metrics.width[c])));
    }
    return height + padding;
  };
  if (table.ruled) {
    QStringList titles;
    for (const TReportColumn& column : table.columns) titles.append(column.title);
    metrics.titleHeight = rowHeight(TTextMeasure(plain_), TTextMeasure(bold_), titles, true);
  }
  // The rows are measured in shares on the machine's cores: each share has fonts of its own.
  metrics.rowHeights.resize(table.rows.size());
  const qsizetype shares = (table.rows.size() + kRowsAShare - 1) / kRowsAShare;
  RunInParallel(size_t(shares), [&](size_t share) {
    const TTextMeasure plain(plain_), bold(bold_);
    const qsizetype end = std::min(table.rows.size(), qsizetype(share + 1) * kRowsAShare);
    for (qsizetype r = qsizetype(share) * kRowsAShare; r < end; ++r)
      metrics.rowHeights[r] = rowHeight(plain, bold, table.rows[r], false);
  });
  return metrics;
}

void TReportLayout::StartPage() {
  pages_.append(QVector<TPiece>());
  y_ = 0;
}

void TReportLayout::PlaceParagraph(int block, double height) {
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
    if (y_ + metrics.rowHeights[r] > body_.height() && piece.end > piece.first) {
      pages_.last().append(piece);
      StartPage();
      piece = {block, r, r, 0};
      y_ = metrics.titleHeight;
    }
    piece.end = r + 1;
    y_ += metrics.rowHeights[r];
  }
  pages_.last().append(piece);
}

void TReportLayout::PaintPage(QPainter& painter, int page) const {
  painter.save();
  // Text takes the pen's colour; the rules its width too.
  painter.setPen(QPen(Qt::black, Pixels(kRulePoints)));
  painter.setBrush(Qt::NoBrush);
  const TCellFonts fonts{ReportFont(kBodyPoints, false), ReportFont(kBodyPoints, true)};
  for (const TPiece& piece : pages_[page]) {
    if (std::holds_alternative<TReportTable>(report_.blocks[piece.block])) {
      PaintTable(painter, fonts, piece);
      continue;
    }
    const auto& paragraph = std::get<TReportParagraph>(report_.blocks[piece.block]);
    QTextLayout layout(LayoutText(paragraph.text), ReportFont(paragraph.points, paragraph.bold), &ReportLayoutDevice());
    LayOut(layout, body_.width());
    layout.draw(&painter, QPointF(0, piece.top + Pixels(paragraph.spaceBefore)));
  }
  painter.restore();
}

void TReportLayout::PaintTable(QPainter& painter, const TCellFonts& fonts, const TPiece& piece) const {
  const auto& table = std::get<TReportTable>(report_.blocks[piece.block]);
  const TTableMetrics& metrics = tables_[piece.block];
  double y = piece.top;
  if (table.ruled) {
    QStringList titles;
    for (const TReportColumn& column : table.columns) titles.append(column.title);
    PaintRow(painter, fonts, table, metrics, titles, true, y, metrics.titleHeight);
    y += metrics.titleHeight;
  }
  for (int r = piece.first; r < piece.end; ++r) {
    PaintRow(painter, fonts, table, metrics, table.rows[r], false, y, metrics.rowHeights[r]);
    y += metrics.rowHeights[r];
  }
}

void TReportLayout::PaintRow(QPainter& painter, const TCellFonts& fonts, const TReportTable& table,
                             const TTableMetrics& metrics, const QStringList& texts, bool title, double top,
                             double height) const {
  const double padding = Pixels(table.padding), rule = Pixels(kRulePoints);
  for (int c = 0; c < table.columns.size(); ++c) {
    QTextLayout layout(LayoutText(texts.value(c)), BoldCell(table, title, c) ? fonts.bold : fonts.plain, &ReportLayoutDevice());
    LayOut(layout, TextWidth(table, metrics.width[c]));
    layout.draw(&painter, QPointF(metrics.left[c] + padding + rule / 2, top + padding));
    if (table.ruled) painter.drawRect(QRectF(metrics.left[c], top, metrics.width[c], height));
  }
}

