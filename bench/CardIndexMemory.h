#pragma once

#include "CardIndexDataSets.h"

#include <QtGlobal>

// What the opened card index costs in memory, against the size of the database file. Growths
// are counted from the resident size just before opening.
struct CardIndexMemory {
  qint64 fileBytes = 0;       // the database file
  qint64 openedResident = 0;  // resident growth once the six are open
  qint64 openedPeak = -1;     // peak growth while opening; -1 when the peak could not be reset
  qint64 filteredResident = 0;  // resident growth after a filter on both text columns of the cards
  qint64 filteredPeak = -1;

  // Opens `index` (closed) and measures it, then filters its cards once on the designation
  // and the title and measures again; leaves the cards open and unfiltered.
  static CardIndexMemory OpenAndMeasure(CardIndexDataSets& index, qint64 fileBytes);
};
