/*
 * Loads the tables into Qt's own table models over one named SQLite connection. Open fills the
 * models in the order of the tables, and Model relies on that shared order to find one by name.
 */
#include "QtCardIndex.h"

#include "Exceptions.h"
#include "SortOrder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlTableModel>

namespace {
// Qt keeps connections in a registry by name, so two objects with the same name would replace each
// other's connection.
QString NewConnectionName() {
  static int made = 0;
  return QStringLiteral("bench-qt-%1").arg(++made);
}
}  // namespace

QtCardIndex::QtCardIndex(const QString& dbPath, std::vector<CardIndexTable> tables)
    : dbPath_(dbPath), connectionName_(NewConnectionName()), tables_(std::move(tables)) {}

// The models hold queries on the connection, so they go before it is closed and removed.
QtCardIndex::~QtCardIndex() {
  models_.clear();
  if (QSqlDatabase::contains(connectionName_)) {
    // Passing false keeps Qt from opening a closed connection merely to close it.
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
  }
}

void QtCardIndex::Open() {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db.setDatabaseName(dbPath_);
  if (!db.open()) throw EDatabaseError(db.lastError().text());
  for (const CardIndexTable& t : tables_) {
    auto model = std::make_unique<QSqlTableModel>(nullptr, db);
    model->setTable(t.table);
    model->setEditStrategy(QSqlTableModel::OnFieldChange);
    const auto terms = ParseSortTerms(t.indexFieldNames);
    if (!terms.empty()) model->setSort(model->fieldIndex(terms.front().field), Qt::AscendingOrder);
    if (!model->select()) throw EDatabaseError(model->lastError().text());
    while (model->canFetchMore()) model->fetchMore();
    models_.push_back(std::move(model));
  }
}

// Bounded by models_, which is shorter than tables_ until Open has finished.
QSqlTableModel* QtCardIndex::Model(const QString& table) const {
  for (size_t i = 0; i < models_.size(); ++i)
    if (tables_[i].table == table) return models_[i].get();
  return nullptr;
}
