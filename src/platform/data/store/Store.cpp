#include "Store.h"

#include "ChangeHistory.h"
#include "Exceptions.h"
#include "Wording.h"

QString RowChangedMessage() {
  return Worded(
      "The record was changed or deleted by another user since it was read; your values are kept. "
      "Press Esc to discard them and see the stored record",
      "Запись после чтения изменил или удалил другой пользователь; введённые вами значения сохранены в окне. "
      "Нажмите Esc, чтобы отказаться от них и увидеть запись такой, какая она в базе");
}

void ThrowRowChanged() { throw EDatabaseError(RowChangedMessage()); }

namespace {
// Gathers each row's cells and hands the row on once its last cell came.
class TRowGatherer final : public TCellSink {
 public:
  TRowGatherer(int columns, const std::function<void(qint64, QVector<QVariant>&)>& row)
      : values_(columns), row_(row) {}
  void Row(qint64 rowId) override {
    rowId_ = rowId;
    next_ = 0;
    if (values_.isEmpty()) row_(rowId_, values_);
  }
  void Value(const QVariant& value) override {
    values_[next_++] = value;
    if (next_ == values_.size()) row_(rowId_, values_);
  }

 private:
  QVector<QVariant> values_;
  const std::function<void(qint64, QVector<QVariant>&)>& row_;
  qint64 rowId_ = 0;
  qsizetype next_ = 0;
};
}  // namespace

std::unique_ptr<TStoreTable> TStoreConnection::OpenTable(const QString& table, const QVector<TStoreColumn>& columns) {
  return OpenTable(table, columns, TChangeHistory{});
}

qint64 TStoreConnection::RowCount(const QString& table) { return OpenTable(table, {})->RowCount(); }

void TStoreConnection::ReadAll(const QString& table, const QVector<TStoreColumn>& columns,
                               const std::function<void(qint64, QVector<QVariant>&)>& row) {
  TRowGatherer gatherer(int(columns.size()), row);
  OpenTable(table, columns)->ReadCells(gatherer);
}

void TStoreConnection::ReadMatching(const QString& table, const QVector<TStoreColumn>& columns, const QString& column,
                                    const QVariant& value, const std::function<void(qint64, QVector<QVariant>&)>& row) {
  TRowGatherer gatherer(int(columns.size()), row);
  OpenTable(table, columns)->ReadMatching(column, value, gatherer);
}

qint64 TStoreConnection::Insert(const QString& table, const QVector<TStoreColumn>& columns, QVector<QVariant>& values) {
  return OpenTable(table, columns)->Insert(values);
}

void TStoreConnection::Update(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                              const QVector<QVariant>& original, const QVector<QVariant>& values) {
  QVector<QVariant> written = values;
  OpenTable(table, columns)->Update(rowId, original, written);
}

bool TStoreConnection::ReadRow(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                               QVector<QVariant>& values) {
  return OpenTable(table, columns)->ReadRow(rowId, values);
}

void TStoreConnection::Delete(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                              const QVector<QVariant>& original) {
  OpenTable(table, columns)->Delete(rowId, original);
}
