/*
 * Wraps one libpq connection: opens it, runs statements, copies and transactions on it, and turns
 * failures into exceptions with worded messages. Statements first pass EnsureConnected, which
 * replaces a dropped connection, and their raw results then go to Checked, which takes ownership
 * and throws on errors. The prepared names and the inTransaction_ flag describe the current server
 * session, so a reconnect clears the names and is refused while a transaction is open.
 * TPgTransaction sets that flag, and one created inside another joins it. A commit hook, when set,
 * is called before a commit is sent and after it is answered.
 */
#include "PgDatabase.h"

#include "PgValues.h"
#include "SqlIdentifier.h"
#include "Utf8Text.h"
#include "Wording.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <optional>

#include <libpq-fe.h>

#include <vector>

namespace {
// libpq returns null for fields a result does not have, and this makes them empty texts.
QString Utf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

// libpq's multi-line messages on one line, as the error box shows them: one sentence a line.
QString OneLine(const QString& text) {
  QStringList sentences;
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString sentence = line.simplified();
    if (sentence.isEmpty()) continue;
    // The full stop goes to the previous sentence only once another follows, and only if it has no
    // closing mark. "role missing\nconnection closed" becomes "role missing. connection closed",
    // with the last sentence left as it came.
    if (!sentences.isEmpty() && !QStringLiteral(".:?!").contains(sentences.last().back())) sentences.last() += QLatin1Char('.');
    sentences << sentence;
  }
  return sentences.join(QLatin1Char(' '));
}

// The server refused the account rather than the connection: it asked for a password and
// then turned the login down (or there was no password to give).
bool LoginRefused(PGconn* conn) {
  if (PQconnectionNeedsPassword(conn)) return true;
  // Having used a password is not enough: a login can pass that step and still fail, for instance
  // over a database that does not exist. The message has to name the authentication too.
  return PQconnectionUsedPassword(conn) && Utf8(PQerrorMessage(conn)).contains(QLatin1String("authentication failed"));
}

// Without a processor of its own, libpq prints the server's notices to stderr.
void IgnoreNotice(void*, const char*) {}

// The server's message for a failed statement: its primary text and any detail.
QString StatementMessage(const PGresult* result, PGconn* conn) {
  QString message = Utf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
  // There is no primary text when the failure arose in libpq itself or no result exists; the
  // connection's message then takes its place.
  if (message.isEmpty()) return OneLine(Utf8(PQerrorMessage(conn)));
  const QString detail = Utf8(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL));
  if (!detail.isEmpty()) message += QStringLiteral(" (%1)").arg(OneLine(detail));
  return message;
}
}  // namespace

TPgResult::~TPgResult() { PQclear(result_); }

int TPgResult::Rows() const { return PQntuples(result_); }

int TPgResult::Columns() const { return PQnfields(result_); }

Oid TPgResult::Type(int column) const { return PQftype(result_, column); }

QVariant TPgResult::Value(int row, int column) const {
  // This test must come first, because PQgetvalue gives an empty string for Null and the two would
  // look alike.
  if (PQgetisnull(result_, row, column)) return QVariant();
  const char* data = PQgetvalue(result_, row, column);
  const int bytes = PQgetlength(result_, row, column);
  // Format 0 is text: the value then comes back as a text whatever its column type. Only binary
  // results are decoded by type.
  if (PQfformat(result_, column) == 0) return QVariant(Utf8Text(data, bytes));
  return PgBinaryValue(PQftype(result_, column), data, bytes);
}

// PQcmdTuples gives an empty string for statements that count no rows, which converts to 0.
qint64 TPgResult::Affected() const { return QByteArray(PQcmdTuples(result_)).toLongLong(); }

