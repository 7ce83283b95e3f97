#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

class TDataSet;

// Declares on `dataSet` the fields of table `table` as the program declares them, in their
// order, with their sizes and captions, and sets the data set's table name and how its
// writes are recorded (ChangeHistoryOf).
void DeclareTableFields(TDataSet* dataSet, const QString& table);

// A field's name and the value it is given.
struct TNamedValue {
  QString field;
  QVariant value;
};

// `values` placed in the order of `dataSet`'s fields, as AppendRecord takes them: each at its
// field's place, Null at every other. Throws EDatabaseError when a name is no field.
QVariantList InFieldOrder(const TDataSet& dataSet, const QVector<TNamedValue>& values);
