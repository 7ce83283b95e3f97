/*
 * Reads the column list of the table, builds a second table named Rebuilt from the edited list,
 * copies the rows over and gives it the old name. Only column names, types and the key mark go
 * into the new definition.
 */
#include "SchemaEdit.h"

#include <QStringList>

void RecreateTable(const TestDatabase& db, const QString& table, const QString& column, const QString& newType) {
  const QVariantList names = db.Column(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
  const QVariantList types = db.Column(QStringLiteral("SELECT type FROM pragma_table_info(?)"), {table});
  const QVariantList keys = db.Column(QStringLiteral("SELECT pk FROM pragma_table_info(?)"), {table});
  QStringList definitions;
  QStringList copied;
  for (int i = 0; i < names.size(); ++i) {
    const QString name = names[i].toString();
    const bool target = name.compare(column, Qt::CaseInsensitive) == 0;
    if (target && newType.isEmpty()) continue;
    // The edited column gets a key only if newType itself spells it out.
    const bool key = keys[i].toInt() == 1 && !target;
    definitions.append(name + QLatin1Char(' ') + (target ? newType : types[i].toString()) +
                       (key ? QStringLiteral(" PRIMARY KEY") : QString()));
    copied.append(name);
  }
  const QString columns = copied.join(QStringLiteral(", "));
  // Dropping B from T(A, B) copies with "INSERT INTO Rebuilt (A) SELECT A FROM T"; the old table
  // must go before its name can be reused.
  db.Exec(QStringLiteral("CREATE TABLE Rebuilt (%1); INSERT INTO Rebuilt (%2) SELECT %2 FROM %3; "
                         "DROP TABLE %3; ALTER TABLE Rebuilt RENAME TO %3;")
              .arg(definitions.join(QStringLiteral(", ")), columns, table));
}
