#pragma once

#include "CardIndexData.h"
#include "Report.h"

#include <QDate>
#include <QString>

// The four printable reports.
enum class TReportKind { Card, Register, List, Expiring };

// The report named `name` on the command line: card, register, list or expiring; throws
// Exception for another name.
TReportKind ReportKindNamed(const QString& name);
// The title of the report of `kind`, as its menu command names it.
QString ReportTitle(TReportKind kind);

// Each report reads the data sets as they stand and changes nothing; `today` is the date
// of printing. The card data set must be in browse state; a report of the current card
// throws Exception when there is none.

// "Карточка документа": every field of the current card, its amendments, its issued
// copies with their departments' names, and last its history (CardHistorySection).
TReport CardReport(const TCardIndexData& data, const QDate& today);
// "Реестр выданных копий": the current card's issued copies by number, each with its
// department and date and room for a signature.
TReport CopyRegisterReport(const TCardIndexData& data, const QDate& today);
// "Перечень документов": the cards as the list shows them, one line a card.
TReport DocumentListReport(const TCardIndexData& data, const QDate& today);
// "Истекающие сроки действия": the shown cards whose validity date has passed or falls within
// `days` days from `today`, soonest first (cards of one date in list order).
TReport ExpiringReport(const TCardIndexData& data, int days, const QDate& today);

// The report of `kind`; `days` is used by the expiring report only.
TReport BuildReport(TReportKind kind, const TCardIndexData& data, int days, const QDate& today);
