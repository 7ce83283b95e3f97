#pragma once

#include <QStatusBar>
#include <vector>

class QHBoxLayout;
class TStatusPanel;

// A status bar of sunken panels side by side, the last one taking the rest of the width,
// with a size grip.
class TStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  // An empty bar `height` pixels high in `parent`.
  explicit TStatusBar(int height, QWidget* parent = nullptr);

  // Appends a panel `width` pixels wide; every panel but the last keeps its width.
  TStatusPanel* AddPanel(int width);
  // The panel at `index` (0 is the leftmost).
  TStatusPanel* Panel(int index) const;
  // How many panels the bar has.
  int PanelCount() const { return static_cast<int>(panels_.size()); }

 private:
  QHBoxLayout* panelRow_;
  std::vector<TStatusPanel*> panels_;
  std::vector<int> widths_;
};
