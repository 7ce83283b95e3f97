#pragma once

#include "FilterCompare.h"
#include "FilterExpression.h"

#include <QDate>
#include <memory>
#include <vector>

// One predicate of a compiled filter; field references index FieldNames().
struct TFilterExpression::Node {
  virtual ~Node() = default;
  // True when `record` passes this predicate.
  virtual bool Matches(const TFilterRecord& record) const = 0;
  // As TFilterExpression::ContainedRun, for this predicate.
  virtual std::optional<TFilterExpression::TContainedRun> ContainedRun() const { return std::nullopt; }
};

using TFilterNodePtr = std::unique_ptr<const TFilterExpression::Node>;

// Passes when every one of `operands` passes, testing them in order until one fails.
TFilterNodePtr MakeAllOf(std::vector<TFilterNodePtr> operands);
// Passes when one of `operands` passes, testing them in order until one does.
TFilterNodePtr MakeAnyOf(std::vector<TFilterNodePtr> operands);
// Passes when `operand` fails.
TFilterNodePtr MakeNot(TFilterNodePtr operand);
// Passes when the field is Null (`wantNull`) or when it is not.
TFilterNodePtr MakeIsNull(int fieldRef, bool wantNull);
// Passes when the field's folded text matches the like `pattern`; never for Null.
TFilterNodePtr MakeLike(int fieldRef, const QString& pattern);
// Compares the field's folded text with `literal` folded: = and <> as text, the others in
// the sort's Russian collation; never passes for Null.
TFilterNodePtr MakeTextCompare(int fieldRef, TFilterCompare op, const QString& literal);
// Compares the field's value as a number with `literal`; never passes for Null or
// non-numbers (a blob is none).
TFilterNodePtr MakeIntegerCompare(int fieldRef, TFilterCompare op, qint64 literal);
// As MakeIntegerCompare, with a decimal literal compared as a double.
TFilterNodePtr MakeDecimalCompare(int fieldRef, TFilterCompare op, double literal);
// Compares the field's date and time with midnight of `literal`; never passes for Null or
// non-dates (a text or number is not read as a date).
TFilterNodePtr MakeDateCompare(int fieldRef, TFilterCompare op, QDate literal);
