/*
 * Copies a data set's rows into a combo box and finds an item again by the key stored as its data.
 */
#include "LookupList.h"

#include <QComboBox>

#include "DataSet.h"

void FillLookupItems(QComboBox* box, const TDataSet* list, const QString& keyField, const QString& listField) {
  // Cleared before the checks, so a closed list leaves an empty box, not the earlier items.
  box->clear();
  if (!list || !list->Active()) return;
  const TField* key = list->FindField(keyField);
  const TField* text = list->FindField(listField);
  if (!key || !text) return;
  for (int row = 0; row < list->DisplayRowCount(); ++row)
    box->addItem(text->FormatValue(list->DisplayValue(row, text)), list->DisplayValue(row, key));
}

int FindLookupItem(const QComboBox* box, const QVariant& key) {
  // An invalid key converts to empty text and could otherwise match an item whose key is an empty
  // string.
  if (!key.isValid()) return -1;
  // Keys are compared as the data set's lookups compare them: by their text.
  const QString wanted = key.toString();
  for (int i = 0; i < box->count(); ++i) {
    const QVariant item = box->itemData(i);
    if (item.isValid() && item.toString() == wanted) return i;
  }
  return -1;
}
