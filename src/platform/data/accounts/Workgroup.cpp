/*
 * Reads, checks, edits and writes a text list of account names with Argon2id hashes, and tests
 * passwords against it. Loading splits the text into lines: a malformed line rejects the whole
 * file, while a well-formed line with an unacceptable hash is kept but marked unusable. Edits
 * change only the list in memory, and nothing reaches the disk until Save writes the text through
 * an atomic file. Every password passes through a byte holder that is wiped afterwards, and
 * libsodium is started before it is called.
 */
#include "Workgroup.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "Sodium.h"
#include "Wording.h"

#include <QFile>
#include <QSet>
#include <QUtf8StringView>
#include <QFileInfo>

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace {
// Text writes this as the first line and FromText compares it byte for byte, so changing it makes
// existing files unreadable.
const QByteArray kHeader = QByteArrayLiteral("Normfond workgroup 1");

// The password's UTF-8 bytes, wiped when the holder goes out of scope.
class PasswordBytes {
 public:
  explicit PasswordBytes(const QString& password) : bytes_(password.toUtf8()) {}
  // Runs on every way out of the scope, including the throw when hashing fails. Copying is deleted
  // because a second holder would share the bytes, and wiping would then detach and zero only a
  // fresh copy.
  ~PasswordBytes() { WipeBytes(bytes_.data(), static_cast<size_t>(bytes_.size())); }
  PasswordBytes(const PasswordBytes&) = delete;
  PasswordBytes& operator=(const PasswordBytes&) = delete;
  const char* Data() const { return bytes_.constData(); }
  unsigned long long Size() const { return static_cast<unsigned long long>(bytes_.size()); }

 private:
  QByteArray bytes_;
};

// The costs of the hashes this program writes: the weakest for test fixtures up to the
// interactive ones for real accounts.
constexpr unsigned long long kLeastOps = crypto_pwhash_OPSLIMIT_MIN;
constexpr unsigned long long kMostOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
// libsodium gives its memory limits in bytes while the m= setting of a hash counts KiB, hence the
// division; VerifyProblem multiplies by 1024 to go back.
constexpr unsigned long long kLeastMemoryKiB = crypto_pwhash_MEMLIMIT_MIN / 1024;
constexpr unsigned long long kMostMemoryKiB = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;

QByteArray HashPassword(const QString& password, TWorkgroup::Strength strength) {
  if (password.isEmpty()) throw EDatabaseError(Worded("The password must not be empty", "Пароль не может быть пустым"));
  // toUtf8 would put a replacement character in place of an unpaired surrogate, so different
  // broken passwords could end up with the same bytes.
  if (!password.isValidUtf16())
    throw EDatabaseError(Worded("The password is not valid Unicode text; type it again",
                                "Пароль — не правильный текст Юникода; наберите его заново"));
  EnsureSodium();
  const bool interactive = strength == TWorkgroup::Strength::Interactive;
  const unsigned long long ops = interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
  const size_t mem = interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
  const PasswordBytes bytes(password);
  char out[crypto_pwhash_STRBYTES];
  // libsodium draws a fresh random salt on each call, so hashing one password twice gives two
  // different strings, and hashes cannot be compared for equality.
  if (crypto_pwhash_str(out, bytes.Data(), bytes.Size(), ops, mem) != 0)
    throw EDatabaseError(Worded("The password could not be hashed: out of memory",
                                "Не удалось вычислить хеш пароля: не хватает памяти"));
  // The constructor stops at the terminating zero, so the unused tail of the buffer does not get
  // into the file.
  return QByteArray(out);
}

// Used both for names typed in and for names read from a file. A tab or line break inside a name
// would be taken for a separator when the saved text is read back.
void CheckName(const QString& name) {
  if (name.isEmpty()) throw EDatabaseError(Worded("The account name must not be empty", "Имя учётной записи не может быть пустым"));
  if (!name.isValidUtf16()) throw EDatabaseError(Worded("The account name is not valid Unicode text",
                                                              "Имя учётной записи — не правильный текст Юникода"));
  for (const QChar c : name)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(':'))
      throw EDatabaseError(
          Worded("The account name '%1' must not hold a tab, a line break or a colon",
                 "Имя учётной записи «%1» не может содержать табуляцию, перевод строки или двоеточие").arg(name));
}

// The characters of the PHC strings crypto_pwhash_str writes: the algorithm, the settings
// and base64 without padding.
bool IsHashCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '=' ||
         c == ',' || c == '+' || c == '/';
}

// Checks the shape only; costs and lengths are left to VerifyProblem. The size must stay below
// crypto_pwhash_STRBYTES because that figure counts the terminating zero.
bool LooksLikeHash(const QByteArray& hash) {
  return hash.startsWith("$argon2") && hash.size() < crypto_pwhash_STRBYTES &&
         std::all_of(hash.begin(), hash.end(), IsHashCharacter);
}

// The bytes of the hash itself that crypto_pwhash_str writes.
constexpr size_t kHashBytes = 32;

