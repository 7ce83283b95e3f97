/*
 * Runs the card index window: a list of cards, editors for the current card and two lists of rows
 * that belong to it. Saving hangs on the focus: leaving an editor or a list saves its table, so
 * moving the focus in code is also the way to have pending typing stored. ADOTable1 holds the
 * cards; ADOTable2 and ADOTable3 hold the dependent rows, which need the key of a saved card. The
 * close query saves all three once more, the card first. The frame is reached only for its status
 * panels and its reference commands.
 */
#include "Child_Kartoteka.h"

#include <QDateTime>

#include "Application.h"
#include "Beep.h"
#include "Button.h"
#include "CardIndexNames.h"
#include "ChangeHistoryTable.h"
#include "Child_Poisk.h"
#include "DBEdit.h"
#include "DBLookupComboBox.h"
#include "Colors.h"
#include "ControlsDisabled.h"
#include "CountPanel.h"
#include "DBGrid.h"
#include "DataSet.h"
#include "DataSource.h"
#include "DesignFont.h"
#include "Edit.h"
#include "EnterAdvance.h"
#include "Exceptions.h"
#include "FilterBox.h"
#include "KeyCodes.h"
#include "MdiFrame.h"
#include "ReferenceCommands.h"
#include "SaveOnLeave.h"
#include "StatusPanel.h"
#include "TableFields.h"
#include "TrimOnSave.h"

// The menu creates each card index window through this pointer, so it names the newest one; older
// windows may still be open.
TKartoteka* Kartoteka = nullptr;

using namespace dbname;

namespace {
const std::vector<TrimEntry> kCardTrim = {{Name_GOST, false},          {Opisanie_GOST, false}, {Klassifikator_GOST, false},
                                          {Papka_GOST, false},         {Kod_OKP, true},        {Vzamen_GOST, true}};
const std::vector<TrimEntry> kAmendmentTrim = {{Opisanie_Izmeneniya, false}};

// The new card as it is stored for the user to edit; its date is built rather than read
// from text, so no date format of any locale can refuse it.
QVariantList NewCardTemplate(const TDataSet& cards) {
  // The values are named here and put into the table's field order by InFieldOrder, so the order
  // of these lines does not matter.
  return InFieldOrder(cards, {{Name_GOST, QStringLiteral("!!! Новая запись !!!")},
                              {Opisanie_GOST, QStringLiteral("!!! Отредактируйте это поле !!!")},
                              {Klassifikator_GOST, QStringLiteral("Редактир.")},
                              {Papka_GOST, QStringLiteral("Редак")},
                              {ID_Sostoyanie_GOST, 1},
                              {Data_GOST, QDateTime(QDate(1111, 11, 11), QTime(0, 0), Qt::UTC)},
                              {Vzamen_GOST, QStringLiteral(" ")}});
}
}  // namespace

TKartoteka::TKartoteka(QMdiArea* frame) : TForm(frame) {
  setObjectName(QStringLiteral("Kartoteka"));
  SetCaption(QStringLiteral("Поиск, ввод и изменение данных в картотеке документов"));
  SetBorderIcons(biSystemMenu);
  SetFixedClientSize(967, 622);
  SetColor(clBtnFace);
  setFont(DesignFont(kMsSansSerif, 11));
  CreateDataSets();
  CreateCardArea();
  CreateCardEditors();
  CreateLists();
  SetTabOrder();
  // Handlers are attached after the controls they are set on exist and before the tables open, so
  // that events raised by the opening already find them.
  ConnectHandlers();
  OpenDataSets();
}

TKartoteka::~TKartoteka() {
  // The reference never names a freed window: a search window finds no card index then.
  if (Kartoteka == this) Kartoteka = nullptr;
}

