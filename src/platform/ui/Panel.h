#pragma once

#include <QColor>
#include <QWidget>

// How a bevel of a panel is cut.
enum TBevelCut { bvNone, bvLowered, bvRaised };

// A panel: a filled area with an outer and an inner one-pixel bevel and a centred caption,
// on which other controls lie.
class TPanel : public QWidget {
  Q_OBJECT

 public:
  // A raised panel without caption in `parent`, in the button face colour.
  explicit TPanel(QWidget* parent = nullptr);

  // The outer bevel (raised by default).
  TBevelCut BevelOuter() const { return bevelOuter_; }
  // Sets the outer bevel.
  void SetBevelOuter(TBevelCut cut);
  // The inner bevel (none by default).
  TBevelCut BevelInner() const { return bevelInner_; }
  // Sets the inner bevel.
  void SetBevelInner(TBevelCut cut);
  // The text shown centred in the panel.
  const QString& Caption() const { return caption_; }
  // Shows `caption`, which is also the panel's accessible name.
  void SetCaption(const QString& caption);
  // The fill colour.
  QColor Color() const { return color_; }
  // Fills the panel with `color`.
  void SetColor(const QColor& color);
  // The caption's colour.
  QColor FontColor() const;
  // Draws the caption in `color`.
  void SetFontColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Called when the caption changed; by default the caption becomes the accessible name.
  virtual void CaptionChanged();

 private:
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  QString caption_;
  QColor color_;
};