// Base64 without padding: how many characters hold `bytes` bytes.
constexpr qsizetype Base64Length(size_t bytes) { return static_cast<qsizetype>((bytes * 4 + 2) / 3); }

// Empty when `hash` is an Argon2id hash that this program writes and verifies: its costs,
// its salt and hash lengths, and as libsodium's own reader takes it; otherwise why not. A
// hash of higher costs would make every login slow and hungry for memory.
QString VerifyProblem(const QByteArray& hash) {
  const QList<QByteArray> parts = hash.split('$');  // "", "argon2id", "v=19", "m=..,t=..,p=..", salt, hash
  if (parts.size() != 6 || parts[1] != "argon2id" || parts[2] != "v=19")
    return Worded("its hash is not an Argon2id hash of version 19", "её хеш — не хеш Argon2id версии 19");
  unsigned long long memory = 0, ops = 0, lanes = 0;
  // One bit for each setting found: "m=65536,t=2,p=1" gives 1 | 2 | 4 = 7, in whatever order they
  // stand. With "m=65536,t=x,p=1" the loop stops at the bad number with 1, and the hash is
  // refused.
  int seen = 0;
  for (const QByteArray& setting : parts[3].split(',')) {
    bool ok = false;
    const unsigned long long value = setting.mid(2).toULongLong(&ok);
    if (!ok) break;
    if (setting.startsWith("m=")) memory = value, seen |= 1;
    else if (setting.startsWith("t=")) ops = value, seen |= 2;
    else if (setting.startsWith("p=")) lanes = value, seen |= 4;
  }
  // Must come before the rehash check below: with memory capped here, memory * 1024 cannot
  // overflow.
  if (seen != 7 || memory < kLeastMemoryKiB || memory > kMostMemoryKiB || ops < kLeastOps || ops > kMostOps ||
      lanes != 1)
    return Worded("its hash has costs this program never writes (%1; at most m=%2,t=%3,p=1)",
                  "у её хеша стоимость, которую эта программа не пишет (%1; не больше m=%2,t=%3,p=1)")
        .arg(QString::fromLatin1(parts[3]), QString::number(kMostMemoryKiB), QString::number(kMostOps));
  EnsureSodium();
  // A 16-byte salt takes (16 * 4 + 2) / 3 = 22 characters and the 32-byte hash (32 * 4 + 2) / 3 =
  // 43. The rehash call is given the hash's own costs and serves only as a parser: a negative
  // result means libsodium cannot decode the string.
  if (parts[4].size() != Base64Length(crypto_pwhash_SALTBYTES) || parts[5].size() != Base64Length(kHashBytes) ||
      crypto_pwhash_str_needs_rehash(hash.constData(), ops, memory * 1024) < 0)
    return Worded("its hash is damaged (the salt or the hash itself)", "её хеш повреждён (соль или сам хеш)");
  return QString();
}

EDatabaseError Damaged(const QString& path, int line, const QString& why) {
  return EDatabaseError(Worded("The workgroup information file '%1' is damaged: line %2: %3",
                               "Файл рабочей группы «%1» повреждён: строка %2: %3")
                            .arg(path, QString::number(line), why));
}

