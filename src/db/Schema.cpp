#include "Schema.h"

#include "AtomicFile.h"
#include "DatabaseAccess.h"
#include "Exceptions.h"
#include "FieldType.h"
#include "Sqlite.h"
#include "StoredValue.h"
#include "TableDdl.h"
#include "TableDefinitions.h"
#include "Wording.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
void FillSchema(const QString& path) {
  TSqliteDatabase db(path, TSqliteDatabase::TMode::ReadWrite);
  db.EnterWal();
  TSqliteTransaction tx(db);
  db.Exec(CreateTablesSql(CardIndexSchema(), TSqlDialect::Sqlite));
  tx.Commit();
}

struct ColumnInfo {
  QString name;
  QString type;
  bool autoIncrement = false;
};

// The columns of `table`; empty when there is no such table. A column is auto-increment
// when it is the table's only key column and declared INTEGER (SQLite's rowid alias).
QVector<ColumnInfo> ColumnsOf(TSqliteDatabase& db, const QString& table) {
  TSqliteStatement s(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
  s.Bind(1, table);
  QVector<ColumnInfo> columns;
  int keyColumns = 0;
  while (s.Step()) {
    const bool key = s.Value(2).toInt() > 0;
    keyColumns += key ? 1 : 0;
    const QString type = s.Value(1).toString();
    columns.append({s.Value(0).toString(), type, key && type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0});
  }
  if (keyColumns > 1)
    for (ColumnInfo& c : columns) c.autoIncrement = false;
  return columns;
}

// The row key the problems name: the table's integer key, or SQLite's rowid without one.
QString RowKey(const QVector<ColumnInfo>& columns) {
  for (const ColumnInfo& c : columns)
    if (c.autoIncrement) return c.name;
  return QStringLiteral("rowid");
}

// Every cell of `field` whose stored value its field cannot show, as SQL writes the value.
QStringList UnshownCells(TSqliteDatabase& db, const TableDefinition& table, const FieldDefinition& field,
                         const QString& key) {
  TSqliteStatement s(db, QStringLiteral("SELECT %1, %2, quote(%2) FROM %3 ORDER BY rowid")
                             .arg(SqlIdentifier(key), SqlIdentifier(field.name), SqlIdentifier(table.name)));
  QStringList problems;
  const bool date = field.type == TFieldType::ftDateTime;
  while (s.Step()) {
    if (FieldShowsValue(field.type, date ? s.DateValue(1) : s.Value(1))) continue;
    problems.append(QStringLiteral("%1: row %2=%3, field %4 holds %5, which is no %6: it is shown as stored and "
                                   "cannot be edited")
                        .arg(table.name, key, s.Text(0), field.name, s.Text(2), FieldTypeName(field.type)));
  }
  return problems;
}

// The problems of `table` in `db`: its shape, and with `cells` each cell its field cannot show.
QStringList CheckTable(TSqliteDatabase& db, const TableDefinition& table, bool cells) {
  const QVector<ColumnInfo> columns = ColumnsOf(db, table.name);
  if (columns.isEmpty()) return {QStringLiteral("Table '%1' not found").arg(table.name)};
  QStringList problems;
  QStringList unshown;
  for (const FieldDefinition& field : table.fields) {
    const auto column = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo& c) {
      return c.name.compare(field.name, Qt::CaseInsensitive) == 0;
    });
    if (column == columns.end())
      problems.append(QStringLiteral("%1: Field '%2' not found").arg(table.name, field.name));
    else if (!ColumnKindMatches(field.type, column->type, column->autoIncrement))
      problems.append(QStringLiteral("%1: Type mismatch for field '%2', expecting: %3 actual: %4")
                          .arg(table.name, field.name, FieldTypeName(field.type),
                               ColumnKindName(column->type, column->autoIncrement)));
    else if (cells)
      unshown += UnshownCells(db, table, field, RowKey(columns));
  }
  return problems + unshown;
}

QStringList CheckIntegrity(TSqliteDatabase& db) {
  TSqliteStatement s(db, QStringLiteral("PRAGMA integrity_check"));
  QStringList problems;
  while (s.Step()) {
    const QString line = s.Value(0).toString();
    if (line != QLatin1String("ok")) problems.append(QStringLiteral("Integrity: %1").arg(line));
  }
  return problems;
}

