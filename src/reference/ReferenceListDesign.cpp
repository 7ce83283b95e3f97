// The design the two reference-list windows share: a navigator at the top, the grid under
// it as wide as the window, and the count line at the bottom.
#include "ReferenceList.h"

#include <QLabel>

#include "CaptionCopy.h"
#include "Colors.h"
#include "ConnectionSettings.h"
#include "CountPanel.h"
#include "DBGrid.h"
#include "DataSet.h"
#include "DataSource.h"
#include "DesignFont.h"
#include "Named.h"
#include "TableFields.h"

namespace {
constexpr int kNavigatorHeight = 25;
constexpr int kCaptionLeft = 8;
constexpr QSize kCountPanelSize(41, 21);
const QStringList kCountHintLastLines = {QStringLiteral("Это значение обновляется только после"),
                                         QStringLiteral("повторного запуска этого окна.")};

// One copy of the count caption: the light one below, the dark one a pixel to the right and lower.
QLabel* NewCountCaptionCopy(QWidget* parent, const char* name, const QColor& color, int offset, int top) {
  // The same offset goes into x and y, so offset 1 puts the copy one pixel right and one pixel
  // down from offset 0.
  return Named(NewCaptionCopy(parent, QStringLiteral("Всего записей:"), DesignFont(kMsSansSerif, 13), color,
                              QPoint(kCaptionLeft + offset, top + offset)),
               name);
}
}  // namespace

// Has to run before CreateComponents, which hands DataSource1 to the navigator and the grid. The
// table is only set up here, not opened.
void TReferenceList::CreateDataSets(const TReferenceListDesign& design) {
  ADOTable1 = Named(new TADOTable(this), "ADOTable1");
  ADOTable1->ConnectionString = ConnectionSettings::Load().ToConnectionString();
  DeclareTableFields(ADOTable1, design.table);
  if (!design.indexFieldNames.isEmpty()) ADOTable1->SetIndexFieldNames(design.indexFieldNames);
  DataSource1 = Named(new TDataSource(this), "DataSource1");
  DataSource1->SetDataSet(ADOTable1);
}

void TReferenceList::CreateComponents(const TReferenceListDesign& design) {
  setObjectName(QString::fromLatin1(design.formName));
  SetCaption(design.caption);
  SetBorderIcons(biSystemMenu);
  SetFixedClientSize(design.clientSize.width(), design.clientSize.height());
  SetColor(design.color);
  SetCtl3D(design.ctl3D);
  setFont(DesignFont(kMsSansSerif, 11));

  DBNavigator1 = Named(new TDBNavigator(this), "DBNavigator1");
  DBNavigator1->setGeometry(0, 0, design.navigatorWidth, kNavigatorHeight);
  DBNavigator1->SetDataSource(DataSource1);
  DBNavigator1->SetVisibleButtons(design.navigatorButtons);
  if (!design.navigatorHints.isEmpty()) {
    DBNavigator1->SetHints(design.navigatorHints);
    DBNavigator1->SetShowHint(true);
  }

  DBGrid1 = Named(new TDBGrid(this), "DBGrid1");
  DBGrid1->setGeometry(QRect(QPoint(0, kNavigatorHeight), design.gridSize));
  DBGrid1->SetDataSource(DataSource1);
  TColumn* column = DBGrid1->Columns()->Add();
  column->SetFieldName(design.field);
  column->SetTitleCaption(design.columnTitle);
  if (design.columnWidth > 0) column->SetWidth(design.columnWidth);
  // A title centred over a column wider than the grid would lie out of sight.
  column->SetTitleAlignment(column->Width() > design.gridSize.width() ? taLeftJustify : taCenter);

  const int gridBottom = kNavigatorHeight + design.gridSize.height();
  const int countTop = gridBottom + (design.clientSize.height() - gridBottom - kCountPanelSize.height()) / 2;
  Label1 = NewCountCaptionCopy(this, "Label1", clWhite, 0, countTop + 3);
  Label2 = NewCountCaptionCopy(this, "Label2", clNavy, 1, countTop + 3);

  Kolichestvo = Named(new TCountPanel(this), "Kolichestvo");
  Kolichestvo->setGeometry(QRect(QPoint(Label2->geometry().right() + 6, countTop), kCountPanelSize));
  Kolichestvo->SetFontColor(clNavy);
  Kolichestvo->setFont(DesignFont(kMsSansSerif, 13, true));
  Kolichestvo->setToolTip((QStringList{design.countHintFirstLine} + kCountHintLastLines).join(QLatin1Char('\n')));
}
