#pragma once

#include "CardIndexDataSets.h"
#include "QtCardIndex.h"
#include "SqliteReader.h"
#include "Workplace.h"

#include <QSortFilterProxyModel>
#include <memory>

// What the benchmarks share: the working folder, the card index opened once for the
// benchmarks of filtering, sorting and moving, and the comparisons' own objects, each
// made on first use and kept for the run.
class BenchContext {
 public:
  // `cardIndex` is open; both outlive the context.
  BenchContext(const Workplace& workplace, CardIndexDataSets& cardIndex);

  // The working folder and its database.
  const Workplace& workplace;
  // The card index opened once, left unfiltered and in designation order between benchmarks.
  CardIndexDataSets& cardIndex;
  // The rows of the six tables together, and of the cards.
  qint64 sixTableRows = 0, cardRows = 0;

  // Qt's model of the cards, fully fetched, under a proxy that filters nothing yet.
  QSortFilterProxyModel& Proxy();
  // The column of `field` in Qt's model of the cards.
  int QtColumn(const QString& field);
  // A connection for SQLite's own queries.
  SqliteReader& Reader();

 private:
  std::unique_ptr<QtCardIndex> qtCards_;
  std::unique_ptr<QSortFilterProxyModel> proxy_;
  std::unique_ptr<SqliteReader> reader_;
};
