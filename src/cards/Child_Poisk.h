#pragma once

#include "Form.h"

class QLabel;
class TADOTable;
class TBitBtn;
class TDataSource;
class TDBGrid;
class TEdit;

// The search window: every card of its own copy of the card table, by designation and
// title, narrowed to the titles that contain the text of its filter box. Taking a result
// writes the designation of the current card into the filter box of a card index window
// and closes the search window. It changes no data.
class TPoisk : public TForm {
  Q_OBJECT

 public:
  // Builds the window in the MDI area `frame` and opens its table; a table that cannot
  // open is reported and the window opens empty.
  explicit TPoisk(QMdiArea* frame);
  ~TPoisk() override;

  QLabel* Label1;        // the heading "Поиск с фильтром", its light copy
  QLabel* Label2;        // its dark copy, over the light one
  TEdit* Edit1;          // the filter box
  TDBGrid* DBGrid1;      // designations and titles, read-only
  TBitBtn* Ok;           // the default button: takes the result
  TADOTable* ADOTable1;  // GOST, in table order
  TDataSource* DataSource1;

  // --- Handlers. ---
  void Edit1Change(TObject* Sender);
  void Edit1KeyDown(TObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  void OkClick(TObject* Sender);
  void DBGrid1DblClick(TObject* Sender);
  void DBGrid1KeyPress(TObject* Sender, QChar& Key);
  void FormClose(TObject* Sender, TCloseAction& Action);

 private:
  // Hands the designation of the current card to the card index window and closes.
  void TakeResult();
  void CreateDataSets();
  void CreateComponents();
  void SetTabOrder();
  void ConnectHandlers();
};

// The search window created most recently; set by each opening, and null once that
// window has been freed.
extern TPoisk* Poisk;
