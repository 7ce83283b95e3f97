/*
 * Keeps the accounts of a workgroup file and checks passwords against them. The file is a header
 * line and then one line per account: name, tab, password hash. Load refuses a file that breaks
 * this form, and CheckName keeps the characters that would break it out of the names. AddAccount,
 * SetPassword and RemoveAccount change only the object in memory, so a change lasts only once Save
 * has replaced the file.
 */
#include "Workgroup.h"

#include "Exceptions.h"
#include "Sodium.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Save writes this line first and Load compares it byte for byte, so changing it makes existing
// files unreadable.
const QByteArray kHeader = QByteArrayLiteral("Normfond workgroup 1");

// The password's UTF-8 bytes, wiped when the holder goes out of scope.
class PasswordBytes {
 public:
  explicit PasswordBytes(const QString& password) : bytes_(password.toUtf8()) {}
  ~PasswordBytes() { sodium_memzero(bytes_.data(), static_cast<size_t>(bytes_.size())); }
  // QByteArray shares its buffer between copies, and data() in the destructor would then detach
  // and wipe only a fresh duplicate. Forbidding copies keeps the buffer unshared.
  PasswordBytes(const PasswordBytes&) = delete;
  PasswordBytes& operator=(const PasswordBytes&) = delete;
  const char* Data() const { return bytes_.constData(); }
  unsigned long long Size() const { return static_cast<unsigned long long>(bytes_.size()); }

 private:
  QByteArray bytes_;
};

// The resulting string carries its own salt and cost limits, so Verify needs no strength and
// accounts of different strengths can share a file.
QByteArray HashPassword(const QString& password, TWorkgroup::Strength strength) {
  if (password.isEmpty()) throw EDatabaseError(QStringLiteral("The password must not be empty"));
  EnsureSodium();
  const bool interactive = strength == TWorkgroup::Strength::Interactive;
  const unsigned long long ops = interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
  const size_t mem = interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
  const PasswordBytes bytes(password);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, bytes.Data(), bytes.Size(), ops, mem) != 0)
    throw EDatabaseError(QStringLiteral("The password could not be hashed: out of memory"));
  // libsodium ends the string with a zero byte, and the copy stops there rather than taking the
  // whole array.
  return QByteArray(out);
}

void CheckName(const QString& name) {
  if (name.isEmpty()) throw EDatabaseError(QStringLiteral("The account name must not be empty"));
  // The tab separates name from hash and the line break ends an account, so a name holding either
  // could not be read back.
  for (const QChar c : name)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(':'))
      throw EDatabaseError(
          QStringLiteral("The account name '%1' must not hold a tab, a line break or a colon").arg(name));
}

bool LooksLikeHash(const QByteArray& hash) {
  // crypto_pwhash_STRBYTES counts the closing zero byte, so the text itself must be shorter than
  // that.
  return hash.startsWith("$argon2") && hash.size() < crypto_pwhash_STRBYTES;
}

// Returns the exception for the caller to throw; `line` counts from 1, as an editor shows it.
EDatabaseError Damaged(const QString& path, int line, const QString& why) {
  return EDatabaseError(
      QStringLiteral("The workgroup information file '%1' is damaged: line %2: %3").arg(path).arg(line).arg(why));
}

