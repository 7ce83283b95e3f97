/*
 * Turns one row write into the values of an entry in the table of changes, and the stored text
 * back into column changes. MakeChangeRecord compares the row before and after through
 * ChangedColumns and picks out the card; ChangeRecordValues then lays the entry out for storing,
 * with its changes as JSON text that DecodedChanges can read back. Nothing here runs SQL, so
 * storing the values is left to the caller.
 */
#include "ChangeHistory.h"

#include "DateText.h"
#include "Exceptions.h"
#include "ValueEquality.h"
#include "Wording.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>

namespace {
// A value as the table of changes writes it: Null, or its kind's letter and its text, so that
// a text never reads back as a number or a date, nor a date as a text.
QJsonValue Encoded(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QJsonValue::Null;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QStringLiteral("i:") + value.toString();
    // 17 significant digits are enough for any double to read back as the same number: 0.1 is
    // written as r:0.10000000000000001.
    case QMetaType::Double: return QStringLiteral("r:") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDateTime: return QStringLiteral("d:") + StoreDateTime(value.toDateTime());
    case QMetaType::QByteArray: return QStringLiteral("b:") + QString::fromLatin1(value.toByteArray().toBase64());
    default: return QStringLiteral("t:") + value.toString();
  }
}

QVariant Decoded(const QJsonValue& value) {
  // A JSON Null is no string, so its text is empty, fails the length check and comes back as an
  // invalid QVariant. An empty text was written as "t:", which passes, so the two stay apart. Only
  // the first colon separates: "t:a:b" gives "a:b".
  const QString text = value.toString();
  if (text.size() < 2 || text[1] != QLatin1Char(':')) return {};
  const QString rest = text.mid(2);
  switch (text[0].unicode()) {
    case 'i': return QVariant(rest.toLongLong());
    case 'r': return QVariant(rest.toDouble());
    case 'd': {
      const QByteArray utf8 = rest.toUtf8();
      const auto date = ReadStoreDateTime(utf8.constData(), utf8.size());
      // A date that cannot be parsed is kept as its text rather than lost.
      return date ? QVariant(*date) : QVariant(rest);
    }
    case 'b': return QVariant(QByteArray::fromBase64(rest.toLatin1()));
    default: return QVariant(rest);
  }
}

// An index past the end gives an invalid value, so an empty row can stand for "no row". The result
// is a reference, into `values` or to the static, and must not outlive `values`.
const QVariant& At(const QVector<QVariant>& values, qsizetype i) {
  static const QVariant none;
  return i < values.size() ? values[i] : none;
}
}  // namespace

QString ChangeKindWord(TChangeKind kind) {
  switch (kind) {
    case TChangeKind::Added: return QStringLiteral("Dobavlenie");
    case TChangeKind::Changed: return QStringLiteral("Izmenenie");
    case TChangeKind::Deleted: return QStringLiteral("Udalenie");
    case TChangeKind::Restored: return QStringLiteral("Vosstanovlenie");
  }
  return {};
}

void ThrowKeyTaken(const QString& table, qint64 key) {
  throw EDatabaseError(Worded("The key %1 of the table %2 is taken by another record: nothing was restored",
                              "Ключ %1 таблицы %2 уже занят другой записью: ничего не восстановлено")
                           .arg(key)
                           .arg(table));
}

QVector<TColumnChange> ChangedColumns(const QVector<TStoreColumn>& columns, const QVector<QVariant>& before,
                                      const QVector<QVariant>& after) {
  QVector<TColumnChange> changes;
  // With one side empty nothing is compared: adding a row (5, Null) lists both columns, the Null
  // one included, so the entry holds the whole row.
  const bool whole = before.isEmpty() || after.isEmpty();
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const QVariant& b = At(before, i);
    const QVariant& a = At(after, i);
    if (!whole && SameStoredValue(b, a)) continue;
    changes.append({columns[i].name, b, a});
  }
  return changes;
}

QVector<QVariant> WrittenOver(const QVector<QVariant>& original, const QVector<QVariant>& stored, const QByteArray& shape) {
  QVector<QVariant> row = original;
  // With original (7, a, b), stored (7, x, c) and a shape that is not '-' only in the middle, the
  // result is (7, x, b). Columns past the end of `shape` keep their original value; `stored` must
  // reach every written column, as its index is not checked.
  for (qsizetype i = 0; i < row.size() && i < shape.size(); ++i)
    if (shape[i] != '-') row[i] = stored[i];
  return row;
}

QString EncodedChanges(const QVector<TColumnChange>& changes) {
  QJsonArray all;
  for (const TColumnChange& c : changes) all.append(QJsonArray{c.column, Encoded(c.before), Encoded(c.after)});
  return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

QVector<TColumnChange> DecodedChanges(const QString& text) {
  QVector<TColumnChange> changes;
  // Text that is not JSON gives a document whose array is empty, so the loop does not run; entries
  // without exactly three elements are skipped.
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  for (const QJsonValue& entry : document.array()) {
    const QJsonArray c = entry.toArray();
    if (c.size() == 3) changes.append({c[0].toString(), Decoded(c[1]), Decoded(c[2])});
  }
  return changes;
}

QStringList ChangeRecordColumns() {
  using namespace historycolumn;
  return {Tablitsa, Klyuch, ID_GOST, Vid, Polzovatel, Rabochee_Mesto, Vremya, Znacheniya, Metka};
}

QVariantList ChangeRecordValues(const TChangeRecord& r) {
  // The order must match ChangeRecordColumns item for item, since nothing but position ties a
  // value to its column.
  return {r.table,       QVariant(qlonglong(r.key)), r.card,
          ChangeKindWord(r.kind), r.account, r.workstation,
          r.timeUtc,     EncodedChanges(r.changes), r.token.isEmpty() ? QVariant() : QVariant(r.token)};
}

QString WorkstationName() {
  // Asked once and kept, so every entry of a run carries the same name.
  static const QString name = QSysInfo::machineHostName();
  return name;
}

TChangeRecord MakeChangeRecord(const TChangeHistory& history, const QString& table, const QVector<TStoreColumn>& columns,
                               qint64 key, TChangeKind kind, const QVector<QVariant>& before,
                               const QVector<QVariant>& after, const QString& account) {
  TChangeRecord record{.table = table, .key = key, .kind = kind, .account = account, .workstation = WorkstationName(),
                       .timeUtc = QDateTime::currentDateTimeUtc(), .changes = ChangedColumns(columns, before, after)};
  // A deleted row has no values after the change, so its card comes from those before. If no
  // column matches the card column's name, ignoring case, the card stays invalid.
  const QVector<QVariant>& row = after.isEmpty() ? before : after;
  for (qsizetype i = 0; i < columns.size(); ++i)
    if (!history.cardColumn.isEmpty() && columns[i].name.compare(history.cardColumn, Qt::CaseInsensitive) == 0)
      record.card = At(row, i);
  return record;
}
