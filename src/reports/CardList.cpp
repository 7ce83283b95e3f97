#include "CardList.h"

#include "CardIndexNames.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "DateText.h"
#include "Field.h"

#include <QDateTime>

#include <algorithm>

namespace {
// Text columns are as wide as the field may hold, within what a sheet shows comfortably.
int TextWidth(int size, const QString& caption) { return std::clamp(int(std::max<qsizetype>(size, caption.size())) + 2, 8, 50); }
constexpr int kDateWidth = 12;
constexpr int kWordWidth = 16;
}  // namespace

TCardList::TCardList(const TCardIndexData& data) : data_(data) {
  TDataSet* cards = data.cards;
  if (!cards || !cards->Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  if (cards->State() != dsBrowse) throw Exception(QStringLiteral("Сначала сохраните или отмените изменения карточки"));
  for (const TField* field : cards->Fields()) {
    if (field->DataType() == TFieldType::ftAutoInc) continue;
    const QString& name = field->FieldName();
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
      columns_.append({name, field->DisplayLabel(), TCellKind::Text, TextWidth(field->Size(), field->DisplayLabel())});
    }
  }
}

int TCardList::RowCount() const { return data_.cards->RecordCount(); }

QVariant TCardList::Value(int row, int column) const {
  const TColumnSource& s = sources_[column];
  const QVariant value = data_.cards->DisplayValue(row, s.field);
  if (s.source == TSource::Field) return value;
  return value.isValid() ? s.words.value(value.toString()) : QVariant();
}

TCardList::TWords TCardList::LookedUp(const TField* field, const TDataSet* list, const QString& keyField,
                                      const QString& wordField) const {
  TWords words;
  if (!list) return words;
  const int rows = data_.cards->RecordCount();
  for (int r = 0; r < rows; ++r) {
    const QVariant key = data_.cards->DisplayValue(r, field);
    if (!key.isValid()) continue;
    const QString text = key.toString();
    if (!words.contains(text)) words.insert(text, list->Lookup(keyField, key, wordField));
  }
  return words;
}

int TCardList::ColumnOf(const QString& fieldName) const {
  for (int c = 0; c < columns_.size(); ++c)
    if (columns_[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c;
  throw Exception(QStringLiteral("Field '%1' not found").arg(fieldName));
}

QString DisplayText(const QVariant& value, TCellKind kind) {
  if (!value.isValid()) return QString();
  return kind == TCellKind::Date ? FormatDateTime(value.toDateTime()) : value.toString();
}
