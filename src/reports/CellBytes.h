#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringView>

// The bytes of the exported list's cells, appended to a buffer that grows without
// a Qt text of its own for each cell.

// Appends the UTF-8 of `text` to `out`: the bytes QString::toUtf8 gives.
void AppendUtf8(QStringView text, QByteArray& out);
// Appends `value` as FormatDateTime shows it, in UTF-8.
void AppendDateText(const QDateTime& value, QByteArray& out);
// Appends the decimal digits of `number`.
void AppendNumber(qint64 number, QByteArray& out);
// Makes room in `out` for `more` bytes after its end, growing it by at least half.
void Reserve(QByteArray& out, qsizetype more);
