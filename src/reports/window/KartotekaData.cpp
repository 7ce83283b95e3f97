/*
 * Finds the card index window that commands work on and gathers its tables and filter text into
 * one TCardIndexData.
 */
#include "KartotekaData.h"

#include "Child_Kartoteka.h"
#include "DataSet.h"
#include "Edit.h"

TKartoteka* NewestKartoteka() {
  const auto& forms = TForm::Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if (auto* window = dynamic_cast<TKartoteka*>(*it)) return window;
  return nullptr;
}

TCardIndexData SettledCardIndexData(TKartoteka* window) {
  for (TADOTable* table : {window->ADOTable1, window->ADOTable2, window->ADOTable3})
    if (table->Active()) table->CheckBrowseMode();
  // Text standing in Edit1 counts as a filter only while the table is really filtered.
  return {window->ADOTable1,
          window->ADOTable2,
          window->ADOTable3,
          window->ADOTable4,
          window->ADOTable5,
          window->ADOTable6,
          window->ADOTable1->Filtered() ? window->Edit1->Text() : QString()};
}
