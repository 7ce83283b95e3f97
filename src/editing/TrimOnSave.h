#pragma once

#include <QString>
#include <vector>

class TDataSource;

// One field the trim-on-save rule treats; a guarded field is skipped while Null.
struct TrimEntry {
  QString fieldName;
  bool guarded = false;
};

// The text with every character of code 32 or less removed from both ends; what lies
// between stays as it is (a no-break space is no blank here).
QString TrimmedText(const QString& text);

// The trim-on-save rule, run as a data source's OnUpdateData handler while its data set
// gathers in edit or insert state. For each entry in order: a guarded Null is skipped; a
// text that begins or ends with a space (code 32) beeps once and is stored trimmed, which
// marks the record modified. An unguarded Null fails with the variant conversion error
// and stops the rule at that field (earlier fields keep their trimmed text).
void TrimOnSave(TDataSource* source, const std::vector<TrimEntry>& entries);
