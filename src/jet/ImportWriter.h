#pragma once

#include "JetImport.h"

#include <QString>
#include <QVector>

// How many rows of one table the old card index gave and how many the new one holds.
struct TImportCount {
  QString table;
  qsizetype read = 0;
  qsizetype written = 0;
};

// Writes `tables` into the new card index at `dbPath`, which holds no card, amendment,
// copy, department or OKS code yet, in one transaction: every key as given, so the
// database's counters go on after the largest; the status words the new database came
// with give way to the imported ones. Returns, per table, the rows given and the rows the
// table holds afterwards. Throws EDatabaseError when the database is not empty or the
// writing fails; nothing is written then.
QVector<TImportCount> WriteImport(const QString& dbPath, const QVector<TImportTable>& tables);
