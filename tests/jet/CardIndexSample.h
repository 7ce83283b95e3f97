#pragma once

#include "JetFixtures.h"
#include "MemorySource.h"

// A small, sound card index as the old program keeps it: two statuses (1, 3), two OKS
// codes (5, 9), two departments (3, 7), the cards 10 and 42, two amendments of card 10 and
// a copy of each card.
TMemorySource SampleCardIndex();
