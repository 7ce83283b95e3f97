#pragma once

#include "Panel.h"

// The small sunken panel of a window that shows a record count as decimal text; it shows
// its design caption "Pan" until the window writes the count.
class TCountPanel : public TPanel {
  Q_OBJECT

 public:
  // A lowered panel captioned "Pan" in `parent`.
  explicit TCountPanel(QWidget* parent = nullptr);
};
