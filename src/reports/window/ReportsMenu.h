#pragma once

#include <QObject>

#include "Object.h"
#include "Reports.h"

class QAction;
class QMenu;
class TMdiFrame;

// The main window's menu "Отчёты": the export of the list and the four printable reports,
// each acting on the newest card index window. Its commands are enabled exactly while a
// card index window is open. A child of the frame, which owns it.
class TReportsMenu : public QObject {
 public:
  // Puts the menu into `frame`'s menu bar before the menu `before` (Help).
  TReportsMenu(TMdiFrame* frame, QMenu* before);

  QMenu* Menu_Reports;
  QAction* Menu_ExportList;    // "Экспорт списка…"
  QAction* Menu_CardReport;    // "Карточка документа"
  QAction* Menu_CopyRegister;  // "Реестр выданных копий"
  QAction* Menu_DocumentList;  // "Перечень документов"
  QAction* Menu_Expiring;      // "Истекающие сроки действия"

  // "Экспорт списка…": the shown list to an XLSX or CSV file the user names.
  void Menu_ExportListClick(TObject* Sender);
  // "Карточка документа": the current card in the print preview.
  void Menu_CardReportClick(TObject* Sender);
  // "Реестр выданных копий": the current card's copies in the print preview.
  void Menu_CopyRegisterClick(TObject* Sender);
  // "Перечень документов": the shown list in the print preview.
  void Menu_DocumentListClick(TObject* Sender);
  // "Истекающие сроки действия": asks the number of days, then previews the report.
  void Menu_ExpiringClick(TObject* Sender);

 private:
  QAction* AddItem(const char* name, const QString& caption, void (TReportsMenu::*handler)(TObject*));
  // Enables the commands when a card index window is open, and watches each such window
  // so that its end disables them again.
  void UpdateCommands();
  void Preview(TReportKind kind, int days = 0);
};