TPgDatabase::TPgDatabase(const TPgLogin& login) {
  const QByteArray dataSource = login.dataSource.toUtf8();
  char* parseError = nullptr;
  // Parsed only to validate. Without this check libpq would take a text with no "=" for a bare
  // database name and try to connect to it.
  PQconninfoOption* parsed = PQconninfoParse(dataSource.constData(), &parseError);
  if (!parsed) {
    const QString why = parseError ? OneLine(Utf8(parseError)) : Worded("out of memory", "не хватает памяти");
    PQfreemem(parseError);
    throw EDatabaseError(
        Worded("The data source of the connection settings is not a PostgreSQL connection string: %1",
               "Источник данных в настройках подключения — не строка подключения PostgreSQL: %1").arg(why));
  }
  PQconninfoFree(parsed);

  const QByteArray user = login.user.toUtf8();
  const QByteArray password = login.password.toUtf8();
  // Settings before "dbname" are defaults the data source may override; those after it win.
  std::vector<const char*> keys{"connect_timeout", "application_name", "dbname"};
  // These pointers lead into the byte arrays above, which must live until PQconnectdbParams
  // returns. `keys` and `values` have to grow in step, as they are matched by position.
  std::vector<const char*> values{"10", "normfond", dataSource.constData()};
  // An empty user or password is left out, so that one given in the data source, or libpq's own
  // default, still applies.
  if (!user.isEmpty()) keys.push_back("user"), values.push_back(user.constData());
  if (!password.isEmpty()) keys.push_back("password"), values.push_back(password.constData());
  keys.push_back("client_encoding"), values.push_back("UTF8");
  keys.push_back(nullptr), values.push_back(nullptr);
  // The final 1 makes libpq expand "dbname" as a whole connection string; with 0 it would be taken
  // as a literal name.
  conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
  // Null means only that memory ran out. A refused connection still gives an object, whose status
  // is checked below.
  if (!conn_) throw EDatabaseError(Worded("Cannot connect to a PostgreSQL server: out of memory",
                                        "Не удаётся подключиться к серверу PostgreSQL: не хватает памяти"));
  PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
  try {
    if (PQstatus(conn_) != CONNECTION_OK) ThrowConnectFailure();
    SetUpSession();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the connection is closed here.
    PQfinish(conn_);
    throw;
  }
}

TPgDatabase::~TPgDatabase() { PQfinish(conn_); }

QString TPgDatabase::Server() const {
  const QString host = Utf8(PQhost(conn_));
  return (host.isEmpty() ? QStringLiteral("localhost") : host) + QLatin1Char(':') + Utf8(PQport(conn_));
}

QString TPgDatabase::Database() const { return Utf8(PQdb(conn_)); }

void TPgDatabase::ThrowConnectFailure() const {
  if (LoginRefused(conn_))
    throw ELoginRefused(Worded("The PostgreSQL server '%1' refused the account '%2': not a valid account name or password",
                               "Сервер PostgreSQL «%1» не принял учётную запись «%2»: имя или пароль неверны")
                            .arg(Server(), Utf8(PQuser(conn_))));
  throw EDatabaseError(Worded("Cannot connect to the PostgreSQL server '%1' (database '%2'): %3",
                              "Не удаётся подключиться к серверу PostgreSQL «%1» (база данных «%2»): %3")
                           .arg(Server(), Database(), OneLine(Utf8(PQerrorMessage(conn_)))));
}

void TPgDatabase::ThrowConnectionLost() const {
  throw EDatabaseError(Worded("The connection to the PostgreSQL server '%1' was lost: %2",
                              "Связь с сервером PostgreSQL «%1» потеряна: %2")
                           .arg(Server(), OneLine(Utf8(PQerrorMessage(conn_)))));
}

void TPgDatabase::SetUpSession() {
  // One round trip: the result is the last statement's.
  const TPgResult result = Checked(PQexec(
      conn_, "SET TimeZone TO 'UTC'; SET DateStyle TO 'ISO, YMD'; "
             "SELECT pg_is_in_recovery() OR current_setting('transaction_read_only') = 'on'"));
  // PQexec returns text, where a true boolean is spelled "t". It is true on a standby server and
  // also when the session's transactions are read-only.
  readOnly_ = result.Value(0, 0).toString() == QLatin1String("t");
}

