// The design of the deleted cards window: its components, their places and captions, and
// the tab order.
#include "DeletedCardsWindow.h"

#include "Button.h"
#include "Colors.h"
#include "DesignFont.h"
#include "Edit.h"
#include "Named.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace {
constexpr int kMargin = 8;
// Here kWidth is the width of the whole client area, so components subtract the margins from it
// themselves.
constexpr int kWidth = 760;
}  // namespace

void TDeletedCardsWindow::CreateComponents() {
  SetFixedClientSize(kWidth, 420);
  SetColor(clBtnFace);
  setFont(DesignFont(kMsSansSerif, 11));

  Label1 = Named(new QLabel(QStringLiteral("Обозначение"), this), "Label1");
  Label1->setGeometry(kMargin, 12, 90, 16);
  Edit1 = Named(new TEdit(this), "Edit1");
  Edit1->setGeometry(kMargin + 94, 9, 240, 21);
  Edit1->SetColor(clInfoBk);
  Label1->setBuddy(Edit1);

  Label2 = Named(new QLabel(QStringLiteral("Удалённые карточки"), this), "Label2");
  Label2->setGeometry(kMargin, 38, 200, 16);
  ListView1 = Named(new QTreeWidget(this), "ListView1");
  // The list is 760 - 16 = 744 wide and ends at 376, ten above the button.
  ListView1->setGeometry(kMargin, 56, kWidth - 2 * kMargin, 320);
  ListView1->setRootIsDecorated(false);
  // Lets Qt measure one row and use its height for all, which holds only while every row is
  // equally high.
  ListView1->setUniformRowHeights(true);
  ListView1->setAllColumnsShowFocus(true);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setHeaderLabels({QStringLiteral("Обозначение"), QStringLiteral("Наименование"), QStringLiteral("Удалена"),
                              QStringLiteral("Кем")});
  // The first three columns take 620, and the last one stretches over the rest.
  ListView1->setColumnWidth(0, 150);
  ListView1->setColumnWidth(1, 340);
  ListView1->setColumnWidth(2, 130);
  ListView1->header()->setStretchLastSection(true);
  Label2->setBuddy(ListView1);
  ListView1->setAccessibleName(Label2->text());  // a list takes no name from its buddy

  Vosstanovit = Named(new TButton(QStringLiteral("&Восстановить"), this), "Vosstanovit");
  // Placed from the right edge: 760 - 8 - 130 = 622, so it ends in line with the list at 752.
  Vosstanovit->setGeometry(kWidth - kMargin - 130, 386, 130, 25);
  Vosstanovit->setDefault(true);
}

// Needs the components made already. Each call puts its second widget right after its first, so
// the pairs must be given in chain order: filter box, list, button.
void TDeletedCardsWindow::SetTabOrder() {
  QWidget::setTabOrder(Edit1, ListView1);
  QWidget::setTabOrder(ListView1, Vosstanovit);
}
