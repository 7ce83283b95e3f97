/*
 * Sets the bevel and the starting caption through the panel's setters.
 */
#include "CountPanel.h"

TCountPanel::TCountPanel(QWidget* parent) : TPanel(parent) {
  SetBevelOuter(bvLowered);
  SetCaption(QStringLiteral("Pan"));
}
