#pragma once

#include "TableDefinitions.h"

#include <QString>
#include <QStringList>

// The SQL dialects of the stores: the embedded SQLite file and the PostgreSQL server.
enum class TSqlDialect { Sqlite, Postgres };

// The statements that make the tables `definitions` in `dialect`, one text separated by
// ";\n": each table in their order with its key, then an index on each master reference,
// then the fixed rows. Explicit keys stay possible in every table. The card index's are
// CreateTablesSql(TableDefinitions(), dialect).
QString CreateTablesSql(const QVector<TableDefinition>& definitions, TSqlDialect dialect);

// A CREATE TABLE statement of a table of the store's own, not the card index's: table `name`
// with `columns`, each "name TYPE" as `dialect` writes it.
QString CreateTableSql(const QString& name, const QStringList& columns, TSqlDialect dialect);
