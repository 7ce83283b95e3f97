#pragma once

#include <QString>

// The filter expression that keeps the rows whose `fieldName` contains `text`:
// `fieldName like '%text%'`, the text quoted for the filter language with its single quotes
// doubled and nothing else escaped, so `%` and `*` typed by the user still match any run.
QString ContainsFilter(const QString& fieldName, const QString& text);
