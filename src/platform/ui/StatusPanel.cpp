/*
 * A sunken plain-text label that refits its width whenever its text or design width changes.
 */
#include "StatusPanel.h"

#include <algorithm>

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setIndent(1);
  setTextFormat(Qt::PlainText);
}

void TStatusPanel::SetText(const QString& text) {
  setText(text);
  FitWidth();
}

void TStatusPanel::SetDesignWidth(int width) {
  designWidth_ = width;
  FitWidth();
}

void TStatusPanel::FitWidth() {
  // Without a design width the layout decides the size.
  if (designWidth_ <= 0) return;
  // Text 40 wide with frame and indent of 1 needs 40 + 4 + 2 = 46: a design width of 30 grows to
  // 46, and 60 stays.
  const int needed = fontMetrics().horizontalAdvance(text()) + 2 * (frameWidth() + indent()) + 2;
  setFixedWidth(std::max(designWidth_, needed));
}
