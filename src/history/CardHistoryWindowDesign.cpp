// The design of the card history window: its components, their places and names, and the
// data sources through which it follows the card index window.
#include "CardHistoryWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include "Colors.h"
#include "DataSource.h"
#include "DesignFont.h"
#include "Named.h"

namespace {
// kWidth is the width of each component, not of the window: 8 on the left and 884 across end at
// 892.
constexpr int kMargin = 8;
constexpr int kWidth = 884;

// The number of titles also sets the grid's column count, so a title added here needs a width in
// CreateComponents too.
const QStringList& ColumnTitles() {
  static const QStringList titles{QStringLiteral("Время"), QStringLiteral("Пользователь"), QStringLiteral("Рабочее место"),
                                  QStringLiteral("Что")};
  return titles;
}
}  // namespace

void TCardHistoryWindow::CreateComponents() {
  Label1 = Named(new QLabel(this), "Label1");
  Label1->setGeometry(kMargin, 6, kWidth, 20);
  Label1->setFont(DesignFont(kMsSansSerif, 13, true));

  StringGrid1 = Named(new QTableWidget(0, int(ColumnTitles().size()), this), "StringGrid1");
  StringGrid1->setGeometry(kMargin, 30, kWidth, 362);
  StringGrid1->setHorizontalHeaderLabels(ColumnTitles());
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab leaves the grid for the next control instead of moving from cell to cell.
  StringGrid1->setTabKeyNavigation(false);
  StringGrid1->setWordWrap(true);
  // Wrapped texts make rows of unequal height; scrolling by whole rows would jump over much of a
  // tall one.
  StringGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setColumnWidth(0, 130);
  StringGrid1->setColumnWidth(1, 110);
  StringGrid1->setColumnWidth(2, 130);
  // The four widths make 860 of the grid's 884; the last column is then stretched over whatever
  // room is left.
  StringGrid1->setColumnWidth(3, 490);
  StringGrid1->horizontalHeader()->setStretchLastSection(true);
  StringGrid1->setFocusPolicy(Qt::StrongFocus);
  // The heading names the grid for assistive technology.
  Label1->setBuddy(StringGrid1);

  Label2 = Named(new QLabel(this), "Label2");
  Label2->setGeometry(kMargin, 396, kWidth, 18);

  DataSource1 = Named(new TDataSource(this), "DataSource1");
  DataSource2 = Named(new TDataSource(this), "DataSource2");
  DataSource3 = Named(new TDataSource(this), "DataSource3");

  // With a zero interval the timer fires once control returns to the event loop, and starting it
  // again while it waits still gives one timeout, so a burst of changes can end in a single read.
  pendingRead_ = new QTimer(this);
  pendingRead_->setSingleShot(true);
  pendingRead_->setInterval(0);
}
