#pragma once

#include "Exceptions.h"
#include "FilterCompare.h"

#include <QDate>
#include <QString>
#include <vector>

// What one token of a filter text is.
enum class TFilterTokenKind {
  End, Name, String, Integer, Decimal, Date, Compare, LeftParen, RightParen,
  And, Or, Not, Like, Is, Null
};

// One token of a filter text with its value and where it stands.
struct TFilterToken {
  TFilterTokenKind kind = TFilterTokenKind::End;
  qsizetype position = 0;      // 0-based index of its first character
  QString source;              // as written; empty for End
  QString text;                // a field's name, or a string's content with quotes undoubled
  qint64 integer = 0;
  double decimal = 0;
  QDate date;
  TFilterCompare compare = TFilterCompare::Equal;
};

// The error for a faulty filter text: `fault` at the 0-based `index`, reported 1-based.
EDatabaseError FilterError(const QString& fault, qsizetype index);

// Splits `text` into tokens ending with one End token; throws FilterError on an
// unterminated string, name or date, an invalid date, or a character the language lacks.
std::vector<TFilterToken> TokenizeFilter(const QString& text);
