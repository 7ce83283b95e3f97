#pragma once

#include <QVariant>
#include <QVector>

// The pending row of a data set while it edits or inserts: its values in stored column
// order, whether one was changed, whether a post of it was refused, and, for a new row,
// the displayed position it is inserted at. Empty while browsing.
class TEditBuffer {
 public:
  // Starts editing a row held with `values`.
  void BeginEdit(QVector<QVariant> values) { Begin(std::move(values), -1); }
  // Starts a new row of `values` shown at displayed position `displayPos`.
  void BeginInsert(QVector<QVariant> values, int displayPos) { Begin(std::move(values), displayPos); }
  // Drops the pending row.
  void Clear() { Begin({}, -1); }

  const QVector<QVariant>& Values() const { return values_; }
  const QVariant& Value(int column) const { return values_[column]; }
  // Sets the value of `column`, which makes the row modified.
  void SetValue(int column, const QVariant& value) {
    values_[column] = value;
    modified_ = true;
  }
  // True when a value was set since the row was begun.
  bool Modified() const { return modified_; }
  // Notes that the store refused a post of the row being edited.
  void MarkRefused() { refused_ = true; }
  bool Refused() const { return refused_; }
  // The displayed position of a new row; -1 for a row edited, and while browsing.
  int InsertPos() const { return insertPos_; }

 private:
  void Begin(QVector<QVariant> values, int insertPos) {
    values_ = std::move(values);
    modified_ = false;
    refused_ = false;
    insertPos_ = insertPos;
  }

  QVector<QVariant> values_;
  bool modified_ = false;
  bool refused_ = false;
  int insertPos_ = -1;
};
