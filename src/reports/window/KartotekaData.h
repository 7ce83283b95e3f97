#pragma once

#include "CardIndexData.h"

class TKartoteka;

// The newest card index window alive, or null when none is open.
TKartoteka* NewestKartoteka();

// The data sets of `window` as the reports read them. First settles the pending change of
// its card, amendment and copy, as a move does (saved when a value changed, dropped
// otherwise), so a report shows what the database holds; an error there propagates.
TCardIndexData SettledCardIndexData(TKartoteka* window);