void TPgDatabase::EnsureConnected() {
  // Reading what waits on the socket notices a connection the server has closed since.
  if (PQstatus(conn_) == CONNECTION_OK) PQconsumeInput(conn_);
  if (PQstatus(conn_) == CONNECTION_OK) return;
  // A new session would not hold the transaction's earlier work, and later statements would run
  // outside it, so the loss is reported instead of repaired.
  if (inTransaction_) ThrowConnectionLost();
  PQreset(conn_);
  prepared_.clear();  // the new session knows none of them
  if (PQstatus(conn_) != CONNECTION_OK) ThrowConnectFailure();
  // PQreset starts a fresh session with the server's defaults, so the time zone, the date style
  // and readOnly_ are set anew.
  SetUpSession();
}

TPgResult TPgDatabase::Checked(PGresult* raw) {
  // Ownership is taken before any check, so the result is freed on the throwing paths too.
  TPgResult result(raw);
  // A null result, as libpq gives when out of memory or unable to send, counts as a fatal error.
  const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  // Asked before the general report, because a broken connection also shows up as a failed
  // statement.
  if (PQstatus(conn_) != CONNECTION_OK) ThrowConnectionLost();
  throw EDatabaseError(Worded("The PostgreSQL server '%1' reports: %2", "Сервер PostgreSQL «%1» сообщает: %2").arg(Server(), StatementMessage(raw, conn_)));
}

// Parameters as libpq takes them, alive as long as this.
struct TPgParams {
  explicit TPgParams(const QVariantList& params) {
    converted.reserve(size_t(params.size()));
    for (const QVariant& p : params) converted.push_back(PgParam(p));
    // A second pass, so that the pointers are taken only once `converted` is complete; it must not
    // change afterwards, as `values` points into its bytes. A null pointer is how libpq is told of
    // a Null.
    for (const TPgParam& p : converted) {
      values.push_back(p.null ? nullptr : p.bytes.constData());
      lengths.push_back(int(p.bytes.size()));
      formats.push_back(p.binary ? 1 : 0);
    }
  }
  int Count() const { return int(converted.size()); }
  // True when a parameter sent as text holds NUL, where libpq would end it.
  bool CutShort() const {
    return std::any_of(converted.begin(), converted.end(), [](const TPgParam& p) { return !p.binary && p.bytes.contains('\0'); });
  }
  std::vector<TPgParam> converted;
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
};

// Called before sending, because libpq ignores the length of text parameters: "a", NUL, "b" would
// be stored as "a" without any error.
void TPgDatabase::RefuseCutShort(const TPgParams& params) const {
  if (params.CutShort())
    throw EDatabaseError(Worded("The PostgreSQL server '%1' cannot store a text that holds the NUL character",
                                "Сервер PostgreSQL «%1» не может хранить текст, в котором есть символ NUL")
                             .arg(Server()));
}

namespace {
std::function<void(TPgCommitStage, TPgDatabase&)>& CommitHook() {
  // One hook for the whole process, created on first use and empty until it is set.
  static std::function<void(TPgCommitStage, TPgDatabase&)> hook;
  return hook;
}
}  // namespace

THookGuard SetPgCommitHook(std::function<void(TPgCommitStage, TPgDatabase&)> hook) { return ReplaceHook(CommitHook(), std::move(hook)); }

TPgResult TPgDatabase::Exec(const QString& sql, const QVariantList& params, bool binary) {
  EnsureConnected();
  const TPgParams p(params);
  RefuseCutShort(p);
  const QByteArray text = sql.toUtf8();
  // The null in place of parameter types leaves the server to infer each type from the statement.
  return Checked(PQexecParams(conn_, text.constData(), p.Count(), nullptr, p.values.data(), p.lengths.data(),
                              p.formats.data(), binary ? 1 : 0));
}

