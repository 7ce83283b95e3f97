/*
 * Forwards each notification of the data link as one call on the grid; UpdateData has the grid
 * write its open editor, and RecordChanged drops which field changed.
 */
#include "GridDataLink.h"

#include "DBGrid.h"

void TGridDataLink::ActiveChanged() { grid_->LinkActiveChanged(); }

void TGridDataLink::DataSetChanged() { grid_->LinkDataSetChanged(); }

void TGridDataLink::DataSetScrolled() { grid_->LinkDataSetScrolled(); }

void TGridDataLink::RecordChanged(TField*) { grid_->LinkRecordChanged(); }

void TGridDataLink::EditingChanged() { grid_->LinkEditingChanged(); }

void TGridDataLink::UpdateData() { grid_->WriteEditor(); }

bool TGridDataLink::FocusControl(TField* field) { return grid_->LinkFocusControl(field); }
