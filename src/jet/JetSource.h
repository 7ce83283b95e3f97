#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The kinds of column a Jet table holds, as the import tells them apart.
enum class TJetKind { Boolean, Byte, Integer, LongInteger, Currency, Single, Double, DateTime, Text, Memo, Other };

// The kind's name as Access shows it ("Text", "Long Integer", "Date/Time", ...).
QString JetKindName(TJetKind kind);

// One column of a Jet table: its name, kind, and for Text its width in characters (0
// for every other kind).
struct TJetColumn {
  QString name;
  TJetKind kind = TJetKind::Other;
  int width = 0;
};

// One row: a value per column in column order. Null is an invalid QVariant; Boolean is
// bool; Byte, Integer and Long Integer are int; Single, Double and Currency are double;
// Text and Memo are QString; Date/Time is a QDateTime in UTC, or the stored day count as a
// double when it names no date; Other kinds are their stored bytes.
using TJetRow = QVector<QVariant>;

// Takes the next rows of a table, in stored order; they are valid only during the call.
using TJetRowBatch = std::function<void(const QVector<TJetRow>& rows)>;

// Where the tables of an old card index are read from: a Jet file, or rows a test made.
class TJetSource {
 public:
  virtual ~TJetSource() = default;
  // What the source is called in messages (the file's path).
  virtual QString Name() const = 0;
  // The names of the user tables (no system tables).
  virtual QStringList TableNames() const = 0;
  // The columns of `table`; throws EDatabaseError for a table that is not there.
  virtual QVector<TJetColumn> Columns(const QString& table) const = 0;
  // Hands `take` the rows of `table` in stored order, a batch at a time, holding no more
  // than a batch; throws EDatabaseError when the table cannot be read whole (a damaged or
  // truncated file, a text that does not decode), after the batches read before.
  virtual void ReadRows(const QString& table, const TJetRowBatch& take) const = 0;
  // Every row of `table` in stored order, all at once; throws as ReadRows does.
  virtual QVector<TJetRow> Rows(const QString& table) const;
};
