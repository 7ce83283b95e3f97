#pragma once

#include "Progress.h"

#include <QString>

class TCardList;

// Writes `list` to the file `path` as CSV: UTF-8 with a byte-order mark, a header row of
// the captions, comma-separated fields, CRLF line ends, RFC 4180 quoting. A Null value is
// an empty field and an empty text is a quoted empty field (""), so the two stay apart;
// dates read as the window shows them. Tells `progress` after every block of rows and
// throws EAbort when it cancels; throws Exception when the file cannot be written.
void WriteCsv(const TCardList& list, const QString& path, const TProgressCallback& progress);
