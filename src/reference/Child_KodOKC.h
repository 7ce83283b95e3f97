#pragma once

#include "ReferenceList.h"

// The OKS codes window: the OKS (МКС) classification codes (table Kody_OKC) from which a
// card's code is chosen. Opened anew by each "Коды ОКС (МКС)" command; the application
// owns it and nothing refers to it.
class TKodOKS : public TReferenceList {
  Q_OBJECT

 public:
  // Builds the window in the MDI area `frame` and opens its table (see TReferenceList).
  explicit TKodOKS(QMdiArea* frame);
};
