#include "RussianCollation.h"
#include "StoredRows.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

// The collation keys order texts exactly as the collator compares them, ties included, and
// the sort by them gives the order a sort by the collator gives.

namespace {
// Pieces that, put together at random, make texts that differ in what the collation
// weighs: case, ё and е, runs of digits with leading zeros and of every length, blanks,
// hyphens, dashes and other signs, Latin beside Cyrillic, and characters outside both.
const QStringList kPieces = {"ГОСТ", "гост", "Гост", "Р", "р", "ИСО", "ISO", "iso", "ё", "Ё", "е", "Е", "ж", "й",
                             "и", "ъ", "ь", "я", "Я", " ", "  ", "-", "‐", "–", "—", ".", ",", "/", "\\", "№", "No",
                             "«", "»", "(", ")", "\t", "0", "00", "007", "1", "01", "12", "2", "2019", "95",
                             "99999999999999999999", "a", "A", "z", "Z", "ä", "é", "ǅ", "中", "ß", "ss", "+", "*"};

QString RandomText(std::mt19937& random, int mostPieces) {
  QString text;
  const int pieces = int(random() % quint32(mostPieces + 1));
  for (int i = 0; i < pieces; ++i) text += kPieces[int(random() % quint32(kPieces.size()))];
  return text;
}

std::vector<quint8> KeyOf(const QString& text) {
  std::vector<quint8> key;
  AppendRussianKey(text, key);
  return key;
}

int Sign(int c) { return (c > 0) - (c < 0); }

int CompareKeys(const std::vector<quint8>& a, const std::vector<quint8>& b) {
  const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return c != 0 ? Sign(c) : Sign(int(a.size()) - int(b.size()));
}

TEST(RussianCollation, KeysCompareAsTheCollatorComparesEveryPair) {
  std::mt19937 random(5);
  QStringList texts = {"ГОСТ 2.105-95", "ГОСТ 2.105-2019", "ГОСТ 12.1", "гост 2.105-95", "ГОСТ 02.105-95",
                       "ёж", "еж", "Ёж", "ежа", "ГОСТ Р 1", "ГОСТ Р1", "ГОСТ-Р 1", "№ 1", "No 1"};
  while (texts.size() < 600) {
    const QString text = RandomText(random, 6);
    if (!text.isEmpty()) texts << text;
  }
  std::vector<std::vector<quint8>> keys;
  for (const QString& t : texts) keys.push_back(KeyOf(t));
  for (qsizetype i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(keys[size_t(i)].back(), 0) << qPrintable(texts[i]);
    ASSERT_EQ(std::count(keys[size_t(i)].begin(), keys[size_t(i)].end(), 0), 1) << qPrintable(texts[i]);
    for (qsizetype j = 0; j < texts.size(); ++j)
      ASSERT_EQ(CompareKeys(keys[size_t(i)], keys[size_t(j)]), Sign(RussianCollator().compare(texts[i], texts[j])))
          << qPrintable(texts[i]) << " / " << qPrintable(texts[j]);
  }
}

// Designations of few shapes, so that many share long beginnings and many are equal.
QString Designation(std::mt19937& random) {
  static const QStringList kinds = {"ГОСТ ", "ГОСТ Р ", "гост р ", "ГОСТ Р ИСО ", "ГОСТ ISO/IEC ", "ОСТ ", "ТУ "};
  QString text = kinds[int(random() % quint32(kinds.size()))];
  text += QString::number(random() % 30) + QLatin1Char('.');
  if (random() % 2) text += QStringLiteral("00");
  text += QString::number(random() % 40);
  text += random() % 3 ? QStringLiteral("-") : QStringLiteral("—");
  text += QString::number(random() % 2 ? 1990 + random() % 35 : random() % 100);
  if (random() % 4 == 0) text += RandomText(random, 2);
  return text;
}

TEST(RussianCollation, RowsSortAsTheCollatorSortsThemTiesInTableOrder) {
  // Enough records for the sort to be shared among threads, with Null and empty text among them.
  std::mt19937 random(9);
  TStoredRows rows(1);
  std::vector<QVariant> values;
  for (int r = 0; r < 140000; ++r) {
    const quint32 pick = random() % 50;
    values.push_back(pick == 0 ? QVariant() : pick == 1 ? QVariant(QString()) : QVariant(Designation(random)));
    rows.Append(r + 1, {values.back()});
  }
  rows.SetSortTerms({{0, false}});
  std::vector<int> expected(values.size());
  for (int r = 0; r < int(expected.size()); ++r) expected[size_t(r)] = r;
  const auto rank = [](const QVariant& v) { return v.isNull() ? 0 : v.toString().isEmpty() ? 1 : 2; };
  std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
    const QVariant &x = values[size_t(a)], &y = values[size_t(b)];
    if (rank(x) != rank(y) || rank(x) < 2) return rank(x) < rank(y);
    return RussianCollator().compare(x.toString(), y.toString()) < 0;
  });
  EXPECT_EQ(rows.LiveInOrder(), expected);
}
}  // namespace
