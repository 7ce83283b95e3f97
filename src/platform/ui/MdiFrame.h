#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QRect>

class QMdiArea;
class TStatusPanel;

// The frame of the multiple-document interface: a main window whose central MDI area
// holds every child window (TForm). Closing it is the program's stop: it closes and
// destroys the child windows first (TForm::CloseAll) and stays open if one refuses.
// F10 opens the first menu of its menu bar, where the arrow keys walk the menus and their
// items (Alt pressed alone enters the bar too, through the style).
class TMdiFrame : public QMainWindow {
  Q_OBJECT

 public:
  // Makes the frame and its MDI area, which becomes the global MdiArea().
  explicit TMdiFrame(QWidget* parent = nullptr);
  // Destroys the forms still open (newest first, OnDestroy runs) and clears MdiArea().
  ~TMdiFrame() override;

  // The area behind the child windows.
  QMdiArea* ClientArea() const { return area_; }
  // Paints the area behind the child windows in `color`.
  void SetColor(const QColor& color);
  // Panel `index` of the frame's status bar (a TStatusBar), for a child window to write
  // into; null when the frame has no such bar or panel.
  TStatusPanel* StatusPanel(int index) const;
  // Places the window's outer bounds (frame included) at `bounds`, kept once the window
  // system reports its frame; on a screen that cannot hold them there, the window moves,
  // and shrinks where it is larger, just enough to lie on the screen's available area.
  void SetOuterBounds(const QRect& bounds);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyOuterBounds();
  void EnterMenuBar();

  QMdiArea* area_;
  QRect outerBounds_;
  QMargins appliedMargins_;
  bool outerBoundsPending_ = false;
};

// The MDI area of the program's frame, in which forms are created; null without a frame.
QMdiArea* MdiArea();
// The frame that holds `area`; null when `area` is null or lies in no frame.
TMdiFrame* FrameOf(const QMdiArea* area);
