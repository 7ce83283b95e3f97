#include "JetSource.h"

QString JetKindName(TJetKind kind) {
  switch (kind) {
    case TJetKind::Boolean: return QStringLiteral("Yes/No");
    case TJetKind::Byte: return QStringLiteral("Byte");
    case TJetKind::Integer: return QStringLiteral("Integer");
    case TJetKind::LongInteger: return QStringLiteral("Long Integer");
    case TJetKind::Currency: return QStringLiteral("Currency");
    case TJetKind::Single: return QStringLiteral("Single");
    case TJetKind::Double: return QStringLiteral("Double");
    case TJetKind::DateTime: return QStringLiteral("Date/Time");
    case TJetKind::Text: return QStringLiteral("Text");
    case TJetKind::Memo: return QStringLiteral("Memo");
    case TJetKind::Other: break;
  }
  return QStringLiteral("Binary");
}

QVector<TJetRow> TJetSource::Rows(const QString& table) const {
  QVector<TJetRow> all;
  ReadRows(table, [&all](const QVector<TJetRow>& rows) { all += rows; });
  return all;
}
