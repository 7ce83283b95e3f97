#include "StoreTimes.h"

#include "CardIndexDataSets.h"
#include "CardIndexNames.h"
#include "ChangeHistoryTable.h"
#include "Field.h"
#include "Timing.h"

#include <algorithm>

namespace {

// Saves the current card `saves` times, each with a changed title, as a clerk does who
// edits a card and moves on; each save recorded in the table of changes when `recorded`.
double SaveMs(const QString& connectionString, int saves, bool recorded) {
  CardIndexDataSets index(connectionString);
  if (!recorded) index.cards->History = TChangeHistory{};
  index.Open();
  TField* title = index.cards->FieldByName(dbname::Opisanie_GOST);
  const QString original = title->AsString();
  const double total = TimedMs([&] {
    for (int i = 0; i < saves; ++i) {
      index.cards->Edit();
      title->SetAsString(i % 2 == 0 ? original + QStringLiteral(" (изм.)") : original);
      index.cards->Post();
    }
  });
  if (saves % 2 == 1) {  // the card as it was
    index.cards->Edit();
    title->SetAsString(original);
    index.cards->Post();
  }
  return total / saves;
}
}  // namespace

StoreTimes MeasureStore(const QString& connectionString, int opens, int saves) {
  AddHistoryTableWhereWritable(connectionString);  // as the card index window does before it opens
  LeastOpenMs(connectionString, 1);  // the first opening loads the collation data and warms the caches
  const double open = LeastOpenMs(connectionString, opens);
  SaveMs(connectionString, 2, true);  // the statements of both kinds of save prepared, the pages warm
  SaveMs(connectionString, 2, false);
  // Both kinds of save in turns of a tenth each, so that a load on the machine that comes or
  // goes meanwhile weighs on both alike.
  constexpr int kTurns = 10;
  const int perTurn = std::max(1, saves / kTurns);
  double recorded = 0, unrecorded = 0;
  for (int turn = 0; turn < kTurns; ++turn) {
    recorded += SaveMs(connectionString, perTurn, true);
    unrecorded += SaveMs(connectionString, perTurn, false);
  }
  return {open, recorded / kTurns, unrecorded / kTurns};
}
