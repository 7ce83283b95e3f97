/*
 * Compiles a filter text into a tree of nodes and matches records against it. Parse has the text
 * split into tokens, then TFilterParser descends through them, `or` over `and` over unary, each
 * method leaving at_ on the first token it did not use. Nodes know a field by its index in the
 * expression's name list, which the parser fills as it meets names.
 */
#include "FilterExpression.h"

#include "FilterLexer.h"
#include "FilterNodes.h"
#include "Wording.h"

namespace {

// Deeper nesting of parentheses and `not` than any window writes is refused rather
// than risking the stack.
constexpr int kMaxNesting = 100;

// Recursive descent over:  or := and {or and}   and := unary {and unary}
//   unary := not unary | ( or ) | field (compare value | like string | is [not] null)
class TFilterParser {
 public:
  TFilterParser(std::vector<TFilterToken> tokens, QStringList& fieldNames)
      : tokens_(std::move(tokens)), fieldNames_(fieldNames) {}

  TFilterNodePtr ParseWhole() {
    TFilterNodePtr root = ParseOr();
    // Tokens left over after a complete expression are an error: `A = 1 B = 2` stops at B.
    if (Current().kind != TFilterTokenKind::End) throw Unexpected();
    return root;
  }

 private:
  // Needs no bounds check: the list ends with an End token, and no method steps past that one.
  const TFilterToken& Current() const { return tokens_[at_]; }
  bool Accept(TFilterTokenKind kind) {
    if (Current().kind != kind) return false;
    ++at_;
    return true;
  }

  EDatabaseError Unexpected() const {
    return FilterError(Worded("unexpected '%1'", "неожиданное «%1»").arg(Current().source), Current().position);
  }
  EDatabaseError Expected(const QString& what) const {
    const TFilterToken& token = Current();
    if (token.kind == TFilterTokenKind::End) return FilterError(Worded("expected ", "ожидается ") + what, token.position);
    return FilterError(Worded("expected %1 but found '%2'", "ожидается %1, а стоит «%2»").arg(what, token.source), token.position);
  }

  TFilterNodePtr ParseOr() {
    std::vector<TFilterNodePtr> operands;
    do operands.push_back(ParseAnd());
    while (Accept(TFilterTokenKind::Or));
    // A single operand is returned as it is, so a lone `like`, even in parentheses, becomes the
    // root itself rather than the child of a one-operand node.
    return operands.size() == 1 ? std::move(operands.front()) : MakeAnyOf(std::move(operands));
  }

  TFilterNodePtr ParseAnd() {
    std::vector<TFilterNodePtr> operands;
    do operands.push_back(ParseUnary());
    while (Accept(TFilterTokenKind::And));
    return operands.size() == 1 ? std::move(operands.front()) : MakeAllOf(std::move(operands));
  }

  TFilterNodePtr ParseUnary() {
    if (Current().kind == TFilterTokenKind::Not || Current().kind == TFilterTokenKind::LeftParen) {
      // Each `not` and each parenthesis takes one level, so `not (A = 1)` uses two; the 101st open
      // level is refused. A throw leaves depth_ raised, which does not matter because parsing ends
      // with it.
      if (depth_ == kMaxNesting) throw FilterError(Worded("nesting too deep", "слишком глубокая вложенность"), Current().position);
      ++depth_;
      // `not` takes just one unary, so it binds tighter than `and`: `not A = 1 and B = 2` means
      // (not A = 1) and B = 2.
      TFilterNodePtr node = Accept(TFilterTokenKind::Not) ? MakeNot(ParseUnary()) : ParseParenthesised();
      --depth_;
      return node;
    }
    return ParseCondition();
  }

  TFilterNodePtr ParseParenthesised() {
    // ParseUnary has already seen the parenthesis, so the result of Accept is not needed.
    Accept(TFilterTokenKind::LeftParen);
    TFilterNodePtr inner = ParseOr();
    if (!Accept(TFilterTokenKind::RightParen)) throw Expected(Worded("')'", "«)»"));
    return inner;
  }

  TFilterNodePtr ParseCondition() {
    // A condition starts with its field, so `5 = A` is refused here.
    if (Current().kind != TFilterTokenKind::Name) throw Expected(Worded("a field name", "имя поля"));
    const int field = FieldRef(Current().text);
    ++at_;
    if (Accept(TFilterTokenKind::Like)) return ParseLike(field);
    if (Accept(TFilterTokenKind::Is)) return ParseIsNull(field);
    if (Current().kind == TFilterTokenKind::Compare) return ParseComparison(field);
    throw Expected(Worded("a comparison, like or is", "сравнение, like или is"));
  }

  TFilterNodePtr ParseLike(int field) {
    if (Current().kind != TFilterTokenKind::String) throw Expected(Worded("a quoted pattern", "образец в кавычках"));
    return MakeLike(field, tokens_[at_++].text);
  }

  TFilterNodePtr ParseIsNull(int field) {
    // `is not null` consumes the `not` and asks for wantNull false.
    const bool wantNull = !Accept(TFilterTokenKind::Not);
    if (!Accept(TFilterTokenKind::Null)) throw Expected(QStringLiteral("null"));
    return MakeIsNull(field, wantNull);
  }

  TFilterNodePtr ParseComparison(int field) {
    const TFilterCompare op = tokens_[at_++].compare;
    // Refers to the token itself, not to the current place, so it stays valid when at_ moves on
    // before the value is read.
    const TFilterToken& value = Current();
    switch (value.kind) {
      case TFilterTokenKind::String: ++at_; return MakeTextCompare(field, op, value.text);
      case TFilterTokenKind::Integer: ++at_; return MakeIntegerCompare(field, op, value.integer);
      case TFilterTokenKind::Decimal: ++at_; return MakeDecimalCompare(field, op, value.decimal);
      case TFilterTokenKind::Date: ++at_; return MakeDateCompare(field, op, value.date);
      default: throw Expected(Worded("a value", "значение"));
    }
  }

  // The data set resolves names case-insensitively, so spellings that differ only in
  // case are one field.
  int FieldRef(const QString& name) {
    for (int i = 0; i < fieldNames_.size(); ++i) {
      if (fieldNames_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    // The first spelling is kept: `A = 1 or a = 2` lists only A, and both conditions use index 0.
    fieldNames_.append(name);
    return int(fieldNames_.size()) - 1;
  }

  std::vector<TFilterToken> tokens_;
  // The list of the expression being built, which must outlive the parser.
  QStringList& fieldNames_;
  size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

TFilterExpression TFilterExpression::Parse(const QString& text) {
  TFilterExpression expression;
  std::vector<TFilterToken> tokens = TokenizeFilter(text);
  // Only the End token means an empty or blank text; the root stays null, and Matches then passes
  // every record without reading it.
  if (tokens.size() == 1) return expression;
  expression.root_ = TFilterParser(std::move(tokens), expression.fieldNames_).ParseWhole();
  return expression;
}

bool TFilterExpression::Matches(const TFilterRecord& record) const { return !root_ || root_->Matches(record); }

std::optional<TFilterExpression::TContainedRun> TFilterExpression::ContainedRun() const {
  return root_ ? root_->ContainedRun() : std::nullopt;
}
