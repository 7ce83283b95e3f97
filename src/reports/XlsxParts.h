#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The parts of a workbook of one sheet other than the sheet itself, as XML in UTF-8.

// The cell formats the sheet's cells name (their s attribute).
enum class TXlsxStyle { Plain = 0, Bold = 1, Date = 2, DateTime = 3 };

// The kinds of part the package holds.
QByteArray XlsxContentTypesXml();
// The package's relationships: the workbook and its two property parts.
QByteArray XlsxRootRelsXml();
// The workbook's relationships: the sheet, the theme and the styles.
QByteArray XlsxWorkbookRelsXml();
// The workbook of the one sheet `sheetName`, with the autofilter's range `filterRange`
// (absolute, as $A$1:$J$5).
QByteArray XlsxWorkbookXml(const QString& sheetName, const QByteArray& filterRange);
// The styles: a bold font, and the date formats dd.mm.yyyy and dd.mm.yyyy h:mm:ss, as TXlsxStyle numbers them.
QByteArray XlsxStylesXml();
// The theme the styles name.
QByteArray XlsxThemeXml();
// The document's properties: made at `created` (UTC).
QByteArray XlsxCorePropertiesXml(const QDateTime& created);
// The application's properties, naming the sheet `sheetName`.
QByteArray XlsxAppPropertiesXml(const QString& sheetName);
