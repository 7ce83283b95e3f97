/*
 * Wraps SQLite's C calls in objects that own a connection, a compiled statement and a transaction,
 * and turns failed result codes into thrown errors. SQL goes from Exec() or Value() into a
 * statement, which is compiled, stepped and read by column. While another writer holds the file,
 * OnBusy() sleeps between tries and marks the connection as waiting; the BusyWait around the
 * compile or step then reports the end of that wait. A transaction takes the connection's turn
 * first, then SQLite's write lock, and gives the turn back last.
 */
#include "Sqlite.h"

#include "DateText.h"
#include "NetworkShare.h"
#include "SqliteError.h"
#include "SqliteWriterTurns.h"
#include "StoreServices.h"
#include "Utf8Text.h"
#include "Wording.h"

#include <QDateTime>
#include <QUrl>

#include <sqlite3.h>

#include <array>

namespace {
QString Utf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

int OpenFlags(TSqliteDatabase::TMode mode) {
  const int access = mode == TSqliteDatabase::TMode::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
  // SQLITE_OPEN_CREATE is left out, so a missing file is an error and no empty database appears.
  // NOMUTEX leaves it to the callers to use a connection from one thread at a time.
  return access | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
}

// The file as a URI, so a path holding "?" or "#" names the file it says.
QByteArray FileUri(const QString& path, TSqliteDatabase::TMode mode) {
  QUrl uri = QUrl::fromLocalFile(path);
  if (mode == TSqliteDatabase::TMode::Immutable) uri.setQuery(QStringLiteral("immutable=1"));
  return uri.toEncoded();
}
}  // namespace

// Around one SQLite call: when the call waited for another writer, the handler hears that
// the wait is over once the call returns.
class TSqliteDatabase::BusyWait {
 public:
  explicit BusyWait(TSqliteDatabase& db) : db_(db) {}
  ~BusyWait() {
    if (!db_.waiting_) return;
    db_.waiting_ = false;
    TellBusyWait(false);
  }
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;

 private:
  TSqliteDatabase& db_;
};

// SQLite calls this when it meets a lock, with count as the number of earlier calls for the same
// lock; 0 makes it give up with SQLITE_BUSY, 1 makes it try again.
int TSqliteDatabase::OnBusy(void* self, int count) {
  auto& db = *static_cast<TSqliteDatabase*>(self);
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (count == 0) {
    db.waitStartedMs_ = now;
    // One SQLite call may meet several locks, each starting again at count 0; the flag keeps the
    // handler from hearing of a second start.
    if (!db.waiting_) {
      db.waiting_ = true;
      TellBusyWait(true);
    }
  }
  if (now - db.waitStartedMs_ >= db.options_.busyTimeoutMs) return 0;
  static constexpr std::array<int, 12> kDelaysMs = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  // The pause grows with count: count 0 sleeps 1 ms, count 3 sleeps 10 ms, and from count 11 on
  // the index stays at 11, so each pause is 100 ms. The first twelve pauses add up to 328 ms.
  sqlite3_sleep(kDelaysMs[size_t(std::min(count, int(kDelaysMs.size()) - 1))]);
  return 1;
}

int TSqliteDatabase::WithBusyWait(const std::function<int()>& call) {
  BusyWait wait(*this);
  return call();
}

TSqliteDatabase::TSqliteDatabase(const QString& path, TMode mode, const TSqliteOptions& options)
    : path_(path), options_(options) {
  const int rc = sqlite3_open_v2(FileUri(path, mode).constData(), &db_, OpenFlags(mode), nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually gives a handle even when opening fails, and the message is read from it
    // before it is closed; without one, the text comes from the code alone. The destructor does
    // not run after a throw here, so the handle is closed by hand.
    const EDatabaseError error = db_ ? Error(rc) : SqliteError(path_, rc, Utf8(sqlite3_errstr(rc)), 0);
    sqlite3_close_v2(db_);
    throw error;
  }
  sqlite3_extended_result_codes(db_, 1);
  // SQLite keeps this address, so the object must stay where it is; the deleted copy operations
  // see to that.
  sqlite3_busy_handler(db_, &TSqliteDatabase::OnBusy, this);
}

TSqliteDatabase::~TSqliteDatabase() { sqlite3_close_v2(db_); }

