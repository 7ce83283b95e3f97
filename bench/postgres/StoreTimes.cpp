#include "StoreTimes.h"

#include "CardIndexDataSets.h"
#include "Field.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace {
double OpenMs(const QString& connectionString) {
  auto index = std::make_unique<CardIndexDataSets>(connectionString);
  QElapsedTimer timer;
  timer.start();
  index->Open();
  return timer.nsecsElapsed() / 1e6;
}

// Saves the current card `saves` times, each with a changed title, as a clerk does who
// edits a card and moves on.
double SaveMs(const QString& connectionString, int saves) {
  CardIndexDataSets index(connectionString);
  index.Open();
  TField* title = index.cards->FieldByName(QStringLiteral("Opisanie_GOST"));
  const QString original = title->AsString();
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < saves; ++i) {
    index.cards->Edit();
    title->SetAsString(i % 2 == 0 ? original + QStringLiteral(" (изм.)") : original);
    index.cards->Post();
  }
  const double total = timer.nsecsElapsed() / 1e6;
  if (saves % 2 == 1) {  // the card as it was
    index.cards->Edit();
    title->SetAsString(original);
    index.cards->Post();
  }
  return total / saves;
}
}  // namespace

StoreTimes MeasureStore(const QString& connectionString, int saves) {
  OpenMs(connectionString);  // the first opening loads the collation data and warms the caches
  double fastest = OpenMs(connectionString);
  for (int i = 0; i < 2; ++i) fastest = std::min(fastest, OpenMs(connectionString));
  return {fastest, SaveMs(connectionString, saves)};
}
