#include "CellTexts.h"

#include "ReportLayout.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Texts up to this long are kept laid out, at most this many for each width: the texts that
// repeat are short, and a run of pages then holds a bounded few of them.
constexpr qsizetype kShortText = 24;
constexpr size_t kMostKept = 4096;

QTextOption WrapOption() {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setUseDesignMetrics(true);
  return option;
}
}  // namespace

QString LayoutText(QString text) { return text.replace(QLatin1Char('\n'), QChar::LineSeparator); }

double LayOut(QTextLayout& layout, double width) {
  // A layout that keeps no glyphs shapes its text again to paint it or to give its glyphs.
  layout.setCacheEnabled(true);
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

TCellTexts::TCellTexts(const QFont& font) : font_(font), metrics_(font, &ReportLayoutDevice()) {
  QTextLayout one(QStringLiteral("Ж"), font_, &ReportLayoutDevice());
  lineHeight_ = LayOut(one, 1e6);
  averageAdvance_ = metrics_.averageCharWidth();
}

bool TCellTexts::Short(const QString& text) { return text.size() <= kShortText; }

double TCellTexts::Height(const QString& text, double width, TCellGlyphs* glyphs) {
  if (glyphs) *glyphs = {};
  if (!Short(text)) return Measured(text, width, glyphs);
  auto& heights = KeptAt(width).heights;
  if (const auto found = heights.find(text); found != heights.end()) return found->second;
  if (heights.size() >= kMostKept) heights.clear();
  return heights.emplace(text, Measured(text, width, nullptr)).first->second;
}

void TCellTexts::Paint(QPainter& painter, const QString& text, double width, const QPointF& topLeft,
                       const TCellGlyphs* glyphs) {
  if (glyphs && !glyphs->runs.empty()) {
    PaintGlyphs(painter, *glyphs, topLeft);
    return;
  }
  if (!Short(text)) {
    LayOutFresh(text, width);
    fresh_->draw(&painter, topLeft);
    return;
  }
  auto& layouts = KeptAt(width).layouts;
  auto found = layouts.find(text);
  if (found == layouts.end()) {
    if (layouts.size() >= kMostKept) layouts.clear();
    auto layout = std::make_unique<QTextLayout>(LayoutText(text), font_, &ReportLayoutDevice());
    LayOut(*layout, width);
    found = layouts.emplace(text, std::move(layout)).first;
  }
  found->second->draw(&painter, topLeft);
}

TCellTexts::TKept& TCellTexts::KeptAt(double width) {
  const auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const TKept& k) { return k.width == width; });
  return kept != kept_.end() ? *kept : kept_.emplace_back(TKept{width, {}, {}});
}

double TCellTexts::Measured(const QString& text, double width, TCellGlyphs* glyphs) {
  // A text that fits on one line shows it by the font's advance without a layout; the margin
  // keeps that guess on the safe side of the layout's unhinted advances. A text whose letters
  // at their average advance overrun the line most likely wraps: it goes to the layout at once.
  if (!text.contains(QLatin1Char('\n')) && text.size() * averageAdvance_ < width &&
      metrics_.horizontalAdvance(text) * 1.05 + 2 < width)
    return lineHeight_;
  const double height = LayOutFresh(text, width);
  if (glyphs) KeepGlyphs(*glyphs);
  return height;
}

const QRawFont& TCellTexts::RawFont() {
  if (!raw_) raw_ = QRawFont::fromFont(QFont(font_, &ReportLayoutDevice()));
  return *raw_;
}

void TCellTexts::KeepGlyphs(TCellGlyphs& glyphs) {
  for (int l = 0; l < fresh_->lineCount(); ++l) {
    for (const QGlyphRun& run : fresh_->lineAt(l).glyphRuns()) {
      const QList<QPointF> positions = run.positions();
      const bool oneBaseline = std::all_of(positions.begin(), positions.end(),
                                           [&](const QPointF& p) { return p.y() == positions.first().y(); });
      // Glyphs of a fallback face, or marks set above the baseline, are painted from a layout.
      if (run.rawFont() != RawFont() || run.flags() != QGlyphRun::GlyphRunFlags() || !oneBaseline) {
        glyphs = {};
        return;
      }
      if (positions.isEmpty()) continue;
      const QList<quint32> indexes = run.glyphIndexes();
      glyphs.glyphs.insert(glyphs.glyphs.end(), indexes.begin(), indexes.end());
      for (const QPointF& p : positions) glyphs.x.push_back(float(p.x()));
      glyphs.runs.emplace_back(quint32(glyphs.glyphs.size()), float(positions.first().y()));
    }
  }
  // Kept for every row of a long report: no room to spare.
  glyphs.glyphs.shrink_to_fit();
  glyphs.x.shrink_to_fit();
  glyphs.runs.shrink_to_fit();
}

void TCellTexts::PaintGlyphs(QPainter& painter, const TCellGlyphs& glyphs, const QPointF& topLeft) {
  // A layout places its lines at the corner cut to its fixed-point grid of 1/64 pixel, and its
  // glyphs on that grid from there: the corner is cut the same way, so each glyph lands where
  // the layout paints it.
  const auto onGrid = [](double v) { return std::trunc(v * 64) / 64; };
  const QPointF corner(onGrid(topLeft.x()), onGrid(topLeft.y()));
  quint32 first = 0;
  for (const auto& [end, baseline] : glyphs.runs) {
    QList<QPointF> positions;
    positions.reserve(end - first);
    for (quint32 i = first; i < end; ++i) positions.append(QPointF(glyphs.x[i], baseline));
    QGlyphRun run;
    run.setRawFont(RawFont());
    run.setGlyphIndexes(QList<quint32>(glyphs.glyphs.begin() + first, glyphs.glyphs.begin() + end));
    run.setPositions(positions);
    painter.drawGlyphRun(corner, run);
    first = end;
  }
}

double TCellTexts::LayOutFresh(const QString& text, double width) {
  fresh_.emplace(LayoutText(text), font_, &ReportLayoutDevice());
  return LayOut(*fresh_, width);
}
