// The design of the search window: its components, their places, fonts and colours, their
// bindings and the tab order.
#include "CardIndexNames.h"
#include "Child_Poisk.h"

#include <QLabel>

#include "BitBtn.h"
#include "CaptionCopy.h"
#include "Colors.h"
#include "ConnectionSettings.h"
#include "DBGrid.h"
#include "DataSet.h"
#include "DataSource.h"
#include "DesignFont.h"
#include "Edit.h"
#include "Named.h"
#include "TableFields.h"

namespace {
constexpr int kMargin = 7;
constexpr int kGridWidth = 945;

// One copy of the heading: the light one below, the dark one a pixel to the right and lower.
QLabel* NewHeadingCopy(QWidget* parent, const char* name, const QColor& color, int offset) {
  return Named(NewCaptionCopy(parent, QStringLiteral("Поиск с фильтром"), DesignFont(kMsSansSerif, 13), color,
                              QPoint(kMargin + offset, 5 + offset)),
               name);
}

void AddColumn(TDBGrid* grid, const QString& field, const QString& title, int width) {
  TColumn* column = grid->Columns()->Add();
  column->SetFieldName(field);
  column->SetTitleCaption(title);
  column->SetTitleAlignment(taCenter);
  if (width > 0) column->SetWidth(width);
}
}  // namespace

void TPoisk::CreateDataSets() {
  ADOTable1 = Named(new TADOTable(this), "ADOTable1");
  ADOTable1->ConnectionString = ConnectionSettings::Load().ToConnectionString();
  DeclareTableFields(ADOTable1, dbname::GOST);
  DataSource1 = Named(new TDataSource(this), "DataSource1");
  DataSource1->SetDataSet(ADOTable1);
}

void TPoisk::CreateComponents() {
  Label1 = NewHeadingCopy(this, "Label1", clWhite, 0);
  Label2 = NewHeadingCopy(this, "Label2", clNavy, 1);

  Edit1 = Named(new TEdit(this), "Edit1");
  Edit1->setGeometry(kMargin, 24, 665, 21);
  Edit1->SetColor(clInfoBk);
  Label2->setBuddy(Edit1);  // the heading names the box for assistive technology

  DBGrid1 = Named(new TDBGrid(this), "DBGrid1");
  DBGrid1->setGeometry(kMargin, 50, kGridWidth, 345);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetDataSource(DataSource1);
  AddColumn(DBGrid1, dbname::Name_GOST, QStringLiteral("Обозначение"), 0);
  AddColumn(DBGrid1, dbname::Opisanie_GOST, QStringLiteral("Наименование"), 785);

  Ok = Named(new TBitBtn(QStringLiteral("Ок"), this), "Ok");
  Ok->SetKind(bkOK);
  Ok->setGeometry(kMargin + (kGridWidth - 153) / 2, 399, 153, 25);
}

void TPoisk::SetTabOrder() {
  QWidget::setTabOrder(Edit1, DBGrid1);
  QWidget::setTabOrder(DBGrid1, Ok);
}
