#pragma once

#include "AdminArguments.h"
#include "CardIndexCopy.h"
#include "ImportCommand.h"
#include "Store.h"

#include <memory>

// The card index `target` names (a working folder or postgres:CONNINFO, as the
// administrator logs in there), opened to read; a folder's writes are recorded under
// `account`. Throws Exception when there is none.
std::unique_ptr<TStoreConnection> OpenCardIndex(const QString& target, const QString& account = {});

// copy SRC DST: the whole card index of SRC (a working folder or postgres:CONNINFO) into
// DST (the same; made by init, holding no card, amendment, copy, department or OKS code),
// with its table of changes when both keep one, every key kept and the status words of SRC
// in place of DST's, in one transaction, the rows read and written a batch at a time (so
// its memory stays small whatever the size); then prints the rows read and written per table.
// Throws Exception when DST already holds rows, when either cannot be opened, and when a
// count differs (PrintCounts).
int Copy(const AdminArguments& a, const TPrintLine& print);