TPgResult TPgDatabase::ExecPrepared(const QString& sql, const QVariantList& params, bool binary) {
  EnsureConnected();
  // The key is the exact SQL text, so values belong in `params`: each different text adds another
  // statement to the session.
  auto name = prepared_.constFind(sql);
  if (name == prepared_.constEnd()) {
    // Entries are only ever added or all cleared together, so the count gives a name unused in
    // this session: "normfond_1", then "normfond_2".
    const QByteArray next = "normfond_" + QByteArray::number(prepared_.size() + 1);
    // The name is stored only after the server has accepted the statement; a refused one throws
    // here and leaves no entry behind.
    Checked(PQprepare(conn_, next.constData(), sql.toUtf8().constData(), 0, nullptr));
    name = prepared_.insert(sql, next);
  }
  const TPgParams p(params);
  RefuseCutShort(p);
  return Checked(PQexecPrepared(conn_, name->constData(), p.Count(), p.values.data(), p.lengths.data(),
                                p.formats.data(), binary ? 1 : 0));
}

bool TPgDatabase::Lost() const { return PQstatus(conn_) != CONNECTION_OK; }

TPgResult TPgDatabase::ExecCommitting(const QString& sql, const QVariantList& params, bool binary) {
  // Inside a transaction the statement commits nothing, and TPgTransaction::Commit calls the hook
  // instead. Outside one, the statement commits by itself, so the hook surrounds it.
  if (inTransaction_) return ExecPrepared(sql, params, binary);
  if (CommitHook()) CommitHook()(TPgCommitStage::Sending, *this);
  TPgResult result = ExecPrepared(sql, params, binary);
  // Not reached when the statement throws, so Answered means that it succeeded.
  if (CommitHook()) CommitHook()(TPgCommitStage::Answered, *this);
  return result;
}

void TPgDatabase::CopyOut(const QString& sql, const std::function<void(const char*, int)>& piece) {
  EnsureConnected();
  {
    PGresult* started = PQexec(conn_, sql.toUtf8().constData());
    if (PQresultStatus(started) != PGRES_COPY_OUT) Checked(started);  // throws the server's refusal
    PQclear(started);
  }
  std::exception_ptr failure;
  char* data = nullptr;
  int bytes = 0;
  // The call waits for data, so the loop ends on a negative result: -1 when the COPY is over, -2
  // on an error, which the results below then report. Each buffer is libpq's and is freed in the
  // loop, even after `piece` has failed.
  while ((bytes = PQgetCopyData(conn_, &data, 0)) > 0) {
    if (!failure) {
      try {
        piece(data, bytes);
      } catch (...) {
        failure = std::current_exception();  // the rest is read all the same, to end the COPY
      }
    }
    PQfreemem(data);
  }
  // The COPY's own result, then the end of the statement.
  std::optional<EDatabaseError> refusal;
  // libpq accepts no new statement until PQgetResult has returned null, so a refusal is kept and
  // thrown only after the loop.
  while (PGresult* result = PQgetResult(conn_)) {
    try {
      Checked(result);
    } catch (const EDatabaseError& e) {
      if (!refusal) refusal = e;
    }
  }
  // A failure of `piece` goes before the server's refusal. Both wait until here, when the
  // connection is ready for the next statement.
  if (failure) std::rethrow_exception(failure);
  if (refusal) throw *refusal;
}

QVariant TPgDatabase::Value(const QString& sql, const QVariantList& params) {
  const TPgResult result = Exec(sql, params);
  // No row and a Null in the first row both give an invalid QVariant, so callers cannot tell them
  // apart.
  return result.Rows() > 0 && result.Columns() > 0 ? result.Value(0, 0) : QVariant();
}

void TPgDatabase::ExecScript(const QString& sql) {
  EnsureConnected();
  // PQexec takes several statements separated by semicolons, which PQexecParams in Exec does not,
  // but it takes no parameters.
  Checked(PQexec(conn_, sql.toUtf8().constData()));
}

QString TPgDatabase::Quoted(const QString& identifier) { return SqlIdentifier(identifier); }

QString TPgDatabase::Literal(const QString& text) const {
  const QByteArray utf8 = text.toUtf8();
  // The result already includes its quotes and follows the connection's encoding, so it goes into
  // SQL as it is.
  char* quoted = PQescapeLiteral(conn_, utf8.constData(), size_t(utf8.size()));
  if (!quoted) throw EDatabaseError(Worded("The PostgreSQL server '%1' reports: %2", "Сервер PostgreSQL «%1» сообщает: %2").arg(Server(), OneLine(Utf8(PQerrorMessage(conn_)))));
  const QString result = QString::fromUtf8(quoted);
  PQfreemem(quoted);
  return result;
}

