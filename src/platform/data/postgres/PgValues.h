#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

using Oid = unsigned int;

// Type numbers of the server's built-in types (they never change).
namespace pgtype {
enum : Oid {
  kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
  kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114,
  kTimestampTz = 1184,
};
}  // namespace pgtype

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

// The value the store reads back from a column of `type` after writing `value` into it, when
// the server is sure to keep what PgParam sends as it stands: integers, texts, booleans,
// floats of double precision and timestamps in the store's date form. Nothing for a value the
// server may change on the way in (a text padded or cut to its column's size, a date whose
// time of day it drops, a type it rounds) or read differently; an invalid QVariant for Null.
std::optional<QVariant> PgStoredValue(Oid type, const QVariant& value);
