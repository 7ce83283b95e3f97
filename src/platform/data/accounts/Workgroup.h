#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The workgroup file: the accounts that may open the database, each kept as its name and a
// salted slow hash of its password (libsodium crypto_pwhash_str). No password is ever
// written, logged or shown. The file is text, one account a line, after a header line.
class TWorkgroup {
 public:
  // How slow the hash is: Interactive for real accounts, Minimal for test fixtures.
  enum class Strength { Minimal, Interactive };

  // Reads the file at `path`; throws EDatabaseError for a missing or malformed file (also
  // for an account name that is not UTF-8, and a line of more than a name and a hash). An
  // account whose hash this program would not verify (costs it never writes, a salt or hash
  // damaged) is kept but cannot log in (see RefusedAccounts): what loads and is not refused
  // is what Verify can check a password against.
  static TWorkgroup Load(const QString& path);
  // Reads `text` as the content of a workgroup file, naming `path` in what it throws; throws
  // as Load does for a malformed file.
  static TWorkgroup FromText(const QByteArray& text, const QString& path);
  // Throws EDatabaseError, naming `path`, when there is no file at `path`.
  static void RequireFile(const QString& path);
  // Writes the accounts to `path` atomically (a temporary file renamed over it): a new file
  // gets mode 0600, a file replaced keeps its owner, group and mode (throws EDatabaseError,
  // changing nothing, when they cannot be kept).
  void Save(const QString& path) const;
  // The content of the workgroup file Save writes.
  QByteArray Text() const;

  // Adds an account; throws EDatabaseError when the name exists, or the name or password
  // is empty or not valid Unicode, or the name holds a tab, line break or colon.
  void AddAccount(const QString& name, const QString& password, Strength strength = Strength::Interactive);
  // Replaces an account's password hash; throws EDatabaseError for an unknown name or an
  // empty password.
  void SetPassword(const QString& name, const QString& password, Strength strength = Strength::Interactive);
  // Removes an account; throws EDatabaseError for an unknown name.
  void RemoveAccount(const QString& name);
  // The account names in file order.
  QStringList AccountNames() const;
  // True when `name` exists, may log in and `password` matches its hash. Names compare exactly.
  bool Verify(const QString& name, const QString& password) const;
  // One line for each account read whose hash this program refuses to verify (its costs
  // lie outside those it writes), naming the file, the line and the account.
  const QStringList& RefusedAccounts() const { return refused_; }

 private:
  struct Account {
    QString name;
    QByteArray hash;
    bool usable = true;  // false: the hash's costs are refused
  };
  QVector<Account> accounts_;
  QStringList refused_;
};