void TKartoteka::ConnectHandlers() {
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  Edit1->OnChange = [this](TObject* s) { Edit1Change(s); };
  Edit1->OnKeyDown = [this](TObject* s, int& k, Qt::KeyboardModifiers m) { Edit1KeyDown(s, k, m); };
  DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
  DBGrid1->OnKeyDown = [this](TObject* s, int& k, Qt::KeyboardModifiers m) { DBGrid1KeyDown(s, k, m); };
  DBGrid1->OnExit = [this](TObject* s) { DBGrid1Exit(s); };
  ADOTable1->AfterScroll = [this](TDataSet* d) { ADOTable1AfterScroll(d); };
  Poisk_Dokumenta->OnClick = [this](TObject* s) { Poisk_DokumentaClick(s); };
  DataSource1->OnUpdateData = [this](TDataSource* s) { DataSource1UpdateData(s); };
  DataSource2->OnUpdateData = [this](TDataSource* s) { DataSource2UpdateData(s); };
  DBNavigator1->OnClick = [this](TObject* s, TNavigateBtn b) { DBNavigator1Click(s, b); };
  ADOTable1->BeforeInsert = [this](TDataSet* d) { ADOTable1BeforeInsert(d); };
  DBEdit_Opisanie->OnKeyPress = [this](TObject* s, QChar& k) { DBEdit_OpisanieKeyPress(s, k); };
  DBEdit_Klassifikator->OnKeyPress = [this](TObject* s, QChar& k) { DBEdit_KlassifikatorKeyPress(s, k); };
  DBEdit_Papka->OnKeyPress = [this](TObject* s, QChar& k) { DBEdit_PapkaKeyPress(s, k); };
  DBLookup_KodOKC->OnKeyPress = [this](TObject* s, QChar& k) { DBLookup_KodOKCKeyPress(s, k); };
  DBEdit_KodOKP->OnKeyPress = [this](TObject* s, QChar& k) { DBEdit_KodOKPKeyPress(s, k); };
  DBLookup_Sostoyanie->OnKeyPress = [this](TObject* s, QChar& k) { DBLookup_SostoyanieKeyPress(s, k); };
  DBEdit_Vzamen->OnKeyPress = [this](TObject* s, QChar& k) { DBEdit_VzamenKeyPress(s, k); };
  DBEdit_Data->OnKeyPress = [this](TObject* s, QChar& k) { DBEdit_DataKeyPress(s, k); };
  DBEdit_Srok_Deystviya->OnKeyPress = [this](TObject* s, QChar& k) { DBEdit_Srok_DeystviyaKeyPress(s, k); };
  DBEdit_Opisanie->OnExit = [this](TObject* s) { DBEdit_OpisanieExit(s); };
  DBEdit_Klassifikator->OnExit = [this](TObject* s) { DBEdit_KlassifikatorExit(s); };
  DBEdit_Papka->OnExit = [this](TObject* s) { DBEdit_PapkaExit(s); };
  DBLookup_KodOKC->OnExit = [this](TObject* s) { DBLookup_KodOKCExit(s); };
  // The OKP code shares the classifier's exit handler, and the expiry date below shares the
  // date's. Both handlers only save ADOTable1, so nothing is lost; a change meant for one of these
  // fields alone would need a handler of its own.
  DBEdit_KodOKP->OnExit = [this](TObject* s) { DBEdit_KlassifikatorExit(s); };
  DBLookup_Sostoyanie->OnExit = [this](TObject* s) { DBLookup_SostoyanieExit(s); };
  DBEdit_Vzamen->OnExit = [this](TObject* s) { DBEdit_VzamenExit(s); };
  DBEdit_Data->OnExit = [this](TObject* s) { DBEdit_DataExit(s); };
  DBEdit_Srok_Deystviya->OnExit = [this](TObject* s) { DBEdit_DataExit(s); };
  ADOTable2->BeforeInsert = [this](TDataSet* d) { ADOTable2BeforeInsert(d); };
  ADOTable3->BeforeInsert = [this](TDataSet* d) { ADOTable3BeforeInsert(d); };
  DBNavigator3->OnClick = [this](TObject* s, TNavigateBtn b) { DBNavigator3Click(s, b); };
  DBGrid2->OnKeyPress = [this](TObject* s, QChar& k) { DBGrid2KeyPress(s, k); };
  DBGrid3->OnKeyPress = [this](TObject* s, QChar& k) { DBGrid3KeyPress(s, k); };
  DBGrid2->OnExit = [this](TObject* s) { DBGrid2Exit(s); };
  DBGrid3->OnExit = [this](TObject* s) { DBGrid3Exit(s); };
}

