/*
 * Paints a coloured rectangle with two nested one-pixel bevels and a centred caption. The setters
 * store a value and ask for a repaint; paintEvent then works from the outside in, each bevel
 * taking its ring of pixels from the area left for the next step. The caption colour is kept in
 * the widget's palette, where SetFontColor and paintEvent meet.
 */
#include "Panel.h"

#include <QPainter>

#include "Colors.h"

namespace {
// Draws a one-pixel bevel on the edge of `rect`: light above and left for a raised cut.
void DrawBevel(QPainter& painter, const QRect& rect, TBevelCut cut) {
  if (cut == bvNone) return;
  const QColor topLeft = cut == bvRaised ? clBtnHighlight : clBtnShadow;
  const QColor bottomRight = cut == bvRaised ? clBtnShadow : clBtnHighlight;
  painter.setPen(topLeft);
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.setPen(bottomRight);
  // Drawn after the light pair, so the bottom left and top right corner pixels take this colour.
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
}

// A 100 by 30 rectangle at 0,0 becomes 98 by 28 at 1,1; without a bevel no pixel is given up.
QRect Inside(const QRect& rect, TBevelCut cut) { return cut == bvNone ? rect : rect.adjusted(1, 1, -1, -1); }
}  // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent), color_(clBtnFace) {}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  update();
}

void TPanel::SetBevelInner(TBevelCut cut) {
  bevelInner_ = cut;
  update();
}

void TPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  // Runs after the field is set, so an override already sees the new caption.
  CaptionChanged();
  update();
}

// The caption is painted, so a screen reader learns it only from the accessible name.
void TPanel::CaptionChanged() { setAccessibleName(caption_); }

void TPanel::SetColor(const QColor& color) {
  color_ = color;
  update();
}

QColor TPanel::FontColor() const { return palette().color(QPalette::WindowText); }

void TPanel::SetFontColor(const QColor& color) {
  // Changing a copy of the current palette keeps its other colours.
  QPalette colored = palette();
  colored.setColor(QPalette::WindowText, color);
  setPalette(colored);
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
  DrawBevel(painter, rect(), bevelOuter_);
  const QRect inner = Inside(rect(), bevelOuter_);
  DrawBevel(painter, inner, bevelInner_);
  if (caption_.isEmpty()) return;
  painter.setPen(FontColor());
  painter.setFont(font());
  painter.drawText(Inside(inner, bevelInner_), Qt::AlignCenter, caption_);
}
