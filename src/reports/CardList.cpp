/*
 * Presents the cards as a table of rows and columns, with status and OKS ids replaced by their
 * words. The constructor pairs each column with its source and looks the words up in advance, so
 * Value needs only a cell read and a hash search. sources_ and columns_ grow together and share
 * one index. Cells and the row count come from the data set at each call, but the words stay as
 * gathered at construction.
 */
#include "CardList.h"

#include "CardIndexNames.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "DateText.h"
#include "Field.h"
#include "RunInParallel.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {
// Text columns are as wide as the field may hold, within what a sheet shows comfortably.
int TextWidth(int size, const QString& caption) { return std::clamp(int(std::max<qsizetype>(size, caption.size())) + 2, 8, 50); }
constexpr int kDateWidth = 12;
constexpr int kWordWidth = 16;
// The cards read by one thread while the words are gathered.
constexpr int kShare = 8192;

// A key the store holds as an integer.
bool IsNumber(const QVariant& key) { return key.metaType().id() == QMetaType::LongLong; }
}  // namespace

TCardList::TCardList(const TCardIndexData& data) : data_(data) {
  TDataSet* cards = data.cards;
  if (!cards || !cards->Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  if (cards->State() != dsBrowse) throw Exception(QStringLiteral("Сначала сохраните или отмените изменения карточки"));
  for (const TField* field : cards->Fields()) {
    // The counter field gets no column, so column numbers need not match field numbers.
    if (field->DataType() == TFieldType::ftAutoInc) continue;
    const QString& name = field->FieldName();
    // The two id fields are recognised by name before the type is looked at, since they need a
    // word instead of their stored value.
    if (name.compare(dbname::ID_Sostoyanie_GOST, Qt::CaseInsensitive) == 0) {
      sources_.append({field, TSource::StatusWord, LookedUp(field, data.statuses, dbname::ID_GOST, dbname::Slovo_Sostoyaniya)});
      columns_.append({name, field->DisplayLabel(), TCellKind::Text, kWordWidth});
    } else if (name.compare(dbname::ID_Koda_OKC, Qt::CaseInsensitive) == 0) {
      sources_.append({field, TSource::OksName, LookedUp(field, data.oksCodes, dbname::ID_KodOKC, dbname::Name_KodOKC)});
      columns_.append({name, field->DisplayLabel(), TCellKind::Text, kWordWidth});
    } else if (field->DataType() == TFieldType::ftDateTime) {
      sources_.append({field, TSource::Field, {}});
      columns_.append({name, field->DisplayLabel(), TCellKind::Date, kDateWidth});
    } else {
      sources_.append({field, TSource::Field, {}});
      // A size of 20 under a shorter caption gives 22, a size of 255 is cut to 50, and a size of 0
      // under a three-letter caption is raised to 8.
      columns_.append({name, field->DisplayLabel(), TCellKind::Text, TextWidth(field->Size(), field->DisplayLabel())});
    }
  }
}

int TCardList::RowCount() const { return data_.cards->RecordCount(); }

QVariant TCardList::Value(int row, int column) const {
  const TColumnSource& s = sources_[column];
  const QVariant value = data_.cards->DisplayValue(row, s.field);
  if (s.source == TSource::Field) return value;
  // A card without an id gives an empty cell and searches no word.
  return value.isValid() ? s.words.Of(value) : QVariant();
}

QVariant TCardList::TWords::Of(const QVariant& key) const {
  // A key without an entry gives an invalid QVariant, shown as an empty cell.
  return IsNumber(key) ? byNumber.value(key.toLongLong()) : byText.value(key.toString());
}

// Works in two steps: threads collect the distinct keys of the cards, then the calling thread asks
// the list once for each key. Many cards sharing a few words thus cost only a few lookups.
TCardList::TWords TCardList::LookedUp(const TField* field, const TDataSet* list, const QString& keyField,
                                      const QString& wordField) const {
  TWords words;
  if (!list) return words;
  // The distinct keys of each share of the cards.
  struct TKeys {
    QSet<qint64> numbers;
    // The original value is kept beside its text, so that Lookup gets the key in its own type.
    QHash<QString, QVariant> others;  // the first key of each text
  };
  const int rows = data_.cards->RecordCount();
  // Rounds up: 20000 rows make 3 shares, the last of 3616 rows, and no rows make none.
  const int shares = (rows + kShare - 1) / kShare;
  // Sized beforehand, so that each share fills its own element and no lock is needed.
  std::vector<TKeys> keys(static_cast<size_t>(shares));
  RunInParallel(size_t(shares), [&](size_t share) {
    TKeys& found = keys[share];
    const int end = std::min(rows, int(share + 1) * kShare);
    for (int r = int(share) * kShare; r < end; ++r) {
      const QVariant key = data_.cards->DisplayValue(r, field);
      if (!key.isValid()) continue;
      if (IsNumber(key)) found.numbers.insert(key.toLongLong());
      else if (!found.others.contains(key.toString())) found.others.insert(key.toString(), key);
    }
  });
  // Reads what the shares wrote, so they must all have ended by now. Several shares may hold the
  // same key; the contains checks keep it from being looked up again, even when its word was not
  // found.
  for (const TKeys& found : keys) {
    for (const qint64 number : found.numbers)
      if (!words.byNumber.contains(number)) words.byNumber.insert(number, list->Lookup(keyField, QVariant(qlonglong(number)), wordField));
    for (auto key = found.others.cbegin(); key != found.others.cend(); ++key)
      if (!words.byText.contains(key.key())) words.byText.insert(key.key(), list->Lookup(keyField, key.value(), wordField));
  }
  return words;
}

int TCardList::ColumnOf(const QString& fieldName) const {
  for (int c = 0; c < columns_.size(); ++c)
    if (columns_[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c;
  // An unknown name throws, so a returned index is always valid.
  throw Exception(QStringLiteral("Field '%1' not found").arg(fieldName));
}

QString DisplayText(const QVariant& value, TCellKind kind) {
  // Checked first, so that an empty date gives empty text and never reaches the date formatting.
  if (!value.isValid()) return QString();
  return kind == TCellKind::Date ? FormatDateTime(value.toDateTime()) : value.toString();
}
