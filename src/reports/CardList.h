#pragma once

#include "CardIndexData.h"

#include <QString>
#include <QVariant>
#include <QVector>

class TField;

// What a column of the exported list holds.
enum class TCellKind { Text, Date };

// One column of the exported list: the card field it shows, its caption, its kind and its
// width in characters.
struct TCardColumn {
  QString fieldName;
  QString caption;
  TCellKind kind;
  int width;
};

// The cards as the list shows them (its filter and order), one row a card and one column
// a card field in declared order, the key left out, the status and the OKS code given by
// their words rather than their keys. Reads the data sets on every call and copies nothing;
// the card data set must be in browse state while the list is read.
class TCardList {
 public:
  // Throws Exception when the card data set is closed or a card is being edited.
  explicit TCardList(const TCardIndexData& data);

  const QVector<TCardColumn>& Columns() const { return columns_; }
  // The column that shows the field `fieldName`; throws Exception when none does.
  int ColumnOf(const QString& fieldName) const;
  // The number of cards shown.
  int RowCount() const;
  // The value of `column` in card `row` (both from 0): Null, a QString, or a QDateTime in UTC
  // for a date column. A key that names no status or code reads as Null.
  QVariant Value(int row, int column) const;

 private:
  // How a column's value comes from its field.
  enum class TSource { Field, StatusWord, OksName };
  struct TColumnSource {
    const TField* field;
    TSource source;
  };

  TCardIndexData data_;
  QVector<TCardColumn> columns_;
  QVector<TColumnSource> sources_;
};

// A value of the list as the window shows it: empty for Null, dates as dd.MM.yyyy.
QString DisplayText(const QVariant& value, TCellKind kind);
