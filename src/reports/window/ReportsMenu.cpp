/*
 * Adds the reports menu to the frame's menu bar and carries out its commands on the newest card
 * index window. AddItem ties each action to a handler; the report handlers lead to Preview, which
 * settles the window's data, builds the report and shows it, while the export takes its own path.
 * UpdateCommands enables or disables the items together, depending on whether such a window is
 * open.
 */
#include "ReportsMenu.h"

#include "Application.h"
#include "Child_Kartoteka.h"
#include "DaysDialog.h"
#include "ExportCommand.h"
#include "KartotekaData.h"
#include "MdiFrame.h"
#include "ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

// The frame is the parent, so Qt deletes this object along with it.
TReportsMenu::TReportsMenu(TMdiFrame* frame, QMenu* before) : QObject(frame) {
  setObjectName(QStringLiteral("ReportsMenu"));
  Menu_Reports = new QMenu(QStringLiteral("Отчёты"), frame->menuBar());
  Menu_Reports->setObjectName(QStringLiteral("Menu_Reports"));
  frame->menuBar()->insertMenu(before->menuAction(), Menu_Reports);
  Menu_ExportList = AddItem("Menu_ExportList", QStringLiteral("Экспорт списка…"), &TReportsMenu::Menu_ExportListClick);
  Menu_CardReport = AddItem("Menu_CardReport", QStringLiteral("Карточка документа"), &TReportsMenu::Menu_CardReportClick);
  Menu_CopyRegister =
      AddItem("Menu_CopyRegister", QStringLiteral("Реестр выданных копий"), &TReportsMenu::Menu_CopyRegisterClick);
  Menu_DocumentList =
      AddItem("Menu_DocumentList", QStringLiteral("Перечень документов"), &TReportsMenu::Menu_DocumentListClick);
  Menu_Expiring = AddItem("Menu_Expiring", QStringLiteral("Истекающие сроки действия"), &TReportsMenu::Menu_ExpiringClick);
  connect(frame->ClientArea(), &QMdiArea::subWindowActivated, this, &TReportsMenu::UpdateCommands);
  connect(Menu_Reports, &QMenu::aboutToShow, this, &TReportsMenu::UpdateCommands);
  // Sets the first state, before either signal has come.
  UpdateCommands();
}

QAction* TReportsMenu::AddItem(const char* name, const QString& caption, void (TReportsMenu::*handler)(TObject*)) {
  QAction* item = Menu_Reports->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  // The item is passed on as the handler's sender. With `this` as context, the connection ends
  // when this object is destroyed.
  connect(item, &QAction::triggered, this, [this, item, handler] { Guarded([&] { (this->*handler)(item); }); });
  return item;
}

void TReportsMenu::UpdateCommands() {
  // Watches each card index window for its end, so that closing the last one disables the items.
  // This runs many times over the same windows, and UniqueConnection keeps it to one connection a
  // window; Qt supports that flag for member functions but not for lambdas.
  for (TForm* form : TForm::Forms())
    if (dynamic_cast<TKartoteka*>(form)) connect(form, &QObject::destroyed, this, &TReportsMenu::UpdateCommands, Qt::UniqueConnection);
  const bool open = NewestKartoteka() != nullptr;
  for (QAction* item : Menu_Reports->actions()) item->setEnabled(open);
}

void TReportsMenu::Preview(TReportKind kind, int days) {
  // Looked up afresh, since the days dialog may have been open after the caller's own check.
  TKartoteka* window = NewestKartoteka();
  if (!window) return;
  // The report is complete before the preview opens, and an error in settling or building means
  // that no preview appears.
  const TReport report = BuildReport(kind, SettledCardIndexData(window), days, QDate::currentDate());
  PreviewReport(report);
}

void TReportsMenu::Menu_ExportListClick(TObject*) {
  // The data is settled before the user is asked for a file, so an error there comes ahead of the
  // question.
  if (TKartoteka* window = NewestKartoteka()) ExportListInteractively(SettledCardIndexData(window));
}

void TReportsMenu::Menu_CardReportClick(TObject*) { Preview(TReportKind::Card); }

void TReportsMenu::Menu_CopyRegisterClick(TObject*) { Preview(TReportKind::Register); }

void TReportsMenu::Menu_DocumentListClick(TObject*) { Preview(TReportKind::List); }

void TReportsMenu::Menu_ExpiringClick(TObject*) {
  // Checked first, so that the user is not asked for days when there is no window to report on.
  if (!NewestKartoteka()) return;
  TDaysDialog dialog(QApplication::activeWindow());
  if (Application->Interaction().ExecDialog(dialog) != QDialog::Accepted) return;
  Preview(TReportKind::Expiring, dialog.Days());
}
