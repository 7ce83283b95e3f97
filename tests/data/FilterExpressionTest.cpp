/*
 * Tests the filter language from text to verdict: an expression is parsed, the names it uses are
 * bound to the columns of a small in-memory row, and the filter decides whether that row passes.
 * Tables of cases cover matching and error messages, and a fuzz test feeds the parser random token
 * sequences. The record class must be built from the very filter it is used with, because the
 * filter asks for fields by their index in its own list of names. The last test runs text typed by
 * a user through ContainsFilter and the same parser.
 */
#include "ContainsFilter.h"
#include "Exceptions.h"
#include "FilterExpression.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>

namespace {

// The order must match TRow::Values, since a name is turned into a position here and the value is
// then taken from the same position there.
const QStringList kColumns = {QStringLiteral("Name_GOST"), QStringLiteral("Opisanie_GOST"), QStringLiteral("ID_GOST"),
                              QStringLiteral("Data_Vvoda"), QStringLiteral("Cena"), QStringLiteral("Примечание_1"),
                              QStringLiteral("Kod OKS")};

// One row of kColumns; a column left out is Null.
struct TRow {
  // The empty initializers let a case name only the columns it needs, as in {.id = 1}; the others
  // stay invalid, which stands for Null.
  QVariant name{}, opisanie{}, id{}, date{}, cena{}, note{}, kod{};
  QVariantList Values() const { return {name, opisanie, id, date, cena, note, kod}; }
};

// A record over a list of column values, with the filter's field names resolved to
// columns case-insensitively as a data set does; an unknown name reads as Null.
class TListRecord : public TFilterRecord {
 public:
  // Field references are indexes into FieldNames, so one column is stored for each name in that
  // order. An unknown name gets -1 to keep later references in step, and it is also remembered so
  // that a test can object to it.
  TListRecord(const TFilterExpression& filter, QVariantList values) : values_(std::move(values)) {
    for (const QString& name : filter.FieldNames()) {
      const auto found = std::find_if(kColumns.begin(), kColumns.end(),
                                      [&](const QString& c) { return c.compare(name, Qt::CaseInsensitive) == 0; });
      columns_.push_back(found == kColumns.end() ? -1 : int(found - kColumns.begin()));
      if (found == kColumns.end()) unresolved_.append(name);
    }
  }
  QVariant Value(int fieldRef) const override {
    const int column = columns_.at(fieldRef);
    // The upper bound matters too: a record may be built with an empty list of values, and each
    // field then reads as Null.
    return column >= 0 && column < values_.size() ? values_[column] : QVariant();
  }
  QStringView Folded(int fieldRef) const override {
    const QVariant value = Value(fieldRef);
    // Null and empty text both give an empty view here, so the two can be told apart only through
    // Value.
    folded_ = value.isValid() ? value.toString().toCaseFolded() : QString();
    return folded_;
  }
  const QStringList& Unresolved() const { return unresolved_; }

