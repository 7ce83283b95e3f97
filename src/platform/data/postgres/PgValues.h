#pragma once

#include <QByteArray>
#include <QVariant>

using Oid = unsigned int;

// The column types the store reads in PostgreSQL's binary form; a column of any other type
// is read as its text.
bool PgReadsBinary(Oid type);

// A value of `type` (one PgReadsBinary takes) from its `bytes` of binary form, as the data
// layer holds it: integers qlonglong, texts QString, timestamps and dates QDateTime in UTC
// to the millisecond, booleans bool, floats double, bytea QByteArray; an infinite date or
// timestamp comes as its text ("infinity", "-infinity").
QVariant PgBinaryValue(Oid type, const char* data, int bytes);

// One statement parameter: its bytes, text form unless `binary`; `null` for Null.
struct TPgParam {
  QByteArray bytes;
  bool null = false;
  bool binary = false;
};

// `value` as a parameter the server reads in the type of the column it meets: Null for an
// invalid QVariant; integers, floats and booleans as numbers and t/f; QDateTime in the store's
// date form (StoreDateTime: its date and time of day as they stand), QDate in ISO form;
// QByteArray in binary form; anything else as its text in UTF-8.
TPgParam PgParam(const QVariant& value);
