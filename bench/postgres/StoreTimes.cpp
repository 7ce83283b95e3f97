#include "StoreTimes.h"

#include "CardIndexDataSets.h"
#include "CardIndexNames.h"
#include "Field.h"
#include "Timing.h"

namespace {

// Saves the current card `saves` times, each with a changed title, as a clerk does who
// edits a card and moves on.
double SaveMs(const QString& connectionString, int saves) {
  CardIndexDataSets index(connectionString);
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
  LeastOpenMs(connectionString, 1);  // the first opening loads the collation data and warms the caches
  return {LeastOpenMs(connectionString, opens), SaveMs(connectionString, saves)};
}
