#include "RussianCollation.h"

#include <QLocale>

#include <unicode/ucol.h>

namespace {
// The collator QCollator sets up for RussianCollator(), held directly, so that its keys can be
// read as bytes: the same locale, normalisation, strength (case ignored), digits by value and
// punctuation that counts.
class TKeyCollator {
 public:
  TKeyCollator() {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open("ru_RU", &status);
    ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator_, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) qFatal("The Russian collation could not be set up: %s", u_errorName(status));
  }
  ~TKeyCollator() { ucol_close(collator_); }
  TKeyCollator(const TKeyCollator&) = delete;
  TKeyCollator& operator=(const TKeyCollator&) = delete;

  void Append(QStringView text, std::vector<quint8>& out) const {
    const size_t at = out.size();
    const auto* units = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = int32_t(text.size());
    // A key takes a few bytes per character; the rare longer one is asked for again.
    out.resize(at + size_t(text.size()) * 4 + 16);
    int32_t size = ucol_getSortKey(collator_, units, length, out.data() + at, int32_t(out.size() - at));
    if (size_t(size) > out.size() - at) {
      out.resize(at + size_t(size));
      size = ucol_getSortKey(collator_, units, length, out.data() + at, size);
    }
    out.resize(at + size_t(size));
  }

 private:
  UCollator* collator_ = nullptr;
};
}  // namespace

const QCollator& RussianCollator() {
  // A collator of its own per thread: one is not safe to share while it first sets itself up.
  thread_local const QCollator collator = [] {
    QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
  }();
  return collator;
}

void AppendRussianKey(QStringView text, std::vector<quint8>& out) {
  thread_local const TKeyCollator collator;
  collator.Append(text, out);
}
