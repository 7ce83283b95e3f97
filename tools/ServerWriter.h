#pragma once

#include "ImportWriter.h"
#include "PgDatabase.h"

// Writes `tables` into the card index of the PostgreSQL database `db` is connected to,
// which holds no card, amendment, copy, department or OKS code yet, in one transaction:
// every key as given, and the server's counters set to go on after the largest; the status
// words it came with give way to the given ones. Returns, per table, the rows given and the
// rows the table holds afterwards. Throws EDatabaseError, naming the table, when the
// database is not empty or the writing fails; nothing is written then.
QVector<TImportCount> WriteImportOnServer(TPgDatabase& db, const QVector<TImportTable>& tables);