void TKartoteka::OpenDataSets() {
  // Uses the card table's connection string and runs before any of this window's tables is opened.
  AddHistoryTableWhereWritable(ADOTable1->ConnectionString);
  TForm::OpenDataSets({ADOTable1, ADOTable2, ADOTable3, ADOTable4, ADOTable5, ADOTable6});
}

void TKartoteka::FormCreate(TObject*) {
  Application->SetHintHidePause(6000);
  // The reference lists' commands stay disabled from here until FormClose enables them again.
  SetReferenceCommandsEnabled(false);
  ShowReadOnly();
  ShowCardCount();
}

void TKartoteka::FormClose(TObject*, TCloseAction& Action) {
  SetReferenceCommandsEnabled(true);
  Action = caFree;
}

void TKartoteka::FormCloseQuery(TObject*, bool& CanClose) {
  // Saving here, where a failure can still keep the window, loses no typing.
  for (TADOTable* table : {ADOTable1, ADOTable2, ADOTable3}) SaveBeforeClose(table);
  CanClose = true;
}

void TKartoteka::FormDestroy(TObject*) {
  // Saves what is still pending when the window is destroyed, in the same order, card before
  // dependent rows.
  for (TADOTable* table : {ADOTable1, ADOTable2, ADOTable3}) SaveOnLeave(table);
}

void TKartoteka::SetReferenceCommandsEnabled(bool enabled) {
  // The cast gives null both for a window without a frame and for a frame that offers no such
  // commands; the call is then left out. The card index thus needs no knowledge of TMyForma.
  if (auto* commands = dynamic_cast<TReferenceCommands*>(Frame())) commands->SetReferenceCommandsEnabled(enabled);
}

void TKartoteka::Edit1Change(TObject*) { FilterContaining(ADOTable1, Name_GOST, Edit1->Text()); }

void TKartoteka::Edit1KeyDown(TObject*, int& Key, Qt::KeyboardModifiers) { ClearOnEscape(Edit1, Key); }

// Sorts by the clicked column, with the direction kept in the field's Tag. The first click finds
// 0, sorts ascending and stores 1; the second finds 1, sorts descending and stores 0; the third is
// ascending again. Each field has its own Tag, so a click on another column does not reset this
// one.
void TKartoteka::DBGrid1TitleClick(TColumn* Column) {
  TField* field = ADOTable1->FieldByName(Column->FieldName());
  QString direction;
  if (field->Tag == 0) {
    direction = QStringLiteral(" ASC");
    field->Tag = 1;
  } else {
    direction = QStringLiteral(" DESC");
    field->Tag = 0;
  }
  ADOTable1->SetSort(field->FieldName() + direction);
}

void TKartoteka::DBGrid1KeyDown(TObject*, int& Key, Qt::KeyboardModifiers) {
  if (Key == VK_DOWN || Key == VK_TAB) {
    // The list does not flicker to the next card and back while the last one is looked for.
    const TControlsDisabled unmoved(ADOTable1);
    // Probes whether a next card exists. With three cards and the second current, Next reaches the
    // third, Eof is still false and Prior steps back, leaving the key to make the real move. On
    // the third, Next runs into the end, and the key is zeroed so that it goes no further. This
    // relies on Eof turning true only on a step past the last card, not on reaching it.
    ADOTable1->Next();
    if (ADOTable1->Eof()) Key = 0;
    else ADOTable1->Prior();
  }
  // Enter leaves the list for the first editor, where the chain of EnterMovesTo calls begins.
  if (Key == VK_RETURN) DBEdit_Opisanie->setFocus();
}

