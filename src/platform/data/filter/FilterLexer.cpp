/*
 * Splits a filter text into tokens and words the errors for a faulty one. Run skips blanks, Next
 * picks a reader by the first character, and the reader moves at_ past its token so that Make can
 * cut the source out between the start and at_. A closing End token lets a parser look at its
 * current token without checking bounds. FilterError takes the same 0-based index that tokens
 * carry as their position.
 */
#include "FilterLexer.h"
#include "Wording.h"

namespace {

// Digits of other scripts can continue a name but do not start a number.
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Letters of any alphabet count, so a Cyrillic field name needs no brackets.
bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

TFilterTokenKind KeywordKind(const QString& word) {
  static const std::pair<const char16_t*, TFilterTokenKind> keywords[] = {
      {u"and", TFilterTokenKind::And}, {u"or", TFilterTokenKind::Or},
      {u"not", TFilterTokenKind::Not}, {u"like", TFilterTokenKind::Like},
      {u"is", TFilterTokenKind::Is},   {u"null", TFilterTokenKind::Null}};
  for (const auto& [keyword, kind] : keywords) {
    // The whole word must match, in any case: `AND` is a keyword, `order` is a name.
    if (word.compare(QStringView(keyword), Qt::CaseInsensitive) == 0) return kind;
  }
  return TFilterTokenKind::Name;
}

class TLexer {
 public:
  explicit TLexer(const QString& text) : text_(text) {}

  std::vector<TFilterToken> Run() {
    std::vector<TFilterToken> tokens;
    for (SkipBlanks(); at_ < text_.size(); SkipBlanks()) tokens.push_back(Next());
    TFilterToken end;
    // An error at the end of the text thus points just past its last character.
    end.position = text_.size();
    tokens.push_back(end);
    return tokens;
  }

 private:
  QChar Peek(qsizetype ahead = 0) const {
    // Past the end this gives a null character, which matches none of the tests made on it, so
    // callers can look ahead freely.
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : QChar();
  }

  void SkipBlanks() {
    while (at_ < text_.size() && text_[at_].isSpace()) ++at_;
  }

  TFilterToken Next() {
    const QChar c = Peek();
    if (c == u'\'') return QuotedString();
    if (c == u'[') return BracketedName();
    if (c == u'#') return DateLiteral();
    // A sign belongs to a number only when a digit follows at once: `-5` is one token, while `- 5`
    // ends in Operator's error.
    if (IsAsciiDigit(c) || ((c == u'-' || c == u'+') && IsAsciiDigit(Peek(1)))) return Number();
    if (IsNameStart(c)) return Word();
    if (c == u'(') return Single(TFilterTokenKind::LeftParen, 1);
    if (c == u')') return Single(TFilterTokenKind::RightParen, 1);
    return Operator();
  }

  TFilterToken Make(TFilterTokenKind kind, qsizetype start) const {
    TFilterToken token;
    token.kind = kind;
    token.position = start;
    // Correct only once at_ stands after the token.
    token.source = text_.mid(start, at_ - start);
    return token;
  }

  TFilterToken Single(TFilterTokenKind kind, qsizetype length) {
    const qsizetype start = at_;
    at_ += length;
    return Make(kind, start);
  }

  TFilterToken QuotedString() {
    const qsizetype start = at_++;
    QString content;
    for (;;) {
      if (at_ >= text_.size()) throw FilterError(Worded("unterminated string", "строка не закрыта кавычкой"), start);
      if (text_[at_] == u'\'') {
        // Of a doubled quote the first is skipped and the second appended, so 'it''s' gives it's;
        // a quote without a second one closes the string.
        if (Peek(1) != u'\'') break;
        ++at_;
      }
      content.append(text_[at_++]);
    }
    ++at_;
    TFilterToken token = Make(TFilterTokenKind::String, start);
    token.text = content;
    return token;
  }

  TFilterToken BracketedName() {
    const qsizetype start = at_;
    // The first `]` closes the name, so a name cannot contain one. Brackets allow blanks and skip
    // the keyword lookup: `[not]` is a field.
    const qsizetype close = text_.indexOf(u']', start + 1);
    if (close < 0) throw FilterError(Worded("unterminated field name", "имя поля не закрыто скобкой"), start);
    const QString name = text_.mid(start + 1, close - start - 1);
    if (name.trimmed().isEmpty()) throw FilterError(Worded("empty field name", "пустое имя поля"), start);
    at_ = close + 1;
    TFilterToken token = Make(TFilterTokenKind::Name, start);
    token.text = name;
    return token;
  }

