#pragma once

#include <QString>
#include <functional>

#include "DataLink.h"

class QWidget;

// The link of a control that shows one field of the current record (an edit box, a lookup
// box) or follows a data set as a whole (a navigator, a lookup box's list). It tells its
// control through the callbacks and resolves the field by name whenever asked, so a field
// that comes and goes with the data set's opening is never held stale.
class TFieldDataLink : public TDataLink {
 public:
  // A link of `control`, which FocusControl focuses.
  explicit TFieldDataLink(QWidget* control);

  // The name of the field shown; empty for a link that follows the data set as a whole.
  const QString& FieldName() const { return fieldName_; }
  // Names the field shown and tells OnActiveChange.
  void SetFieldName(const QString& name);
  // The field named FieldName in the data set, or null.
  TField* Field() const;

  // The data set opened or closed, or the source or field was replaced.
  std::function<void()> OnActiveChange;
  // The record shown or the field's value changed (after OnActiveChange too).
  std::function<void()> OnDataChange;
  // The data set's state changed.
  std::function<void()> OnEditingChange;
  // Gathering: the control writes its pending edit into the field.
  std::function<void()> OnUpdateData;

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled() override;
  void RecordChanged(TField* field) override;
  void EditingChanged() override;
  void UpdateData() override;
  bool FocusControl(TField* field) override;

 private:
  void DataChanged() const;

  QWidget* control_;
  QString fieldName_;
};
