#pragma once

#include "Store.h"
#include "TableDefinitions.h"

#include <QStringList>
#include <QVector>

// Three tables unlike the card index's, to show what a definition alone makes in a store:
// "Spisok", a list keyed by an AutoInc field; "Zapis", rows of every field kind with a key of
// the stores' own and a master reference to Spisok; "Slova", fixed rows (one with a quote)
// under an Integer key.
const QVector<TableDefinition>& SampleTables();

// How the columns `store` keeps for `definition` differ from what the definition declares
// and the schema check accepts: the columns in order, each of a kind ColumnKindMatches takes,
// a text column of the declared size, and the key the store assigns where the definition
// says so. Empty when they agree.
QStringList StoreColumnProblems(TStoreConnection& store, const TableDefinition& definition);