  TFilterToken DateLiteral() {
    const qsizetype start = at_;
    const qsizetype close = text_.indexOf(u'#', start + 1);
    if (close < 0) throw FilterError(Worded("unterminated date", "дата не закрыта знаком #"), start);
    const QString content = text_.mid(start + 1, close - start - 1);
    QDate date = QDate::fromString(content, QStringLiteral("dd.MM.yyyy"));
    // Tried only when the day-first form fails; #01.02.2020# and #2020-02-01# are the same day.
    if (!date.isValid()) date = QDate::fromString(content, QStringLiteral("yyyy-MM-dd"));
    at_ = close + 1;
    if (!date.isValid()) throw FilterError(Worded("invalid date #%1#", "неверная дата #%1#").arg(content), start);
    TFilterToken token = Make(TFilterTokenKind::Date, start);
    token.date = date;
    return token;
  }

  // A literal too long for a 64-bit integer is kept as a decimal number.
  TFilterToken Number() {
    const qsizetype start = at_;
    // Steps over the sign, after which Next has already seen a digit.
    if (!IsAsciiDigit(Peek())) ++at_;
    while (IsAsciiDigit(Peek())) ++at_;
    // A point needs a digit after it: `5.` gives the integer 5, and the point is then refused as
    // an unexpected character.
    bool fraction = Peek() == u'.' && IsAsciiDigit(Peek(1));
    if (fraction) {
      ++at_;
      while (IsAsciiDigit(Peek())) ++at_;
    }
    TFilterToken token = Make(TFilterTokenKind::Integer, start);
    bool ok = false;
    if (!fraction) token.integer = token.source.toLongLong(&ok);
    // `ok` is still false for a fraction and becomes false on overflow, so both 1.5 and
    // 9223372036854775808 end up as decimals.
    if (!ok) {
      token.kind = TFilterTokenKind::Decimal;
      token.decimal = token.source.toDouble();
    }
    return token;
  }

  TFilterToken Word() {
    const qsizetype start = at_;
    while (at_ < text_.size() && IsNamePart(text_[at_])) ++at_;
    TFilterToken token = Make(TFilterTokenKind::Name, start);
    token.kind = KeywordKind(token.source);
    token.text = token.source;
    return token;
  }

  TFilterToken Operator() {
    const QChar c = Peek();
    const QChar d = Peek(1);
    if (c == u'=') return Comparison(TFilterCompare::Equal, 1);
    // Two-character operators are tested before their first characters alone, or `<=` would split
    // into `<` and `=`.
    if (c == u'<' && d == u'>') return Comparison(TFilterCompare::NotEqual, 2);
    if (c == u'<' && d == u'=') return Comparison(TFilterCompare::LessOrEqual, 2);
    if (c == u'>' && d == u'=') return Comparison(TFilterCompare::GreaterOrEqual, 2);
    if (c == u'<') return Comparison(TFilterCompare::Less, 1);
    if (c == u'>') return Comparison(TFilterCompare::Greater, 1);
    // An unprintable character is shown by its code, such as U+0007, since it would be invisible
    // in the message.
    if (!c.isPrint()) {
      const QString code = QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
      throw FilterError(Worded("unexpected character U+", "неожиданный знак U+") + code, at_);
    }
    throw FilterError(Worded("unexpected '%1'", "неожиданное «%1»").arg(c), at_);
  }

  TFilterToken Comparison(TFilterCompare op, qsizetype length) {
    TFilterToken token = Single(TFilterTokenKind::Compare, length);
    token.compare = op;
    return token;
  }

  // Refers to the caller's text, which must outlive the lexer; the tokens hold strings of their
  // own.
  const QString& text_;
  qsizetype at_ = 0;
};

}  // namespace

EDatabaseError FilterError(const QString& fault, qsizetype index) {
  // Both arguments go into one arg call, which fills the places in a single pass, so a `%2` quoted
  // from the user's filter inside `fault` is not replaced by the position.
  return EDatabaseError(Worded("Filter expression: %1 at position %2", "Выражение фильтра: %1 в позиции %2").arg(fault, QString::number(index + 1)));
}

std::vector<TFilterToken> TokenizeFilter(const QString& text) { return TLexer(text).Run(); }