EDatabaseError WriteFailed(const QString& path, int error) {
  return EDatabaseError(QStringLiteral("Cannot write the workgroup information file '%1': %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// Writes all of `data` to `fd`, retrying short writes; returns false with errno set.
bool WriteAll(int fd, const QByteArray& data) {
  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    // write may take only part of the data: if 60 of 100 bytes go out, the loop moves on by 60 and
    // tries the other 40. A call interrupted by a signal is simply repeated.
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}
}  // namespace

TWorkgroup TWorkgroup::Load(const QString& path) {
  QFile file(path);
  if (!file.exists())
    throw EDatabaseError(
        QStringLiteral("Cannot open the workgroup information file '%1': the file does not exist.").arg(path));
  if (!file.open(QIODevice::ReadOnly))
    throw EDatabaseError(
        QStringLiteral("Cannot open the workgroup information file '%1': %2").arg(path, file.errorString()));
  QList<QByteArray> lines = file.readAll().split('\n');
  // Save ends each line with a line break, so splitting leaves one empty piece at the end. Kept,
  // it would be refused as a line without a tab. An empty line anywhere else is still refused.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.isEmpty() || lines.first() != kHeader)
    throw Damaged(path, 1, QStringLiteral("not a workgroup information file"));

  TWorkgroup result;
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const qsizetype tab = line.indexOf('\t');
    // Covers both a missing tab (-1) and an empty name (0). In a line "user", tab, hash, the tab
    // is at 4, so the name is the first 4 bytes and the hash starts at 5.
    if (tab <= 0) throw Damaged(path, i + 1, QStringLiteral("expected a name, a tab and a password hash"));
    const QString name = QString::fromUtf8(line.left(tab));
    const QByteArray hash = line.mid(tab + 1);
    if (!LooksLikeHash(hash)) throw Damaged(path, i + 1, QStringLiteral("not a password hash"));
    if (result.AccountNames().contains(name))
      throw Damaged(path, i + 1, QStringLiteral("the account '%1' appears twice").arg(name));
    // CheckName knows nothing of the file, so its message is wrapped to add the path and line.
    try {
      CheckName(name);
    } catch (const EDatabaseError& e) {
      throw Damaged(path, i + 1, e.Message());
    }
    result.accounts_.append({name, hash});
  }
  return result;
}

// Writes a temporary file next to the target and renames it over the target. Readers see either
// the old file or the complete new one, and a failure before the rename leaves the old one in
// place.
void TWorkgroup::Save(const QString& path) const {
  QByteArray text = kHeader + '\n';
  for (const Account& a : accounts_) text += a.name.toUtf8() + '\t' + a.hash + '\n';

  const QFileInfo target(path);
  // Must be in the target's own folder, because rename cannot cross file systems. mkstemp replaces
  // the six X characters in this buffer, so tempName holds the real name afterwards.
  QByteArray tempName = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                          QStringLiteral(".XXXXXX"));
  const int fd = ::mkstemp(tempName.data());
  if (fd < 0) throw WriteFailed(path, errno);
  // fsync comes before the rename, so the new name does not take effect ahead of the data. The
  // chain stops at the first failure, which leaves that call's errno.
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0 && ::fchmod(fd, 0600) == 0;
  // Saved at once, because close may overwrite errno.
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    const int error = written ? errno : writeError;
    ::unlink(tempName.constData());
    throw WriteFailed(path, error);
  }
  if (::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
    const int error = errno;
    ::unlink(tempName.constData());
    throw WriteFailed(path, error);
  }
}

void TWorkgroup::AddAccount(const QString& name, const QString& password, Strength strength) {
  CheckName(name);
  // Names are compared exactly, so two that differ only in case are separate accounts.
  if (AccountNames().contains(name))
    throw EDatabaseError(QStringLiteral("The account '%1' already exists").arg(name));
  accounts_.append({name, HashPassword(password, strength)});
}

void TWorkgroup::SetPassword(const QString& name, const QString& password, Strength strength) {
  for (Account& a : accounts_) {
    if (a.name != name) continue;
    // If hashing throws, the assignment does not happen and the old password stays in force.
    a.hash = HashPassword(password, strength);
    return;
  }
  throw EDatabaseError(QStringLiteral("There is no account '%1'").arg(name));
}

void TWorkgroup::RemoveAccount(const QString& name) {
  for (qsizetype i = 0; i < accounts_.size(); ++i) {
    if (accounts_[i].name != name) continue;
    // Removing shifts the later accounts down, so the loop must not go on; names are unique, and
    // the first match is the only one.
    accounts_.removeAt(i);
    return;
  }
  throw EDatabaseError(QStringLiteral("There is no account '%1'").arg(name));
}

QStringList TWorkgroup::AccountNames() const {
  QStringList names;
  names.reserve(accounts_.size());
  for (const Account& a : accounts_) names.append(a.name);
  return names;
}

// An unknown name and a wrong password both give false. The hash string supplies the salt and
// limits with which the given password is hashed again.
bool TWorkgroup::Verify(const QString& name, const QString& password) const {
  EnsureSodium();
  for (const Account& a : accounts_) {
    if (a.name != name) continue;
    const PasswordBytes bytes(password);
    return crypto_pwhash_str_verify(a.hash.constData(), bytes.Data(), bytes.Size()) == 0;
  }
  return false;
}
