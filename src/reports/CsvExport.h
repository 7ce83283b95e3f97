#pragma once

#include "Progress.h"

#include <QString>

class TCardList;

// How a text that a spreadsheet would take for a formula (one starting with =, +, -, @, a
// tab or a carriage return) is written: after a ' that makes the spreadsheet show it as
// text, or as stored.
enum class TFormulaTexts { Neutralised, AsStored };

// Writes `list` to the file `path` as CSV: UTF-8 with a byte-order mark, a header row of
// the captions, comma-separated fields, CRLF line ends, RFC 4180 quoting. A Null value is
// an empty field and an empty text is a quoted empty field (""), so the two stay apart;
// dates read as the window shows them; every text is written whole, formula-like texts as
// `texts` says. Tells `progress` after every block of rows and throws EAbort when it
// cancels; throws Exception naming the file (`shownName`, the file the user asked for,
// when the file written goes there after) and the cause when it cannot be written.
void WriteCsv(const TCardList& list, const QString& path, const TProgressCallback& progress,
              TFormulaTexts texts = TFormulaTexts::Neutralised, const QString& shownName = {});
