/*
 * Strips blanks from the ends of chosen text fields just before a record is saved.
 */
#include "TrimOnSave.h"

#include "Beep.h"
#include "DataSet.h"
#include "DataSource.h"

namespace {
constexpr char16_t kSpace = 32;

bool StartsOrEndsWithSpace(const QString& text) {
  return !text.isEmpty() && (text.front().unicode() == kSpace || text.back().unicode() == kSpace);
}
}  // namespace

// Tabs and line breaks go too, but TrimOnSave calls this only when a space stands at either end: a
// tab before "abc" stays, yet with a space after "abc" both go. Text of blanks alone becomes
// empty.
QString TrimmedText(const QString& text) {
  qsizetype first = 0, last = text.size();
  while (first < last && text[first].unicode() <= kSpace) ++first;
  while (last > first && text[last - 1].unicode() <= kSpace) --last;
  return text.mid(first, last - first);
}

void TrimOnSave(TDataSource* source, const std::vector<TrimEntry>& entries) {
  TDataSet* dataSet = source->DataSet();
  for (const TrimEntry& entry : entries) {
    TField* field = dataSet->FieldByName(entry.fieldName);
    if (entry.guarded && field->IsNull()) continue;
    const QString text = field->AsString();
    if (!StartsOrEndsWithSpace(text)) continue;
    DefaultBeep();
    field->SetAsString(TrimmedText(text));
  }
}
