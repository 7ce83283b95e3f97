/*
 * Turns SQLite result codes into errors worded for the user in two languages. SqliteError() picks
 * the sentence by the primary code and adds the engine's or the system's own text where the
 * sentence has room for it.
 */
#include "SqliteError.h"
#include "Wording.h"

#include <sqlite3.h>

#include <cstring>

namespace {
// "; <the system's reason>" when the failure has one.
QString SystemReason(int systemError) {
  // Without an errno the result is empty, and the message closes right after its own words.
  if (systemError == 0) return QString();
  return QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
}
}  // namespace

QString EngineText(QString text) {
  // "unable to open database file." becomes "Unable to open database file"; an empty text skips
  // the capital, as it has no first letter.
  text = text.trimmed();
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

QString ReadOnlyFileMessage(const QString& path) {
  return Worded("The database file '%1' is read-only; changes cannot be saved",
                "Файл базы данных «%1» открыт только для чтения; изменения не сохранить").arg(path);
}

EDatabaseError SqliteError(const QString& path, int rc, const QString& engineText, int systemError) {
  // The low byte holds the primary code, so extended codes share a case: 517
  // (SQLITE_BUSY_SNAPSHOT) & 0xff is 5, SQLITE_BUSY.
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return EDatabaseError(
          Worded("The database '%1' is being written by another program; try again in a moment",
                  "В базу данных «%1» сейчас пишет другая программа; повторите через минуту").arg(path));
    case SQLITE_READONLY:
      return EDatabaseError(ReadOnlyFileMessage(path));
    case SQLITE_FULL:
      return EDatabaseError(Worded("The disk holding the database '%1' is full; changes cannot be saved",
                                   "Диск с базой данных «%1» заполнен; изменения не сохранить").arg(path));
    case SQLITE_IOERR:
      return EDatabaseError(Worded("The database '%1' could not be read or written: disk I/O error%2",
                                   "Базу данных «%1» не удалось прочитать или записать: ошибка ввода-вывода диска%2")
                                .arg(path, SystemReason(systemError)));
    case SQLITE_NOTADB:
      return EDatabaseError(Worded("The file '%1' is not a database", "Файл «%1» — не база данных").arg(path));
    case SQLITE_CORRUPT:
      return EDatabaseError(
          Worded("The database '%1' is damaged (%2); normfond-admin check lists what it finds",
                 "База данных «%1» повреждена (%2); что именно, покажет normfond-admin check")
              .arg(path, EngineText(engineText)));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      // All parts go in through one arg call, so a "%2" within the path is not filled by the next
      // part.
      return EDatabaseError(
          Worded("Cannot open the database '%1': %2%3", "Не удаётся открыть базу данных «%1»: %2%3").arg(path, EngineText(engineText), SystemReason(systemError)));
    default: return EDatabaseError(Worded("Database '%1': %2", "База данных «%1»: %2").arg(path, EngineText(engineText)));
  }
}
