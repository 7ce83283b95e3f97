#pragma once

#include "CardIndexData.h"
#include "CardIndexDataSets.h"

#include <QString>

// The card index's six data sets opened outside any window, set up as the card index window
// sets up its own, for the command line. Owns them; they close when it goes.
class TOpenedCardIndex {
 public:
  // Opens every data set from `connectionString`; throws EDatabaseError when one cannot open.
  explicit TOpenedCardIndex(const QString& connectionString);

  // Shows only the cards whose designation contains `text`, as the filter box does; an
  // empty text shows every card.
  void FilterByDesignation(const QString& text);
  // Makes the shown card designated exactly `designation` current; throws Exception when
  // no shown card has it.
  void LocateCard(const QString& designation);
  // The data sets as reports read them.
  TCardIndexData Data() const;

 private:
  CardIndexDataSets dataSets_;
  QString filterText_;
};

