#pragma once

#include "Progress.h"

#include <QString>
#include <QVector>

class TCardList;

// A text longer than a sheet cell holds, written cut to the first kXlsxCellCharacters.
struct TCutCell {
  int row = 0;         // the card's place in the list, from 1
  QString card;        // its designation
  QString fieldName;   // the card field
  QString caption;     // the field's caption
  qsizetype length = 0;  // the text's length in characters
};

// The characters a sheet cell holds.
inline constexpr qsizetype kXlsxCellCharacters = 32767;

// Writes `list` to the file `path` as an XLSX workbook of one sheet: a bold header row of
// the captions, frozen, with an autofilter over the whole list and each column as wide as
// its field holds; dates are real date cells shown dd.mm.yyyy (with the time when it is
// not midnight). A Null value leaves its cell absent; an empty text is a text cell that
// holds "" (the formula =""), so the two stay apart; a text longer than a cell holds is
// cut, and returned among the cut cells in list order. Tells `progress` after every block
// of rows and throws EAbort when it cancels; throws Exception naming the file (`shownName`,
// the file the user asked for, when the file written goes there after) and the cause when
// it cannot be written. The rows are made on every core.
QVector<TCutCell> WriteXlsx(const TCardList& list, const QString& path, const TProgressCallback& progress,
                            const QString& shownName = {});
