#include "HistoryCommand.h"

#include "AccountStore.h"
#include "CardIndexNames.h"
#include "ChangeHistory.h"
#include "DateText.h"
#include "HistoryEntries.h"
#include "ServerCommands.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
// The word the command shows for the kind the table of changes keeps as `word`.
QString KindName(const QString& word) {
  static const QHash<QString, QString> names{{ChangeKindWord(TChangeKind::Added), QStringLiteral("added")},
                                             {ChangeKindWord(TChangeKind::Changed), QStringLiteral("changed")},
                                             {ChangeKindWord(TChangeKind::Deleted), QStringLiteral("deleted")},
                                             {ChangeKindWord(TChangeKind::Restored), QStringLiteral("restored")}};
  return names.value(word, word);
}

QVector<THistoryEntry> ReadHistory(TStoreConnection& store, const QString& target) {
  if (!KeepsHistory(store))
    throw Exception(QStringLiteral("%1 keeps no table of changes; add it with 'normfond-admin upgrade'").arg(target));
  return ReadHistoryEntries(store);
}

// The keys of the cards that bore `designation`: those that bear it now, and those whose
// recorded changes show it (a card renamed or deleted since).
QSet<QString> CardsNamed(TStoreConnection& store, const QVector<THistoryEntry>& entries, const QString& designation) {
  QSet<QString> cards;
  const QVector<TStoreColumn> columns{{dbname::ID_GOST, {}}, {dbname::Name_GOST, {}}};
  store.ReadAll(dbname::GOST, columns, [&](qint64, QVector<QVariant>& v) {
    if (v[1].toString() == designation) cards.insert(v[0].toString());
  });
  for (const THistoryEntry& entry : entries)
    if (entry.table == dbname::GOST)
      for (const TColumnChange& change : entry.changes)
        if (change.column == dbname::Name_GOST && (change.before.toString() == designation || change.after.toString() == designation))
          cards.insert(QString::number(entry.key));
  return cards;
}

// A value as stored; empty for none.
QString StoredText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  if (value.metaType().id() == QMetaType::QDateTime) return StoreDateTime(value.toDateTime());
  return value.toString();
}

QString CsvField(const QString& text) {
  static const QString special = QStringLiteral(",\"\r\n");
  if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); })) return text;
  return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A value in the text form: quoted, so that an empty text shows, with its line breaks as \n.
QString TextValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QStringLiteral("-");
  return QLatin1Char('\'') + StoredText(value).replace(QLatin1Char('\n'), QStringLiteral("\\n")) + QLatin1Char('\'');
}

void PrintEntry(const THistoryEntry& e, bool csv, const TPrintLine& print) {
  const QString time = e.timeUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  QVector<TColumnChange> changes = e.changes;
  if (changes.isEmpty()) changes.append(TColumnChange{});
  for (const TColumnChange& c : changes) {
    if (csv) {
      QStringList fields{time, e.account, e.workstation, e.table, QString::number(e.key), KindName(e.kind), c.column, StoredText(c.before),
                         StoredText(c.after)};
      std::transform(fields.begin(), fields.end(), fields.begin(), CsvField);
      print(fields.join(QLatin1Char(',')));
    } else {
      print(QStringLiteral("%1  %2  %3  %4 %5 %6  %7: %8 -> %9")
                .arg(time, e.account, e.workstation, e.table, QString::number(e.key), KindName(e.kind), c.column, TextValue(c.before),
                     TextValue(c.after)));
    }
  }
}
}  // namespace

int History(const AdminArguments& a, const QString& user, const TPrintLine& print) {
  const QString format = a.format.isEmpty() ? QStringLiteral("text") : a.format;
  if (format != QStringLiteral("text") && format != QStringLiteral("csv"))
    throw Exception(QStringLiteral("--format takes text or csv, not '%1'").arg(format));
  const auto store = OpenAsAccount(a, user);
  QVector<THistoryEntry> entries = ReadHistory(*store, TargetName(a.dir));
  if (!a.card.isEmpty()) {
    const QSet<QString> cards = CardsNamed(*store, entries, a.card);
    entries.removeIf([&](const THistoryEntry& e) { return !cards.contains(e.card.toString()); });
  }
  if (a.since.isValid()) {
    const QDateTime from = QDateTime(a.since, QTime(0, 0)).toUTC();
    entries.removeIf([&](const THistoryEntry& e) { return e.timeUtc < from; });
  }
  const bool csv = format == QStringLiteral("csv");
  if (csv) print(QStringLiteral("Time,Account,Workstation,Table,Key,Kind,Field,Before,After"));
  for (const THistoryEntry& entry : entries) PrintEntry(entry, csv, print);
  return 0;
}
