#pragma once

#include "ReferenceList.h"

// The departments window: the organisation's structural departments (table
// Podrazdeleniya) by name, to which document copies are issued. Opened anew by each
// "Структурные подразделения" command; the application owns it and nothing refers to it.
class TPodrazdeleniya : public TReferenceList {
  Q_OBJECT

 public:
  // Builds the window in the MDI area `frame` and opens its table (see TReferenceList).
  explicit TPodrazdeleniya(QMdiArea* frame);
};
