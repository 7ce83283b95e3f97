/*
 * Draws the label's text in two colours one pixel apart and keeps the label fitted to it. The size
 * hints add the offset to QLabel's own, and adjustSize applies them after a caption or font
 * change. paintEvent replaces QLabel's painting and leaves the same pixel free, so both copies
 * fit.
 */
#include "ShadowLabel.h"

#include <QEvent>
#include <QPainter>

#include "Colors.h"

namespace {
// Room for the dark copy's offset.
const QSize kShadowOffset(1, 1);
}  // namespace

TShadowLabel::TShadowLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), light_(clWhite), dark_(clNavy) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  adjustSize();
}

void TShadowLabel::SetCaption(const QString& caption) {
  setText(caption);
  adjustSize();
}

void TShadowLabel::SetColors(const QColor& light, const QColor& dark) {
  light_ = light;
  dark_ = dark;
  update();
}

QSize TShadowLabel::sizeHint() const { return QLabel::sizeHint() + kShadowOffset; }

QSize TShadowLabel::minimumSizeHint() const { return QLabel::minimumSizeHint() + kShadowOffset; }

void TShadowLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  // Contents of 101 by 21 give an area of 100 by 20; the dark copy, shifted by one, then ends at
  // the contents' edge.
  const QRect area = contentsRect().adjusted(0, 0, -kShadowOffset.width(), -kShadowOffset.height());
  // The alignment does not carry word wrapping, so that flag is added separately.
  const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
  painter.setPen(light_);
  painter.drawText(area, flags, text());
  painter.setPen(dark_);
  painter.drawText(area.translated(kShadowOffset.width(), kShadowOffset.height()), flags, text());
}

void TShadowLabel::changeEvent(QEvent* event) {
  // QLabel must take in the new font first, or adjustSize would measure with outdated text
  // metrics.
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) adjustSize();
}