void TSqliteDatabase::TakeTurns() {
  if (!turns_) turns_ = std::make_unique<TSqliteWriterTurns>(path_);
}

void TSqliteDatabase::BeginTurn() {
  if (!turns_ || !turns_->Turns()) return;
  BusyWait wait(*this);
  const bool mine = turns_->Take(options_.busyTimeoutMs, [this] {
    waiting_ = true;
    TellBusyWait(true);
  });
  if (!mine) throw SqliteError(path_, SQLITE_BUSY, QStringLiteral("database is locked"), 0);
}

void TSqliteDatabase::EndTurn() {
  if (turns_) turns_->Release();
}

bool TSqliteDatabase::ReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

bool TSqliteDatabase::EnterWal() {
  const bool share = OnNetworkShare(path_);
  const QString wanted = share ? QStringLiteral("delete") : QStringLiteral("wal");
  const QString mode = Value(QStringLiteral("PRAGMA journal_mode=") + wanted).toString();
  if (mode.compare(wanted, Qt::CaseInsensitive) != 0)
    throw EDatabaseError(
        Worded("The database '%1' cannot be shared by several windows: its journal mode stays '%2' instead of %3",
               "Базу данных «%1» не могут открыть сразу несколько окон: её журнал остаётся «%2», а не %3")
            .arg(path_, mode, wanted.toUpper()));
  return share;
}

void TSqliteDatabase::Exec(const QString& sql) {
  const QByteArray text = sql.toUtf8();
  const char* rest = text.constData();
  while (*rest) {
    // The statement moves rest past itself: for "A; B" the first pass runs A and leaves rest at "
    // B". Rows are stepped through and dropped.
    TSqliteStatement statement(*this, rest);
    if (statement.Empty()) break;
    while (statement.Step()) {
    }
  }
}

QVariant TSqliteDatabase::Value(const QString& sql, const QVariantList& params) {
  TSqliteStatement statement(*this, sql);
  statement.BindAll(params);
  return statement.Step() ? statement.Value(0) : QVariant();
}

qint64 TSqliteDatabase::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int TSqliteDatabase::Changes() const { return sqlite3_changes(db_); }

EDatabaseError TSqliteDatabase::Error(int rc) const {
  // Reads the connection's latest message, so it has to be called before another SQLite call on
  // that connection replaces it.
  return SqliteError(path_, rc, Utf8(sqlite3_errmsg(db_)), sqlite3_system_errno(db_));
}

TSqliteStatement::TSqliteStatement(TSqliteDatabase& db, const QString& sql) : db_(&db) {
  const QByteArray text = sql.toUtf8();
  Compile(text.constData(), int(text.size()), nullptr);
}

TSqliteStatement::TSqliteStatement(TSqliteDatabase& db, const char*& rest) : db_(&db) { Compile(rest, -1, &rest); }

void TSqliteStatement::Compile(const char* text, int bytes, const char** tail) {
  TSqliteDatabase::BusyWait wait(*db_);
  const int rc = sqlite3_prepare_v2(db_->db_, text, bytes, &stmt_, tail);
  if (rc != SQLITE_OK) throw db_->Error(rc);
}

TSqliteStatement::~TSqliteStatement() { sqlite3_finalize(stmt_); }

TSqliteStatement::TSqliteStatement(TSqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), texts_(std::move(other.texts_)) {
  // Leaves the old object nothing to finalise. Moving texts_ hands over the same byte buffers, so
  // the pointers SQLite holds stay good.
  other.stmt_ = nullptr;
}

// Kept beside the statement, which SQLite reads in place until the parameter is bound again
// or cleared, rather than copied once more.
int TSqliteStatement::BindText(int index, const QString& text) {
  if (texts_.size() < size_t(index)) texts_.resize(size_t(index));
  QByteArray& utf8 = texts_[size_t(index) - 1];
  utf8 = text.toUtf8();
  // An empty text still needs a pointer that is not null, as SQLite binds a null pointer as NULL.
  // SQLITE_STATIC means that SQLite makes no copy.
  return sqlite3_bind_text64(stmt_, index, utf8.isEmpty() ? "" : utf8.constData(), sqlite3_uint64(utf8.size()),
                             SQLITE_STATIC, SQLITE_UTF8);
}

