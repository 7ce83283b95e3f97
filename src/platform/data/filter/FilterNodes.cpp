/*
 * Implements the predicates of a compiled filter as a tree of nodes: the leaves test one field of
 * a record, and the and/or/not nodes combine the answers of the nodes they own. The classes are
 * local here, so callers build the tree through the Make functions at the end. Text leaves read
 * the record's folded text, while number, date and Null leaves read its value. Matches is const
 * and keeps nothing between records. A comparison leaf answers false for a Null field instead of
 * failing, and the nodes above it see a plain false.
 */
#include "FilterNodes.h"

#include "LikePattern.h"
#include "RussianCollation.h"

#include <QDateTime>
#include <algorithm>

namespace {

// A Null field has empty folded text, so only empty text needs the value looked at.
bool IsNullText(const TFilterRecord& record, int fieldRef, QStringView folded) {
  return folded.isEmpty() && !record.Value(fieldRef).isValid();
}

bool HoldsFloatingPoint(const QVariant& value) {
  const int type = value.typeId();
  return type == QMetaType::Double || type == QMetaType::Float;
}

// A blob is no number, whatever its bytes spell.
bool HoldsBlob(const QVariant& value) { return value.typeId() == QMetaType::QByteArray; }

class TAllOf : public TFilterExpression::Node {
 public:
  explicit TAllOf(std::vector<TFilterNodePtr> operands) : operands_(std::move(operands)) {}
  bool Matches(const TFilterRecord& record) const override {
    // With no operands this is true, so an empty conjunction passes every record.
    return std::all_of(operands_.begin(), operands_.end(), [&](const auto& o) { return o->Matches(record); });
  }

 private:
  std::vector<TFilterNodePtr> operands_;
};

class TAnyOf : public TFilterExpression::Node {
 public:
  explicit TAnyOf(std::vector<TFilterNodePtr> operands) : operands_(std::move(operands)) {}
  bool Matches(const TFilterRecord& record) const override {
    // With no operands this is false, the opposite of TAllOf.
    return std::any_of(operands_.begin(), operands_.end(), [&](const auto& o) { return o->Matches(record); });
  }

 private:
  std::vector<TFilterNodePtr> operands_;
};

class TNot : public TFilterExpression::Node {
 public:
  explicit TNot(TFilterNodePtr operand) : operand_(std::move(operand)) {}
  // The logic has two values, unlike SQL's three: a comparison with a Null field is false, so its
  // negation is true. Not (field = 5) therefore passes a record whose field is Null.
  bool Matches(const TFilterRecord& record) const override { return !operand_->Matches(record); }

 private:
  TFilterNodePtr operand_;
};

class TIsNull : public TFilterExpression::Node {
 public:
  TIsNull(int fieldRef, bool wantNull) : fieldRef_(fieldRef), wantNull_(wantNull) {}
  bool Matches(const TFilterRecord& record) const override {
    // The negation applies to isValid() before the comparison, so this reads "is Null" == "Null is
    // wanted".
    return !record.Value(fieldRef_).isValid() == wantNull_;
  }

 private:
  int fieldRef_;
  bool wantNull_;
};

class TLike : public TFilterExpression::Node {
 public:
  TLike(int fieldRef, const QString& pattern) : fieldRef_(fieldRef), pattern_(pattern) {}
  bool Matches(const TFilterRecord& record) const override {
    const QStringView folded = record.Folded(fieldRef_);
    // An empty text that is not Null still goes to the pattern, so '%' passes it but rejects Null.
    return !IsNullText(record, fieldRef_, folded) && pattern_.Matches(folded);
  }
  std::optional<TFilterExpression::TContainedRun> ContainedRun() const override {
    // Adds the field to the run the pattern reports: '%12.1%' gives the field with "12.1", while
    // '12%' is anchored at its start and gives nothing.
    const std::optional<QString> run = pattern_.ContainedRun();
    if (!run) return std::nullopt;
    return TFilterExpression::TContainedRun{fieldRef_, *run};
  }

 private:
  int fieldRef_;
  TLikePattern pattern_;
};

class TTextCompare : public TFilterExpression::Node {
 public:
  TTextCompare(int fieldRef, TFilterCompare op, const QString& literal)
      : fieldRef_(fieldRef), op_(op), literal_(literal.toCaseFolded()) {}
  bool Matches(const TFilterRecord& record) const override {
    const QStringView folded = record.Folded(fieldRef_);
    // Order returns a sign as compare() does, so applying the operator to that sign and 0 is the
    // same as applying it to the two texts.
    return !IsNullText(record, fieldRef_, folded) && CompareHolds(op_, Order(folded), 0);
  }

 private:
  // Equality is of the folded text; order is the sort's collation, with ties between
  // different texts broken by code point, so that <= agrees with < and =.
  int Order(QStringView folded) const {
    const int exact = folded.compare(literal_);
    // Equality stops before the collator: texts the collation ranks alike may still differ, and
    // they must not count as equal.
    if (exact == 0 || op_ == TFilterCompare::Equal || op_ == TFilterCompare::NotEqual) return exact;
    const int collated = RussianCollator().compare(folded, literal_);
    return collated != 0 ? collated : exact;
  }

