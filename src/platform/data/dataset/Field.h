#pragma once

#include "FieldType.h"

#include <QPointer>
#include <QString>
#include <QVariant>

class TDataSet;

// Whether a field is a stored column or looked up in another data set.
enum class TFieldKind { fkData, fkLookup };

// One field of a data set: its name, kind and size, and the conversions between its value
// and the text a user sees and types. A value is a QVariant; Null is an invalid QVariant.
// A value of the field's own kind is a qlonglong (integers), a QDateTime (dates) or a
// QString (text). A row written by another program may hold anything else (a text that
// is no date, a number in a date column, a blob): such a foreign value is kept exactly as
// read, shown as its stored text and never written over by the program.
// The field reads and writes the current record of its data set; the data set owns it.
class TField {
 public:
  // Creates a field named `fieldName` of kind `dataType`; a data set takes ownership when
  // the field is added to it (TDataSet::AddField).
  TField(QString fieldName, TFieldType dataType, int size);
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  // The name the field is found by.
  const QString& FieldName() const { return fieldName_; }
  // The field's kind.
  TFieldType DataType() const { return dataType_; }
  // The most characters a control lets the user type; 0 where the kind has no size.
  int Size() const { return size_; }
  // Data or lookup.
  TFieldKind FieldKind() const { return fieldKind_; }
  // The data set the field belongs to; null until added.
  TDataSet* DataSet() const { return dataSet_; }
  // Position among the data set's fields, from 0.
  int Index() const;
  // The caption under which grids show the field.
  QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
  // Read-only fields are shown but never written by controls.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // A free integer for the window's own use (the sort direction flag).
  int Tag = 0;

  // The value in the current record (the edit buffer while editing); Null without a record.
  QVariant Value() const;
  // Stores a value in the current record; needs edit or insert state. Marks the record
  // modified. Refused (EDatabaseError) while the current value is foreign.
  void SetValue(const QVariant& value);
  // True when the current value is Null.
  bool IsNull() const { return !Value().isValid(); }
  // The value as text; a Null value fails with the variant conversion error.
  QString AsString() const;
  // Stores text as the value (an empty text stays an empty text, not Null).
  void SetAsString(const QString& text) { SetValue(QVariant(text)); }
  // True when `value` is neither Null nor of the field's own kind: read from a row another
  // program wrote, shown as stored and kept.
  bool IsForeign(const QVariant& value) const;
  // True when the current value is foreign: a control shows it read-only and marked.
  bool IsForeignValue() const { return IsForeign(Value()); }

  // The text a control shows for `value`: empty for Null, the stored text of a foreign value.
  QString FormatValue(const QVariant& value) const;
  // The current value as a control shows it.
  QString DisplayText() const { return FormatValue(Value()); }
  // Converts text typed by the user into a value; throws EConvertError with the kind's message.
  virtual QVariant ParseText(const QString& text) const;
  // Stores typed text through ParseText; refused as SetValue while the current value is foreign.
  void SetText(const QString& text);
  // Whether a control accepts the character `c` as typed into this field.
  virtual bool IsValidChar(QChar c) const;
  // The width of the field's column in characters when a grid gives it no width.
  virtual int DisplayWidth() const;

  // Asks the controls bound to the data set to put the focus on this field.
  void FocusControl();

  // Lookup settings: the key field of this data set, the data set looked in (null once it
  // is destroyed), its key and result fields. Set by MakeLookup.
  QString KeyFields, LookupKeyFields, LookupResultField;
  QPointer<TDataSet> LookupDataSet;
  // Turns this field into a lookup field over `lookupDataSet`.
  void MakeLookup(const QString& keyFields, TDataSet* lookupDataSet, const QString& lookupKeyFields,
                  const QString& lookupResultField);
  // For a lookup field: the result for `key`, Null when no row of the lookup data set has it.
  QVariant LookupResult(const QVariant& key) const;

 protected:
  // The text shown for a value of the field's own kind.
  virtual QString FormatNative(const QVariant& value) const { return value.toString(); }

 private:
  friend class TDataSet;
  // Refuses a write while the current value is foreign.
  void CheckNotForeign() const;

  QString fieldName_;
  TFieldType dataType_;
  int size_;
  TFieldKind fieldKind_ = TFieldKind::fkData;
  QString displayLabel_;
  bool readOnly_ = false;
  TDataSet* dataSet_ = nullptr;
  int column_ = -1;  // index into the data set's stored values; -1 for lookup fields
};

// Text, up to Size characters.
class TWideStringField : public TField {
 public:
  // `size` 0 gives the default of 20.
  explicit TWideStringField(QString fieldName, int size = 20) : TField(std::move(fieldName), TFieldType::ftWideString, size ? size : 20) {}
};

// A looked-up name (lookup fields are of this kind), up to Size characters.
class TStringField : public TField {
 public:
  explicit TStringField(QString fieldName, int size = 20) : TField(std::move(fieldName), TFieldType::ftString, size ? size : 20) {}
};

// A signed 32-bit integer; typed text accepts only "+", "-" and digits.
class TIntegerField : public TField {
 public:
  explicit TIntegerField(QString fieldName) : TField(std::move(fieldName), TFieldType::ftInteger, 0) {}
  QVariant ParseText(const QString& text) const override;
  bool IsValidChar(QChar c) const override;
  int DisplayWidth() const override { return 10; }

 protected:
  TIntegerField(QString fieldName, TFieldType type) : TField(std::move(fieldName), type, 0) {}
};

// An integer key the database assigns; read-only.
class TAutoIncField : public TIntegerField {
 public:
  explicit TAutoIncField(QString fieldName) : TIntegerField(std::move(fieldName), TFieldType::ftAutoInc) { SetReadOnly(true); }
};

// A date with time of day, shown dd.MM.yyyy (and H:mm:ss when not midnight).
class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(QString fieldName) : TField(std::move(fieldName), TFieldType::ftDateTime, 0) {}
  QVariant ParseText(const QString& text) const override;
  int DisplayWidth() const override { return 18; }

 protected:
  QString FormatNative(const QVariant& value) const override;
};
