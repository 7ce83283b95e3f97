#pragma once

#include <QString>
#include <QVector>
#include <utility>

// A connection string: pairs written key=value and separated by ";", in their order.
// Keys compare case-insensitively; values keep their text (no quoting is supported).
class TConnectionString {
 public:
  // Parses `text`; a pair without "=" throws EDatabaseError naming it.
  static TConnectionString Parse(const QString& text);
  // Builds the string from pairs in the given order.
  static TConnectionString FromPairs(QVector<std::pair<QString, QString>> pairs);

  // The value of `key`, or an empty string when absent.
  QString Value(const QString& key) const;
  // True when `key` is present (even with an empty value).
  bool Has(const QString& key) const;
  // The pairs in their order.
  const QVector<std::pair<QString, QString>>& Pairs() const { return pairs_; }
  // The text form, key=value;key=value in order.
  QString ToString() const;

  // A path setting made usable here: "\" read as a separator, relative paths taken
  // from the current working directory; returns an absolute, cleaned path.
  static QString ResolvePath(const QString& value);

 private:
  QVector<std::pair<QString, QString>> pairs_;
};
