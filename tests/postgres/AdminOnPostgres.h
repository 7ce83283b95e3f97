#pragma once

#include "PgTestDatabase.h"

#include <QString>

// The argument naming the database `db` as its administrator reaches it ("postgres:...").
QString AdminTarget(const PgTestDatabase& db);

// Whether a data set opens the cards of `db` as `user` with `password`, as the program
// logs in, and may add a card there.
bool WorksAs(const PgTestDatabase& db, const QString& user, const QString& password);
