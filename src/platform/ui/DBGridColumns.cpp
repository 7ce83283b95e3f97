#include "DBGridColumns.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "DBGrid.h"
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

std::vector<int> TDBGridColumns::Widths() const {
  std::vector<int> widths;
  int total = 0;
  int grown = 0;
  for (const auto& column : columns_) {
    widths.push_back(column->Width());
    total += widths.back();
    if (!column->Dragged()) grown += std::max(0, widths.back() - column->DescribedWidth());
  }
  const QHeaderView* indicator = grid_->verticalHeader();
  const QScrollBar* rows = grid_->verticalScrollBar();
  const int room = grid_->width() - 2 * grid_->frameWidth() - (indicator->isHidden() ? 0 : indicator->width()) -
                   (rows->isHidden() ? 0 : rows->sizeHint().width());
  // Columns whose described widths already overflow the grid scroll sideways as described;
  // only where those widths fit is what the least widths added given back.
  int excess = total - grown <= room ? total - room : 0;
  while (excess > 0) {
    size_t roomiest = columns_.size();
    int slack = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const int spare = widths[i] - columns_[i]->LeastWidth();
      if (!columns_[i]->Dragged() && spare > slack) {
        slack = spare;
        roomiest = i;
      }
    }
    if (roomiest == columns_.size()) break;
    const int given = std::min(slack, excess);
    widths[roomiest] -= given;
    excess -= given;
  }
  return widths;
}
