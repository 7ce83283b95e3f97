#include "FoldedColumn.h"

#include "FieldValues.h"

namespace {
// The folded form of `c` when it is Latin or basic Cyrillic (the letters of designations
// and titles), where folding is a fixed offset; 0 for any other character.
char16_t FoldCommon(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 0x20);  // А..Я
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);  // Ѐ..Џ, Ё among them
  if (c >= 0x430 && c <= 0x45F) return c;                    // а..я, ѐ..џ
  return 0;
}
}  // namespace

void TFoldedColumn::Reserve(size_t records, size_t characters) {
  spans_.reserve(spans_.size() + records);
  chars_.reserve(chars_.size() + characters);
}

std::pair<quint32, quint32> TFoldedColumn::Fold(const QVariant& value) {
  // Text is read where the value holds it, without a copy of its own.
  if (value.typeId() == QMetaType::QString) return Fold(*static_cast<const QString*>(value.constData()));
  return Fold(StoredText(value));
}

std::pair<quint32, quint32> TFoldedColumn::Fold(const QString& text) {
  const quint32 start = quint32(chars_.size());
  for (const QChar c : text) {
    const char16_t folded = FoldCommon(c.unicode());
    if (folded == 0) {
      // Any other alphabet: Qt's own folding of the whole text.
      chars_.resize(start);
      const QString all = text.toCaseFolded();
      chars_.insert(chars_.end(), all.utf16(), all.utf16() + all.size());
      return {start, quint32(all.size())};
    }
    chars_.push_back(folded);
  }
  return {start, quint32(chars_.size() - start)};
}

void TFoldedColumn::Append(const QVariant& value) { spans_.push_back(Fold(value)); }

void TFoldedColumn::Set(int record, const QVariant& value) { spans_[size_t(record)] = Fold(value); }
