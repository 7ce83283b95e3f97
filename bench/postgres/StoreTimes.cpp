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

std::vector<StoreTimes> MeasureStoresInTurns(const QStringList& connectionStrings, int opens, int saves) {
  std::vector<StoreTimes> times(size_t(connectionStrings.size()));
  for (const QString& store : connectionStrings) {
    AddHistoryTableWhereWritable(store);  // as the card index window does before it opens
    LeastOpenMs(store, 1);  // the first opening loads the collation data and warms the caches
    SaveMs(store, 2, true);  // the statements of both kinds of save prepared, the pages warm
    SaveMs(store, 2, false);
  }
  for (int turn = 0; turn < opens; ++turn)
    for (qsizetype i = 0; i < connectionStrings.size(); ++i) {
      const double open = LeastOpenMs(connectionStrings[i], 1);
      times[size_t(i)].open = turn == 0 ? open : std::min(times[size_t(i)].open, open);
    }
  constexpr int kTurns = 10;
  const int perTurn = std::max(1, saves / kTurns);
  for (int turn = 0; turn < kTurns; ++turn)
    for (qsizetype i = 0; i < connectionStrings.size(); ++i) {
      times[size_t(i)].save += SaveMs(connectionStrings[i], perTurn, true) / kTurns;
      times[size_t(i)].unrecordedSave += SaveMs(connectionStrings[i], perTurn, false) / kTurns;
    }
  return times;
}
