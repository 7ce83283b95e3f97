#pragma once

#include <QStringList>

#include <vector>

// What the benchmark measures on one store, in milliseconds.
struct StoreTimes {
  double open = 0;  // the six data sets of a card index window opened, the fastest of `opens`
  double save = 0;            // one card edited and posted with its change recorded, the mean of about `saves`
  double unrecordedSave = 0;  // the same save with the cards opened recording nothing
};

// Measures the card index on each of the stores that `connectionStrings` open, the stores
// in turns at every step (an opening each, a tenth of the saves each), so that a load on the
// machine that comes or goes weighs on all alike; the times in the order of the strings.
// Throws Exception when a data set cannot be opened or a save fails.
std::vector<StoreTimes> MeasureStoresInTurns(const QStringList& connectionStrings, int opens, int saves);
