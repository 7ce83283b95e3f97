#pragma once

#include "Panel.h"

// The small sunken panel of a window that shows a record count as decimal text; it shows
// its design caption "Pan" until the window writes the count. A screen reader hears it as a
// label named by its title, the count being its value; without a title, as the count.
class TCountPanel : public TPanel {
  Q_OBJECT

 public:
  // A lowered panel captioned "Pan" in `parent`, without a title.
  explicit TCountPanel(QWidget* parent = nullptr);

  // What the panel counts, as a screen reader names it ("Всего карточек").
  const QString& Title() const { return title_; }
  // Names the panel `title`.
  void SetTitle(const QString& title);

 protected:
  // Tells a screen reader the new count as the panel's value once it has a title.
  void CaptionChanged() override;

 private:
  QString title_;
};
