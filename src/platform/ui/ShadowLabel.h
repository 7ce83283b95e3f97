#pragma once

#include <QColor>
#include <QLabel>

// A label drawn twice with the same text on a transparent background: a light copy, and
// over it a dark copy one pixel to the right and one lower (white and navy by default;
// yellow and maroon for headings). It sizes itself to its text.
class TShadowLabel : public QLabel {
  Q_OBJECT

 public:
  // A label showing `caption` in `parent`.
  explicit TShadowLabel(const QString& caption = {}, QWidget* parent = nullptr);

  // The text shown.
  QString Caption() const { return text(); }
  // Shows `caption` and fits the label to it.
  void SetCaption(const QString& caption);
  // The colour of the copy drawn first, underneath and one pixel up and left.
  QColor LightColor() const { return light_; }
  // The colour of the copy drawn over it, one pixel right and lower.
  QColor DarkColor() const { return dark_; }
  // Sets both copies' colours.
  void SetColors(const QColor& light, const QColor& dark);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QColor light_;
  QColor dark_;
};
