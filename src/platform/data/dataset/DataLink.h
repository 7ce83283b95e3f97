#pragma once

class TDataSource;
class TDataSet;
class TField;

// A link of a control or a detail data set to a data source. The data source calls the
// virtual hooks in the order of the data set's events; a link overrides those it needs.
// Hooks may throw Exception: the data set's operation that notified then fails.
class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  // Attaches the link to `source` (null detaches); the link does not own the source.
  void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const { return source_; }
  // The data set behind the source, or null.
  TDataSet* DataSet() const;
  // True when the data set is open.
  bool Active() const;
  // Puts the data set into edit state when the source allows automatic editing; returns
  // whether the data set is now in edit or insert state.
  bool Edit();

 protected:
  friend class TDataSource;
  // The data set opened or closed.
  virtual void ActiveChanged() {}
  // The rows shown, their order or the current row changed as a whole.
  virtual void DataSetChanged() {}
  // The current row moved.
  virtual void DataSetScrolled() {}
  // A value of the current record changed; `field` is null when several did.
  virtual void RecordChanged(TField* /*field*/) {}
  // The data set's state changed (browse, edit, insert).
  virtual void EditingChanged() {}
  // Gathering: write the pending edit of the control into its field.
  virtual void UpdateData() {}
  // The data set is about to change its current row or rows: settle what depends on it.
  virtual void CheckBrowseMode() {}
  // Put the focus on `field` if this control shows it; true when done.
  virtual bool FocusControl(TField* /*field*/) { return false; }

 private:
  TDataSource* source_ = nullptr;
};
