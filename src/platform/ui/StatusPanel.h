#pragma once

#include <QLabel>

// One sunken panel of a status bar, showing one line of text.
class TStatusPanel : public QLabel {
  Q_OBJECT

 public:
  // An empty panel in `parent`.
  explicit TStatusPanel(QWidget* parent = nullptr);

  // The text shown.
  QString Text() const { return text(); }
  // Shows `text`; it stays until replaced. A panel of fixed width widens when the text
  // would not fit, so a long record number is never clipped.
  void SetText(const QString& text);
  // Keeps the panel `width` pixels wide (or as wide as its text needs).
  void SetDesignWidth(int width);

 private:
  void FitWidth();
  int designWidth_ = 0;
};
