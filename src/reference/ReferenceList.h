#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include "DBNavigator.h"
#include "Form.h"

class QLabel;
class TADOTable;
class TCountPanel;
class TDataSource;
class TDBGrid;

// What sets one reference-list window apart from its twin.
struct TReferenceListDesign {
  const char* formName;
  QString caption;
  QSize clientSize;
  QColor color;
  bool ctl3D;  // false draws the controls flat
  QString table;
  QString indexFieldNames;  // empty: the table's own order
  QString field;            // the one column's field, trimmed on save
  QString columnTitle;
  int columnWidth;          // 0: the field's default width
  QSize gridSize;
  int navigatorWidth;
  TNavButtonSet navigatorButtons;
  QStringList navigatorHints;  // shown when not empty
  QString countHintFirstLine;
};

// A reference-list window: a navigator, an editable one-column grid over one table and the
// count of its rows at opening. Enter walks down the grid saving on the way, text is
// trimmed on save, and closing saves a pending change first; a failed save keeps the
// window open. The window opens its table while it is built; a table that cannot open is
// reported and the window opens empty, and a cancelled login opens no window (the
// constructor throws ELoginCancelled). Freed when the user closes it.
class TReferenceList : public TForm {
  Q_OBJECT

 public:
  // Builds the window of `design` in the MDI area `frame` and opens its table; throws
  // ELoginCancelled when the user cancels the login.
  TReferenceList(QMdiArea* frame, const TReferenceListDesign& design);

  TDBNavigator* DBNavigator1;
  TDBGrid* DBGrid1;
  QLabel* Label1;  // "Всего записей:", the light copy
  QLabel* Label2;  // its dark copy, over the light one
  // The row count at opening, written by the command that opens the window.
  TCountPanel* Kolichestvo;
  TADOTable* ADOTable1;
  TDataSource* DataSource1;

  // --- Handlers. ---
  void FormCreate(TObject* Sender);
  // Saves the pending change before the window or the program may close.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void DBGrid1KeyPress(TObject* Sender, QChar& Key);
  void DataSource1UpdateData(TObject* Sender);

 private:
  void CreateDataSets(const TReferenceListDesign& design);
  void CreateComponents(const TReferenceListDesign& design);
  void ConnectHandlers();

  QString trimmedField_;
};
