/*
 * Reads the recorded changes of cards and words them for display. The reading functions fetch
 * entries from the store by card or by table, and CardsDesignated first finds the card keys when
 * just a designation is known. CardHistoryLine then turns one entry into text: the table
 * definition tells which columns are shown and under what caption, and TReferenceNames replaces
 * keys by words from the reference lists. Tables, columns or keys that cannot be resolved appear
 * under their stored names and values instead of failing.
 */
#include "CardHistory.h"

#include "CardIndexNames.h"
#include "DataSet.h"
#include "DateText.h"
#include "TableDefinitions.h"

#include <QHash>

#include <stdexcept>

namespace {
// Stands for a null value and for an empty text alike.
const QString kNone = QStringLiteral("(пусто)");

// The first line of an entry: which row of the card, and what was done to it.
QString Heading(const QString& table, const QString& kind) {
  using K = TChangeKind;
  // The initialisers below fill these by position, so the order of the members matters.
  struct Words {
    QString added, changed, deleted, restored;
  };
  static const QHash<QString, Words> words{
      {dbname::GOST, {"Карточка добавлена", "Карточка исправлена", "Карточка удалена", "Карточка восстановлена"}},
      {dbname::Izmeneniya,
       {"Изменение документа добавлено", "Изменение документа исправлено", "Изменение документа удалено",
        "Изменение документа восстановлено"}},
      {dbname::Vydacha_Kopiy,
       {"Выдача копии добавлена", "Выдача копии исправлена", "Выдача копии удалена", "Выдача копии восстановлена"}}};
  const auto found = words.constFind(table);
  // A table without wording here is headed by its own name.
  if (found == words.constEnd()) return table;
  if (kind == ChangeKindWord(K::Added)) return found->added;
  if (kind == ChangeKindWord(K::Deleted)) return found->deleted;
  if (kind == ChangeKindWord(K::Restored)) return found->restored;
  // Reached for a change and also for any kind word not recognised above.
  return found->changed;
}

// How the windows show one column of a table: its caption and the list that names its keys.
struct TColumnShown {
  QString caption;  // empty: the windows do not show the column (a key, the card's own key)
  QString namedBy;  // the reference list whose word is shown for the key, or empty
};

// Finds the caption and the naming list of `column`, ignoring case in column names. Without a
// definition the column's own name serves as caption. The table's key and the reference to the
// master row yield an empty caption, which makes CardHistoryLine leave them out. Otherwise the
// field's caption is taken, or the column name when the field has none.
TColumnShown ShownColumn(const TableDefinition* table, const QString& column) {
  if (!table) return {column, {}};
  if (column.compare(table->key, Qt::CaseInsensitive) == 0) return {};
  TColumnShown shown{column, {}};
  for (const TableReference& reference : table->references) {
    if (reference.column.compare(column, Qt::CaseInsensitive) != 0) continue;
    if (reference.master) return {};
    shown.namedBy = reference.target;
  }
  for (const FieldDefinition& field : table->fields)
    if (field.name.compare(column, Qt::CaseInsensitive) == 0 && !field.caption.isEmpty()) shown.caption = field.caption;
  // The copies' department has no caption of its own: its list's column title names it.
  if (table->name == dbname::Vydacha_Kopiy && column.compare(dbname::ID_Podrazdeleniya, Qt::CaseInsensitive) == 0)
    shown.caption = QStringLiteral("Структурное подразделение");
  return shown;
}

// Turns the exception for an unknown table into null, so that an entry recorded for such a table
// can still be shown.
const TableDefinition* DefinitionOf(const QString& table) {
  try {
    return &TableDefinitionOf(table);
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}

// A value as the windows show it: a date as dd.MM.yyyy, a key of a list by the list's word,
// a value the program did not write as stored.
QString ValueText(const QVariant& value, const TColumnShown& column, const TReferenceNames& names) {
  // The tests run from the most specific form to the plainest. A key that its list does not name,
  // perhaps because its row was deleted, falls through and is shown as the stored key.
  if (!value.isValid() || value.isNull()) return kNone;
  if (!column.namedBy.isEmpty()) {
    const QVariant name = names.NameOf(column.namedBy, value);
    if (name.isValid() && !name.isNull()) return name.toString();
  }
  if (value.metaType().id() == QMetaType::QDateTime) return FormatDateTime(value.toDateTime());
  // Bytes have no readable form, so their count is shown instead.
  if (value.metaType().id() == QMetaType::QByteArray)
    return QStringLiteral("(двоичное значение, байт: %1)").arg(value.toByteArray().size());
  const QString text = value.toString();
  return text.isEmpty() ? kNone : text;
}
}  // namespace

QVector<THistoryEntry> ReadCardHistory(TStoreConnection& store, qint64 card) {
  return ReadHistoryEntries(store, historycolumn::ID_GOST, QVariant(qlonglong(card)));
}

// Joins two sources in one set, so a card found in both counts once. A card renamed from A to B is
// found for B among the cards, and for A through the `before` value of its recorded change; a
// deleted card can be found through its entries alone.
QSet<qint64> CardsDesignated(TStoreConnection& store, const QString& designation) {
  QSet<qint64> cards;
  const QVector<TStoreColumn> columns{{dbname::ID_GOST, {}}};
  store.ReadMatching(dbname::GOST, columns, dbname::Name_GOST, designation,
                     [&](qint64, QVector<QVariant>& v) { cards.insert(v[0].toLongLong()); });
  // These entries concern rows of GOST itself, so `entry.key` is the card's key.
  for (const THistoryEntry& entry : ReadHistoryEntries(store, historycolumn::Tablitsa, dbname::GOST))
    for (const TColumnChange& change : entry.changes)
      if (change.column == dbname::Name_GOST && (change.before.toString() == designation || change.after.toString() == designation))
        cards.insert(entry.key);
  return cards;
}

QVector<THistoryEntry> ReadCardsHistory(TStoreConnection& store, const QSet<qint64>& cards) {
  QVector<THistoryEntry> entries;
  for (const qint64 card : cards) entries += ReadCardHistory(store, card);
  // Each card's entries arrive sorted, but appended one card after another, in the set's arbitrary
  // order, they are not sorted as a whole.
  SortNewestFirst(entries);
  return entries;
}

TReferenceNames::TReferenceNames(const TDataSet* statuses, const TDataSet* departments, const TDataSet* oksCodes)
    : statuses_(statuses), departments_(departments), oksCodes_(oksCodes) {}

// Picks the data set by its table name and takes the first defined field that is not the key as
// the word. The order of fields in a list's definition therefore decides what is shown. A null
// data set is skipped, and a table that none of the three reads gives an invalid value.
QVariant TReferenceNames::NameOf(const QString& table, const QVariant& key) const {
  for (const TDataSet* list : {statuses_, departments_, oksCodes_}) {
    if (!list || list->TableName != table) continue;
    const TableDefinition& definition = TableDefinitionOf(table);
    for (const FieldDefinition& field : definition.fields)
      if (field.name != definition.key) return list->Lookup(definition.key, key, field.name);
  }
  return {};
}

// A change shows both values, a deletion the value before it, and an added or restored row the
// value after. If the column captioned "Папка" went from 1 to 7, the line is "Папка: 1 → 7";
// deleting that row later gives "Папка: 7", taken from `before`.
TCardHistoryLine CardHistoryLine(const THistoryEntry& entry, const TReferenceNames& names) {
  TCardHistoryLine line{entry.timeUtc.toLocalTime(), entry.account, entry.workstation, {Heading(entry.table, entry.kind)}};
  const TableDefinition* table = DefinitionOf(entry.table);
  const bool changed = entry.kind == ChangeKindWord(TChangeKind::Changed);
  const bool deleted = entry.kind == ChangeKindWord(TChangeKind::Deleted);
  for (const TColumnChange& change : entry.changes) {
    const TColumnShown column = ShownColumn(table, change.column);
    if (column.caption.isEmpty()) continue;
    // All three texts go into one arg call, which fills the places in a single pass; chained calls
    // would also replace a "%2" that happened to stand in a value.
    if (changed)
      line.what.append(QStringLiteral("%1: %2 → %3")
                           .arg(column.caption, ValueText(change.before, column, names), ValueText(change.after, column, names)));
    else
      line.what.append(QStringLiteral("%1: %2").arg(column.caption, ValueText(deleted ? change.before : change.after, column, names)));
  }
  return line;
}

// Accepts UTC or local time, since converting a local time again changes nothing. At UTC+3,
// 21:30:05 UTC reads 00:30:05 of the next day.
QString HistoryTimeText(const QDateTime& time) { return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }
