// The design of the card index window: its components, their places, fonts and colours,
// their bindings and the tab order.
#include "CardIndexNames.h"
#include "Child_Kartoteka.h"

#include "Button.h"
#include "CardIndexDataSets.h"
#include "Colors.h"
#include "ConnectionSettings.h"
#include "CountPanel.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBNavigator.h"
#include "DataSet.h"
#include "DataSource.h"
#include "DesignFont.h"
#include "Edit.h"
#include "Named.h"
#include "Panel.h"
#include "ShadowLabel.h"

namespace {
// Shared by the filter box and the designation column of the card list, so the two stay the same
// colour.
constexpr unsigned kFilterColor = 16776176;
constexpr int kEditorHeight = 28;
// Indexed by the `row` of the placement tables below, so a row must be 0 to 3. Row 1, for example,
// has its labels at 100 and its editors from 116 to 144, which leaves 12 px before the labels of
// row 2 at 156.
constexpr int kRowTops[] = {60, 116, 172, 228};  // the four rows of editors; labels 16 px above

// `number` only forms the object name, so 4 gives "Label4". The label is returned so that the
// caller can restyle it or attach it to an editor as its buddy.
TShadowLabel* NewLabel(QWidget* parent, int number, const QString& caption, int x, int y) {
  auto* label = Named(new TShadowLabel(caption, parent), QStringLiteral("Label%1").arg(number));
  label->setFont(DesignFont(kMsSansSerif, 13));
  label->move(x, y);
  return label;
}

// A `width` of 0 or less leaves the column at the width it was created with. The column is
// returned so that a caller can chain further settings, as the card list does for its colour.
TColumn* AddColumn(TDBGrid* grid, const QString& field, const QString& title, TAlignment alignment, int width) {
  TColumn* column = grid->Columns()->Add();
  column->SetFieldName(field);
  column->SetTitleCaption(title);
  column->SetTitleAlignment(alignment);
  if (width > 0) column->SetWidth(width);
  return column;
}

// Hints go to buttons by position, in the navigator's full order of ten. "Edit record" and "Cancel
// edit" belong to buttons that are not shown, but they must keep their places, or the hints after
// them would move to the wrong buttons.
const QStringList kListHints = {"К первой записи",         "К предыдущей записи",     "К следующей записи",
                                "К последней записи",      "Создать новую запись",    "Удаление текущей записи",
                                "Edit record",             "Подтверждение изменений", "Cancel edit",
                                "Обновить данные таблицы"};
// Differs from `kListHints` only in the fifth entry, the one for Insert, which here speaks of a
// new document.
const QStringList kCardHints = {"К первой записи",          "К предыдущей записи",     "К следующей записи",
                                "К последней записи",       "Создание нового документа", "Удаление текущей записи",
                                "Edit record",              "Подтверждение изменений", "Cancel edit",
                                "Обновить данные таблицы"};
// Used by all three navigators. Edit and Cancel are the two buttons left out.
const TNavButtonSet kEightButtons = {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbPost, nbRefresh};
}  // namespace

// Has to run before the methods that create controls: they pass the `DataSource` members on by
// value, so a pointer set later would not reach them.
void TKartoteka::CreateDataSets() {
  auto* data = new CardIndexDataSets(ConnectionSettings::Load().ToConnectionString(), this);
  ADOTable1 = data->cards;
  ADOTable2 = data->amendments;
  ADOTable3 = data->copies;
  ADOTable4 = data->statuses;
  ADOTable5 = data->departments;
  ADOTable6 = data->okcCodes;
  DataSource1 = data->cardSource;
  DataSource2 = data->amendmentSource;
  DataSource3 = data->copySource;
  DataSource4 = data->statusSource;
  DataSource6 = data->okcSource;
}

// Creates `Panel1`, the parent of every control made in `CreateCardEditors`, so it must run before
// that method.
void TKartoteka::CreateCardArea() {
  Panel1 = Named(new TPanel(this), QStringLiteral("Panel1"));
  Panel1->setGeometry(8, 8, 953, 313);
  Panel1->SetBevelOuter(bvRaised);
  Panel1->SetBevelInner(bvRaised);

  Label1 = NewLabel(Panel1, 1, QStringLiteral("Поиск с фильтром"), 10, 8);
  Edit1 = Named(new TEdit(Panel1), QStringLiteral("Edit1"));
  Edit1->setGeometry(10, 26, 132, 21);
  Edit1->SetColor(DesignColor(kFilterColor));
  Label1->setBuddy(Edit1);

  DBNavigator1 = Named(new TDBNavigator(Panel1), QStringLiteral("DBNavigator1"));
  DBNavigator1->setGeometry(10, 52, 160, 18);
  DBNavigator1->SetDataSource(DataSource1);
  DBNavigator1->SetVisibleButtons(kEightButtons);
  DBNavigator1->SetHints(kCardHints);
  DBNavigator1->SetShowHint(true);

  DBGrid1 = Named(new TDBGrid(Panel1), QStringLiteral("DBGrid1"));
  DBGrid1->setGeometry(10, 74, 161, 201);
  DBGrid1->SetColor(clWhite);
  DBGrid1->SetDataSource(DataSource1);
  AddColumn(DBGrid1, dbname::Name_GOST, QStringLiteral("Обозначение"), taCenter, 129)
      ->SetColor(DesignColor(kFilterColor));

  Label2 = NewLabel(Panel1, 2, QStringLiteral("Всего карточек:"), 10, 285);
  Kolichestvo_GOSTOV = Named(new TCountPanel(Panel1), QStringLiteral("Kolichestvo_GOSTOV"));
  // Placed from the label's actual width, so the count follows the caption whatever the font
  // metrics. `right()` is the last pixel inside the label: at 100 px wide it is 109, and the panel
  // starts at 115.
  Kolichestvo_GOSTOV->setGeometry(Label2->geometry().right() + 6, 282, 55, 21);
  Kolichestvo_GOSTOV->SetFontColor(clNavy);
  Kolichestvo_GOSTOV->SetTitle(QStringLiteral("Всего карточек"));
  Kolichestvo_GOSTOV->setFont(DesignFont(kMsSansSerif, 13, true));

  // The x of 0 is provisional; the heading is centred once its final font is set.
  Label3 = NewLabel(Panel1, 3, QStringLiteral("Карточка учета документов"), 0, 8);
  Label3->setFont(DesignFont(kMsSansSerif, 24, true));
  Label3->SetColors(clYellow, clMaroon);
  // The width read on the next line must already reflect the larger bold font, otherwise the
  // heading would be centred by a stale size.
  Label3->adjustSize();
  // Centres the heading over the editors, which span x 200 to 897. A heading 497 px wide would
  // start at 200 + 200 / 2 = 300.
  Label3->move(200 + (697 - Label3->width()) / 2, 10);
}

void TKartoteka::CreateCardEditors() {
  // `editor` is the address of the window's member, so the loop can store each new control in it.
  struct EditorPlace {
    TDBEdit** editor;
    const char* name;
    QString field;
    const char* caption;
    int row, x, width;
  };
  // The order of the entries sets the label numbers, Label4 to Label10, but not the tab order,
  // which `SetTabOrder` defines. The entry for "Папка" gives an editor at (329, 116), 105 px wide,
  // with Label6 above it at (329, 100).
  const EditorPlace edits[] = {
      {&DBEdit_Opisanie, "DBEdit_Opisanie", dbname::Opisanie_GOST, "Наименование", 0, 200, 697},
      {&DBEdit_Klassifikator, "DBEdit_Klassifikator", dbname::Klassifikator_GOST, "Группа", 1, 200, 113},
      {&DBEdit_Papka, "DBEdit_Papka", dbname::Papka_GOST, "Папка", 1, 329, 105},
      {&DBEdit_KodOKP, "DBEdit_KodOKP", dbname::Kod_OKP, "Код ОКП (ОКПД)", 1, 611, 145},
      {&DBEdit_Vzamen, "DBEdit_Vzamen", dbname::Vzamen_GOST, "Дополнительная информация", 2, 320, 577},
      {&DBEdit_Data, "DBEdit_Data", dbname::Data_GOST, "Дата документа", 3, 200, 105},
      {&DBEdit_Srok_Deystviya, "DBEdit_Srok_Deystviya", dbname::Srok_Deystviya, "Срок действия", 3, 792, 105},
  };
  // Labels 1 to 3 belong to `CreateCardArea`. The count runs on through the lookups, which get 11
  // and 12.
  int label = 4;
  for (const EditorPlace& e : edits) {
    TDBEdit* editor = Named(new TDBEdit(Panel1), QString::fromLatin1(e.name));
    editor->setGeometry(e.x, kRowTops[e.row], e.width, kEditorHeight);
    editor->setFont(DesignFont(kMsSansSerif, 16));
    editor->SetDataSource(DataSource1);
    editor->SetDataField(e.field);
    // The label names its editor for screen readers.
    NewLabel(Panel1, label++, QString::fromUtf8(e.caption), e.x, kRowTops[e.row] - 16)->setBuddy(editor);
    *e.editor = editor;
  }
  // Overrides the font given in the loop, so it must come after the loop, which also sets the
  // member used here.
  QFont papka = DesignFont(kMsSansSerif, 16, true);
  DBEdit_Papka->setFont(papka);
  // Works on a copy of the editor's palette and changes the text role alone, so its other colours
  // are kept.
  QPalette red = DBEdit_Papka->palette();
  red.setColor(QPalette::Text, clRed);
  DBEdit_Papka->setPalette(red);

  // `field` is the card's column that holds the code, `key` the column of the list that it is
  // matched with, and `shown` the column whose text the user sees.
  struct LookupPlace {
    TDBLookupComboBox** box;
    const char* name;
    QString field;
    TDataSource* list;
    QString key;
    QString shown;
    const char* caption;
    int row, x, width;
  };
  const LookupPlace lookups[] = {
      {&DBLookup_KodOKC, "DBLookup_KodOKC", dbname::ID_Koda_OKC, DataSource6, dbname::ID_KodOKC, dbname::Name_KodOKC, "Код ОКС (МКС)", 1, 450, 145},
      {&DBLookup_Sostoyanie, "DBLookup_Sostoyanie", dbname::ID_Sostoyanie_GOST, DataSource4, dbname::ID_GOST, dbname::Slovo_Sostoyaniya,
       "Состояние", 2, 200, 105},
  };
  for (const LookupPlace& l : lookups) {
    TDBLookupComboBox* box = Named(new TDBLookupComboBox(Panel1), QString::fromLatin1(l.name));
    box->setGeometry(l.x, kRowTops[l.row], l.width, kEditorHeight);
    box->setFont(DesignFont(kMsSansSerif, 16));
    // Two sources meet in each box: the card's value comes from `DataSource1`, the choices from
    // the list source.
    box->SetDataSource(DataSource1);
    box->SetDataField(l.field);
    box->SetListSource(l.list);
    box->SetKeyField(l.key);
    box->SetListField(l.shown);
    NewLabel(Panel1, label++, QString::fromUtf8(l.caption), l.x, kRowTops[l.row] - 16)->setBuddy(box);
    *l.box = box;
  }

  Poisk_Dokumenta = Named(new TButton(QStringLiteral("Поиск документов по наименованию"), Panel1),
                          QStringLiteral("Poisk_Dokumenta"));
  // Fills the gap in the last row between the document date, which ends at 305, and the validity
  // date, which starts at 792.
  Poisk_Dokumenta->setGeometry(400, kRowTops[3], 297, kEditorHeight);
  Poisk_Dokumenta->setFont(DesignFont(kMsSansSerif, 14, true));
  // Keeps the button out of the Tab sequence; `SetTabOrder` does not list it either.
  Poisk_Dokumenta->SetTabStop(false);
}

// These controls are children of the window, not of `Panel1`, so their coordinates are the
// window's. The panel ends at y 321, the navigators start at 331 and the grids at 351.
void TKartoteka::CreateLists() {
  struct ListPlace {
    TDBNavigator** navigator;
    const char* navigatorName;
    int navigatorWidth;
    TDBGrid** grid;
    const char* gridName;
    TDataSource* source;
    int x;
  };
  // Each grid is 473 px wide, so the first covers x 8 to 481 and the second starts at 486.
  const ListPlace lists[] = {{&DBNavigator2, "DBNavigator2", 176, &DBGrid2, "DBGrid2", DataSource2, 8},
                             {&DBNavigator3, "DBNavigator3", 192, &DBGrid3, "DBGrid3", DataSource3, 486}};
  for (const ListPlace& l : lists) {
    TDBNavigator* navigator = Named(new TDBNavigator(this), QString::fromLatin1(l.navigatorName));
    navigator->setGeometry(l.x, 331, l.navigatorWidth, 18);
    navigator->SetDataSource(l.source);
    navigator->SetVisibleButtons(kEightButtons);
    navigator->SetHints(kListHints);
    navigator->SetShowHint(true);
    TDBGrid* grid = Named(new TDBGrid(this), QString::fromLatin1(l.gridName));
    grid->setGeometry(l.x, 351, 473, 265);
    grid->SetDataSource(l.source);
    *l.navigator = navigator;
    *l.grid = grid;
  }
  // Named by what they hold; their columns become their description.
  DBGrid2->setAccessibleName(QStringLiteral("Изменения"));
  DBGrid3->setAccessibleName(QStringLiteral("Выданные копии"));
  // The column widths add up to 438 here and 437 in the copies list, within the 473 px of each
  // grid.
  AddColumn(DBGrid2, dbname::Data_Izmeneniya, QStringLiteral("Дата"), taCenter, 60);
  AddColumn(DBGrid2, dbname::Nomer_Izmeneniya, QStringLiteral("№ Изменения"), taLeftJustify, 39);
  AddColumn(DBGrid2, dbname::Opisanie_Izmeneniya, QStringLiteral("Изменение"), taCenter, 339);
  AddColumn(DBGrid3, dbname::Podrazdelenie, QStringLiteral("Структурное подразделение"), taCenter, 346);
  AddColumn(DBGrid3, dbname::Data_Vydachi, QStringLiteral("Дата"), taCenter, 59);
  AddColumn(DBGrid3, dbname::Nomer_Ekzemplyara, QStringLiteral("Экземпляр"), taLeftJustify, 32);
}

// Needs every control in the list to exist, so it runs after the creating methods. The order
// follows the layout rather than creation: the OKC lookup, made after all the plain editors, comes
// between "Папка" and the OKP code. The Enter key handlers follow the same order, so a change here
// concerns them too.
void TKartoteka::SetTabOrder() {
  const QList<QWidget*> order = {Edit1,         DBGrid1,      DBEdit_Opisanie,     DBEdit_Klassifikator, DBEdit_Papka,
                                 DBLookup_KodOKC, DBEdit_KodOKP, DBLookup_Sostoyanie, DBEdit_Vzamen,      DBEdit_Data,
                                 DBEdit_Srok_Deystviya, DBGrid2, DBGrid3};
  // Each call links one control to its predecessor, hence the start at 1: 13 controls take 12
  // calls.
  for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}
