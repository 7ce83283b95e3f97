#pragma once

#include "JetSource.h"

#include <QMap>
#include <QVariantMap>

// Tables a test makes, served as a Jet file would serve them.
class TMemorySource : public TJetSource {
 public:
  struct Table {
    QVector<TJetColumn> columns;
    QVector<TJetRow> rows;
  };

  // The six tables of the card index with the columns the old program declares, empty.
  static TMemorySource SixTables();

  // Adds a row to `table`: the values by column name, Null in the others.
  void Add(const QString& table, const QVariantMap& values);

  QString Name() const override { return QStringLiteral("old.mdb"); }
  QStringList TableNames() const override { return tables.keys(); }
  QVector<TJetColumn> Columns(const QString& table) const override;
  // Hands the table's rows over in batches of two, so that a table spans several.
  void ReadRows(const QString& table, const TJetRowBatch& take) const override;

  QMap<QString, Table> tables;
};
