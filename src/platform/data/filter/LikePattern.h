#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// A `like` pattern compiled for matching case-folded text: % and * match any run of
// characters (possibly empty), every other character stands for itself.
class TLikePattern {
 public:
  // Folds `pattern` with QString::toCaseFolded() and splits it at its wildcards.
  explicit TLikePattern(const QString& pattern);
  // True when `folded` (text already folded the same way) matches the whole pattern.
  bool Matches(QStringView folded) const;
  // The one run of a pattern that is a wildcard, a run and a wildcard ('%12.1%'), folded:
  // the text matches exactly when it holds the run. Nothing for any other pattern.
  std::optional<QString> ContainedRun() const;

 private:
  bool wildcard_ = false;
  QString head_;                  // before the first wildcard; the whole pattern without one
  QString tail_;                  // after the last wildcard
  std::vector<QString> middle_;   // the non-empty runs between wildcards, in order
};
