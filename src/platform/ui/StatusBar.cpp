/*
 * Lines up status panels in one row widget, where the last panel stretches and the earlier ones
 * have a set width.
 */
#include "StatusBar.h"

#include <QHBoxLayout>

#include "StatusPanel.h"

TStatusBar::TStatusBar(int height, QWidget* parent) : QStatusBar(parent) {
  setFixedHeight(height);
  setSizeGripEnabled(true);
  auto* row = new QWidget(this);
  panelRow_ = new QHBoxLayout(row);
  panelRow_->setContentsMargins(0, 0, 0, 0);
  panelRow_->setSpacing(2);
  // Permanent, so that no temporary message hides the panels.
  addPermanentWidget(row, 1);
}

TStatusPanel* TStatusBar::AddPanel(int width) {
  // After AddPanel(50) and AddPanel(80), the first panel is set to 50 and the second stretches;
  // its 80 waits in widths_ until a third arrives.
  if (!panels_.empty()) {
    panels_.back()->SetDesignWidth(widths_.back());
    panelRow_->setStretch(PanelCount() - 1, 0);
  }
  auto* panel = new TStatusPanel;
  panelRow_->addWidget(panel, 1);
  panels_.push_back(panel);
  widths_.push_back(width);
  return panel;
}

// A negative index becomes a huge unsigned one, so at() throws for it too.
TStatusPanel* TStatusBar::Panel(int index) const { return panels_.at(static_cast<std::size_t>(index)); }
