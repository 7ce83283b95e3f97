#include "FilterBox.h"

#include "Beep.h"
#include "ContainsFilter.h"
#include "DataSet.h"
#include "Edit.h"
#include "KeyCodes.h"

void FilterContaining(TDataSet* dataSet, const QString& fieldName, const QString& text) {
  if (text.isEmpty()) {
    dataSet->SetFiltered(false);
    return;
  }
  // The text first: while the filter is off it is only kept, so turning the filter on
  // rebuilds the list once, with the text typed, not first with the one before.
  dataSet->SetFilter(ContainsFilter(fieldName, text));
  dataSet->SetFiltered(true);
}

void ClearOnEscape(TEdit* box, int key) {
  if (key != VK_ESCAPE) return;
  DefaultBeep();
  box->SetText(QString());
}
