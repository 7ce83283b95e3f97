#pragma once

#include <QString>

class TDataSet;

// The data sets of one card index as its window holds them: the cards (with the window's
// filter and order), the amendments and issued copies of the current card, and the three
// lists that name statuses, departments and OKS codes. Reports read them as they stand
// and never move or change them; the owner keeps them open while a report is made.
struct TCardIndexData {
  TDataSet* cards = nullptr;        // GOST, as the list shows it
  TDataSet* amendments = nullptr;   // Izmeneniya of the current card
  TDataSet* copies = nullptr;       // Vydacha_Kopiy of the current card, department looked up
  TDataSet* statuses = nullptr;     // Sostoyanie
  TDataSet* departments = nullptr;  // Podrazdeleniya
  TDataSet* oksCodes = nullptr;     // Kody_OKC
  // The text the list is filtered by (the designation contains it); empty when unfiltered.
  QString filterText;
};
