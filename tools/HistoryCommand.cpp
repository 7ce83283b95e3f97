/*
 * Prints the table of changes as text or CSV. History settles the format, opens the card index,
 * has ReadHistory fetch the entries and drops those before the first day asked for. PrintEntry
 * then writes the rest, in the order they were read, with one line per changed column.
 */
#include "HistoryCommand.h"

#include "AccountStore.h"
#include "CardHistory.h"
#include "ChangeHistory.h"
#include "DateText.h"
#include "ServerCommands.h"

#include <QHash>

#include <algorithm>

namespace {
// The word the command shows for the kind the table of changes keeps as `word`.
QString KindName(const QString& word) {
  static const QHash<QString, QString> names{{ChangeKindWord(TChangeKind::Added), QStringLiteral("added")},
                                             {ChangeKindWord(TChangeKind::Changed), QStringLiteral("changed")},
                                             {ChangeKindWord(TChangeKind::Deleted), QStringLiteral("deleted")},
                                             {ChangeKindWord(TChangeKind::Restored), QStringLiteral("restored")}};
  // A word outside the four known kinds is shown as it is stored.
  return names.value(word, word);
}

// Every entry, or those of the cards that bore the designation `card` when it is given.
QVector<THistoryEntry> ReadHistory(TStoreConnection& store, const QString& target, const QString& card) {
  if (!KeepsHistory(store))
    throw Exception(QStringLiteral("%1 keeps no table of changes; add it with 'normfond-admin upgrade'").arg(target));
  if (card.isEmpty()) return ReadHistoryEntries(store);
  return ReadCardsHistory(store, CardsDesignated(store, card));
}

// A value as stored; empty for none.
QString StoredText(const QVariant& value) {
  // A null and an empty text both come out empty here, so CSV shows them alike; TextValue tells
  // them apart.
  if (!value.isValid() || value.isNull()) return {};
  if (value.metaType().id() == QMetaType::QDateTime) return StoreDateTime(value.toDateTime());
  return value.toString();
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: 5" pipe, steel becomes "5"" pipe, steel". The text is copied first because replace
// changes it in place.
QString CsvField(const QString& text) {
  static const QString special = QStringLiteral(",\"\r\n");
  if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); })) return text;
  return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A value in the text form: quoted, so that an empty text shows, with its line breaks as \n.
QString TextValue(const QVariant& value) {
  // A bare dash stands for no value, while an empty text shows as two quotes.
  if (!value.isValid() || value.isNull()) return QStringLiteral("-");
  return QLatin1Char('\'') + StoredText(value).replace(QLatin1Char('\n'), QStringLiteral("\\n")) + QLatin1Char('\'');
}

void PrintEntry(const THistoryEntry& e, bool csv, const TPrintLine& print) {
  const QString time = e.timeUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  QVector<TColumnChange> changes = e.changes;
  // An entry that lists no columns still gets one line, with an empty change in it; otherwise the
  // loop would leave it out.
  if (changes.isEmpty()) changes.append(TColumnChange{});
  for (const TColumnChange& c : changes) {
    if (csv) {
      // The order must match the header line that History prints.
      QStringList fields{time, e.account, e.workstation, e.table, QString::number(e.key), KindName(e.kind), c.column, StoredText(c.before),
                         StoredText(c.after)};
      std::transform(fields.begin(), fields.end(), fields.begin(), CsvField);
      print(fields.join(QLatin1Char(',')));
    } else {
      // One arg call fills all nine places in a single pass, so a stored value that itself
      // contains %1 is printed unchanged.
      print(QStringLiteral("%1  %2  %3  %4 %5 %6  %7: %8 -> %9")
                .arg(time, e.account, e.workstation, e.table, QString::number(e.key), KindName(e.kind), c.column, TextValue(c.before),
                     TextValue(c.after)));
    }
  }
}
}  // namespace

int History(const AdminArguments& a, const QString& user, const TPrintLine& print) {
  const QString format = a.format.isEmpty() ? QStringLiteral("text") : a.format;
  // Checked before the card index is opened, so a mistyped format fails at once.
  if (format != QStringLiteral("text") && format != QStringLiteral("csv"))
    throw Exception(QStringLiteral("--format takes text or csv, not '%1'").arg(format));
  const auto store = OpenAsAccount(a, user);
  QVector<THistoryEntry> entries = ReadHistory(*store, TargetName(a.dir), a.card);
  if (a.since.isValid()) {
    // The day starts at local midnight, but entries carry UTC: at UTC+3 the limit is 21:00 UTC of
    // the evening before. An entry at exactly that moment is kept.
    const QDateTime from = QDateTime(a.since, QTime(0, 0)).toUTC();
    entries.removeIf([&](const THistoryEntry& e) { return e.timeUtc < from; });
  }
  const bool csv = format == QStringLiteral("csv");
  // Printed even when no entry follows.
  if (csv) print(QStringLiteral("Time,Account,Workstation,Table,Key,Kind,Field,Before,After"));
  for (const THistoryEntry& entry : entries) PrintEntry(entry, csv, print);
  return 0;
}
