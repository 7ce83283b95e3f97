#pragma once

#include "TestDatabase.h"

#include <QString>

// Overwrites the first page of `table`'s rows in the database file with bytes no page
// holds, so that reading the table fails ("malformed") while its columns are still listed.
// No connection may be open on the file.
void DamageTable(const TestDatabase& db, const QString& table);
