/*
 * Assembles a reference-list window and answers its events. The constructor first makes the table
 * and its data source, then the controls bound to them, then the handlers, and opens the table
 * last, when everything that reacts to it is in place. The handlers hand saving, trimming and the
 * Enter key to shared helpers.
 */
#include "ReferenceList.h"

#include "Application.h"
#include "ChangeHistoryTable.h"
#include "DBGrid.h"
#include "DataSet.h"
#include "DataSource.h"
#include "EnterAdvance.h"
#include "SaveOnLeave.h"
#include "TrimOnSave.h"

TReferenceList::TReferenceList(QMdiArea* frame, const TReferenceListDesign& design)
    : TForm(frame), trimmedField_(design.field) {
  CreateDataSets(design);
  CreateComponents(design);
  ConnectHandlers();
  // Needs the connection string that CreateDataSets has set.
  AddHistoryTableWhereWritable(ADOTable1->ConnectionString);
  OpenDataSets({ADOTable1});
}

void TReferenceList::ConnectHandlers() {
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  DBGrid1->OnKeyPress = [this](TObject* s, QChar& k) { DBGrid1KeyPress(s, k); };
  DataSource1->OnUpdateData = [this](TDataSource* s) { DataSource1UpdateData(s); };
}

void TReferenceList::FormCreate(TObject*) { Application->SetHintHidePause(6000); }

void TReferenceList::FormCloseQuery(TObject*, bool& CanClose) {
  // Saving here, where a failure can still keep the window, loses no typing; it also
  // runs when the program ends, where the close handler does not.
  SaveOnLeave(ADOTable1);
  // Reached only when the save returned; an exception from it skips this line.
  CanClose = true;
}

void TReferenceList::FormClose(TObject*, TCloseAction& Action) {
  SaveOnLeave(ADOTable1);
  Action = caFree;
}

void TReferenceList::DBGrid1KeyPress(TObject*, QChar& Key) { EnterAdvance(DBGrid1, ADOTable1, Key); }

// The field name is the copy taken in the constructor, as the design itself is not kept.
void TReferenceList::DataSource1UpdateData(TObject*) { TrimOnSave(DataSource1, {{trimmedField_, false}}); }
