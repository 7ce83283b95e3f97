#pragma once

#include "DBNavigator.h"
#include "Form.h"

class TADOTable;
class TColumn;
class TCountPanel;
class TDataSet;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TEdit;
class TButton;
class TPanel;
class TShadowLabel;

// The card index window: the list of designations with its filter box and navigator, the
// editors of the current card, the card count, and under them the amendments and issued
// copies of the current card. Opens its six data sets while it is built, each on its own
// connection; a data set that cannot open is reported on its own and stays closed.
// Writes its record number into panel 0 of the main window's status bar and keeps the
// reference-list commands disabled while it is open.
class TKartoteka : public TForm {
  Q_OBJECT

 public:
  // Builds the window in the MDI area `frame` and opens its data sets.
  explicit TKartoteka(QMdiArea* frame);
  ~TKartoteka() override;

  // --- The card area. ---
  TPanel* Panel1;
  TShadowLabel* Label1;  // "Поиск с фильтром"
  TEdit* Edit1;          // the filter box
  TDBNavigator* DBNavigator1;
  TDBGrid* DBGrid1;               // the designations
  TShadowLabel* Label2;  // "Всего карточек:"
  TCountPanel* Kolichestvo_GOSTOV;
  TShadowLabel* Label3;  // the heading "Карточка учета документов"
  TDBEdit* DBEdit_Opisanie;
  TDBEdit* DBEdit_Klassifikator;
  TDBEdit* DBEdit_Papka;
  TDBLookupComboBox* DBLookup_KodOKC;
  TDBEdit* DBEdit_KodOKP;
  TDBLookupComboBox* DBLookup_Sostoyanie;
  TDBEdit* DBEdit_Vzamen;
  TDBEdit* DBEdit_Data;
  TDBEdit* DBEdit_Srok_Deystviya;
  TButton* Poisk_Dokumenta;

  // --- The lists of the current card. ---
  TDBNavigator* DBNavigator2;
  TDBGrid* DBGrid2;  // amendments
  TDBNavigator* DBNavigator3;
  TDBGrid* DBGrid3;  // issued copies

  // --- Data sets and data sources, in the order they open. ---
  TADOTable* ADOTable1;  // GOST, by designation
  TADOTable* ADOTable2;  // Izmeneniya of the current card
  TADOTable* ADOTable3;  // Vydacha_Kopiy of the current card
  TADOTable* ADOTable4;  // Sostoyanie
  TADOTable* ADOTable5;  // Podrazdeleniya, the department lookup
  TADOTable* ADOTable6;  // Kody_OKC
  TDataSource* DataSource1;
  TDataSource* DataSource2;
  TDataSource* DataSource3;
  TDataSource* DataSource4;
  TDataSource* DataSource6;

  // --- Handlers. ---
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Saves the card, the amendment and the copy before the window may close.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);
  void Edit1Change(TObject* Sender);
  void Edit1KeyDown(TObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  void DBGrid1TitleClick(TColumn* Column);
  void DBGrid1KeyDown(TObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  void DBGrid1Exit(TObject* Sender);
  void ADOTable1AfterScroll(TDataSet* DataSet);
  void Poisk_DokumentaClick(TObject* Sender);
  void DataSource1UpdateData(TObject* Sender);
  void DataSource2UpdateData(TObject* Sender);

  // --- Card editing. ---
  // Insert adds the new-card template; Insert and Delete then reload and count the cards.
  void DBNavigator1Click(TObject* Sender, TNavigateBtn Button);
  // Every new card starts with the focus in the list.
  void ADOTable1BeforeInsert(TDataSet* DataSet);
  // Enter in a card editor moves the focus on, in tab order, from the list back to it.
  void DBEdit_OpisanieKeyPress(TObject* Sender, QChar& Key);
  void DBEdit_KlassifikatorKeyPress(TObject* Sender, QChar& Key);
  void DBEdit_PapkaKeyPress(TObject* Sender, QChar& Key);
  void DBLookup_KodOKCKeyPress(TObject* Sender, QChar& Key);
  void DBEdit_KodOKPKeyPress(TObject* Sender, QChar& Key);
  void DBLookup_SostoyanieKeyPress(TObject* Sender, QChar& Key);
  void DBEdit_VzamenKeyPress(TObject* Sender, QChar& Key);
  void DBEdit_DataKeyPress(TObject* Sender, QChar& Key);
  void DBEdit_Srok_DeystviyaKeyPress(TObject* Sender, QChar& Key);
  // Leaving a card editor saves the card; the OKP code editor shares the group's
  // handler and the validity date the document date's.
  void DBEdit_OpisanieExit(TObject* Sender);
  void DBEdit_KlassifikatorExit(TObject* Sender);
  void DBEdit_PapkaExit(TObject* Sender);
  void DBLookup_KodOKCExit(TObject* Sender);
  void DBLookup_SostoyanieExit(TObject* Sender);
  void DBEdit_VzamenExit(TObject* Sender);
  void DBEdit_DataExit(TObject* Sender);

  // --- The amendments and the copies of the current card. ---
  // A new row is started with the focus in its list, so that the control left saves first;
  // a card not yet stored (no key) takes no row: the insertion is refused with a beep.
  void ADOTable2BeforeInsert(TDataSet* DataSet);
  void ADOTable3BeforeInsert(TDataSet* DataSet);
  // Insert opens the department cell of the new copy.
  void DBNavigator3Click(TObject* Sender, TNavigateBtn Button);
  // Enter walks the cells of the list, saving as it goes.
  void DBGrid2KeyPress(TObject* Sender, QChar& Key);
  void DBGrid3KeyPress(TObject* Sender, QChar& Key);
  // Leaving a list saves its pending row.
  void DBGrid2Exit(TObject* Sender);
  void DBGrid3Exit(TObject* Sender);

 private:
  // Enables or disables the frame's reference-list commands, when it has them.
  void SetReferenceCommandsEnabled(bool enabled);
  // Says in panel 1 of the frame's status bar that the cards can only be browsed, when so.
  void ShowReadOnly();
  // Writes the number of cards the list presents into the count panel.
  void ShowCardCount();
  // Reads the cards afresh (the first becomes current), then counts them.
  void ReloadCards();
  // Gives the focus to `list` before a row is inserted into it; refuses the row (beep,
  // EAbort) while the current card has no key.
  void FocusListForNewRow(TDBGrid* list);
  // Enter (`key` 13) gives the focus to `next`.
  static void EnterMovesTo(QChar key, QWidget* next);
  void CreateDataSets();
  void OpenDataSets();
  void CreateCardArea();
  void CreateCardEditors();
  void CreateLists();
  void SetTabOrder();
  void ConnectHandlers();
};

// The card index window created most recently; set by each opening, and null once that
// window has been freed.
extern TKartoteka* Kartoteka;
