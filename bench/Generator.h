#pragma once

#include <QString>

// How many rows of each table a generated card index holds.
struct CardIndexSize {
  int cards = 100000;
  int amendments = 300000;
  int copies = 500000;
  int departments = 500;
  int okcCodes = 2000;

  // Every table of this size (100,000 cards) by `factor`, each at least one row.
  static CardIndexSize Scaled(double factor);
};

// Fills the empty database at `dbPath` (as CreateDatabase made it) with `size` rows of
// realistic Russian cards, amendments, copies, departments and OKS codes, always the same
// for the same size (a fixed seed), in one transaction; then checkpoints the log into the
// file. Throws EDatabaseError when it cannot write.
void GenerateCardIndex(const QString& dbPath, const CardIndexSize& size);

// True when `dbPath` is a database this generator made with exactly `size` rows.
bool HoldsCardIndex(const QString& dbPath, const CardIndexSize& size);