EDatabaseError CannotCreate(const QString& path, int error) {
  return EDatabaseError(
      Worded("Cannot create '%1': %2", "Не удаётся создать «%1»: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

void RefuseExisting(const QString& path) {
  if (QFileInfo::exists(path))
    throw EDatabaseError(Worded("Cannot create '%1': the file already exists", "Не удаётся создать «%1»: такой файл уже есть").arg(path));
}

// Gives the finished card index file its name; never replaces a file made meanwhile.
void CommitNew(TAtomicFile& file) {
  try {
    file.Commit(TAtomicFile::TCommit::Create);
  } catch (const EFileError& e) {
    throw CannotCreate(file.Target(), e.Errno());
  }
}
}  // namespace

// A group may share the card index but other users never reach it, nor move Data/ out of a
// working folder they could write to.
void MakeCardIndexFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return;
  const QString parent = info.absolutePath();
  if (parent != info.absoluteFilePath()) MakeCardIndexFolder(parent);
  if (::mkdir(QFile::encodeName(folder).constData(), 0770) == 0) return;
  const int error = errno;
  if (error != EEXIST || !QFileInfo(folder).isDir()) throw CannotCreate(folder, error);
}

void CreateDatabase(const QString& path) {
  const auto exists = [&] {
    return EDatabaseError(Worded("Cannot create the database '%1': the file already exists", "Не удаётся создать базу данных «%1»: такой файл уже есть").arg(path));
  };
  if (QFileInfo::exists(path)) throw exists();
  try {
    TAtomicFile file(path, 0660);
    FillSchema(file.Path());
    file.Commit(TAtomicFile::TCommit::Create);
  } catch (const EFileError& e) {
    if (e.Errno() == EEXIST) throw exists();
    throw EDatabaseError(Worded("Cannot create the database '%1': %2", "Не удаётся создать базу данных «%1»: %2")
                             .arg(path, QString::fromLocal8Bit(std::strerror(e.Errno()))));
  } catch (const Exception& e) {
    throw EDatabaseError(Worded("Cannot create the database '%1': %2", "Не удаётся создать базу данных «%1»: %2").arg(path, e.Message()));
  }
}

void CreateWorkgroup(const QString& path, const QString& user, const QString& password,
                     TWorkgroup::Strength strength) {
  if (QFileInfo::exists(path))
    throw EDatabaseError(
        Worded("Cannot create the workgroup information file '%1': the file already exists", "Не удаётся создать файл рабочей группы «%1»: такой файл уже есть").arg(path));
  TWorkgroup workgroup;
  workgroup.AddAccount(user, password, strength);
  workgroup.Save(path);
}

void CreateCardIndex(const QString& dbPath, const QString& workgroupPath, const QString& user,
                     const QString& password, TWorkgroup::Strength strength,
                     const std::function<void(const QString& database)>& fill) {
  RefuseExisting(dbPath);
  RefuseExisting(workgroupPath);
  TWorkgroup workgroup;
  workgroup.AddAccount(user, password, strength);
  MakeCardIndexFolder(QFileInfo(dbPath).absolutePath());
  MakeCardIndexFolder(QFileInfo(workgroupPath).absolutePath());
  TAtomicFile database(dbPath, 0660);
  try {
    FillSchema(database.Path());
  } catch (const Exception& e) {
    throw EDatabaseError(Worded("Cannot create the database '%1': %2", "Не удаётся создать базу данных «%1»: %2").arg(dbPath, e.Message()));
  }
  if (fill) fill(database.Path());
  TAtomicFile accounts(workgroupPath, 0600);
  accounts.Write(workgroup.Text());
  CommitNew(database);
  try {
    CommitNew(accounts);
  } catch (...) {
    QFile::remove(dbPath);  // ours: the commit above made it
    throw;
  }
}

QStringList CheckDatabase(const QString& dbPath) {
  if (!QFileInfo(dbPath).isFile())
    throw EDatabaseError(Worded("Cannot open the database '%1': the file does not exist", "Не удаётся открыть базу данных «%1»: такого файла нет").arg(dbPath));
  // Opened as the card index would be, without mending anything: a check changes nothing,
  // and needs no right to write (a connection that can write tidies its companion files
  // away when it closes; one that only reads leaves them).
  QStringList problems = StaleCompanionFiles(dbPath);
  TSqliteDatabase db(dbPath, DatabaseAccess(dbPath, false).mode);
  problems += CheckIntegrity(db);
  for (const TableDefinition& table : TableDefinitions()) problems += CheckTable(db, table, true);
  // A card index made before changes were recorded has no table of changes, and is sound.
  if (HasTable(db, HistoryTableDefinition().name)) problems += CheckTable(db, HistoryTableDefinition(), false);
  return problems;
}

bool HasTable(TSqliteDatabase& db, const QString& table) { return !ColumnsOf(db, table).isEmpty(); }

bool AddHistoryTable(TSqliteDatabase& db) {
  TSqliteTransaction tx(db);
  if (HasTable(db, HistoryTableDefinition().name)) return false;
  db.Exec(CreateTablesSql({HistoryTableDefinition()}, TSqlDialect::Sqlite));
  tx.Commit();
  return true;
}

QStringList CheckTables(TSqliteDatabase& db) {
  QStringList problems;
  for (const TableDefinition& table : TableDefinitions()) problems += CheckTable(db, table, false);
  return problems;
}
