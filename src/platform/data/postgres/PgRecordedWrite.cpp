/*
 * Builds one SQL statement that carries out a write and inserts its change entry, and picks the
 * parameters that entry needs. Sql and Params walk the entry's columns in the same order and ask
 * FromRow and Spliced about each. The numbers in the statement fit the values only while both
 * treat a column alike.
 */
#include "PgRecordedWrite.h"

#include "SqlIdentifier.h"

#include <QStringList>

#include <limits>

namespace {
// The written row's columns, as the statement names them: c0 (the key), c1, ...
QString Returned(int i) { return QStringLiteral("c%1").arg(i); }

// The encoded key mark, as the values' text holds it (see EncodedChanges).
QString EncodedMark() { return QStringLiteral("\"i:%1\"").arg(TPgRecordedWrite::KeyMark()); }
}  // namespace

TPgRecordedWrite::TPgRecordedWrite(int returned, int writeParams, QString historyTable, std::optional<TAssignedKey> assigned)
    : returned_(returned), writeParams_(writeParams), historyTable_(std::move(historyTable)), assigned_(assigned) {}

bool TPgRecordedWrite::FromRow(const QString& column) const {
  return assigned_ && (column == historycolumn::Klyuch || (column == historycolumn::ID_GOST && assigned_->card));
}

bool TPgRecordedWrite::Spliced(const QString& column) const {
  return assigned_ && assigned_->inValues && column == historycolumn::Znacheniya;
}

qlonglong TPgRecordedWrite::KeyMark() { return std::numeric_limits<qlonglong>::min(); }

QString TPgRecordedWrite::Sql(const QString& write) const {
  QStringList columns, names, values;
  for (int i = 0; i < returned_; ++i) columns << Returned(i);
  int param = writeParams_;
  // The entry's parameters go on after the write's own: with writeParams_ 2 the first one is $3.
  const auto next = [&param] { return QStringLiteral("$%1").arg(++param); };
  for (const QString& name : ChangeRecordColumns()) {
    names << SqlIdentifier(name);
    if (FromRow(name)) {
      values << Returned(0);
    } else if (Spliced(name)) {
      // Drawn before the call below, as C++ does not fix the order in which arguments are
      // evaluated, and Params gives the text before the key first.
      const QString before = next();
      values << QStringLiteral("%1 || %2::text || %3").arg(before, Returned(0), next());
    } else {
      values << next();
    }
  }
  // PostgreSQL runs the INSERT in e to its end although nothing selects from it.
  return QStringLiteral("WITH w (%1) AS (%2), e AS (INSERT INTO %3 (%4) SELECT %5 FROM w) SELECT * FROM w")
      .arg(columns.join(QLatin1Char(',')), write, SqlIdentifier(historyTable_), names.join(QLatin1Char(',')),
           values.join(QLatin1Char(',')));
}

std::optional<QVariantList> TPgRecordedWrite::Params(const TChangeRecord& entry) const {
  const QVariantList all = ChangeRecordValues(entry);
  const QStringList names = ChangeRecordColumns();
  QVariantList params;
  for (int i = 0; i < names.size(); ++i) {
    if (FromRow(names[i])) continue;
    if (Spliced(names[i])) {
      // The text around the mark's digits: the server writes the key between.
      const QString text = all[i].toString();
      const QString mark = EncodedMark();
      const qsizetype at = text.indexOf(mark);
      if (at < 0 || text.indexOf(mark, at + 1) >= 0) return std::nullopt;
      const qsizetype digits = at + 3;  // after "i:
      // The second piece starts at the mark's closing quote, so the key 42 comes out as "i:42".
      params << text.left(digits) << text.mid(at + mark.size() - 1);
      continue;
    }
    params << all[i];
  }
  return params;
}
