/*
 * Checks the key, opens the card index as the given account, makes sure it keeps a table of
 * changes, and only then restores the card and prints what came back.
 */
#include "UndeleteCommand.h"

#include "AccountStore.h"
#include "Exceptions.h"
#include "HistoryEntries.h"
#include "ServerCommands.h"
#include "Undelete.h"

int Undelete(const AdminArguments& a, const QString& user, const TPrintLine& print) {
  bool number = false;
  const qint64 key = a.card.toLongLong(&number);
  // An empty text is no number either, so it is tested first to get its own message.
  if (a.card.isEmpty()) throw Exception(QStringLiteral("undelete needs --card KEY, the key of the deleted card"));
  if (!number) throw Exception(QStringLiteral("--card takes the key of the deleted card, a number, not '%1'").arg(a.card));
  const auto store = OpenAsAccount(a, user);
  if (!KeepsHistory(*store))
    throw Exception(QStringLiteral("%1 keeps no table of changes, so it knows no deleted card").arg(TargetName(a.dir)));
  const TUndeletedCard card = UndeleteCard(*store, key);
  print(QStringLiteral("Restored the card '%1' (key %2) with its amendments (%3) and issued copies (%4).")
            .arg(card.designation)
            .arg(card.key)
            .arg(card.amendments)
            .arg(card.copies));
  return 0;
}