// Takes the error number as an argument because errno may have changed by the time the message is
// built.
EDatabaseError WriteFailed(const QString& path, int error) {
  return EDatabaseError(Worded("Cannot write the workgroup information file '%1': %2",
                               "Не удаётся записать файл рабочей группы «%1»: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}
}  // namespace

void TWorkgroup::RequireFile(const QString& path) {
  if (!QFile::exists(path))
    throw EDatabaseError(
        Worded("Cannot open the workgroup information file '%1': the file does not exist.",
               "Не удаётся открыть файл рабочей группы «%1»: такого файла нет.").arg(path));
}

TWorkgroup TWorkgroup::Load(const QString& path) {
  RequireFile(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EDatabaseError(
        Worded("Cannot open the workgroup information file '%1': %2",
               "Не удаётся открыть файл рабочей группы «%1»: %2").arg(path, file.errorString()));
  return FromText(file.readAll(), path);
}

TWorkgroup TWorkgroup::FromText(const QByteArray& text, const QString& path) {
  QList<QByteArray> lines = text.split('\n');
  // Text ends each line with a line feed, so the split leaves one empty piece at the end. Only
  // that one is dropped; a further blank line is reported as damaged.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.isEmpty() || lines.first() != kHeader)
    throw Damaged(path, 1, Worded("not a workgroup information file", "это не файл рабочей группы"));

  TWorkgroup result;
  QSet<QString> seen;  // the names read so far, so a file of many accounts reads in linear time
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const qsizetype tab = line.indexOf('\t');
    // indexOf gives -1 when there is no tab and 0 when the name is empty, so one comparison covers
    // both.
    if (tab <= 0 || line.count('\t') != 1)
      throw Damaged(path, i + 1, Worded("expected a name, a tab and a password hash", "ожидались имя, табуляция и хеш пароля"));
    // Has to precede fromUtf8, which replaces bad bytes silently: the name would change on the
    // next Save, and two different names could become equal.
    if (!QUtf8StringView(line.left(tab)).isValidUtf8())
      throw Damaged(path, i + 1, Worded("the account name is not valid UTF-8 text", "имя учётной записи — не правильный текст UTF-8"));
    const QString name = QString::fromUtf8(line.left(tab));
    const QByteArray hash = line.mid(tab + 1);
    if (!LooksLikeHash(hash)) throw Damaged(path, i + 1, Worded("not a password hash", "это не хеш пароля"));
    // Names must be unique because Verify, SetPassword and RemoveAccount stop at the first match.
    if (seen.contains(name))
      throw Damaged(path, i + 1, Worded("the account '%1' appears twice", "учётная запись «%1» записана дважды").arg(name));
    seen.insert(name);
    try {
      CheckName(name);
    } catch (const EDatabaseError& e) {
      throw Damaged(path, i + 1, e.Message());
    }
    // A refused account stays in the list, so Text writes its line back unchanged, AddAccount
    // still finds the name taken and SetPassword can make it usable again.
    const QString problem = VerifyProblem(hash);
    if (!problem.isEmpty())
      result.refused_.append(Worded("The workgroup information file '%1', line %2: the account '%3' cannot log "
                                    "in: %4; give it a new password with normfond-admin user passwd",
                                    "Файл рабочей группы «%1», строка %2: учётная запись «%3» не может войти: "
                                    "%4; задайте ей новый пароль командой normfond-admin user passwd")
                                 .arg(path, QString::number(i + 1), name, problem));
    result.accounts_.append({name, hash, problem.isEmpty()});
  }
  return result;
}

QByteArray TWorkgroup::Text() const {
  QByteArray text = kHeader + '\n';
  for (const Account& a : accounts_) text += a.name.toUtf8() + '\t' + a.hash + '\n';
  return text;
}

void TWorkgroup::Save(const QString& path) const {
  try {
    // A file changed by another user (an administrator with sudo) keeps its owner, group and
    // mode, so its owner can still read it.
    TAtomicFile file(path, 0600, TAtomicFile::TKeep::ModeAndOwner);
    // Write flushes the data to the disk before Commit renames, so the target's name never points
    // to a half-written file. If either throws, the destructor removes the temporary file.
    file.Write(Text());
    file.Commit(TAtomicFile::TCommit::Replace);
  } catch (const EFileError& e) {
    // KeepOwner arises in the constructor, before any data is written, and gets its own message;
    // the other steps share the general one.
    if (e.Step() != EFileError::TStep::KeepOwner) throw WriteFailed(path, e.Errno());
    throw EDatabaseError(Worded("Cannot write the workgroup information file '%1' keeping its owner and "
                                "group: %2; nothing was changed",
                                "Не удаётся записать файл рабочей группы «%1», сохранив его владельца и "
                                "группу: %2; ничего не изменено")
                             .arg(path, QString::fromLocal8Bit(std::strerror(e.Errno()))));
  }
}

void TWorkgroup::AddAccount(const QString& name, const QString& password, Strength strength) {
  CheckName(name);
  if (AccountNames().contains(name))
    throw EDatabaseError(Worded("The account '%1' already exists", "Учётная запись «%1» уже есть").arg(name));
  // The hash is computed before the append, so a refused password leaves the list as it was.
  accounts_.append({name, HashPassword(password, strength), true});
}

void TWorkgroup::SetPassword(const QString& name, const QString& password, Strength strength) {
  for (Account& a : accounts_) {
    if (a.name != name) continue;
    // HashPassword throws before the assignment, so on failure the old hash stays valid. A new
    // hash has costs within the accepted range, hence usable becomes true.
    a.hash = HashPassword(password, strength);
    a.usable = true;
    return;
  }
  throw EDatabaseError(Worded("There is no account '%1'", "Учётной записи «%1» нет").arg(name));
}

void TWorkgroup::RemoveAccount(const QString& name) {
  for (qsizetype i = 0; i < accounts_.size(); ++i) {
    if (accounts_[i].name != name) continue;
    accounts_.removeAt(i);
    return;
  }
  throw EDatabaseError(Worded("There is no account '%1'", "Учётной записи «%1» нет").arg(name));
}

QStringList TWorkgroup::AccountNames() const {
  QStringList names;
  names.reserve(accounts_.size());
  for (const Account& a : accounts_) names.append(a.name);
  return names;
}

bool TWorkgroup::Verify(const QString& name, const QString& password) const {
  EnsureSodium();
  for (const Account& a : accounts_) {
    if (a.name != name) continue;
    // Returns before hashing, so the costs of a refused hash are never paid.
    if (!a.usable) return false;
    const PasswordBytes bytes(password);
    // The salt and costs are read from the stored string, so Minimal and Interactive hashes verify
    // alike. Any nonzero result, including a lack of memory, counts as no match.
    return crypto_pwhash_str_verify(a.hash.constData(), bytes.Data(), bytes.Size()) == 0;
  }
  return false;
}