void TKartoteka::DBGrid1Exit(TObject*) { SaveOnLeave(ADOTable1); }

void TKartoteka::ADOTable1AfterScroll(TDataSet*) {
  // A window may have no frame, and a frame may lack the panel; the record number is then not
  // shown.
  if (TStatusPanel* panel = Frame() ? Frame()->StatusPanel(0) : nullptr)
    panel->SetText(QStringLiteral("Номер записи: ") + QString::number(ADOTable1->RecNo()));
}

void TKartoteka::Poisk_DokumentaClick(TObject*) {
  Application->CreateForm(Poisk);
  Poisk->SetTop(21);
  Poisk->SetLeft(21);
}

// Runs as the pending edits are gathered for saving, so the trimmed texts are the ones stored.
void TKartoteka::DataSource1UpdateData(TObject*) { TrimOnSave(DataSource1, kCardTrim); }

void TKartoteka::DataSource2UpdateData(TObject*) { TrimOnSave(DataSource2, kAmendmentTrim); }

void TKartoteka::ShowReadOnly() {
  // Writes to panel 1, the one TMyForma uses to say that no card index is open.
  if (!ADOTable1->ReadOnly()) return;
  if (TStatusPanel* panel = Frame() ? Frame()->StatusPanel(1) : nullptr)
    panel->SetText(QStringLiteral("Только чтение: картотека открыта для просмотра"));
}

// The panel tells how many cards there are, so a filter in force does not lessen it.
void TKartoteka::ShowCardCount() {
  Kolichestvo_GOSTOV->SetCaption(QString::number(ADOTable1->StoredRecordCount()));
}

void TKartoteka::ReloadCards() {
  // The rows are read again before counting, so the panel agrees with the list.
  ADOTable1->Requery();
  ShowCardCount();
}

// Runs after the navigator has done its own work: on insert an empty record is already pending,
// and on delete the card is already gone, which leaves only the reload and the count to do.
void TKartoteka::DBNavigator1Click(TObject*, TNavigateBtn Button) {
  if (Button == nbInsert) {
    // The navigator's empty record gives way to the template, stored at once as it is.
    ADOTable1->Cancel();
    DefaultBeep();
    // AppendRecord returns the stored row in field order, including the key the new card was
    // given. That key is the only sure way back to the card, as every new card starts with the
    // same texts.
    const QVariantList added = ADOTable1->AppendRecord(NewCardTemplate(*ADOTable1));
    ReloadCards();
    // Emptied before the card is looked up, since a search text still in force could filter the
    // new card out of the list.
    Edit1->SetText(QString());
    // The clerk types over the new card wherever the order puts it.
    ADOTable1->Locate(ID_GOST, added.value(ADOTable1->FieldByName(ID_GOST)->Index()));
  } else if (Button == nbDelete) {
    DefaultBeep();
    ReloadCards();
  }
}

// Taking the focus to the list makes the editor being left run its exit handler, which saves the
// typed card before the insert goes on.
void TKartoteka::ADOTable1BeforeInsert(TDataSet*) { DBGrid1->setFocus(); }

// Moves the focus on Enter and ignores other keys. The handlers below chain the editors in a fixed
// order, from the description to the expiry date and back to the card list. Each step also fires
// the exit handler of the editor left, so the card is saved field by field; a value the table
// refuses therefore shows up at the field just typed.
void TKartoteka::EnterMovesTo(QChar key, QWidget* next) {
  if (key == QChar(VK_RETURN)) next->setFocus();
}

void TKartoteka::DBEdit_OpisanieKeyPress(TObject*, QChar& Key) { EnterMovesTo(Key, DBEdit_Klassifikator); }

