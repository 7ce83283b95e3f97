#pragma once

#include "TestDatabase.h"

#include <QString>

// Rebuilds `table` of `db` without `column` (when `newType` is empty) or with `column`
// declared as `newType`; the other columns keep their types and key, and the rows stay.
void RecreateTable(const TestDatabase& db, const QString& table, const QString& column,
                   const QString& newType = QString());
