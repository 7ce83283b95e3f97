/*
 * Steps the focus through a grid's columns on Enter, saving edits on the way.
 */
#include "EnterAdvance.h"

#include "DBGrid.h"
#include "DataSet.h"

namespace {
void FocusColumn(TDBGrid* grid, TDataSet* dataSet, int column) {
  dataSet->FieldByName(grid->Columns()->Items(column)->FieldName())->FocusControl();
}
}  // namespace

void EnterAdvance(TDBGrid* grid, TDataSet* dataSet, QChar key) {
  if (key != QChar(13)) return;
  const int selected = grid->SelectedIndex();
  const int count = grid->Columns()->Count();
  if (count == 0) return;
  if (selected < count - 1) {
    // A new row stays unposted, so its remaining columns can be filled in before it is saved.
    if (dataSet->State() == dsEdit) dataSet->Post();
    FocusColumn(grid, dataSet, selected + 1);
  } else {
    dataSet->Next();
    FocusColumn(grid, dataSet, 0);
  }
}
