#include "LikePattern.h"

namespace {
bool IsWildcard(QChar c) { return c == u'%' || c == u'*'; }

// Where `run` (not empty) first occurs in `text` at or after `from`, or -1. Qt's
// substring search hashes every character of the text; on texts as short as
// designations and titles, Qt's vectorised search for the run's first character with a
// comparison only at its hits is faster.
qsizetype FindRun(QStringView text, QStringView run, qsizetype from) {
  const QChar first = run.front();
  const QStringView rest = run.sliced(1);
  const qsizetype lastStart = text.size() - run.size();
  for (qsizetype at = from; at <= lastStart; ++at) {
    at = text.first(lastStart + 1).indexOf(first, at);
    if (at < 0) return -1;
    if (text.sliced(at + 1, rest.size()) == rest) return at;
  }
  return -1;
}
}  // namespace

TLikePattern::TLikePattern(const QString& pattern) {
  const QString folded = pattern.toCaseFolded();
  std::vector<QString> segments(1);
  for (QChar c : folded) {
    if (IsWildcard(c)) {
      segments.emplace_back();
      wildcard_ = true;
    } else {
      segments.back().append(c);
    }
  }
  head_ = segments.front();
  if (!wildcard_) return;
  tail_ = segments.back();
  for (size_t i = 1; i + 1 < segments.size(); ++i) {
    if (!segments[i].isEmpty()) middle_.push_back(segments[i]);
  }
}

// Taking each middle run at its leftmost place is optimal when the only wildcard is
// "any run": an earlier end leaves the most text for the runs after it.
bool TLikePattern::Matches(QStringView folded) const {
  if (!wildcard_) return folded == head_;
  if (folded.size() < head_.size() + tail_.size()) return false;
  if (!head_.isEmpty() && !folded.startsWith(head_)) return false;
  if (!tail_.isEmpty() && !folded.endsWith(tail_)) return false;
  const QStringView inner = folded.sliced(head_.size(), folded.size() - head_.size() - tail_.size());
  qsizetype from = 0;
  for (const QString& run : middle_) {
    const qsizetype at = FindRun(inner, run, from);
    if (at < 0) return false;
    from = at + run.size();
  }
  return true;
}

std::optional<QString> TLikePattern::ContainedRun() const {
  if (!wildcard_ || !head_.isEmpty() || !tail_.isEmpty() || middle_.size() != 1) return std::nullopt;
  return middle_.front();
}
