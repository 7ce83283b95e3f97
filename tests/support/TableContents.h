#pragma once

#include "Store.h"

#include <QString>
#include <QVariant>
#include <QVector>

// One table's rows, each its values in the store's column order.
using TableRows = QVector<QVector<QVariant>>;

// Every row of `table` in `store`, every column, in table order: for comparing two card indexes.
TableRows ReadTable(TStoreConnection& store, const QString& table);
