#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <optional>

// What a compiled filter reads of one record: field references are indexes into
// TFilterExpression::FieldNames().
class TFilterRecord {
 public:
  virtual ~TFilterRecord() = default;
  // The field's value; Null is an invalid QVariant.
  virtual QVariant Value(int fieldRef) const = 0;
  // The field's value as text folded with QString::toCaseFolded(); empty for Null. A view
  // into text the record keeps until it is next asked for this field: a data set folds
  // the row's text into one buffer per field, so no row needs a QString of its own.
  virtual QStringView Folded(int fieldRef) const = 0;
};

// A record filter in the data sets' filter language, compiled once and matched per row:
//   Name_GOST like '%12.1%'   Opisanie_GOST like '%it''s%'   ID_GOST = 5
//   (A = 1 or B <> 'x') and not C like 'a*'   D >= #01.02.2020#   E is null
// `like` is case-insensitive in every alphabet; % and * match any run of characters
// anywhere in the pattern, a doubled quote is one quote. Comparisons of text are
// case-insensitive too, and order text as the sort does (Russian collation). A Null field
// matches no comparison and no pattern.
class TFilterExpression {
 public:
  // Compiles `text`; throws EDatabaseError naming the fault and its position when the
  // text is not a filter. An empty or blank text is the filter that passes every record.
  static TFilterExpression Parse(const QString& text);

  // Field names the expression reads, in order of first use, as written in the text.
  const QStringList& FieldNames() const { return fieldNames_; }
  // True when `record` passes.
  bool Matches(const TFilterRecord& record) const;
  // A field and a run of folded text (not empty) such that exactly the records whose field
  // holds the run pass: the expression is one `like` of a pattern with a wildcard at each
  // end and none within ('%12.1%'). Nothing for any other expression.
  struct TContainedRun {
    int field;
    QString folded;
  };
  std::optional<TContainedRun> ContainedRun() const;

  struct Node;

 private:
  QStringList fieldNames_;
  std::shared_ptr<const Node> root_;
};
