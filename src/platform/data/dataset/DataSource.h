#pragma once

#include <QObject>
#include <functional>
#include <vector>

class TDataSet;
class TDataLink;
class TField;
enum class TDataEvent;
using TObject = QObject;

// Connects controls and detail data sets to a data set. It is the only thing that
// notifies them: each link handles an event in the order it was attached, and at a
// gathering step the source raises OnUpdateData after every link has written its edit.
class TDataSource : public QObject {
 public:
  // `owner` is the Qt parent (the window); the source does not own its data set.
  explicit TDataSource(QObject* owner = nullptr);
  ~TDataSource() override;

  // The data set shown; null detaches.
  void SetDataSet(TDataSet* dataSet);
  TDataSet* DataSet() const { return dataSet_; }
  // Typing into a bound control starts editing when on (the default).
  bool AutoEdit = true;

  // Raised by the gathering step after the links wrote their edits; given this source.
  std::function<void(TDataSource*)> OnUpdateData;
  // Raised after a change of the current record or its values; `field` null for several.
  std::function<void(TDataSource*, TField*)> OnDataChange;

  // Delivers one event of the data set to the links (used by TDataSet only).
  void DataEvent(TDataEvent event, TField* field, bool* handled);

 private:
  friend class TDataLink;
  friend class TDataSet;
  // The data set is being destroyed: drops it without telling the links.
  void ForgetDataSet() { dataSet_ = nullptr; }
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);

  TDataSet* dataSet_ = nullptr;
  std::vector<TDataLink*> links_;
};
