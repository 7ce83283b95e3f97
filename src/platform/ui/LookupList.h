#pragma once

#include <QString>
#include <QVariant>

class QComboBox;
class TDataSet;

// Fills `box` with one item per row of `list` in its order: the text of `listField`, with
// the value of `keyField` as the item's data. A closed list or an unknown field gives none.
void FillLookupItems(QComboBox* box, const TDataSet* list, const QString& keyField, const QString& listField);

// The index of the item of `box` whose key equals `key`; -1 for none or a Null key.
int FindLookupItem(const QComboBox* box, const QVariant& key);
