#pragma once

#include "ChangeHistory.h"

#include <QString>
#include <QVariantList>

#include <optional>

// A write and the entry of its change in the table of changes as one statement, so that a
// recorded save costs the server one round trip, as one recording nothing does: the write
// is the first part of a WITH, the entry is inserted once for each row it returns, and so
// not at all for a write that matched no row; the statement returns what the write returns.
// Both are one statement, so they are stored together or not at all, in the transaction
// open on the connection or else in the statement's own.
class TPgRecordedWrite {
 public:
  // Where the entry of an insert takes the key the server assigned: always as its own key;
  // as its card when `card`; into the text of its values when `inValues` (see Params).
  struct TAssignedKey {
    bool card = false;
    bool inValues = false;
  };
  // For a write that returns `returned` columns, the row's key first, and takes `writeParams`
  // parameters; the entry goes into `historyTable`, with every value a parameter but where
  // `assigned` takes the key.
  TPgRecordedWrite(int returned, int writeParams, QString historyTable, std::optional<TAssignedKey> assigned);

  // The statement for `write` (an INSERT, UPDATE or DELETE whose RETURNING gives the
  // columns above), its identifiers quoted.
  QString Sql(const QString& write) const;
  // The parameters of `entry` that follow the write's, in Sql's order. With `keyInValues`
  // the entry's key column must hold KeyMark() as its value after, which the server replaces
  // by the key it assigned; nothing when the values' text holds that mark other than once.
  // The entry's own key and card are left out where the written row gives them.
  std::optional<QVariantList> Params(const TChangeRecord& entry) const;

  // The value that stands for the key the server assigns, in an entry's values.
  static qlonglong KeyMark();

 private:
  // Whether the entry's `column` is taken from the written row.
  bool FromRow(const QString& column) const;
  // Whether the entry's `column` is the values' text with the assigned key put in.
  bool Spliced(const QString& column) const;

  int returned_;
  int writeParams_;
  QString historyTable_;
  std::optional<TAssignedKey> assigned_;
};
