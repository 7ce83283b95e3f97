/*
 * Parses a connection string into an ordered list of pairs, looks settings up by scanning that
 * list, and joins it back into text. ResolvePath stands apart: it uses no pairs and works on a
 * value the caller passes in.
 */
#include "ConnectionString.h"

#include "Exceptions.h"
#include "Wording.h"

#include <QDir>

TConnectionString TConnectionString::Parse(const QString& text) {
  TConnectionString result;
  const QStringList parts = text.split(QLatin1Char(';'));
  for (const QString& part : parts) {
    if (part.trimmed().isEmpty()) continue;  // "a=1;;b=2" and a trailing ";" are harmless
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    if (eq < 0)
      throw EDatabaseError(Worded("Invalid connection string: the setting '%1' has no '='", "Неверная строка подключения: в параметре «%1» нет знака «=»").arg(part.trimmed()));
    // Only the first "=" splits, so "Key = a=b" gives the key "Key" and the value " a=b", its
    // leading space kept.
    result.pairs_.append({part.left(eq).trimmed(), part.mid(eq + 1)});
  }
  return result;
}

TConnectionString TConnectionString::FromPairs(QVector<std::pair<QString, QString>> pairs) {
  TConnectionString result;
  result.pairs_ = std::move(pairs);
  return result;
}

QString TConnectionString::Value(const QString& key) const {
  // When a key is repeated, the first pair wins.
  for (const auto& [k, v] : pairs_)
    if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
  return QString();
}

bool TConnectionString::Has(const QString& key) const {
  for (const auto& pair : pairs_)
    if (pair.first.compare(key, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString TConnectionString::ToString() const {
  QStringList parts;
  parts.reserve(pairs_.size());
  // Empty settings were dropped in parsing, so "a=1;;b=2;" comes back as "a=1;b=2".
  for (const auto& [k, v] : pairs_) parts.append(k + QLatin1Char('=') + v);
  return parts.join(QLatin1Char(';'));
}

QString TConnectionString::ResolvePath(const QString& value) {
  QString path = value.trimmed();
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}
