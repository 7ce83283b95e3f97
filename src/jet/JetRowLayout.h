#pragma once

#include "JetTableDef.h"

#include <QByteArray>
#include <QVector>

#include <optional>

// One column's part of a stored row.
struct TJetField {
  bool null = true;  // for Yes/No: the value is No
  QByteArray bytes;
};

// The fields of `row`, a row's bytes, one per column of `def` in its order: a row holds a
// count of its columns, the fixed-length values, the variable-length ones, a table of where
// those start, and a bit per column that is set when it holds a value. A column the row was
// written without is Null. Nothing when the row's own counts and places do not fit in it.
std::optional<QVector<TJetField>> CrackJetRow(const QByteArray& row, const TJetTableDef& def, bool jet4);
