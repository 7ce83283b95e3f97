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
  // Shows `text`; it stays until replaced.
  void SetText(const QString& text) { setText(text); }
};
