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
  dataSet->SetFiltered(true);
  dataSet->SetFilter(ContainsFilter(fieldName, text));
}

void ClearOnEscape(TEdit* box, int key) {
  if (key != VK_ESCAPE) return;
  DefaultBeep();
  box->SetText(QString());
}
