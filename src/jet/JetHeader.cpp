/*
 * Decides from a file's first bytes and its size whether it is a Jet 3 or Jet 4 database that can
 * be read, and refuses it with a reason if not. The signature and version are read as they stand,
 * and the version fixes the page size that the file size is checked against. Then the scrambled
 * stretch is cleared in a copy, from which the code page, encoding key and password are taken.
 */
#include "JetHeader.h"

#include "Exceptions.h"
#include "Wording.h"

#include <array>
#include <cstdint>

namespace {
constexpr int kVersionOffset = 0x14;
// From here on the header is scrambled with RC4 under one key that every Jet file shares.
constexpr int kScrambledOffset = 0x18;
// The stretch covers bytes 24 to 149; the password ends by byte 105 even in Jet 4, where 20
// characters take 40 bytes from byte 66.
constexpr int kScrambledLength = 126;
constexpr int kCodePageOffset = 0x3C;
constexpr int kEncodingKeyOffset = 0x3E;
constexpr int kPasswordOffset = 0x42;
constexpr int kPasswordCharacters = 20;
// Page 0 is this header, page 2 the table of the database's objects.
constexpr int kFewestPages = 3;

// The length is given because the signature starts with a zero byte, at which a plain C string
// would end.
const QByteArray kJetMagic("\x00\x01\x00\x00Standard Jet DB\x00", 20);
const QByteArray kAceMagic("\x00\x01\x00\x00Standard ACE DB\x00", 20);
const QByteArray kCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// RC4 is its own inverse: the same key stream XORed again gives the clear bytes. The stream starts
// with the first byte passed, so the input has to begin exactly at kScrambledOffset.
QByteArray Unscramble(const QByteArray& bytes) {
  const std::array<uint8_t, 4> key = {0xC7, 0xDA, 0x39, 0x6B};
  std::array<uint8_t, 256> s{};
  for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % key.size()]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  QByteArray out = bytes;
  for (int n = 0, i = 0, j = 0; n < out.size(); ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    out[n] = static_cast<char>(out[n] ^ s[(s[i] + s[j]) & 0xFF]);
  }
  return out;
}

unsigned Byte(const QByteArray& b, int at) { return static_cast<uint8_t>(b[at]); }
unsigned Word(const QByteArray& b, int at) { return Byte(b, at) | Byte(b, at + 1) << 8; }
uint32_t Long(const QByteArray& b, int at) { return Word(b, at) | static_cast<uint32_t>(Word(b, at + 2)) << 16; }

// Jet 3 keeps the password as bytes, zero when there is none. Jet 4 keeps it as 16-bit
// characters and masks every other one with a value drawn from the creation date, so with
// no password those are all equal and the others zero.
bool HasPassword(const QByteArray& header, bool jet4) {
  if (!jet4) {
    for (int i = 0; i < kPasswordCharacters; ++i)
      if (Byte(header, kPasswordOffset + i) != 0) return true;
    return false;
  }
  // Place 0 serves as the mask for the other even places. Words 0x1234, 0, 0x1234, 0 and so on
  // mean no password; a different even word or a nonzero odd one means there is one.
  const unsigned mask = Word(header, kPasswordOffset);
  for (int i = 0; i < kPasswordCharacters; ++i) {
    const unsigned expected = i % 2 == 0 ? mask : 0;
    if (Word(header, kPasswordOffset + 2 * i) != expected) return true;
  }
  return false;
}

[[noreturn]] void Refuse(const QString& path, const QString& why) {
  throw EDatabaseError(Worded("'%1' %2", "«%1» %2").arg(path, why));
}

void CheckWholePages(const QString& path, qint64 fileSize, int pageSize) {
  // With 4096-byte pages, 10000 bytes fail here with 1808 left over, 8192 pass here but are only
  // two pages and fail below, and 12288 pass both.
  if (fileSize % pageSize != 0)
    Refuse(path, Worded("is cut short: %1 bytes, not a whole number of %2-byte pages", "обрезан: %1 байт — не целое число страниц по %2 байт").arg(fileSize).arg(pageSize));
  if (fileSize < qint64(kFewestPages) * pageSize)
    Refuse(path, Worded("is cut short: %1 bytes, fewer than the %2 pages of the smallest Jet database", "обрезан: %1 байт — меньше %2 страниц самой маленькой базы данных Jet")
                     .arg(fileSize)
                     .arg(kFewestPages));
}
}  // namespace

TJetHeader ReadJetHeader(const QString& path, const QByteArray& start, qint64 fileSize) {
  // The two later Access formats are tried first so that the user is told how to convert the file;
  // the last test would call them merely no Jet database.
  if (start.startsWith(kCompoundFileMagic))
    Refuse(path, Worded("is not a Jet database but an Office container, as Access 2007 and later make "
                                "of a database with a password; open it in Access, remove the password and save "
                                "it as an Access 2000 database (.mdb)", "— не база данных Jet, а контейнер Office: так Access 2007 и новее сохраняют базу данных с паролем; откройте её в Access, снимите пароль и сохраните её как базу данных Access 2000 (.mdb)"));
  if (start.startsWith(kAceMagic))
    Refuse(path, Worded("is an Access 2007 or later database; save it in Access as an Access 2000 "
                                "database (.mdb) and import that", "— база данных Access 2007 или новее; сохраните её в Access как базу данных Access 2000 (.mdb) и перенесите её"));
  if (!start.startsWith(kJetMagic)) Refuse(path, Worded("is not a Jet database (an Access .mdb file)", "— не база данных Jet (файл .mdb программы Access)"));
  // The reads at fixed offsets below all lie within the first 150 bytes, so this has to come
  // before the version is read.
  if (start.size() < kScrambledOffset + kScrambledLength)
    Refuse(path, Worded("is cut short: %1 bytes, less than its first page", "обрезан: %1 байт — меньше его первой страницы").arg(fileSize));
  const uint32_t version = Long(start, kVersionOffset);
  if (version > 1) Refuse(path, Worded("is a Jet database of a version this import does not read (%1)", "— база данных Jet версии, которую перенос не читает (%1)").arg(version));
  TJetHeader header;
  header.jet4 = version == 1;
  header.pageSize = header.jet4 ? 4096 : 2048;
  CheckWholePages(path, fileSize, header.pageSize);
  // The first 24 bytes are put back in front so that offsets in the copy are those of the file.
  const QByteArray clear =
      start.left(kScrambledOffset) + Unscramble(start.mid(kScrambledOffset, kScrambledLength));
  header.codePage = static_cast<int>(Word(clear, kCodePageOffset));
  if (Long(clear, kEncodingKeyOffset) != 0)
    Refuse(path, Worded("is encoded (encrypted); decode it in Access (Tools, Security, Encode/Decode "
                                "Database) and import the decoded copy", "зашифрован; расшифруйте его в Access (Сервис, Защита, Шифровать/дешифровать) и перенесите расшифрованную копию"));
  if (HasPassword(clear, header.jet4))
    Refuse(path, Worded("is protected by a database password; remove it in Access (Tools, Security, "
                                "Unset Database Password) and import that copy", "защищён паролем базы данных; снимите пароль в Access (Сервис, Защита, Удалить пароль базы данных) и перенесите эту копию"));
  return header;
}
