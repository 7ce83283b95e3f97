#pragma once

#include "Progress.h"

#include <QString>

class TCardList;

// Writes `list` to the file `path` as an XLSX workbook of one sheet: a bold header row of
// the captions, frozen, with an autofilter over the whole list and each column as wide as
// its field holds; dates are real date cells shown dd.mm.yyyy (with the time when it is
// not midnight). A Null value leaves its cell absent; an empty text is a text cell that
// holds "" (the formula =""), so the two stay apart. Tells `progress` after every block of
// rows and throws EAbort when it cancels; throws Exception when the file cannot be written.
void WriteXlsx(const TCardList& list, const QString& path, const TProgressCallback& progress);
