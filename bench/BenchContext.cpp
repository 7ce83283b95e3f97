/*
 * Counts the card index's rows at construction, which already opens the SQLite connection, and
 * builds Qt's model with its proxy at the first Proxy() or QtColumn() call.
 */
#include "BenchContext.h"
#include "CardIndexNames.h"

#include <QSqlTableModel>

BenchContext::BenchContext(const Workplace& workplace, CardIndexDataSets& cardIndex)
    : workplace(workplace), cardIndex(cardIndex) {
  for (const CardIndexTable& t : CardIndexTables()) sixTableRows += Reader().Count(t.table);
  cardRows = Reader().Count(dbname::GOST);
}

QSortFilterProxyModel& BenchContext::Proxy() {
  if (!proxy_) {
    // Only the first table of the list is opened here, so the cards must stay first in
    // CardIndexTables() for Model(GOST) to find them.
    qtCards_ = std::make_unique<QtCardIndex>(workplace.DatabasePath(), std::vector<CardIndexTable>{CardIndexTables().front()});
    qtCards_->Open();
    proxy_ = std::make_unique<QSortFilterProxyModel>();
    proxy_->setSourceModel(qtCards_->Model(dbname::GOST));
  }
  return *proxy_;
}

int BenchContext::QtColumn(const QString& field) {
  Proxy();
  return qtCards_->Model(dbname::GOST)->fieldIndex(field);
}

SqliteReader& BenchContext::Reader() {
  if (!reader_) reader_ = std::make_unique<SqliteReader>(workplace.DatabasePath());
  return *reader_;
}
