#pragma once

#include "AdminArguments.h"
#include "ImportCommand.h"
#include "ImportWriter.h"
#include "Store.h"

#include <functional>
#include <memory>

// The card index `target` names (a working folder or postgres:CONNINFO, as the
// administrator logs in there), opened to read; throws Exception when there is none.
std::unique_ptr<TStoreConnection> OpenCardIndex(const QString& target);

// Whether column `column` of `table` is to be copied.
using TColumnFilter = std::function<bool(const QString& table, const QString& column)>;

// True when `store` holds the table `table`.
bool HoldsTable(TStoreConnection& store, const QString& table);

// The table `name` of `store`, whole: the columns `keep` takes, in table order, and every
// row in table order, its values as the store reads them. Throws EDatabaseError when the
// table cannot be read.
TImportTable ReadWholeTable(TStoreConnection& store, const QString& name, const TColumnFilter& keep);

// The six tables of the card index that `store` holds, whole: each with the columns `keep`
// takes, in table order, and every row in table order, its values as the store reads them.
// Throws EDatabaseError when a table cannot be read.
QVector<TImportTable> ReadCardIndex(TStoreConnection& store, const TColumnFilter& keep);

// copy SRC DST: the whole card index of SRC (a working folder or postgres:CONNINFO) into
// DST (the same; made by init, holding no card, amendment, copy, department or OKS code),
// with its table of changes when both keep one, every key kept and the status words of SRC
// in place of DST's, in one transaction; then prints the rows read and written per table.
// Throws Exception when DST already holds rows, when either cannot be opened, and when a
// count differs (PrintCounts).
int Copy(const AdminArguments& a, const TPrintLine& print);