  int fieldRef_;
  TFilterCompare op_;
  QString literal_;
};

// Integers compare exactly; a field holding a fraction compares as a double.
class TIntegerCompare : public TFilterExpression::Node {
 public:
  TIntegerCompare(int fieldRef, TFilterCompare op, qint64 literal) : fieldRef_(fieldRef), op_(op), literal_(literal) {}
  bool Matches(const TFilterRecord& record) const override {
    const QVariant value = record.Value(fieldRef_);
    // The later conversions could read a blob's bytes as digits, so blobs are turned away first.
    if (!value.isValid() || HoldsBlob(value)) return false;
    bool ok = false;
    // A floating-point value must skip the integer path: toLongLong would yield a whole number,
    // and 5.5 could then equal a whole literal.
    if (!HoldsFloatingPoint(value)) {
      const qint64 number = value.toLongLong(&ok);
      // Staying in qint64 keeps large numbers apart: 9007199254740993 and 9007199254740992 differ
      // here but become the same double. A text such as "5.5" fails this conversion and goes on to
      // the double below.
      if (ok) return CompareHolds(op_, number, literal_);
    }
    const double number = value.toDouble(&ok);
    return ok && CompareHolds(op_, number, double(literal_));
  }

 private:
  int fieldRef_;
  TFilterCompare op_;
  qint64 literal_;
};

class TDecimalCompare : public TFilterExpression::Node {
 public:
  TDecimalCompare(int fieldRef, TFilterCompare op, double literal) : fieldRef_(fieldRef), op_(op), literal_(literal) {}
  bool Matches(const TFilterRecord& record) const override {
    const QVariant value = record.Value(fieldRef_);
    bool ok = false;
    // For Null or a blob `ok` stays false, so the placeholder 0 is never compared.
    const double number = value.isValid() && !HoldsBlob(value) ? value.toDouble(&ok) : 0;
    return ok && CompareHolds(op_, number, literal_);
  }

 private:
  int fieldRef_;
  TFilterCompare op_;
  double literal_;
};

// Compares wall-clock date and time, so a field's time zone never shifts the day.
class TDateCompare : public TFilterExpression::Node {
 public:
  TDateCompare(int fieldRef, TFilterCompare op, QDate literal) : fieldRef_(fieldRef), op_(op), literal_(literal) {}
  bool Matches(const TFilterRecord& record) const override {
    const QVariant value = record.Value(fieldRef_);
    // Only a date is compared as one: a text or a number is not read as a date here.
    if (value.typeId() != QMetaType::QDateTime && value.typeId() != QMetaType::QDate) return false;
    // A plain date becomes the start of its day, so date fields and date-time fields share one
    // comparison.
    const QDateTime moment = value.toDateTime();
    if (!moment.isValid()) return false;
    return CompareHolds(op_, Order(moment), 0);
  }

 private:
  // The literal stands for midnight, not for its whole day. A field at 2024-03-05 14:30 against
  // 2024-03-05 gives 1, so it passes > and fails =. Covering a whole day takes >= that day and <
  // the next.
  int Order(const QDateTime& moment) const {
    if (moment.date() != literal_) return moment.date() < literal_ ? -1 : 1;
    return moment.time() == QTime(0, 0) ? 0 : 1;
  }

  int fieldRef_;
  TFilterCompare op_;
  QDate literal_;
};

}  // namespace

// The new node takes over its operands. They must not be null, because Matches calls them
// unchecked; the same holds for MakeAnyOf and MakeNot.
TFilterNodePtr MakeAllOf(std::vector<TFilterNodePtr> operands) { return std::make_unique<TAllOf>(std::move(operands)); }
TFilterNodePtr MakeAnyOf(std::vector<TFilterNodePtr> operands) { return std::make_unique<TAnyOf>(std::move(operands)); }
TFilterNodePtr MakeNot(TFilterNodePtr operand) { return std::make_unique<TNot>(std::move(operand)); }
TFilterNodePtr MakeIsNull(int fieldRef, bool wantNull) { return std::make_unique<TIsNull>(fieldRef, wantNull); }
TFilterNodePtr MakeLike(int fieldRef, const QString& pattern) { return std::make_unique<TLike>(fieldRef, pattern); }
TFilterNodePtr MakeTextCompare(int fieldRef, TFilterCompare op, const QString& literal) {
  return std::make_unique<TTextCompare>(fieldRef, op, literal);
}
TFilterNodePtr MakeIntegerCompare(int fieldRef, TFilterCompare op, qint64 literal) {
  return std::make_unique<TIntegerCompare>(fieldRef, op, literal);
}
TFilterNodePtr MakeDecimalCompare(int fieldRef, TFilterCompare op, double literal) {
  return std::make_unique<TDecimalCompare>(fieldRef, op, literal);
}
TFilterNodePtr MakeDateCompare(int fieldRef, TFilterCompare op, QDate literal) {
  return std::make_unique<TDateCompare>(fieldRef, op, literal);
}
