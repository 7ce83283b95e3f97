/*
 * Keeps a grid's columns in one of two modes: defaults built by RebuildDefaults, one per field, or
 * columns added by the window. defaults_ tells the modes apart, and Add switches from the first to
 * the second. Add and Clear report through Changed; RebuildDefaults does not.
 */
#include "DBGridColumns.h"

#include <algorithm>

#include "Field.h"

TDBGridColumns::TDBGridColumns(TDBGrid* grid, std::function<void()> changed) : grid_(grid), changed_(std::move(changed)) {}

TField* TDBGridColumns::FieldAt(int index) const {
  return index >= 0 && index < Count() ? Items(index)->Field() : nullptr;
}

TColumn* TDBGridColumns::Add() {
  if (defaults_) {
    columns_.clear();
    defaults_ = false;
  }
  columns_.push_back(std::make_unique<TColumn>(this));
  Changed();
  return columns_.back().get();
}

void TDBGridColumns::Clear() {
  columns_.clear();
  defaults_ = false;
  Changed();
}

int TDBGridColumns::IndexOf(const TColumn* column) const {
  const auto it = std::find_if(columns_.begin(), columns_.end(), [column](const auto& c) { return c.get() == column; });
  return it == columns_.end() ? -1 : int(it - columns_.begin());
}

int TDBGridColumns::IndexOfField(const TField* field) const {
  if (!field) return -1;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Field() == field) return i;
  return -1;
}

void TDBGridColumns::RebuildDefaults(const std::vector<TField*>& fields) {
  // Columns of the window's own stay untouched. An empty list is filled again, so the next rebuild
  // after Clear brings the defaults back.
  if (!defaults_ && !columns_.empty()) return;
  columns_.clear();
  for (const TField* f : fields) {
    columns_.push_back(std::make_unique<TColumn>(this));
    columns_.back()->fieldName_ = f->FieldName();
  }
  defaults_ = !columns_.empty();
}

void TDBGridColumns::Changed() const {
  if (changed_) changed_();
}
