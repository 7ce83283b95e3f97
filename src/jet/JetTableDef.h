#pragma once

#include "JetPages.h"
#include "JetSource.h"
#include "JetText.h"

#include <QVector>

// A column as a table's definition page describes it.
struct TJetColumnDef {
  TJetColumn column;
  int type = 0;         // Jet's code of the kind
  int number = 0;       // its bit in a row's null mask
  int varIndex = 0;     // its place among the variable-length columns
  int fixedOffset = 0;  // where a fixed-length column starts after the row's column count
  int size = 0;         // the bytes a fixed-length column takes
  bool fixed = false;
};

// What the definition pages of a table say: its columns in their order, the rows it holds
// and where the map of the pages holding them is.
struct TJetTableDef {
  uint32_t page = 0;
  uint32_t rows = 0;
  uint32_t usageMap = 0;  // page number times 256 plus row
  QVector<TJetColumnDef> columns;
};

// Jet's codes of the kinds a column holds.
enum TJetType { kJetBoolean = 1, kJetByte, kJetInteger, kJetLong, kJetMoney, kJetSingle, kJetDouble, kJetDateTime,
                kJetBinary, kJetText, kJetOle, kJetMemo };

// Reads the definition of the table whose first definition page is `page`; Jet 3 names are
// read in `codePage`. Throws EDatabaseError (through `pages`) when the pages do not hold
// one whole definition.
TJetTableDef ReadJetTableDef(TJetPages& pages, uint32_t page, bool jet4, const TCodePage& codePage);
