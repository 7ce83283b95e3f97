#pragma once

#include "CardIndexData.h"

#include <QHash>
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
// their words rather than their keys. Reads the cards on every call and copies none; the
// words are looked up once for each key the cards hold, when the list is made. The card
// data set must be in browse state, and no data set change, while the list is read; then
// several threads may read it at once.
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
  // for a date column. A key that names no status or code reads as Null. Reads only.
  QVariant Value(int row, int column) const;

 private:
  // How a column's value comes from its field.
  enum class TSource { Field, StatusWord, OksName };
  // A looked-up column's words: by the number of an integer key, by the text of another.
  struct TWords {
    QHash<qint64, QVariant> byNumber;
    QHash<QString, QVariant> byText;
    // The word of `key` (not Null); Null for a key that was not looked up.
    QVariant Of(const QVariant& key) const;
  };
  struct TColumnSource {
    const TField* field;
    TSource source;
    TWords words;
  };
  // The words of the keys `field` holds in the cards, looked up in `list` by `keyField`;
  // the cards are read on every core, the look-ups made on this thread.
  TWords LookedUp(const TField* field, const TDataSet* list, const QString& keyField, const QString& wordField) const;

  TCardIndexData data_;
  QVector<TCardColumn> columns_;
  QVector<TColumnSource> sources_;
};

// A value of the list as the window shows it: empty for Null, dates as dd.MM.yyyy.
QString DisplayText(const QVariant& value, TCellKind kind);
