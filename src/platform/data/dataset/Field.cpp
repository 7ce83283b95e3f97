/*
 * Converts between stored values, shown text and typed text, and passes reads and writes to the
 * owning data set, since a field holds no value itself. Typed text goes through SetText, which
 * refuses when the current value is foreign, then through the virtual ParseText, and ends in
 * SetValue. Display takes the reverse path through FormatValue, where foreign values bypass
 * FormatNative.
 */
#include "Field.h"

#include "DataSet.h"
#include "DateText.h"
#include "Exceptions.h"
#include "FieldValues.h"
#include "StoredValue.h"
#include "Wording.h"

#include <algorithm>
#include <limits>

TField::TField(QString fieldName, TFieldType dataType, int size)
    : fieldName_(std::move(fieldName)), dataType_(dataType), size_(size) {}

int TField::Index() const {
  if (!dataSet_) return -1;
  const auto& fields = dataSet_->Fields();
  return int(std::find(fields.begin(), fields.end(), this) - fields.begin());
}

QVariant TField::Value() const { return dataSet_ ? dataSet_->FieldValue(this) : QVariant(); }

void TField::SetValue(const QVariant& value) {
  if (!dataSet_) throw EDatabaseError(Worded("Field '%1' has no dataset", "Поле «%1» не принадлежит набору данных").arg(fieldName_));
  dataSet_->SetFieldValue(this, value);
}

QString TField::AsString() const {
  const QVariant v = Value();
  // Null is an error here, whereas FormatValue turns it into an empty text; display code should
  // use the latter.
  if (!v.isValid()) throw EVariantError(QStringLiteral("Could not convert variant of type (Null) into type (String)"));
  return FormatValue(v);
}

bool TField::IsForeign(const QVariant& value) const { return !FieldShowsValue(dataType_, value); }

void TField::CheckNotForeign() const {
  const QVariant value = Value();
  if (!IsForeign(value)) return;
  throw EDatabaseError(Worded("Field '%1' holds '%2', which is not %3; the stored value is kept and cannot be changed here", "В поле «%1» записано «%2», а это не %3; записанное значение сохраняется, и изменить его здесь нельзя")
                           .arg(fieldName_, StoredText(value), FieldKindNoun(dataType_)));
}

void TField::SetText(const QString& text) {
  // Checked before parsing, so the user learns that the field cannot be changed rather than that
  // the text is malformed.
  CheckNotForeign();
  SetValue(ParseText(text));
}

QString TField::FormatValue(const QVariant& value) const {
  if (!value.isValid()) return QString();
  return IsForeign(value) ? StoredText(value) : FormatNative(value);
}

// Text is kept untrimmed, and an empty text stays a text. The integer and date versions turn blank
// input into Null instead.
QVariant TField::ParseText(const QString& text) const { return QVariant(text); }

bool TField::IsValidChar(QChar) const { return true; }

int TField::DisplayWidth() const { return size_ > 0 ? size_ : 10; }

void TField::FocusControl() {
  if (dataSet_) dataSet_->FocusControl(this);
}

void TField::MakeLookup(const QString& keyFields, TDataSet* lookupDataSet, const QString& lookupKeyFields,
                        const QString& lookupResultField) {
  fieldKind_ = TFieldKind::fkLookup;
  KeyFields = keyFields;
  LookupDataSet = lookupDataSet;
  LookupKeyFields = lookupKeyFields;
  LookupResultField = lookupResultField;
}

QVariant TField::LookupResult(const QVariant& key) const {
  // A lookup data set that is destroyed or closed yields Null, as does a Null key, so the field
  // shows empty rather than failing.
  if (!LookupDataSet || !LookupDataSet->Active() || !key.isValid()) return QVariant();
  return LookupDataSet->Lookup(LookupKeyFields, key, LookupResultField);
}

QVariant TIntegerField::ParseText(const QString& text) const {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QVariant();
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  // Parsing is done in 64 bits and then limited to 32: "3000000000" converts but exceeds
  // 2147483647 and is refused.
  if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
    throw NotConvertible(this, text);
  return QVariant(v);
}

// Judges single characters only, so "1-2" can be typed and is refused later by ParseText.
bool TIntegerField::IsValidChar(QChar c) const { return c == QLatin1Char('+') || c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')); }

QString TDateTimeField::FormatNative(const QVariant& value) const { return FormatDateTime(value.toDateTime()); }

QVariant TDateTimeField::ParseText(const QString& text) const {
  if (text.trimmed().isEmpty()) return QVariant();
  const auto d = ParseDateTime(text);
  if (!d) throw NotConvertible(this, text);
  return QVariant(*d);
}
