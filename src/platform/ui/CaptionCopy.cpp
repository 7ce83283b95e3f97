/*
 * Builds a coloured label owned by `parent`; the font is set before adjustSize, because the fitted
 * size depends on it.
 */
#include "CaptionCopy.h"

#include <QLabel>
#include <QPalette>

QLabel* NewCaptionCopy(QWidget* parent, const QString& caption, const QFont& font, const QColor& color, QPoint at) {
  auto* copy = new QLabel(caption, parent);
  copy->setFont(font);
  QPalette colored = copy->palette();
  colored.setColor(QPalette::WindowText, color);
  copy->setPalette(colored);
  copy->adjustSize();
  copy->move(at);
  return copy;
}