QString TPgDatabase::PasswordVerifier(const QString& role, const QString& password) const {
  QByteArray secret = password.toUtf8();
  // The hash is made on this side. The null algorithm makes libpq ask the server for its
  // password_encryption setting, so this needs a working connection that is not in the middle of
  // another statement.
  char* verifier = PQencryptPasswordConn(conn_, secret.constData(), role.toUtf8().constData(), nullptr);
  // Wipes this UTF-8 copy before the result is checked, so that it happens on failure too. The
  // caller's `password` is untouched.
  secret.fill('\0');
  if (!verifier)
    throw EDatabaseError(Worded("Cannot prepare the password of '%1' for the PostgreSQL server '%2': %3",
                "Не удаётся подготовить пароль «%1» для сервера PostgreSQL «%2»: %3")
                             .arg(role, Server(), OneLine(Utf8(PQerrorMessage(conn_)))));
  const QString result = QString::fromUtf8(verifier);
  PQfreemem(verifier);
  return result;
}

// joined_ is fixed at creation: a transaction begun while another is open sends nothing itself and
// leaves the outcome to the outer one.
TPgTransaction::TPgTransaction(TPgDatabase& db) : db_(db), joined_(db.inTransaction_) {
  if (joined_) return;
  db_.ExecScript(QStringLiteral("BEGIN"));
  // Set only after BEGIN has succeeded. Until then EnsureConnected may still reconnect, and a
  // failed BEGIN leaves the flag clear.
  db_.inTransaction_ = true;
}

TPgTransaction::~TPgTransaction() {
  // After Commit nothing is left to undo. A joined transaction that ends uncommitted does not roll
  // back either, so the outer one must learn of the failure, for example from the exception.
  if (!open_ || joined_) return;
  try {
    // The flag is still set, so on a lost connection this throws instead of sending ROLLBACK to a
    // new session. The exception must not leave a destructor.
    db_.ExecScript(QStringLiteral("ROLLBACK"));
  } catch (const Exception&) {
    // A connection that is gone has rolled back on the server already.
  }
  db_.inTransaction_ = false;
}


void TPgTransaction::Commit() {
  // Cleared before anything is sent, so the destructor does not send ROLLBACK after a COMMIT that
  // threw.
  open_ = false;
  if (joined_) return;
  try {
    if (CommitHook()) CommitHook()(TPgCommitStage::Sending, db_);
    db_.ExecScript(QStringLiteral("COMMIT"));
    if (CommitHook()) CommitHook()(TPgCommitStage::Answered, db_);
  } catch (...) {
    // Cleared on failure as well; otherwise EnsureConnected would go on refusing to reconnect
    // after a lost connection.
    db_.inTransaction_ = false;
    throw;
  }
  db_.inTransaction_ = false;
}

QString TPgDatabase::DataSourceName(const QString& dataSource) {
  // Only parses the text and opens no connection. The null says that the reason for a parse error
  // is not wanted.
  PQconninfoOption* options = PQconninfoParse(dataSource.toUtf8().constData(), nullptr);
  if (!options) return QStringLiteral("a PostgreSQL database");
  QString database, host, port;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    // Options absent from the data source have a null value, which becomes empty here and gets its
    // default below.
    const QString value = Utf8(o->val);
    if (qstrcmp(o->keyword, "dbname") == 0) database = value;
    else if (qstrcmp(o->keyword, "host") == 0) host = value;
    else if (qstrcmp(o->keyword, "port") == 0) port = value;
  }
  PQconninfoFree(options);
  // Only the database, host and port are used, so a password in the data source does not show up
  // in the name. Passing all three to one arg() keeps a "%2" inside a database name from being
  // replaced.
  return QStringLiteral("the database '%1' of the PostgreSQL server '%2:%3'")
      .arg(database, host.isEmpty() ? QStringLiteral("localhost") : host, port.isEmpty() ? QStringLiteral("5432") : port);
}