void TSqliteStatement::Bind(int index, const QVariant& value) {
  auto text = [&](const QString& s) { return BindText(index, s); };
  int rc = SQLITE_OK;
  switch (value.typeId()) {
    case QMetaType::UnknownType: rc = sqlite3_bind_null(stmt_, index); break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: rc = sqlite3_bind_int64(stmt_, index, value.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: rc = sqlite3_bind_double(stmt_, index, value.toDouble()); break;
    case QMetaType::QDateTime: rc = text(StoreDateTime(value.toDateTime())); break;
    case QMetaType::QDate: rc = text(StoreDateTime(QDateTime(value.toDate(), QTime(0, 0), Qt::UTC))); break;
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
      break;
    }
    default: rc = text(value.toString());
  }
  if (rc != SQLITE_OK) throw db_->Error(rc);
}

void TSqliteStatement::BindAll(const QVariantList& params) {
  for (int i = 0; i < params.size(); ++i) Bind(i + 1, params[i]);
}

int TSqliteStatement::ParameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

bool TSqliteStatement::Step() {
  TSqliteDatabase::BusyWait wait(*db_);
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw db_->Error(rc);
}

void TSqliteStatement::Reset() {
  // The code sqlite3_reset returns repeats a failure of the last step, which Step() has already
  // thrown.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int TSqliteStatement::ColumnCount() const { return sqlite3_column_count(stmt_); }

QVariant TSqliteStatement::Value(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, index));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, index)),
                                 sqlite3_column_bytes(stmt_, index)));
    default: break;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  QString s = ::Utf8Text(text, sqlite3_column_bytes(stmt_, index));
  // Decoding reserves one unit per byte; Cyrillic text needs half of that, for as long as it is held.
  if (s.capacity() > s.size()) s.squeeze();
  return QVariant(std::move(s));
}

QVariant TSqliteStatement::DateValue(int index) const {
  if (sqlite3_column_type(stmt_, index) == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    if (const auto date = ReadStoreDateTime(text, sqlite3_column_bytes(stmt_, index))) return QVariant(*date);
  }
  return Value(index);
}

qint64 TSqliteStatement::Int64(int index) const { return sqlite3_column_int64(stmt_, index); }

TSqliteStatement::TCell TSqliteStatement::Cell(int index) const {
  // One look-up of the column for all the cell's parts; the connection is used by one
  // thread at a time (no mutex), so the value is read as the column calls would read it.
  sqlite3_value* value = sqlite3_column_value(stmt_, index);
  TCell cell;
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: cell.type = TType::Null; break;
    case SQLITE_INTEGER:
      cell.type = TType::Integer;
      cell.integer = sqlite3_value_int64(value);
      break;
    case SQLITE_FLOAT: cell.type = TType::Real; break;
    case SQLITE_BLOB: cell.type = TType::Blob; break;
    default:
      cell.type = TType::Text;
      cell.text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      cell.bytes = sqlite3_value_bytes(value);
  }
  return cell;
}

QString TSqliteStatement::Text(int index) const { return Utf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index))); }

TSqliteTransaction::TSqliteTransaction(TSqliteDatabase& db) : db_(db) {
  db_.BeginTurn();
  try {
    // IMMEDIATE takes the write lock now, so a busy database shows here and not at the first write
    // inside the transaction.
    db_.Exec(QStringLiteral("BEGIN IMMEDIATE"));
  } catch (...) {
    // The destructor does not run when the constructor throws, so the turn is given back here.
    db_.EndTurn();
    throw;
  }
}

TSqliteTransaction::~TSqliteTransaction() {
  if (!open_) return;
  try {
    db_.Exec(QStringLiteral("ROLLBACK"));
  } catch (const Exception&) {
    // SQLite rolls back itself after the errors that leave no transaction to end.
  }
  // Comes after the rollback, so that the next writer's turn does not begin while the lock is
  // still held.
  db_.EndTurn();
}

void TSqliteTransaction::Commit() {
  // When COMMIT throws, open_ stays true, and the destructor rolls back and gives up the turn.
  db_.Exec(QStringLiteral("COMMIT"));
  open_ = false;
  db_.EndTurn();
}
