/*
 * Opens the card index's data sets without a window and hands them to reports. A filter set
 * earlier narrows the rows LocateCard searches, and its text travels with the data. Data() passes
 * on the sets this object owns, so it must outlive their use.
 */
#include "OpenedCardIndex.h"

#include "CardIndexNames.h"
#include "ContainsFilter.h"
#include "DataSet.h"
#include "Exceptions.h"

TOpenedCardIndex::TOpenedCardIndex(const QString& connectionString) : dataSets_(connectionString) { dataSets_.Open(); }

void TOpenedCardIndex::FilterByDesignation(const QString& text) {
  filterText_ = text;
  dataSets_.cards->SetFiltered(!text.isEmpty());
  if (!text.isEmpty()) dataSets_.cards->SetFilter(ContainsFilter(dbname::Name_GOST, text));
}

void TOpenedCardIndex::LocateCard(const QString& designation) {
  TADOTable* cards = dataSets_.cards;
  const TField* name = cards->FieldByName(dbname::Name_GOST);
  for (int row = 0; row < cards->RecordCount(); ++row) {
    if (cards->DisplayValue(row, name).toString() == designation) {
      // Record numbers count from 1, rows from 0; among duplicates the first wins.
      cards->SetRecNo(row + 1);
      return;
    }
  }
  throw Exception(QStringLiteral("no card is designated '%1'").arg(designation));
}

TCardIndexData TOpenedCardIndex::Data() const {
  const CardIndexDataSets& d = dataSets_;
  return {d.cards, d.amendments, d.copies, d.statuses, d.departments, d.okcCodes, filterText_};
}
