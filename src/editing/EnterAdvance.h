#pragma once

#include <QChar>

class TDataSet;
class TDBGrid;

// The Enter advance of the editable list grids, run from a grid's OnKeyPress with the typed
// character. On Enter (13): from a column before the last, post an edit (not a new row) and
// put the focus on the next column's field; from the last column, move to the next record
// (which saves or drops a pending change) and put the focus on the first column's field.
// Any other character does nothing. The key is never consumed, so the grid's own Enter
// handling follows. A failed save or move throws before the focus is moved.
void EnterAdvance(TDBGrid* grid, TDataSet* dataSet, QChar key);
