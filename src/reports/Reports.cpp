/*
 * Leads from a report's name to its kind, and from the kind to its title and the function that
 * builds it. Names are compared exactly, case included.
 */
#include "Reports.h"

#include "Exceptions.h"

TReportKind ReportKindNamed(const QString& name) {
  if (name == QLatin1String("card")) return TReportKind::Card;
  if (name == QLatin1String("register")) return TReportKind::Register;
  if (name == QLatin1String("list")) return TReportKind::List;
  if (name == QLatin1String("expiring")) return TReportKind::Expiring;
  // The message spells out the accepted names, so it has to change together with the comparisons
  // above.
  throw Exception(QStringLiteral("unknown report '%1' (card, register, list or expiring)").arg(name));
}

QString ReportTitle(TReportKind kind) {
  switch (kind) {
    case TReportKind::Card: return QStringLiteral("Карточка документа");
    case TReportKind::Register: return QStringLiteral("Реестр выданных копий");
    case TReportKind::List: return QStringLiteral("Перечень документов");
    case TReportKind::Expiring: return QStringLiteral("Истекающие сроки действия");
  }
  // The switch covers every kind without a default, which lets a compiler warn when a new kind is
  // not handled. Only a value outside the enum gets here.
  return {};
}

TReport BuildReport(TReportKind kind, const TCardIndexData& data, int days, const QDate& today) {
  switch (kind) {
    case TReportKind::Card: return CardReport(data, today);
    case TReportKind::Register: return CopyRegisterReport(data, today);
    case TReportKind::List: return DocumentListReport(data, today);
    case TReportKind::Expiring: return ExpiringReport(data, days, today);
  }
  return {};
}
