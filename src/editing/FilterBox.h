#pragma once

#include <QString>

class TDataSet;
class TEdit;

// The filter box rule of the windows that filter a list as the user types: `dataSet` shows
// the rows whose `fieldName` contains `text` (ContainsFilter), and every row again once
// `text` is empty. A filter the data set refuses throws.
void FilterContaining(TDataSet* dataSet, const QString& fieldName, const QString& text);

// Esc in a filter box, run from its OnKeyDown with the key's code: beeps and empties `box`
// (its OnChange then shows every row). Any other key does nothing and is not consumed.
void ClearOnEscape(TEdit* box, int key);
