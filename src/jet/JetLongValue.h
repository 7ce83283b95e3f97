#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The bytes of row `pageRow` (page number times 256 plus the row's index) of a page of long
// values; nothing when that page or row cannot be read.
using TLongValueRowReader = std::function<std::optional<QByteArray>(uint32_t pageRow)>;

// The bytes of a Memo or OLE value from `field`, its bytes in its row, which start with a
// 12-byte reference: the length and where the value is kept (in the row after the
// reference, in one row of a long-value page, or in a chain of such rows that each begin
// with the page and row of the next). Throws EDatabaseError, naming the value by `where`,
// when the reference or the chain is damaged or ends short of the length.
QByteArray ReadLongValue(const QByteArray& field, const TLongValueRowReader& rowAt, const QString& where);
