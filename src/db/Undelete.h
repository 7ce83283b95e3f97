#pragma once

#include "Store.h"

#include <QString>

// What a restore brought back.
struct TUndeletedCard {
  qint64 key = 0;
  QString designation;
  int amendments = 0;  // the card's amendments now, those left in their table with it included
  int copies = 0;      // its issued copies now, the same
};

// Restores the deleted card `key` of the card index of `store` (ReadDeletedCards): the card
// with the values its deletion recorded, and each of its amendments and issued copies deleted
// at or after it with the values their deletions recorded, all with their keys, in one
// transaction, each recorded as restored; those still in their tables stay as they are, so
// the card comes back with the rows it had when it was deleted. Throws EDatabaseError when
// the card is not deleted, and when a key is taken meanwhile (ThrowKeyTaken): then nothing
// is restored and nothing recorded.
TUndeletedCard UndeleteCard(TStoreConnection& store, qint64 key);