 private:
  QVariantList values_;
  std::vector<int> columns_;
  QStringList unresolved_;
  mutable QString folded_;  // the text the last Folded views; each node reads one field at a time
};

struct TMatchCase {
  QString expression;
  TRow row;
  bool matches;
};

// Without this, GoogleTest would have no readable form for a case; it prints the expression and
// the verdict expected.
void PrintTo(const TMatchCase& c, std::ostream* out) {
  *out << c.expression.toStdString() << (c.matches ? " passes" : " rejects");
}

// An invalid QVariant is what the filter takes as Null, as opposed to an empty string.
const QVariant kNull;
const QDate kFeb1(2020, 2, 1);

// Parts of a pattern are found in order and may not overlap. 'ab%ba' needs four characters, so
// "aba" fails. In '%a%ab' against "ab" the first part uses up the only a. In "ГОСТ 1.12.004"
// nothing after the 12 is a 1, so '%12%1%004%' fails. A comparison with Null is simply false, so
// "not" turns it into true; there is no third state. Because "and" binds tighter than "or", the
// first precedence case passes on ID_GOST = 1 alone.
const TMatchCase kMatchCases[] = {
    // like: wildcards at the start, the end, in the middle, both ends, several
    {"Name_GOST like '%12.1%'", {.name = "ГОСТ 12.1.004"}, true},
    {"Name_GOST like '%12.1%'", {.name = "ГОСТ 12.2.004"}, false},
    {"Name_GOST like '%12.1%'", {.name = "1.12.2-12.1"}, true},
    {"Name_GOST like 'ГОСТ%'", {.name = "ГОСТ Р 1"}, true},
    {"Name_GOST like 'ГОСТ%'", {.name = "ОСТ ГОСТ"}, false},
    {"Name_GOST like '%004'", {.name = "ГОСТ 12.1.004"}, true},
    {"Name_GOST like '%004'", {.name = "ГОСТ 004.1"}, false},
    {"Name_GOST like 'ГОСТ%004'", {.name = "ГОСТ 12.1.004"}, true},
    {"Name_GOST like 'ГОСТ%004'", {.name = "ГОСТ 12.1.005"}, false},
    {"Name_GOST like '%12%1%004%'", {.name = "ГОСТ 12.1.004-91"}, true},
    {"Name_GOST like '%12%1%004%'", {.name = "ГОСТ 1.12.004"}, false},
    {"Name_GOST like 'ab%ba'", {.name = "abba"}, true},
    {"Name_GOST like 'ab%ba'", {.name = "aba"}, false},
    {"Name_GOST like '%a%ab'", {.name = "aab"}, true},
    {"Name_GOST like '%a%ab'", {.name = "ab"}, false},
    {"Name_GOST like '%%x%%'", {.name = "x"}, true},
    {"Name_GOST like '%'", {.name = ""}, true},
    {"Name_GOST like 'ГОСТ*'", {.name = "ГОСТ 2"}, true},
    {"Name_GOST like '*12*'", {.name = "x12y"}, true},
    {"Name_GOST like '*12*'", {.name = "x1y2"}, false},
    // like without a wildcard is equality; _ and ? stand for themselves
    {"Name_GOST like 'гост 1'", {.name = "ГОСТ 1"}, true},
    {"Name_GOST like 'гост 1'", {.name = "ГОСТ 12"}, false},
    {"Name_GOST like 'A_B'", {.name = "AxB"}, false},
    {"Name_GOST like 'A_B'", {.name = "a_b"}, true},
    {"Name_GOST like 'A?B'", {.name = "AxB"}, false},
    // a doubled quote is one quote
    {"Name_GOST like '%O''Neil%'", {.name = "Mr O'Neil"}, true},
    {"Name_GOST like '%O''Neil%'", {.name = "ONeil"}, false},
    {"Opisanie_GOST like '%it''s%'", {.opisanie = "so it's done"}, true},
    {"Name_GOST = ''''", {.name = "'"}, true},
    // case-insensitive in every alphabet, either way round
    {"Name_GOST like '%гост%'", {.name = "ГОСТ 12.1.004"}, true},
    {"Name_GOST like '%ГОСТ 12%'", {.name = "гост 12.1"}, true},
    {"Name_GOST like 'ЁЛКА'", {.name = "ёлка"}, true},
    {"Name_GOST like 'ΟΔΟΣ'", {.name = "οδος"}, true},
    // Null matches no comparison and no pattern
    {"Name_GOST like '%'", {.name = kNull}, false},
    {"Name_GOST = ''", {.name = kNull}, false},
    {"Name_GOST = ''", {.name = ""}, true},
    {"Name_GOST <> 'x'", {.name = kNull}, false},
    {"ID_GOST <> 5", {.id = kNull}, false},
    {"Cena <> 1.5", {.cena = kNull}, false},
    {"Data_Vvoda <> #01.02.2020#", {.date = kNull}, false},
    {"not Name_GOST like 'x'", {.name = kNull}, true},
    {"Name_GOST is null", {.name = kNull}, true},
    {"Name_GOST is null", {.name = ""}, false},
    {"Name_GOST IS NOT NULL", {.name = "x"}, true},
    {"Name_GOST is not null", {.name = kNull}, false},
    // precedence: not binds tighter than and, and tighter than or
    {"ID_GOST = 1 or ID_GOST = 2 and Cena = 3", {.id = 1, .cena = 0}, true},
    {"(ID_GOST = 1 or ID_GOST = 2) and Cena = 3", {.id = 1, .cena = 0}, false},
    {"not ID_GOST = 1 and Cena = 0", {.id = 2, .cena = 1}, false},
    {"not ID_GOST = 1 or Cena = 0", {.id = 1, .cena = 0}, true},
    {"not (ID_GOST = 1 or ID_GOST = 2)", {.id = 2}, false},
    {"not not ID_GOST = 1", {.id = 1}, true},
    {"((ID_GOST = 1)) AND (Cena = 2 Or Name_GOST Like 'x')", {.name = "X", .id = 1, .cena = 5}, true},
    // numbers compare numerically, whatever the field holds
    {"ID_GOST = 5", {.id = 5}, true},
    {"ID_GOST = 5", {.id = "5"}, true},
    {"ID_GOST < 10", {.id = 9}, true},
    {"ID_GOST >= 5", {.id = 4}, false},
    {"ID_GOST <= 5", {.id = 5}, true},
    {"ID_GOST > -3", {.id = 0}, true},
    {"ID_GOST = +7", {.id = 7}, true},
    {"ID_GOST = 5", {.id = "abc"}, false},
    {"ID_GOST <> 5", {.id = "abc"}, false},
    {"Cena = 2", {.cena = 2.5}, false},
    {"Cena > 2", {.cena = 2.5}, true},
    {"Cena > 1.5", {.cena = 1.75}, true},
    {"Cena = -0.25", {.cena = "-0.25"}, true},
    {"Cena < 1.5", {.cena = 2}, false},
    // text compares case-insensitively
    {"Name_GOST = 'гост 1'", {.name = "ГОСТ 1"}, true},
    {"Name_GOST <> 'ГОСТ 1'", {.name = "гост 1"}, false},
    {"Name_GOST < 'b'", {.name = "A"}, true},
    {"Name_GOST >= 'B'", {.name = "a"}, false},
    // dates: the literal is midnight of its day, day before month
    {"Data_Vvoda = #01.02.2020#", {.date = kFeb1}, true},
    {"Data_Vvoda = #2020-02-01#", {.date = QDateTime(kFeb1, QTime(0, 0))}, true},
    {"Data_Vvoda = #01.02.2020#", {.date = QDateTime(kFeb1, QTime(0, 0), Qt::UTC)}, true},
    {"Data_Vvoda = #01.02.2020#", {.date = QDateTime(kFeb1, QTime(10, 30))}, false},
    {"Data_Vvoda > #01.02.2020#", {.date = QDateTime(kFeb1, QTime(10, 30))}, true},
    {"Data_Vvoda < #02.01.2020#", {.date = QDate(2020, 1, 15)}, false},
    {"Data_Vvoda >= #01.02.2020#", {.date = QDate(2019, 12, 31)}, false},
    {"Data_Vvoda <= #1111-11-11#", {.date = QDate(1111, 11, 11)}, true},
    {"Data_Vvoda = #01.02.2020#", {.date = "not a date"}, false},
    // a date column holding what another program wrote: no text or number is read as a date
    {"Data_Vvoda = #01.02.2020#", {.date = "2020-02-01"}, false},
    {"Data_Vvoda < #01.02.2020#", {.date = 45000.5}, false},
    {"Data_Vvoda >= #01.02.2020#", {.date = qlonglong(20250101)}, false},
    // a blob is no number, whatever its bytes spell
    {"ID_GOST = 12", {.id = QByteArray("12")}, false},
    {"ID_GOST > 1.5", {.id = QByteArray("12")}, false},
    // text is ordered as the sort orders it (Russian collation: ё after е, before ж)
    {"Name_GOST < 'ж'", {.name = "ёлка"}, true},
    {"Name_GOST > 'я'", {.name = "ёж"}, false},
    {"Name_GOST > 'е'", {.name = "ё"}, true},
    {"Name_GOST >= 'Ё'", {.name = "ёлка"}, true},
    {"Name_GOST <= 'ЁЛКА'", {.name = "ёлка"}, true},
    {"Name_GOST = 'е'", {.name = "ё"}, false},
    {"Name_GOST < 'Б'", {.name = "а"}, true},
    {"Name_GOST < 'b'", {.name = "A"}, true},
    // field names: bare with Cyrillic letters, bracketed, any case
    {"Примечание_1 like '%x%'", {.note = "AXB"}, true},
    {"[Kod OKS] = '13.220'", {.kod = "13.220"}, true},
    {"[Name_GOST] like 'a%' and name_gost like '%b'", {.name = "ab"}, true},
};

class FilterMatch : public testing::TestWithParam<TMatchCase> {};

TEST_P(FilterMatch, DecidesTheRecord) {
  const TMatchCase& c = GetParam();
  const TFilterExpression filter = TFilterExpression::Parse(c.expression);
  const TListRecord record(filter, c.row.Values());
  // A misspelled column would read as Null and let many of the rejecting cases succeed for the
  // wrong reason, so the test stops here instead.
  ASSERT_TRUE(record.Unresolved().isEmpty()) << record.Unresolved().join(',').toStdString();
  EXPECT_EQ(filter.Matches(record), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterMatch, testing::ValuesIn(kMatchCases));

struct TErrorCase {
  QString expression;
  QString fault;
  // Counted from 1 in characters of the expression, not in bytes, so Cyrillic letters count as one
  // each.
  int position;
};

void PrintTo(const TErrorCase& c, std::ostream* out) { *out << c.expression.left(40).toStdString(); }

// A missing part is reported one past the end: "ID_GOST = " has 10 characters, so the value is
// expected at 11. Anything left unclosed, such as a string, date or bracketed name, is reported
// where it opens, but a missing ')' is reported where it was expected. Of the 101 opening
// brackets, the last is the one refused.
const TErrorCase kErrorCases[] = {
    {"Name_GOST like '%abc", "unterminated string", 16},
    {"Name_GOST like 'it''s", "unterminated string", 16},
    {"Примечание_1 = 'x", "unterminated string", 16},
    {"ID_GOST = ", "expected a value", 11},
    {"ID_GOST = and", "expected a value but found 'and'", 11},
    {"ID_GOST == 1", "expected a value but found '='", 10},
    {"ID_GOST = 1 and", "expected a field name", 16},
    {"ID_GOST = 1 and or ID_GOST = 2", "expected a field name but found 'or'", 17},
    {"not", "expected a field name", 4},
    {"1 = ID_GOST", "expected a field name but found '1'", 1},
    {"()", "expected a field name but found ')'", 2},
    {"ID_GOST != 1", "unexpected '!'", 9},
    {"ID_GOST \x07 1", "unexpected character U+0007", 9},
    {"ID_GOST between 1", "expected a comparison, like or is but found 'between'", 9},
    {"ID_GOST", "expected a comparison, like or is", 8},
    {"ID_GOST = 1 ID_GOST = 2", "unexpected 'ID_GOST'", 13},
    {"(ID_GOST = 1", "expected ')'", 13},
    {"((ID_GOST = 1) or (Cena = 2)", "expected ')'", 29},
    {"ID_GOST = 1)", "unexpected ')'", 12},
    {"Name_GOST like 12", "expected a quoted pattern but found '12'", 16},
    {"Name_GOST is 5", "expected null but found '5'", 14},
    {"Name_GOST is not", "expected null", 17},
    {"Data_Vvoda = #31.02.2020#", "invalid date #31.02.2020#", 14},
    {"Data_Vvoda = #01.02.2020", "unterminated date", 14},
    {"[Name_GOST like 'a'", "unterminated field name", 1},
    {"[ ] = 1", "empty field name", 1},
    {QString(101, '(') + "ID_GOST = 1" + QString(101, ')'), "nesting too deep", 101},
};

class FilterError : public testing::TestWithParam<TErrorCase> {};

TEST_P(FilterError, NamesTheFaultAndItsPosition) {
  const TErrorCase& c = GetParam();
  try {
    TFilterExpression::Parse(c.expression);
    // FAIL returns from the test and throws nothing, so the handler below sees only what Parse
    // threw.
    FAIL() << "parsed";
  } catch (const EDatabaseError& e) {
    // The whole message is compared, since the wording and the position are both part of what a
    // user sees.
    EXPECT_EQ(e.Message(), QStringLiteral("Filter expression: %1 at position %2").arg(c.fault).arg(c.position));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterError, testing::ValuesIn(kErrorCases));

TEST(FilterExpression, BlankTextPassesEveryRecord) {
  // Both a null string and one of nothing but white space count as blank, and neither is a syntax
  // error.
  for (const QString& text : {QString(), QStringLiteral(" \t\n ")}) {
    const TFilterExpression filter = TFilterExpression::Parse(text);
    EXPECT_TRUE(filter.FieldNames().isEmpty());
    // The record has no values at all, which is harmless because a blank filter refers to no
    // field.
    EXPECT_TRUE(filter.Matches(TListRecord(filter, {})));
  }
}

TEST(FilterExpression, NamesEachFieldOnceInOrderOfFirstUse) {
  const TFilterExpression filter = TFilterExpression::Parse(
      "Cena = 1 and ([Kod OKS] like 'x' or CENA is null) and Примечание_1 <> 'y' or [Cena] > 2 and [kod oks] = 'z'");
  // CENA and [Cena] are the same field as Cena, and [kod oks] the same as [Kod OKS]. The first
  // spelling is kept, without its brackets.
  EXPECT_EQ(filter.FieldNames(), QStringList({"Cena", "Kod OKS", "Примечание_1"}));
}

TEST(FilterExpression, NestingUpToTheLimitParses) {
  // One hundred levels is the deepest nesting accepted; the same text with 101 is among the error
  // cases.
  const QString text = QString(100, '(') + "ID_GOST = 1" + QString(100, ')');
  const TFilterExpression filter = TFilterExpression::Parse(text);
  EXPECT_TRUE(filter.Matches(TListRecord(filter, TRow{.id = 1}.Values())));
}

// Random texts of the language's tokens and stray characters never crash the parser or
// a filter it returns, and every refusal is an EDatabaseError with a position in the text.
TEST(FilterExpression, FuzzedTextsParseOrFailCleanly) {
  // The pieces include broken ones, such as a lone quote, a lone # and an impossible date, and a
  // number too large for 64 bits, so that both the tokenizer and the grammar are put under strain.
  const QStringList pieces = {"Name_GOST", "[Kod OKS]", "ID_GOST", "Data_Vvoda", "Cena", "Примечание_1", "x",
                              "like", "LIKE", "and", "or", "not", "is", "null", "(", ")", "=", "<>", "<", ">",
                              "<=", ">=", "'%12.1%'", "'it''s'", "'", "''", "'%'", "'*a*'", "12", "-3", "+4", "1.5",
                              "99999999999999999999", "#01.02.2020#", "#2020-02-30#", "#", "[", "]", "%", "*", "_",
                              "?", "-", ".", " ", "  "};
  // The same filter meets a row of Nulls, a row with fitting values, and a row of texts where
  // numbers and dates would be expected.
  const QVariantList rows[] = {TRow{}.Values(),
                               TRow{"ГОСТ 12.1.004", "it's", 12, kFeb1, 1.5, "x", "13"}.Values(),
                               TRow{"", "", "abc", "", "", "", ""}.Values()};
  // A fixed seed makes a failure repeatable with the same standard library.
  std::mt19937 random(20240607);
  int parsed = 0;
  int refused = 0;
  for (int i = 0; i < 4000; ++i) {
    QString text;
    const int length = std::uniform_int_distribution<int>(0, 14)(random);
    for (int k = 0; k < length; ++k) {
      // About one piece in ten is an arbitrary UTF-16 unit, which may be half of a surrogate pair.
      // Zero is left out of the range.
      if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
        text.append(QChar(char16_t(std::uniform_int_distribution<int>(1, 0xFFFF)(random))));
      } else {
        text.append(pieces[std::uniform_int_distribution<int>(0, int(pieces.size()) - 1)(random)]);
        // About half of the pieces get no space after them, so neighbours can fuse into other
        // tokens: "<" followed by ">" reads as "<>".
        if (random() % 2) text.append(' ');
      }
    }
    try {
      const TFilterExpression filter = TFilterExpression::Parse(text);
      ++parsed;
      // The verdict is ignored, because for random text there is nothing to compare it with; what
      // counts is that evaluation ends without an exception.
      for (const QVariantList& row : rows) filter.Matches(TListRecord(filter, row));
    } catch (const EDatabaseError& e) {
      ++refused;
      const QString& m = e.Message();
      // The search runs from the end because the message can quote part of the expression, and the
      // position is the last thing in it.
      const qsizetype at = m.lastIndexOf(QStringLiteral(" at position "));
      ASSERT_TRUE(m.startsWith(QStringLiteral("Filter expression: ")) && at > 0) << e.what();
      // The phrase searched for is 13 characters long, so the number starts right after it. If no
      // number followed, toInt would give 0 and the range check below would fail.
      const int position = m.mid(at + 13).toInt();
      // The position one past the last character is allowed, since it is the place of a missing
      // part.
      EXPECT_TRUE(position >= 1 && position <= text.size() + 1) << e.what() << " for " << text.toStdString();
    } catch (...) {
      FAIL() << "unexpected exception for " << text.toStdString();
    }
  }
  // Both counts must be above zero; otherwise the random texts would have exercised only one of
  // the two outcomes.
  EXPECT_GT(parsed, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace

// The filter box's text becomes a contains-pattern that the filter language reads back as
// the same text: quotes survive, wildcards typed by the user stay wildcards.
TEST(ContainsFilterTest, TheTypedTextMatchesAsASubstring) {
  struct Case {
    QString typed, value;
    bool matches;
  };
  // The typed 12%3 keeps its wildcard, so "12.1.003" matches with the 3 at its end although it
  // does not contain the typed text literally. Two typed quotes must arrive as two: "a''b"
  // matches, while "a'b" has only one.
  const Case cases[] = {
      {QStringLiteral("O'Neil"), QStringLiteral("ГОСТ O'Neil 1"), true},
      {QStringLiteral("O'Neil"), QStringLiteral("ГОСТ ONeil 1"), false},
      {QStringLiteral("12%3"), QStringLiteral("12.1.003"), true},
      {QStringLiteral("''"), QStringLiteral("a''b"), true},
      {QStringLiteral("''"), QStringLiteral("a'b"), false},
  };
  for (const Case& c : cases) {
    const QString expression = ContainsFilter(QStringLiteral("Name_GOST"), c.typed);
    // Parsing the generated text, instead of comparing it with an expected string, checks that
    // both sides agree on quoting whatever the exact form of the expression.
    const TFilterExpression filter = TFilterExpression::Parse(expression);
    EXPECT_EQ(filter.Matches(TListRecord(filter, TRow{.name = c.value}.Values())), c.matches) << qPrintable(expression);
  }
}