void TKartoteka::DBEdit_KlassifikatorKeyPress(TObject*, QChar& Key) { EnterMovesTo(Key, DBEdit_Papka); }

void TKartoteka::DBEdit_PapkaKeyPress(TObject*, QChar& Key) { EnterMovesTo(Key, DBLookup_KodOKC); }

void TKartoteka::DBLookup_KodOKCKeyPress(TObject*, QChar& Key) { EnterMovesTo(Key, DBEdit_KodOKP); }

void TKartoteka::DBEdit_KodOKPKeyPress(TObject*, QChar& Key) { EnterMovesTo(Key, DBLookup_Sostoyanie); }

void TKartoteka::DBLookup_SostoyanieKeyPress(TObject*, QChar& Key) { EnterMovesTo(Key, DBEdit_Vzamen); }

void TKartoteka::DBEdit_VzamenKeyPress(TObject*, QChar& Key) { EnterMovesTo(Key, DBEdit_Data); }

void TKartoteka::DBEdit_DataKeyPress(TObject*, QChar& Key) { EnterMovesTo(Key, DBEdit_Srok_Deystviya); }

void TKartoteka::DBEdit_Srok_DeystviyaKeyPress(TObject*, QChar& Key) { EnterMovesTo(Key, DBGrid1); }

// This and the exit handlers that follow all save the whole card, not just their own field.
void TKartoteka::DBEdit_OpisanieExit(TObject*) { SaveOnLeave(ADOTable1); }

void TKartoteka::DBEdit_KlassifikatorExit(TObject*) { SaveOnLeave(ADOTable1); }

void TKartoteka::DBEdit_PapkaExit(TObject*) { SaveOnLeave(ADOTable1); }

void TKartoteka::DBLookup_KodOKCExit(TObject*) { SaveOnLeave(ADOTable1); }

void TKartoteka::DBLookup_SostoyanieExit(TObject*) { SaveOnLeave(ADOTable1); }

void TKartoteka::DBEdit_VzamenExit(TObject*) { SaveOnLeave(ADOTable1); }

void TKartoteka::DBEdit_DataExit(TObject*) { SaveOnLeave(ADOTable1); }

// Prepares the insert of a dependent row. The focus must move first: that saves the card being
// typed and gives it a key. If the key is still null after that, as with no card at all, the row
// would have no card to belong to, and the exception stops the insert before it starts.
void TKartoteka::FocusListForNewRow(TDBGrid* list) {
  list->setFocus();
  // Only now is a card typed into a card editor saved and given its key.
  if (ADOTable1->FieldByName(ID_GOST)->IsNull()) {
    DefaultBeep();
    throw EAbort();
  }
}

void TKartoteka::ADOTable2BeforeInsert(TDataSet*) { FocusListForNewRow(DBGrid2); }

void TKartoteka::ADOTable3BeforeInsert(TDataSet*) { FocusListForNewRow(DBGrid3); }

void TKartoteka::DBNavigator3Click(TObject*, TNavigateBtn Button) {
  // After an insert the cursor goes straight to the department, so the clerk can fill in the new
  // row without a click.
  if (Button == nbInsert) ADOTable3->FieldByName(dbname::Podrazdelenie)->FocusControl();
}

// The key is passed on by reference, so EnterAdvance can change it before the list goes on with
// it.
void TKartoteka::DBGrid2KeyPress(TObject*, QChar& Key) { EnterAdvance(DBGrid2, ADOTable2, Key); }

void TKartoteka::DBGrid3KeyPress(TObject*, QChar& Key) { EnterAdvance(DBGrid3, ADOTable3, Key); }

// Leaving a dependent list saves its own table only; the card is saved by its own editors and
// list.
void TKartoteka::DBGrid2Exit(TObject*) { SaveOnLeave(ADOTable2); }

void TKartoteka::DBGrid3Exit(TObject*) { SaveOnLeave(ADOTable3); }
