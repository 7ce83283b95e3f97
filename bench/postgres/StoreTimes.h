#pragma once

#include <QString>

// What the benchmark measures on one store, in milliseconds.
struct StoreTimes {
  double open = 0;  // the six data sets of a card index window opened, the fastest of `opens`
  double save = 0;            // one card edited and posted with its change recorded, the mean of about `saves`
  double unrecordedSave = 0;  // the same save with the cards opened recording nothing
};

// Measures the card index on the store that `connectionString` opens. Throws Exception
// when a data set cannot be opened or a save fails.
StoreTimes MeasureStore(const QString& connectionString, int opens, int saves);
