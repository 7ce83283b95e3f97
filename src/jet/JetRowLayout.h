#pragma once

#include "JetTableDef.h"

#include <QByteArrayView>
#include <QVector>

// One column's part of a stored row: a view into the row's bytes.
struct TJetField {
  bool null = true;  // for Yes/No: the value is No
  QByteArrayView bytes;
};

// Takes the rows of one table apart, one after another, keeping its buffers from row to
// row: a row holds a count of its columns, the fixed-length values, the variable-length
// ones, a table of where those start, and a bit per column that is set when it holds a value.
class TJetRowCracker {
 public:
  // Rows of the table `def` describes, in Jet 4's layout when `jet4`; `def` must outlive it.
  TJetRowCracker(const TJetTableDef& def, bool jet4);

  // The fields of `row`, one per column of the definition in its order, valid until the
  // next call and while `row`'s bytes stay; a column the row was written without is Null.
  // Nothing when the row's own counts and places do not fit in it.
  const QVector<TJetField>* Crack(QByteArrayView row);

 private:
  bool Jet4Starts(QByteArrayView row, int mask);
  bool Jet3Starts(QByteArrayView row, int mask);

  const TJetTableDef& def_;
  bool jet4_;
  bool variable_;        // the table has variable-length columns
  QVector<int> starts_;  // where the row's variable-length values start, and where the last ends
  QVector<TJetField> fields_;
};
