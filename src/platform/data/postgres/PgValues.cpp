/*
 * Converts values between PostgreSQL's wire forms and QVariant. PgBinaryValue decodes a field of a
 * binary result, PgParam encodes a value to send. PgStoredValue predicts what a column will hold
 * after a write by running PgParam first and judging the bytes it gives, so a change to what
 * PgParam sends changes the prediction too. The three must agree on the QVariant type for each
 * column type, or a predicted value would differ from the same value read back.
 */
#include "PgValues.h"

#include "DateText.h"
#include "Utf8Text.h"

#include <QDateTime>
#include <QtEndian>
#include <QString>

#include <cstring>
#include <limits>

using namespace pgtype;

namespace {

// 2000-01-01, where the server counts its dates and timestamps from, in ms since 1970.
constexpr qint64 kEpoch2000Ms = 946684800000LL;

// The server sends floats as big-endian IEEE bits; they are put in host order as an integer and
// then copied, since reading one type through a pointer to another is undefined in C++.
double Float8(const char* data) {
  const auto bits = qFromBigEndian<quint64>(data);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float Float4(const char* data) {
  const auto bits = qFromBigEndian<quint32>(data);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

QVariant Text(const char* data, int bytes) {
  QString s = Utf8Text(data, bytes);
  // Decoding reserves one unit per byte; Cyrillic text needs half of that, for as long as it is held.
  if (s.capacity() > s.size()) s.squeeze();
  return QVariant(std::move(s));
}

// Rounds towards the past on both sides of 2000: 1500 microseconds give 1 ms, -1500 give -((1500 +
// 999) / 1000) = -2 ms. The two extreme values are the server's infinities and must be caught
// before the arithmetic.
QVariant Timestamp(qint64 micros) {
  if (micros == std::numeric_limits<qint64>::max()) return QStringLiteral("infinity");
  if (micros == std::numeric_limits<qint64>::min()) return QStringLiteral("-infinity");
  // Floor division, as the server's own truncation to milliseconds rounds down.
  const qint64 ms = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
  return QDateTime::fromMSecsSinceEpoch(ms + kEpoch2000Ms, Qt::UTC);
}

// Days from 2000-01-01, so -1 is 1999-12-31; the result is midnight UTC.
QVariant Date(qint32 days) {
  if (days == std::numeric_limits<qint32>::max()) return QStringLiteral("infinity");
  if (days == std::numeric_limits<qint32>::min()) return QStringLiteral("-infinity");
  return QDateTime(QDate(2000, 1, 1).addDays(days), QTime(0, 0), Qt::UTC);
}
}  // namespace

bool PgReadsBinary(Oid type) {
  switch (type) {
    case kBool: case kBytea: case kName: case kInt8: case kInt2: case kInt4: case kText: case kOid:
    case kFloat4: case kFloat8: case kBpchar: case kVarchar: case kDate: case kTimestamp: case kTimestampTz:
      return true;
    default:
      return false;
  }
}

// The fixed-width types read their full width from `data` without looking at `bytes`, so the
// caller must pass a whole field that is not Null.
QVariant PgBinaryValue(Oid type, const char* data, int bytes) {
  switch (type) {
    case kInt2: return QVariant(qlonglong(qFromBigEndian<qint16>(data)));
    case kInt4: return QVariant(qlonglong(qFromBigEndian<qint32>(data)));
    // Read as unsigned, so numbers from 2147483648 up stay positive.
    case kOid: return QVariant(qlonglong(qFromBigEndian<quint32>(data)));
    case kInt8: return QVariant(qlonglong(qFromBigEndian<qint64>(data)));
    case kBool: return QVariant(data[0] != 0);
    case kFloat4: return QVariant(double(Float4(data)));
    case kFloat8: return QVariant(Float8(data));
    case kTimestamp: case kTimestampTz: return Timestamp(qFromBigEndian<qint64>(data));
    case kDate: return Date(qFromBigEndian<qint32>(data));
    case kBytea: return QVariant(QByteArray(data, bytes));
    default: return Text(data, bytes);
  }
}

TPgParam PgParam(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {QByteArray(), true, false};
  switch (value.metaType().id()) {
    case QMetaType::Bool: return {value.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f")};
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Long:
      return {QByteArray::number(value.toLongLong())};
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::ULong:
      return {QByteArray::number(value.toULongLong())};
    // 17 significant digits are enough for a double to come back bit for bit.
    case QMetaType::Double: case QMetaType::Float: return {QByteArray::number(value.toDouble(), 'g', 17)};
    case QMetaType::QDateTime: return {StoreDateTime(value.toDateTime()).toLatin1()};
    case QMetaType::QDate: return {value.toDate().toString(Qt::ISODate).toLatin1()};
    case QMetaType::QByteArray: return {value.toByteArray(), false, true};
    default: return {value.toString().toUtf8()};
  }
}

std::optional<QVariant> PgStoredValue(Oid type, const QVariant& value) {
  const TPgParam param = PgParam(value);
  if (param.null) return QVariant();
  // Only a QByteArray is sent in binary, and only a bytea column keeps those bytes as they are.
  if (param.binary) return type == kBytea ? std::optional<QVariant>(param.bytes) : std::nullopt;
  bool number = false;
  switch (type) {
    case kInt2: case kInt4: case kInt8: {
      const qlonglong n = param.bytes.toLongLong(&number);
      if (!number) return std::nullopt;  // the server reads more forms of a number than one
      return QVariant(n);
    }
    // Parsed from the very text that is sent. Single precision falls to the default below, because
    // the server would round the value.
    case kFloat8: {
      const double d = param.bytes.toDouble(&number);
      if (!number) return std::nullopt;
      return QVariant(d);
    }
    case kBool:
      if (param.bytes == "t") return QVariant(true);
      if (param.bytes == "f") return QVariant(false);
      return std::nullopt;
    case kText: return Text(param.bytes.constData(), int(param.bytes.size()));
    case kVarchar:
      // A value longer than its column loses its trailing blanks silently, where a longer
      // one of other characters is refused.
      if (param.bytes.endsWith(' ')) return std::nullopt;
      return Text(param.bytes.constData(), int(param.bytes.size()));
    case kTimestamp: case kTimestampTz: {
      const std::optional<QDateTime> stored = ReadStoreDateTime(param.bytes.constData(), param.bytes.size());
      if (!stored) return std::nullopt;
      return QVariant(*stored);
    }
    default: return std::nullopt;
  }
}
