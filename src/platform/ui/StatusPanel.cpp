#include "StatusPanel.h"

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setIndent(1);
  setTextFormat(Qt::PlainText);
}
